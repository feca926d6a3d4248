/*
 * Tests how CContextMenu picks its rows for a clicked character or a raid list, how its Process
 * maps the pointer to a result, and how CInterfaceMgr carries out the chosen command.
 * ContextMenuTest sets up a small world with the own character 1 and a neighbour 2 five units
 * away, installed as the player data; most cases rerun TearDown and SetUp so each starts fresh.
 * MenuCommandTest adds a manager and a print hook, and reads sends back through the peer codec.
 * The last tests drive the raid settings and overview windows by mouse, passing each frame's
 * result to RunRaidResult.
 */
#include "ui/social/CContextMenu.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

// Character ids of the own character and the neighbour.
constexpr uint32_t kOwn = 1, kOther = 2;

// The own character (id 1) and another of its faction (id 2) 5 units away, in a small world with
// the player data of the test; no party, no raid, no duel.
class ContextMenuTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        world = std::make_unique<testkit::SmallWorld>();
        builder = std::make_unique<testkit::PlayerDataBuilder>();
        // The builder's data becomes ThePlayerData, which the menu and manager read; player keeps
        // a pointer into it.
        builder->AsThePlayerData();
        player = &builder->Data();
        player->OwnId = kOwn;
        own = world->Own(kOwn, 0.0f, 0.0f, 0.0f);
        other = world->Character(kOther, 5.0f, 0.0f, 0.0f);
        // Names are written bounded by each field's size.
        std::snprintf(own->Name, sizeof own->Name, "%s", "Ownself");
        std::snprintf(other->Name, sizeof other->Name, "%s", "Neighbour");
    }
    void TearDown() override
    {
        world.reset();
        builder.reset();
        // Reset because a command case sets a pending trade request.
        PendingUiRequest = UiRequest::None;
        UiFixture::TearDown();
    }
    // Sets the in-party flag and the leader, then appends one member named "Member<id>" per id, in
    // order, so GetAt(1) is the second id given.
    void Party(std::initializer_list<uint32_t> ids, uint32_t leader)
    {
        player->InParty = 1;
        player->PartyLeaderId = leader;
        for (uint32_t id : ids)
        {
            auto* m = new PARTY_DATA;
            m->CharId = id;
            std::snprintf(m->Name, sizeof m->Name, "Member%u", id);
            player->PartyMembers.Add(m);
        }
    }
    void RaidMember(uint32_t slot, uint32_t id)
    {
        auto* m = new PARTY_DATA;
        m->CharId = id;
        std::snprintf(m->Name, sizeof m->Name, "Raider%u", id);
        // Puts a member named "Raider<id>" at the given raid slot, leaving the other slots empty.
        player->UnionPartyMembers.Insert(slot, m);
    }
    // "0,5,6,9+w": the offered options, "+w" with the whisper row.
    static std::string Offered(const CContextMenu& m)
    {
        // Lists the set options among 0 to 9 in order, comma separated, for example "0,5,6,9+w". A
        // menu with only the whisper row gives "+w".
        std::string s;
        for (int32_t i = 0; i < 10; ++i)
            if (m.options[i])
                s += (s.empty() ? "" : ",") + std::to_string(i);
        return s + (m.hasWhisper ? "+w" : "");
    }

    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<testkit::PlayerDataBuilder> builder;
    CPlayerData* player = nullptr;
    CCharacter* own = nullptr;
    CCharacter* other = nullptr;
};

TEST_F(ContextMenuTest, CharacterMenuOffersWhatTheStateAllows)
{
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        uint32_t target;
        int32_t fromPartySlot;
        std::string offered;
        int32_t height;
    };
    // The player leads a party alone with guild rank `rank` in guild 5; the other is in guild
    // `theirs` `at` units away.
    auto guildLeader = [&](uint8_t rank, uint32_t theirs, float at)
    {
        return [this, rank, theirs, at]
        {
            Party({kOwn}, kOwn);
            player->GuildRank = rank;
            own->GuildId = 5;
            other->GuildId = theirs;
            // Distance is along x only. Past 10.0 units the world menu keeps only guild duel and
            // whisper; from a party slot, invite stays as well. Rank 5 and a shared guild get no
            // guild duel row.
            other->Position[0] = at;
        };
    };
    // Option numbers are the command ids the manager runs below: 0 invite, 1 expel, 2 party
    // leader, 3 leave, 4 shop view, 5 trade, 6 duel, 7 guild duel, 8 seat, 9 inspect. Height is 15
    // per option row plus 20, plus 15 more with the whisper row: four options and whisper give 4 *
    // 15 + 20 + 15 = 95. The lone "3" gives 35, and whisper alone also gives 35.
    const std::vector<Case> cases = {
        {"no party, same faction", [] {}, kOther, 0, "0,5,6,9+w", 95},
        {"leader of 6 invites",
         [&] {
             Party({kOwn, 10, 11, 12, 13, 14}, kOwn);
         },
         kOther, 0, "0,5,6,9+w", 95},
        {"a party of 7 invites nobody",
         [&] {
             // Seven members drop the invite row (0) that six members still get.
             Party({kOwn, 10, 11, 12, 13, 14, 15}, kOwn);
         },
         kOther, 0, "5,6,9+w", 80},
        {"a member who does not lead",
         [&] {
             // A member who does not lead gets no invite row either.
             Party({kOwn, 10}, 10);
         },
         kOther, 0, "5,6,9+w", 80},
        {"leader on a member",
         [&] {
             // A leader on a member of the party also gets the expel and leader rows.
             Party({kOwn, kOther}, kOwn);
         },
         kOther, 0, "1,2,5,6,9+w", 110},
        {"the own character in a party",
         [&] {
             // On the own character in a party, the menu holds just the leave row and no whisper
             // row.
             Party({kOwn, kOther}, kOther);
         },
         kOwn, 0, "3", 35},
        {"another faction", [&] { other->Faction = 1; }, kOther, 0, "5,6,9+w", 80},
        {"the target's shop", [&] { other->ShopOpen = 1; }, kOther, 0, "0,4+w", 65},
        {"the own shop", [&] { own->ShopOpen = 1; }, kOther, 0, "0,6,9+w", 80},
        {"a duel runs", [] { TheWorldMgr->Duel.Stage = 1; }, kOther, 0, "0,5,9+w", 80},
        {"a guild duel runs", [] { TheWorldMgr->Duel.GuildStage = 2; }, kOther, 0, "0,5,9+w", 80},
        {"an empty two-seat vehicle", [&] { own->VehicleKind = 2; }, kOther, 0, "0,5,6,8,9+w", 110},
        {"a vehicle with a passenger",
         [&]
         {
             // A passenger in the own two-seat vehicle takes the seat row (8) away again.
             own->VehicleKind = 2;
             own->PassengerId = 9;
         },
         kOther, 0, "0,5,6,9+w", 95},
        {"a target on a vehicle",
         [&]
         {
             // So does a target already on a vehicle.
             own->VehicleKind = 2;
             other->VehicleKind = 1;
         },
         kOther, 0, "0,5,6,9+w", 95},
        {"guild duel at 10.0", guildLeader(2, 6, 10.0f), kOther, 0, "0,5,6,7,9+w", 110},
        {"guild duel at 10.01 in the world", guildLeader(2, 6, 10.01f), kOther, 0, "7+w", 50},
        {"guild duel at 10.01 from a party slot", guildLeader(2, 6, 10.01f), kOther, 1, "0,7+w", 65},
        {"guild rank 5 never duels as a guild", guildLeader(5, 6, 5.0f), kOther, 0, "0,5,6,9+w", 95},
        {"same guild", guildLeader(1, 5, 5.0f), kOther, 0, "0,5,6,9+w", 95},
        {"a character that left view", [] {}, 77, 0, "+w", 35},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh world and fresh player data, so one case's party, shop or
        // duel state cannot reach the next.
        TearDown();
        SetUp();
        c.setup();
        CContextMenu menu;
        // Opening returns 1 in every case, even for a character that left view, where only the
        // whisper row remains.
        EXPECT_EQ(menu.OpenForCharacter(c.target, 40, 50, c.fromPartySlot), 1);
        EXPECT_EQ(Offered(menu), c.offered);
        EXPECT_EQ(menu.height, c.height);
        EXPECT_EQ(menu.width, 90);
        // The whisper row sits below the option rows, at 15 per row: a height of 95 with whisper
        // gives 60, for four rows.
        EXPECT_EQ(menu.whisperOffset, 15 * (menu.height - (menu.hasWhisper ? 35 : 20)) / 15);
        int32_t row = 0;
        // rowOf numbers the offered options 0, 1, 2 and so on in option order, skipping those not
        // offered.
        for (int32_t i = 0; i < 10; ++i)
        {
            if (menu.options[i])
            {
                EXPECT_EQ(menu.rowOf[i], row++) << "option " << i;
            }
        }
    }

    // With this feature table the heights are 10 less: 85 instead of 95, and 25 instead of 35 for
    // the lone leave row.
    testkit::FakeGlobalDefine strips{78};
    testkit::ScopedFeatureTable table(&strips);
    CContextMenu menu;
    menu.OpenForCharacter(kOther, 0, 0, 0);
    EXPECT_EQ(menu.height, 4 * 15 + 25) << "the strip frame is lower";
    // A party led by the neighbour brings the own character's menu back to the single leave row.
    Party({kOwn, kOther}, kOther);
    menu.OpenForCharacter(kOwn, 0, 0, 0);
    EXPECT_EQ(menu.height, 15 + 10);
}

TEST_F(ContextMenuTest, RaidListsByRank)
{
    // kind 1 is the raid header, 2 a raid slot and 3 a character in the world, as the case names
    // show. Rank -1 means not in a raid, since InUnionParty is set only for rank 0 or more.
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t rank;
        int32_t toggle;
        uint32_t member;
        std::deque<int32_t> list;
    };
    // The lists shrink with rank. The sub-leader 30 gets no 6508 row, anyone on himself gets only
    // 6506, and rank 2 on a member gets only 6510. The world list adds 5091 trade, 5008 duel and
    // 5421 inspect, as the command table runs them. The raid invite 6513 goes to the outsider 40
    // at rank 1 but not at rank 2. An empty list opens nothing.
    const std::vector<Case> cases = {
        {"header outside a raid", 1, -1, 0, 0, {6500}},
        {"header, leader", 1, 0, 0, 0, {6501, 6502, 6503, 6504}},
        {"header, leader, groups shown", 1, 0, 1, 0, {6501, 6502, 6503, 6505}},
        {"header, rank 1", 1, 1, 0, 0, {6501, 6503, 6504}},
        {"header, rank 2", 1, 2, 1, 0, {6501, 6503, 6505}},
        {"header, rank 3", 1, 3, 0, 0, {}},
        {"empty slot", 2, 2, 0, 0, {6506}},
        {"leader on a member", 2, 0, 0, kOther, {6506, 6507, 6508, 6509, 6510}},
        {"leader on the sub-leader", 2, 0, 0, 30, {6506, 6507, 6509, 6510}},
        {"leader on himself", 2, 0, 0, kOwn, {6506}},
        {"rank 1 on a member", 2, 1, 0, kOther, {6506, 6510}},
        {"rank 1 on himself", 2, 1, 0, kOwn, {6506}},
        {"rank 2 on a member", 2, 2, 0, kOther, {6510}},
        {"world: a member, leader", 3, 0, 0, kOther, {6506, 6507, 6508, 6509, 6510, 5091, 5008, 5421}},
        {"world: himself", 3, 0, 0, kOwn, {6506}},
        {"world: an outsider, rank 1", 3, 1, 0, 40, {6513, 5091, 5008, 5421}},
        {"world: an outsider, rank 2", 3, 2, 0, 40, {5091, 5008, 5421}},
        {"world: a character that left view", 3, 0, 0, 77, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Character 40 is in the world 3 units away but holds no raid slot: the outsider.
        world->Character(40, 3.0f, 0.0f, 0.0f);
        player->InUnionParty = c.rank >= 0 ? 1 : 0;
        player->UnionRole = c.rank;
        // Slots 0 to 2 hold the own character, the neighbour and the sub-leader 30.
        player->UnionSubLeaderId = 30;
        RaidMember(0, kOwn);
        RaidMember(1, kOther);
        RaidMember(2, 30);
        CContextMenu menu;
        // OpenList returns 1 when it has entries and 0 for an empty list. Height is 15 per entry
        // plus 10.
        EXPECT_EQ(menu.OpenList(c.kind, 0, 0, c.toggle, c.member), c.list.empty() ? 0 : 1);
        EXPECT_EQ(menu.list, c.list);
        EXPECT_EQ(menu.height, 15 * int32_t(c.list.size()) + 10);
    }
}

TEST_F(ContextMenuTest, ProcessReportsTheEdges)
{
    CContextMenu menu;
    menu.OpenForCharacter(kOther, 100, 100, 0); // rows 0,5,6,9 then whisper; 90 x 95
    struct Case
    {
        const char* name;
        int32_t x, y;
        bool release;
        int32_t result;
        int32_t hovered;
    };
    // The results these cases show: the option number on a release over its row, -1 while the
    // button is held, 100 for the whisper row, 1000 for a release inside the menu but off every
    // row, and 999 outside, where hovered is not checked. The left edge at x 100 and the bottom at
    // y 195 (100 + 95) count as outside here. y 125 lies on both the first and second rows, and
    // the first wins.
    const std::vector<Case> cases = {
        {"on the left edge", 100, 120, true, 999, -1},
        {"below the bottom edge", 150, 195, true, 999, -1},
        {"over the first row, held", 120, 112, false, -1, 0},
        {"first row", 120, 110, true, 0, 0},
        {"row edge: the first hit wins", 180, 125, true, 0, 0},
        {"second row is option 5", 120, 126, true, 5, 5},
        {"left of the text column", 105, 112, true, 1000, -1},
        {"whisper row", 150, 175, true, 100, 100},
        {"below the whisper row", 150, 190, true, 1000, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mouse(c.x, c.y, true);
        if (c.release)
            Mouse(c.x, c.y, false);
        EXPECT_EQ(menu.Process(), c.result);
        if (c.result != 999)
        {
            EXPECT_EQ(menu.hovered, c.hovered);
        }
        // The button is released after each case so the next starts with it up.
        Mouse(c.x, c.y, false);
    }
    // IsPressedInside counts the corner (100, 100), unlike Process's edge cases above. x 99 is
    // outside, and with the button up it is false.
    Mouse(100, 100, true);
    EXPECT_TRUE(menu.IsPressedInside()) << "edges included";
    Mouse(99, 100, true);
    EXPECT_FALSE(menu.IsPressedInside());
    Mouse(120, 120, false);
    EXPECT_FALSE(menu.IsPressedInside());
}

// The manager's command table against the peer's decoding of what was sent.
class MenuCommandTest : public ContextMenuTest
{
protected:
    void SetUp() override
    {
        // The manager is made after the player data and world it reads; printed collects each
        // logged line as "type:text".
        ContextMenuTest::SetUp();
        mgr = std::make_unique<CInterfaceMgr>();
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
    }
    void TearDown() override
    {
        mgr.reset();
        printed.clear();
        ContextMenuTest::TearDown();
    }
    // "Name field=value ..." per frame, as the peer decodes the payloads (one run for them all).
    static std::vector<std::string> Decoded(const std::vector<std::string>& payloads)
    {
        std::string error;
        std::vector<std::string> out = testkit::PeerCodec::DecodeLines("client", payloads, &error);
        EXPECT_EQ(error, "");
        return out;
    }
    static std::vector<std::string> Sent(const testkit::CapturingSender& sender)
    {
        return Decoded(sender.Payloads());
    }
    uitest::ScopedWindowRows rows;
    // Texts printed by the commands; <p> is filled with the target's name, as in "You invited
    // Neighbour to your party.".
    testkit::SysMsgStub texts{
        {203, "You invited <p> to your party."}, {209, "You asked <p> to trade."},
        {233, "The target is too far away."},    {301, "You expelled <p> from the party."},
        {302, "<p> is now the party leader."},   {358, "You left the party."}};
    std::unique_ptr<CInterfaceMgr> mgr;
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
};

TEST_F(MenuCommandTest, CommandsLookTheCharacterUpAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        int32_t id;
        uint32_t target;
        std::vector<std::string> sent;
        std::vector<std::string> printed;
    };
    // Commands look the character up again when run. Invite still sends for one who left view (77)
    // but prints no name, while duel on 77 sends nothing. Invite of another faction sends without
    // printing, guild duel of another faction sends nothing, and a pending trade request blocks
    // the shop view. Seat needs the neighbour selected; inspect allows 3.0 units and refuses 3.01
    // with the "too far" text. Raid commands act on the member in UnionTargetSlot, so slot 4,
    // which is empty, sends nothing.
    const std::vector<Case> cases = {
        {"invite", [] {}, 0, kOther, {"Party_Request char_id=2"}, {"7:You invited Neighbour to your party."}},
        {"invite another faction", [&] { other->Faction = 1; }, 0, kOther, {"Party_Request char_id=2"}, {}},
        {"invite one who left view", [] {}, 0, 77, {"Party_Request char_id=77"}, {}},
        {"expel", [] {}, 1, kOther, {"Party_Expel char_id=2"}, {"7:You expelled Neighbour from the party."}},
        {"leader",
         [] {},
         2,
         kOther,
         {"Party_ChangeLeader char_id=2"},
         {"7:Neighbour is now the party leader."}},
        {"leave", [] {}, 3, kOwn, {"Party_Leave"}, {"7:You left the party."}},
        {"shop view", [] {}, 4, kOther, {"SelfShop_View seller_id=2"}, {}},
        {"shop view from the raid list", [] {}, 5090, kOther, {"SelfShop_View seller_id=2"}, {}},
        {"shop view with a request pending", [] { PendingUiRequest = UiRequest::Trade; }, 4, kOther, {}, {}},
        {"trade", [] {}, 5, kOther, {"Trade_Request char_id=2"}, {"7:You asked Neighbour to trade."}},
        {"trade from the raid list",
         [] {},
         5091,
         kOther,
         {"Trade_Request char_id=2"},
         {"7:You asked Neighbour to trade."}},
        {"duel", [] {}, 6, kOther, {"Duel_Request char_id=2"}, {}},
        {"duel on one who just left view", [] {}, 6, 77, {}, {}},
        {"duel from the raid list", [] {}, 5008, kOther, {"Duel_Request char_id=2"}, {}},
        {"guild duel", [] {}, 7, kOther, {"GuildDuel_Request char_id=2"}, {}},
        {"guild duel, another faction", [&] { other->Faction = 1; }, 7, kOther, {}, {}},
        {"seat with the target in sight",
         [&] { own->SelectedTarget = kOther; },
         8,
         kOther,
         {"Char_021D char_id=2"},
         {}},
        {"seat with no target", [] {}, 8, kOther, {}, {}},
        {"inspect at 3.0",
         [&]
         {
             own->SelectedTarget = kOther;
             other->Position[0] = 3.0f;
         },
         9,
         kOther,
         {"User_Inspect char_id=2"},
         {}},
        {"inspect at 3.01",
         [&]
         {
             own->SelectedTarget = kOther;
             other->Position[0] = 3.01f;
         },
         5421,
         kOther,
         {},
         {"17:The target is too far away."}},
        {"raid leave", [] {}, 6501, kOwn, {"UnionParty_Leave"}, {}},
        {"raid break", [] {}, 6502, kOwn, {"UnionParty_Break"}, {}},
        {"raid leader to the selected slot",
         [&] { player->UnionTargetSlot = 1; },
         6507,
         kOther,
         {"UnionParty_ChangeLeader char_id=2"},
         {}},
        {"raid sub-leader",
         [&] { player->UnionTargetSlot = 1; },
         6508,
         kOther,
         {"UnionParty_ChangeSubLeader char_id=2"},
         {}},
        {"raid expel",
         [&] { player->UnionTargetSlot = 1; },
         6509,
         kOther,
         {"UnionParty_Expel char_id=2"},
         {}},
        {"raid expel on an empty slot", [&] { player->UnionTargetSlot = 4; }, 6509, kOther, {}, {}},
        {"raid invite",
         [] {},
         6513,
         kOther,
         {"UnionParty_Request char_id=2"},
         {"7:You invited Neighbour to your party."}},
        {"1000 does nothing", [] {}, 1000, kOther, {}, {}},
    };
    // Each case checks only how many frames it sent. Their contents are compared with all the
    // expected lines in one decode after the loop.
    std::vector<std::string> payloads, expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh state per case; TearDown also clears printed.
        TearDown();
        SetUp();
        // Raid slot 1 holds the neighbour for the raid commands and for the raid-list shop, trade
        // and duel ids.
        RaidMember(1, kOther);
        c.setup();
        // A sender made per case, so its payloads are only that case's frames.
        testkit::CapturingSender sender;
        mgr->RunMenuCommand(c.id, c.target);
        EXPECT_EQ(sender.Payloads().size(), c.sent.size());
        for (const std::string& p : sender.Payloads())
            payloads.push_back(p);
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(printed, c.printed);
    }
    EXPECT_EQ(Decoded(payloads), expected);
}

TEST_F(MenuCommandTest, InspectionClosesTheOpenOneAndRemembersTheTarget)
{
    // An inspection window is already held. Command 9 removes it and stores the neighbour as the
    // inspect target.
    mgr->NpcHeld(NpcCharItemInfo) = std::make_unique<CCharItemInfo>();
    own->SelectedTarget = kOther;
    testkit::CapturingSender sender;
    mgr->RunMenuCommand(9, kOther);
    EXPECT_EQ(mgr->Npc(NpcCharItemInfo), nullptr);
    EXPECT_EQ(ThePlayerData->InspectTargetId, kOther);
}

TEST_F(MenuCommandTest, WhisperNamesComeBoundedFromThePartyOrTheWorld)
{
    // Command 100 fills the whisper fields of the manager's chat, which are read back here.
    CChatStandIn* chat = uitest::Held<CChatStandIn>(mgr->chat);
    ASSERT_NE(chat, nullptr);
    Party({kOwn, 9}, kOwn);
    // Character 9 is not in the world, so the name comes from the party list. The 21-byte bound
    // allows 20 bytes and a terminator.
    std::snprintf(player->PartyMembers.GetAt(1)->Name, 21, "%s", "Partner");
    mgr->RunMenuCommand(100, 9);
    EXPECT_STREQ(chat->whisperTarget, "Partner");
    EXPECT_EQ(chat->whisperMode, 1);
    EXPECT_EQ(chat->inputOpen, 1);

    // A full 20-byte name ending in a double-byte character of a double-byte page fits whole.
    platform::text::SetSystemCodePageOverride(949);
    std::snprintf(other->Name, sizeof other->Name, "%s", "ABCDEFGHIJKLMNOPQR\xB0\xA1");
    mgr->RunMenuCommand(100, kOther);
    platform::text::SetSystemCodePageOverride(0);
    EXPECT_STREQ(chat->whisperTarget, "ABCDEFGHIJKLMNOPQR\xB0\xA1") << "from the world, same faction";

    // A character of another faction gives no name, so the earlier target stays.
    other->Faction = 1;
    std::snprintf(other->Name, sizeof other->Name, "%s", "Stranger");
    mgr->RunMenuCommand(100, kOther);
    EXPECT_STREQ(chat->whisperTarget, "ABCDEFGHIJKLMNOPQR\xB0\xA1") << "another faction's name is not taken";
}

TEST_F(MenuCommandTest, RightClickOpensAndAnOptionCloses)
{
    // The world's right click asked for the menu of character 2.
    player->ContextMenuState = 1;
    player->ContextMenuTarget = kOther;
    Mouse(300, 200, false);
    EXPECT_EQ(mgr->Process(), 0) << "opening does not use the frame";
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(player->ContextMenuState, 2);
    // The menu opens 10 pixels left of and above the pointer at (300, 200), so the pointer is
    // inside it.
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->x, 290);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->y, 190);

    // A press inside keeps the click from the world; a release off the rows keeps the menu.
    Mouse(292, 195, true);
    EXPECT_EQ(mgr->Process(), 1);
    Mouse(292, 195, false);
    EXPECT_EQ(mgr->Process(), 1);
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);

    // The trade row (second) chosen: the request goes out, the menu closes.
    testkit::CapturingSender sender;
    // 30 pixels below the menu's top is the second row: option 5, trade.
    Mouse(320, 220, true);
    Mouse(320, 220, false);
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(player->ContextMenuState, 0);
    EXPECT_EQ(Sent(sender), std::vector<std::string>{"Trade_Request char_id=2"});

    // In a raid the world's menu is the list for the character; leaving it closes without a send.
    player->InUnionParty = 1;
    player->UnionRole = 0;
    player->ContextMenuState = 1;
    mgr->Process();
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->list, (std::deque<int32_t>{6513, 5091, 5008, 5421}));
    sender.Clear();
    // A release at (600, 600), outside the menu, closes it; Process still returns 1 for that
    // frame.
    Mouse(600, 600, false);
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_TRUE(sender.Payloads().empty());

    // A character that left view gets no raid menu.
    player->ContextMenuTarget = 77;
    player->ContextMenuState = 1;
    mgr->Process();
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(player->ContextMenuState, 0);

    // Escape closes an open menu.
    player->InUnionParty = 0;
    player->ContextMenuTarget = kOther;
    player->ContextMenuState = 1;
    mgr->Process();
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    // Escape is pushed on SDL's queue and the mouse is moved to where it already is before the
    // frame. That frame returns 0 and closes the menu.
    testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    MoveMouse(mouseX, mouseY);
    EXPECT_EQ(mgr->Process(), 0);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr);
    // Released so the key is not left down for later tests.
    testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    MoveMouse(mouseX, mouseY);
}

// The menus the windows ask for (the own bar's, the party bars' member's, a raid slot's) open with
// the pointer inside them, so that they are still open on the next frame when the pointer has not
// moved, with a row under it.
TEST_F(MenuCommandTest, WindowMenusOpenUnderThePointer)
{
    mgr->Process(); // the party bars are made on the first frame
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"own bar", [this] { mgr->OpenOwnMenu(); }},
        {"party bars",
         [this]
         {
             // The neighbour is added first, so selecting slot 0 is meant to target it.
             Party({kOther, kOwn}, kOwn);
             mgr->SelectPartySlot(0);
             mgr->OpenPartySlotMenu();
         }},
        {"raid slot",
         [this]
         {
             player->InUnionParty = 1;
             player->UnionRole = 0;
             // Slot 3 holds the neighbour and is selected; it is the slot the raid member menu
             // opens for.
             RaidMember(3, kOther);
             player->UnionTargetSlot = 3;
             mgr->OpenRaidMemberMenu();
         }},
    };
    for (const auto& [name, open] : openers)
    {
        SCOPED_TRACE(name);
        Mouse(300, 200, false);
        open();
        ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
        mgr->Process();
        ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr) << "still open a frame later";
        EXPECT_GE(uitest::OpenContextMenu(*mgr)->hovered, 0) << "a row under the pointer";
        // Closed so the next opener starts with no menu.
        mgr->CloseContextMenu();
    }
}

TEST_F(MenuCommandTest, RaidMovesAndMemberMenus)
{
    // UnionValue is the picked slot (-1 for none) and UnionTargetSlot the slot it is moved onto;
    // result 3 runs the move. Slots 1 and 3 are filled, 4 and 5 empty.
    player->InUnionParty = 1;
    player->UnionRole = 0;
    RaidMember(1, kOther);
    RaidMember(3, 40);
    struct Case
    {
        const char* name;
        bool whole;
        int32_t picked, selected;
        std::vector<std::string> sent;
        int32_t pickedAfter;
    };
    // The overview sends a move only when a member goes onto another slot, and keeps the pick
    // after sending. The settings window also sends between two empty slots. Each case here that
    // sends nothing drops the pick to -1.
    const std::vector<Case> cases = {
        {"onto its own slot", true, 1, 1, {}, -1},
        {"between two empty slots", true, 4, 5, {}, -1},
        {"member onto an empty slot", true, 1, 5, {"UnionParty_ChangeGroup group=5 member=1"}, 1},
        {"settings: between two empty slots", false, 4, 5, {"UnionParty_ChangeGroup group=5 member=4"}, 4},
        {"settings: onto its own slot", false, 3, 3, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->UnionValue = c.picked;
        player->UnionTargetSlot = c.selected;
        testkit::CapturingSender sender;
        mgr->RunRaidResult(c.whole ? mgr->unionPartyWhole.get() : mgr->unionPartySet.get(), 3);
        EXPECT_EQ(Sent(sender), c.sent);
        EXPECT_EQ(player->UnionValue, c.pickedAfter);
    }

    player->UnionTargetSlot = 3;
    // Result 2 opens the member menu for the selected slot; slot 3 holds 40.
    mgr->RunRaidResult(mgr->unionPartyWhole.get(), 2);
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->targetId, 40u);
    mgr->CloseContextMenu();
    // At rank 2 an empty slot opens nothing; at rank 1 it opens a list with only 6506.
    player->UnionRole = 2;
    player->UnionTargetSlot = 5;
    mgr->RunRaidResult(mgr->unionPartySet.get(), 2);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr) << "rank 2 on an empty slot opens nothing";
    player->UnionRole = 1;
    mgr->RunRaidResult(mgr->unionPartySet.get(), 2);
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->list, std::deque<int32_t>{6506});
}

// Commands 6500 (a new raid) and 6503 (the current one) fill the raid settings window, show it in
// front and keep the whole window's transparency; the settings window's apply (4), cancel (5) and
// preview (6) act on them.
TEST_F(MenuCommandTest, RaidSettingsFilledAppliedCancelledAndPreviewed)
{
    CUnionPartySet* settings = uitest::Held<CUnionPartySet>(mgr->unionPartySet);
    CUnionPartyWhole* whole = uitest::Held<CUnionPartyWhole>(mgr->unionPartyWhole);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(whole, nullptr);
    // A party of three whose second member has one buff, plus a stale raid slot 9.
    Party({kOwn, 10, 11}, kOwn);
    player->PartyMembers.GetAt(1)->Buffs.Add(new PARTY_BUFF{77, 3, 9000});
    RaidMember(9, 99); // a table left from before
    whole->alpha.alpha = 0.7f;
    // Command 6500 rebuilds the raid table from the party: slot 9 is gone, 3 members remain, and
    // each is copied with copies of its buffs. The division boxes and auto-join box start
    // unticked, the whole-window box is on, the slider shows 70 from the overview's 0.7, and the
    // settings window goes to the front of zOrder.
    mgr->RunMenuCommand(6500, 0);
    EXPECT_EQ(player->UnionPartyMembers.GetCount(), 3);
    PARTY_DATA* copied = player->UnionPartyMembers.Lookup(1);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->CharId, 10u);
    EXPECT_STREQ(copied->Name, "Member10");
    ASSERT_EQ(copied->Buffs.GetCount(), 1);
    EXPECT_NE(copied->Buffs.GetAt(0), player->PartyMembers.GetAt(1)->Buffs.GetAt(0)) << "a copy";
    EXPECT_EQ(copied->Buffs.GetAt(0)->SkillId, 77);
    EXPECT_EQ(settings->controls.divisionBoxes, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(settings->controls.autoJoinBox, 0);
    EXPECT_EQ(settings->controls.wholeWindowBox, 1);
    EXPECT_FLOAT_EQ(settings->controls.slider, 70.0f);
    EXPECT_EQ(player->UnionUiState, 1u);
    EXPECT_EQ(mgr->zOrder[0], settings);

    struct Filled
    {
        uint32_t divType;
        uint8_t autoJoin, wholeShown;
        std::array<uint8_t, 3> boxes;
    };
    // Division types 1, 2 and 4 tick boxes 0, 1 and 2. 6503 takes auto-join and the overview's
    // visibility from the player data, sets the slider from alpha 0.5 as 50, and saves that alpha.
    for (const Filled& f :
         {Filled{1, 0, 1, {1, 0, 0}}, Filled{2, 1, 0, {0, 1, 0}}, Filled{4, 0, 0, {0, 0, 1}}})
    {
        player->UnionDivType = f.divType;
        player->UnionAutoJoin = f.autoJoin;
        player->UnionUiVisible = f.wholeShown;
        whole->alpha.alpha = 0.5f;
        player->UnionUiState = 0;
        mgr->RunMenuCommand(6503, 0);
        EXPECT_EQ(settings->controls.divisionBoxes, f.boxes) << f.divType;
        EXPECT_EQ(settings->controls.autoJoinBox, f.autoJoin);
        EXPECT_EQ(settings->controls.wholeWindowBox, f.wholeShown);
        EXPECT_FLOAT_EQ(settings->controls.slider, 50.0f);
        EXPECT_FLOAT_EQ(whole->alpha.savedAlpha, 0.5f);
        EXPECT_EQ(player->UnionUiState, 1u);
    }

    // Preview (6) sets the overview's alpha to the slider value divided by 100: 30 gives 0.3.
    settings->controls.slider = 30.0f;
    EXPECT_EQ(mgr->RunRaidResult(settings, 6), 1);
    EXPECT_FLOAT_EQ(whole->alpha.alpha, 0.3f) << "the preview";
    player->InUnionParty = 1;
    // Cancel (5) in a raid restores the saved alpha and closes the window, but keeps the table.
    EXPECT_EQ(mgr->RunRaidResult(settings, 5), 1);
    EXPECT_FLOAT_EQ(whole->alpha.alpha, 0.5f) << "cancel in a raid brings the saved one back";
    EXPECT_EQ(player->UnionUiState, 0u);
    EXPECT_EQ(player->UnionPartyMembers.GetCount(), 3);
    // Outside a raid, cancel empties the table that 6500 built.
    player->InUnionParty = 0;
    player->UnionUiState = 1;
    mgr->RunRaidResult(settings, 5);
    EXPECT_EQ(player->UnionPartyMembers.GetCount(), 0) << "cancel before the raid exists";
    EXPECT_EQ(player->UnionUiState, 0u);
}

// Through the overview itself: with slot 3 marked (command 6506), a left press on slot 3 drops the
// mark without a request; on slot 14 it asks the server to move the member there.
TEST_F(MenuCommandTest, RaidOverviewMarkAndMove)
{
    player->InUnionParty = 1;
    player->UnionRole = 0;
    player->UnionUiVisible = 1;
    RaidMember(3, kOther);
    CWindow* whole = mgr->unionPartyWhole.get();
    ASSERT_NE(uitest::Held<CUnionPartyWhole>(mgr->unionPartyWhole), nullptr);
    whole->Process();
    auto click = [&](int32_t slot)
    {
        // Slots run down columns of 6, at 98 pixels a column and 35 a row, 10 in from the corner.
        // Slot 14 is column 2, row 2, at (x + 206, y + 80); slot 3 is column 0, row 3, at (x + 10,
        // y + 115).
        const int32_t mx = whole->x + 98 * (slot / 6) + 10, my = whole->y + 35 * (slot % 6) + 10;
        Mouse(mx, my, true);
        // The press frame's result goes to RunRaidResult; the release frame is run afterwards.
        const int32_t r = whole->Process();
        mgr->RunRaidResult(whole, r);
        Mouse(mx, my, false);
        whole->Process();
        Mouse(mx, my, false);
        return r;
    };
    for (const auto& [target, sent] :
         {std::pair{3, std::vector<std::string>{}},
          std::pair{14, std::vector<std::string>{"UnionParty_ChangeGroup group=14 member=3"}}})
    {
        SCOPED_TRACE(target);
        player->UnionTargetSlot = 3;
        // 6506 marks the selected slot 3 as picked.
        mgr->RunMenuCommand(6506, 0);
        ASSERT_EQ(player->UnionValue, 3);
        testkit::CapturingSender sender;
        EXPECT_EQ(click(target), 3);
        EXPECT_EQ(Sent(sender), sent);
        EXPECT_EQ(player->UnionValue, target == 3 ? -1 : 3) << "the answer drops the mark of a move";
    }
}

// A raid founded through the settings window's own controls: command 6500 from a party of four,
// division check 1, auto-join check 3 (its question answered OK), then OK: 0x0B0E with auto-join 1
// and division type 2; the window closes and the overview's opacity is written.
TEST_F(MenuCommandTest, RaidFoundedThroughTheSettingsWindow)
{
    // Text of the question the auto-join check raises in a message box.
    testkit::SysMsgStub question{{6512, "Let party members join on their own?"}};
    Party({kOwn, 10, 11, 12}, kOwn);
    mgr->RunMenuCommand(6500, 0);
    CUnionPartySet* settings = uitest::Held<CUnionPartySet>(mgr->unionPartySet);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(player->UnionUiState, 1u);
    EXPECT_EQ(player->UnionPartyMembers.GetCount(), 4);
    testkit::CapturingSender sender;
    // A press and release at a point, each frame's result carried out by the manager.
    auto click = [&](int32_t px, int32_t py)
    {
        for (bool down : {true, false})
        {
            Mouse(px, py, down);
            mgr->RunRaidResult(settings, settings->Process());
        }
        Mouse(px, py, false);
    };
    // Division check 1 at (142, 311) and the auto-join check at (306, 311), each hit 4 pixels
    // inside.
    click(settings->x + 142 + 4, settings->y + 311 + 4);
    click(settings->x + 306 + 4, settings->y + 311 + 4);
    ASSERT_NE(settings->messageBox, nullptr);
    // OK on the question box, which closes it; nothing has been sent yet.
    click(CMessageBox::CornerX() + 48 + 10, CMessageBox::CornerY() + 114 + 5);
    EXPECT_EQ(settings->messageBox, nullptr);
    EXPECT_EQ(Sent(sender), std::vector<std::string>{});
    // OK on the window. Check 1 gives division type 2, under the box-to-type order 1, 2, 4 used by
    // Apply.
    click(settings->x + 380 + 10, settings->y + 402 + 10);
    EXPECT_EQ(Sent(sender), std::vector<std::string>{"UnionParty_Create one=1 value1=1 value2=2"});
    EXPECT_EQ(player->UnionUiState, 0u);
    EXPECT_EQ(player->UnionUiVisible, 1u);
    EXPECT_EQ(platform::profile::GetString("UNIONPARTY", "ALPAH_VALUE", "", ConfigIniPath), "100");
}

// In a raid the slider changes the overview's opacity at once; Cancel brings the opacity the
// window opened with back.
TEST_F(MenuCommandTest, RaidSliderLiveAndCancelled)
{
    player->InUnionParty = 1;
    player->UnionRole = 0;
    player->UnionDivType = 2;
    CUnionPartySet* settings = uitest::Held<CUnionPartySet>(mgr->unionPartySet);
    CUnionPartyWhole* whole = uitest::Held<CUnionPartyWhole>(mgr->unionPartyWhole);
    ASSERT_TRUE(settings && whole);
    whole->alpha.alpha = 0.5f;
    // 6503 opens the settings for the current raid, with the slider at the overview's 50.
    mgr->RunMenuCommand(6503, 0);
    settings->Process();
    EXPECT_FLOAT_EQ(settings->slider.GetValue(), 50.0f);
    auto click = [&](int32_t px, int32_t py)
    {
        for (bool down : {true, false})
        {
            Mouse(px, py, down);
            mgr->RunRaidResult(settings, settings->Process());
        }
        Mouse(px, py, false);
    };
    // A click far along the slider track raises the value above 50, and the overview follows at
    // once as value / 100.
    click(settings->x + 286 + 280, settings->y + 355 + 8);
    EXPECT_GT(whole->alpha.alpha, 0.5f);
    EXPECT_FLOAT_EQ(whole->alpha.alpha, settings->slider.GetValue() / 100.0f);
    // Cancel at (467, 402) closes the window and puts 0.5 back.
    click(settings->x + 467 + 10, settings->y + 402 + 10);
    EXPECT_EQ(player->UnionUiState, 0u);
    EXPECT_FLOAT_EQ(whole->alpha.alpha, 0.5f);
}

TEST_F(MenuCommandTest, RaidSettingsApplySendsWhatChanged)
{
    // Stub text for the notice Apply shows when no division box is ticked.
    testkit::SysMsgStub notice{{6511, "Choose at least one option."}};
    CUnionPartySet* settings = uitest::Held<CUnionPartySet>(mgr->unionPartySet);
    CUnionPartyWhole* whole = uitest::Held<CUnionPartyWhole>(mgr->unionPartyWhole);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(whole, nullptr);
    struct Case
    {
        const char* name;
        uint8_t inRaid;
        int32_t rank;
        std::array<uint8_t, 3> boxes;
        uint8_t autoJoinBox;
        std::vector<std::string> sent;
        bool notice; // message 6511, the window stays open and the frame goes on free
    };
    // The current raid has division type 2 and no auto-join; the whole-window box is ticked.
    const std::vector<Case> cases = {
        {"new raid", 0, -1, {0, 1, 0}, 1, {"UnionParty_Create one=1 value1=1 value2=2"}, false},
        {"new raid, first of two ticked",
         0,
         -1,
         {1, 0, 1},
         0,
         {"UnionParty_Create one=1 value1=0 value2=1"},
         false},
        {"new raid, no type", 0, -1, {0, 0, 0}, 1, {}, true},
        {"leader, nothing changed", 1, 0, {0, 1, 0}, 0, {}, false},
        {"leader, auto-join changed", 1, 0, {0, 1, 0}, 1, {"UnionParty_SetAutoJoin auto_join=1"}, false},
        {"leader, both changed",
         1,
         0,
         {0, 0, 1},
         1,
         {"UnionParty_SetDivType div_type=4", "UnionParty_SetAutoJoin auto_join=1"},
         false},
        {"leader, no type", 1, 0, {0, 0, 0}, 0, {}, true},
        {"member: only the windows", 1, 1, {0, 0, 0}, 1, {}, false},
    };
    // Boxes map to division types 1, 2 and 4, and the first ticked box wins, so {1, 0, 1} creates
    // with type 1. A new raid sends the create with the auto-join box as value1. A leader sends
    // only the changes against type 2 and no auto-join, the type first. Rank 1 sends nothing and
    // gets no notice even with no box ticked, but still shows the overview. Otherwise, with no box
    // ticked nothing is sent, Apply returns 0, the window stays open and the notice replaces the
    // earlier one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->InUnionParty = c.inRaid;
        player->UnionRole = c.rank;
        player->UnionDivType = 2;
        player->UnionAutoJoin = 0;
        settings->controls.divisionBoxes = c.boxes;
        settings->controls.autoJoinBox = c.autoJoinBox;
        settings->controls.wholeWindowBox = 1;
        player->UnionUiState = 1;
        player->UnionUiVisible = 0;
        // An earlier notice is put in place to see whether Apply replaces it.
        mgr->noticeBox = std::make_unique<CMessageBox>(0, 255, 255, 255, "an earlier notice");
        testkit::CapturingSender sender;
        EXPECT_EQ(mgr->RunRaidResult(settings, 4), c.notice ? 0 : 1);
        EXPECT_EQ(Sent(sender), c.sent);
        EXPECT_EQ(player->UnionUiState, c.notice ? 1u : 0u);
        EXPECT_EQ(player->UnionUiVisible, c.notice ? 0u : 1u);
        ASSERT_NE(mgr->noticeBox, nullptr);
        std::string text;
        for (const auto& run : mgr->noticeBox->text.runs)
            text += run.text;
        EXPECT_EQ(text, c.notice ? "Choose at least one option." : "an earlier notice");
        if (c.notice)
        {
            EXPECT_EQ(mgr->noticeBox->textBlue, 0) << "yellow";
        }
    }
}

} // namespace
