// Item use: the state, cooldown and level checks, what every kind means, the party map limits,
// the busy test and the slot use resumed after a transformation. Frames sent are decoded by the
// peer's layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "actors/CharacterAction.h"
#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

using mkdata::SampleItem;
namespace use = mkdata::UseSamples;

// Fixture in which the player's own action, its target and its printed messages all come from
// fields of the test. A case sets ownState, targetId or features, then reads lines, the sender's
// frames and PendingUiRequest.
class ItemUseTest : public ::testing::Test
{
public:
    // The hooks installed here read ownState and targetId each time they are called, not when they
    // are installed. That lets every case change them after SetUp has run.
    void SetUp() override
    {
        // Level 20 is the baseline for the level cases: the item with level 21 is refused until a
        // case raises Level to 21.
        player->Level = 20;
        player->OwnId = 7;
        // Each printed message becomes "type text". For example, type 17 with the stub's text for
        // id 227 is recorded as "17 cannot", which is the form the cases compare against.
        printHook = [this](const char* text, int32_t type)
        { lines.push_back(std::to_string(type) + " " + text); };
        // The limit is worked out from ownState on every call. Setting ownState to SpecialMotion
        // or Channelling in a case therefore changes what UseItem sees.
        player->Hooks.OwnActionLimitsItemUse = [this](bool attackingLimits)
        { return ActionLimitsItemUse(ownState, attackingLimits); };
        // Stays -1 unless a case sets it. The "kind 41 without a target" case expects nothing to
        // be sent in that state.
        player->Hooks.OwnTargetId = [this] { return targetId; };
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        // The parse is asserted because every UseItem lookup in these tests depends on the sample
        // item table being loaded.
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    }
    // PendingUiRequest is not a fixture member; the captureless case lambdas assign it directly.
    // It is put back to None so a request left by one test is not seen by the next as an open
    // window.
    void TearDown() override { PendingUiRequest = UiRequest::None; }
    // The sample item in bag 1, slot 0.
    void Item(SampleItem s) { testkit::PutItem(player.Data(), 1, 0, s.type, s.typeId); }
    // The frames sent, as "name field=value ...", decoded by the peer.
    std::vector<std::string> Sent()
    {
        // Decode reports problems here, and the EXPECT below requires it to stay empty, so an
        // undecodable frame fails the test.
        std::string error;
        std::vector<std::string> out;
        // Decodes every captured payload using the "client" layouts, giving one line per frame.
        for (const testkit::PeerFrame& f : testkit::PeerCodec::Decode("client", sender.Payloads(), &error))
        {
            std::string line = f.name;
            // Only these three fields are printed, and only when present. A plain use reads
            // "Item_Use bag=1 slot=0", while an aimed use adds value=target id.
            for (const char* key : {"bag", "slot", "value"})
                if (!f.Field(key).empty())
                    line += std::string(" ") + key + "=" + f.Field(key);
            out.push_back(line);
        }
        EXPECT_EQ(error, "");
        return out;
    }
    // A party with Ann (41) chosen as the member to move to.
    void ChooseAnn()
    {
        player->InParty = 1;
        player->ChosenMemberId = 41;
        player->PartyMembers.Add(Member(41, 10, 1, "Ann"));
    }
    // Returns a new heap object. The caller either adds it to a party list or deletes it itself,
    // as MapLevelLimitsAtEachBoundary does.
    PARTY_DATA* Member(uint32_t id, uint16_t level, uint16_t map, const char* name)
    {
        auto* m = new PARTY_DATA{};
        m->CharId = id;
        m->Level = level;
        m->MapId = map;
        // snprintf is bounded by the array size and always terminates the string, so a long name
        // is cut short rather than written past Name.
        std::snprintf(m->Name, sizeof m->Name, "%s", name);
        return m;
    }

    testkit::FakeGlobalDefine features;
    // Declared after features because members are built in declaration order and this one takes
    // features' address.
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    // Takes player.Data(), so it has to be declared after player.
    testkit::RecordingSounds sounds{player.Data()};
    testkit::CapturingSender sender;
    // Maps message ids to short texts so the expected lines stay readable. The text for 805 keeps
    // a <p> that the map-limit check replaces with the member's name, as in "Ann may not come".
    testkit::SysMsgStub messages{
        {227, "cannot"}, {806, "busy"},     {5171, "empty bags"}, {5299, "Storage"},
        {802, "moving"}, {803, "too high"}, {804, "summoning"},   {805, "<p> may not come"}};
    std::vector<std::string> lines;
    testkit::MessageLogHook printHook;
    // Idle is the start state; only the state cases change it.
    CharacterAction ownState = CharacterAction::Idle;
    int32_t targetId = -1;
};

TEST_F(ItemUseTest, RulesByStateCooldownLevelAndKind)
{
    // One row of the table: the item, an optional setup step, UseItem's return value (1 for the
    // refusals and window cases below), the printed lines, the request left pending and the
    // decoded frames.
    struct Case
    {
        const char* name;
        SampleItem item;
        std::function<void(ItemUseTest&)> before;
        int32_t result;
        std::vector<std::string> lines;
        UiRequest request; // PendingUiRequest afterwards
        std::vector<std::string> sent;
    };
    // Cooldown groups are indexed one below their number: "group 2 running" sets
    // ItemCooldownLeft[1], and "group 20" sets [19]. The "past 20" item is used while [19] is set
    // and still goes through. The window kinds 35, 39, 44 and 45 answer "busy" when a request is
    // already pending, but kind 50 replaces the pending request with ItemUseQuestion.
    const Case cases[] = {
        {"a plain use", use::Potion, nullptr, 0, {}, UiRequest::None, {"Item_Use bag=1 slot=0"}},
        {"state 9 refuses",
         use::Potion,
         [](ItemUseTest& t) { t.ownState = CharacterAction::SpecialMotion; },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"state 8 refuses",
         use::Potion,
         [](ItemUseTest& t) { t.ownState = CharacterAction::Channelling; },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"state 2 without feature 62",
         use::Potion,
         [](ItemUseTest& t) { t.ownState = CharacterAction::Attacking; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"state 2 with feature 62",
         use::Potion,
         [](ItemUseTest& t) { t.ownState = CharacterAction::Attacking, t.features.Set(62, true); },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"kind 20 in state 9",
         use::FreeKind,
         [](ItemUseTest& t) { t.ownState = CharacterAction::SpecialMotion; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"range 199 in state 9",
         use::StateExempt,
         [](ItemUseTest& t) { t.ownState = CharacterAction::SpecialMotion; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"a gem value in state 9",
         use::GemValued,
         [](ItemUseTest& t) { t.ownState = CharacterAction::SpecialMotion; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"cooldown group 2 running",
         use::GroupTwo,
         [](ItemUseTest& t) { t.player->ItemCooldownLeft[1] = 1; },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"cooldown group 2 over", use::GroupTwo, nullptr, 0, {}, UiRequest::None, {"Item_Use bag=1 slot=0"}},
        {"a group past 20 counts as none",
         use::GroupPastLast,
         [](ItemUseTest& t) { t.player->ItemCooldownLeft[19] = 1; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"group 20",
         use::GroupTwenty,
         [](ItemUseTest& t) { t.player->ItemCooldownLeft[19] = 1; },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"level above", use::LevelTwentyOne, nullptr, 1, {"17 cannot"}, UiRequest::None, {}},
        {"level equal",
         use::LevelTwentyOne,
         [](ItemUseTest& t) { t.player->Level = 21; },
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"kind 31 without a party", use::Summoning, nullptr, 1, {}, UiRequest::None, {}},
        {"kind 33 with a filled extra bag",
         use::BagsEmptied,
         [](ItemUseTest& t) { testkit::PutItem(t.player.Data(), 3, 0, 26, 2); },
         1,
         {"17 empty bags"},
         UiRequest::None,
         {}},
        {"kind 33 with empty extra bags",
         use::BagsEmptied,
         nullptr,
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"kind 35 without remote storage",
         use::RemoteStorage,
         nullptr,
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"kind 35 opens the remote storage",
         use::RemoteStorage,
         [](ItemUseTest& t) { t.player->RemoteStorageMode = 1; },
         1,
         {},
         UiRequest::Storage,
         {}},
        {"kind 35 on map 150",
         use::RemoteStorage,
         [](ItemUseTest& t) { t.player->RemoteStorageMode = 1, t.player->MapId = 150; },
         1,
         {"17 cannot"},
         UiRequest::None,
         {}},
        {"kind 35 with a window open",
         use::RemoteStorage,
         [](ItemUseTest&) { PendingUiRequest = UiRequest::TradeQuestion; },
         1,
         {"17 busy"},
         UiRequest::TradeQuestion,
         {}},
        {"kind 39 save points", use::SavePoints, nullptr, 1, {}, UiRequest::SavePoint, {}},
        {"kind 39 with a window open",
         use::SavePoints,
         [](ItemUseTest&) { PendingUiRequest = UiRequest::SavePoint; },
         1,
         {"17 busy"},
         UiRequest::SavePoint,
         {}},
        {"kind 44", use::WindowTwenty, nullptr, 1, {}, UiRequest::AppearanceChange, {}},
        {"kind 45", use::WindowTwentyOne, nullptr, 1, {}, UiRequest::SexChange, {}},
        {"kind 45 with a window open",
         use::WindowTwentyOne,
         [](ItemUseTest&) { PendingUiRequest = UiRequest::GuildDuelOwnRequest; },
         1,
         {"17 busy"},
         UiRequest::GuildDuelOwnRequest,
         {}},
        {"kind 50 over an open window",
         use::WindowTwentyTwo,
         [](ItemUseTest&) { PendingUiRequest = UiRequest::GuildDuelOwnRequest; },
         1,
         {},
         UiRequest::ItemUseQuestion,
         {}},
        {"kind 41 aimed at a character",
         use::AimedAtCharacter,
         [](ItemUseTest& t) { t.player->TargetKind = 2, t.targetId = 40; },
         0,
         {},
         UiRequest::None,
         {"Char_0557 bag=1 slot=0 value=40"}},
        {"kind 41 without a target",
         use::AimedAtCharacter,
         [](ItemUseTest& t) { t.player->TargetKind = 2; },
         0,
         {},
         UiRequest::None,
         {}},
        {"kind 41 at a monster",
         use::AimedAtCharacter,
         [](ItemUseTest& t) { t.player->TargetKind = 1, t.targetId = 40; },
         0,
         {},
         UiRequest::None,
         {}},
        {"kind 41 of type 26 is a plain use",
         use::AimedPlain,
         nullptr,
         0,
         {},
         UiRequest::None,
         {"Item_Use bag=1 slot=0"}},
        {"kind 32 to the chosen member",
         use::MoveToMember,
         &ItemUseTest::ChooseAnn,
         0,
         {"17 moving"},
         UiRequest::None,
         {"Char_0557 bag=1 slot=0 value=41"}},
        {"kind 32 without a member or union", use::MoveToMember, nullptr, 0, {}, UiRequest::None, {}},
        {"kind 41 of type 102",
         use::AimedOfType102,
         [](ItemUseTest& t) { t.player->TargetKind = 2, t.targetId = 40; },
         0,
         {},
         UiRequest::None,
         {"Char_0557 bag=1 slot=0 value=40"}},
        {"kind 32 of type 103",
         use::MoveOfType103,
         &ItemUseTest::ChooseAnn,
         0,
         {"17 moving"},
         UiRequest::None,
         {"Char_0557 bag=1 slot=0 value=41"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Level and OwnId are set again after Reset, so every case starts from the same level-20
        // player with id 7 that SetUp builds.
        player->Reset();
        player->Level = 20;
        player->OwnId = 7;
        ownState = CharacterAction::Idle;
        targetId = -1;
        // Feature 62 and the global request are reset here because some cases set them, and a
        // leftover value would change the next case.
        features.Set(62, false);
        PendingUiRequest = UiRequest::None;
        lines.clear();
        sender.Clear();
        // The item is placed before the setup step runs, so a step can add more, such as the extra
        // item in bag 3 for kind 33.
        Item(c.item);
        if (c.before)
            c.before(*this);
        EXPECT_EQ(player->UseItem(1, 0), c.result);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(PendingUiRequest, c.request);
        EXPECT_EQ(Sent(), c.sent);
        // When one of these four requests is left without a message, the case also checks that the
        // item's bag 1 and slot 0 were kept in PendingItemBag and PendingItemSlot.
        if (c.lines.empty() &&
            (c.request == UiRequest::SavePoint || c.request == UiRequest::AppearanceChange ||
             c.request == UiRequest::SexChange || c.request == UiRequest::ItemUseQuestion))
        {
            EXPECT_EQ(player->PendingItemBag, 1);
            EXPECT_EQ(player->PendingItemSlot, 0);
        }
    }
    // Bag 1 slot 0 still holds the last case's item here. Slot 5 of the same bag is empty and bag
    // 9 is absent, and both give 0.
    EXPECT_EQ(player->UseItem(1, 5), 0) << "an empty slot";
    EXPECT_EQ(player->UseItem(9, 0), 0) << "no such bag";
}

TEST_F(ItemUseTest, ItemsOfType100SetThePendingUse)
{
    // Runs from one below PendingUseFirst to one above PendingUseLast. Because the expectation
    // below hard-codes 177 to 180, it also pins both constants to those values.
    for (int id = use::PendingUseFirst - 1; id <= use::PendingUseLast + 1; ++id)
    {
        Item({100, uint8_t(id)});
        player->UseItem(1, 0);
        // Each use overwrites PendingItemUse, so ids outside 177..180 must leave it at 0 rather
        // than keep the previous id's value.
        EXPECT_EQ(player->PendingItemUse, id >= 177 && id <= 180 ? 1u : 0u) << id;
    }
}

TEST_F(ItemUseTest, SavePointCountFromTheItem)
{
    // With feature 31 on, the count comes from the item: SavePoints gives 4 and SavePointsUnset
    // gives 1.
    features.Set(31, true);
    Item(use::SavePoints);
    player->UseItem(1, 0);
    EXPECT_EQ(player->SavePointCount, 4);
    // The first use leaves SavePoint pending. Without this reset, the second use would meet a
    // pending request and be refused as busy, like the "kind 39 with a window open" case.
    PendingUiRequest = UiRequest::None;
    Item(use::SavePointsUnset);
    player->UseItem(1, 0);
    EXPECT_EQ(player->SavePointCount, 1);
}

TEST_F(ItemUseTest, MapLevelLimitsAtEachBoundary)
{
    struct Case
    {
        uint16_t map;
        uint16_t level;
        bool allowed;
    };
    // Each limit is probed on both sides. Map 6 allows level 35 but not 36, map 18 allows 15 but
    // not 16, map 30 needs 20, and map 70 needs 60 and still allows 200. Maps 7 and 29 accept any
    // level shown.
    const Case cases[] = {{6, 35, true},   {6, 36, false},  {8, 36, false}, {18, 15, true},  {18, 16, false},
                          {30, 19, false}, {30, 20, true},  {32, 30, true}, {31, 31, false}, {70, 59, false},
                          {70, 60, true},  {70, 200, true}, {7, 200, true}, {29, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.level);
        lines.clear();
        player->MapId = c.map;
        // The limit is chosen by the player's MapId; the member's own map stays 1 in every case.
        PARTY_DATA* m = Member(41, c.level, 1, "Ann");
        EXPECT_EQ(player->CheckMapLevelLimit(m), c.allowed);
        EXPECT_EQ(lines,
                  c.allowed ? std::vector<std::string>{} : std::vector<std::string>{"17 Ann may not come"});
        // The member was never added to a list, so the test frees it here.
        delete m;
    }
}

TEST_F(ItemUseTest, SummoningWithAPartyOrAUnionGroup)
{
    // On map 18, members above level 15 are refused. Me (id 7, the OwnId) is level 50 yet produces
    // no message, so the own character is left out of the check.
    player->MapId = 18;
    EXPECT_FALSE(player->CanSummonPartyMembers()) << "no party";
    player->InParty = 1;
    player->PartyMembers.Add(Member(7, 50, 1, "Me"));
    player->PartyMembers.Add(Member(41, 20, 1, "Ann"));
    // Ann at level 20 is the only other member and is refused, so summoning fails.
    EXPECT_FALSE(player->CanSummonPartyMembers());
    EXPECT_EQ(lines, (std::vector<std::string>{"17 Ann may not come"}));
    player->PartyMembers.Add(Member(42, 10, 1, "Bo"));
    lines.clear();
    // Adding Bo at level 10 is enough for success, while Ann is still reported before the
    // "summoning" line.
    EXPECT_TRUE(player->CanSummonPartyMembers());
    EXPECT_EQ(lines, (std::vector<std::string>{"17 Ann may not come", "17 summoning"}));

    player->InParty = 0;
    player->InUnionParty = 1;
    player->UnionGroup = 1;
    player->UnionPartyMembers.Insert(2, Member(43, 10, 1, "Cy")); // group 0
    player->UnionPartyMembers.Insert(6, Member(7, 10, 1, "Me"));  // the own character
    player->UnionPartyMembers.Insert(7, Member(44, 10, 1, "Di")); // group 1
    lines.clear();
    // In a union party the same check needs feature 22. With it on, Cy, Me and Di at level 10 give
    // only the "summoning" line and no refusal.
    EXPECT_FALSE(player->CanSummonPartyMembers()) << "without feature 22";
    features.Set(22, true);
    EXPECT_TRUE(player->CanSummonPartyMembers());
    EXPECT_EQ(lines, (std::vector<std::string>{"17 summoning"}));
}

// Here it is the player's level 20 that is checked against the member's map. Ann on map 18 (limit
// 15) gives "too high", while Bo on map 30 (needs 20) and Cy on map 2 both give "moving".
TEST_F(ItemUseTest, MovingToAPartyMember)
{
    EXPECT_FALSE(player->CanMoveToPartyMember(41)) << "no party";
    player->InParty = 1;
    player->Level = 20;
    player->PartyMembers.Add(Member(41, 10, 18, "Ann"));
    player->PartyMembers.Add(Member(42, 10, 30, "Bo"));
    player->PartyMembers.Add(Member(43, 10, 2, "Cy"));
    EXPECT_FALSE(player->CanMoveToPartyMember(41));
    EXPECT_TRUE(player->CanMoveToPartyMember(42));
    EXPECT_TRUE(player->CanMoveToPartyMember(43));
    EXPECT_EQ(lines, (std::vector<std::string>{"17 too high", "17 moving", "17 moving"}));
}

// Each word of the first 11 is set on its own and cleared again, so exactly one word is set per
// check; only words 0, 2 and 6 make IsBusy true.
TEST_F(ItemUseTest, BusyOnWordsZeroTwoAndSix)
{
    for (int word = 0; word < 11; ++word)
    {
        player->ControlStateBlock[word] = 1;
        EXPECT_EQ(player->IsBusy(), word == 0 || word == 2 || word == 6) << word;
        player->ControlStateBlock[word] = 0;
    }
    EXPECT_FALSE(player->IsBusy());
}

// Each hook returns its own value (11, 12 or 13), so the returned number shows which path ran.
// Kind 3 calls no hook and returns 1.
TEST_F(ItemUseTest, ResumedSlotUses)
{
    std::vector<std::string> uses;
    player->Hooks.UseQuickSlot = [&](uint32_t s)
    {
        uses.push_back("quick " + std::to_string(s));
        return 11;
    };
    player->Hooks.UseRevolverSlot = [&](uint32_t p, uint32_t s)
    {
        uses.push_back("revolver " + std::to_string(p) + " " + std::to_string(s));
        return 12;
    };
    player->Hooks.UseSkillSlot = [&](uint32_t s)
    {
        uses.push_back("skill " + std::to_string(s));
        return 13;
    };
    // With no pending use, the argument comes back unchanged.
    EXPECT_EQ(player->ResumePendingSlotUse(5), 5) << "nothing waits";
    const int32_t answers[] = {11, 12, 13, 1};
    for (uint8_t kind = 0; kind < 4; ++kind)
    {
        player->PendingSlotUse = 1;
        player->PendingSlotKind = kind;
        // The quick-slot and skill paths get only PendingSlotIndex, while the revolver path gets
        // both indexes, as "revolver 4 2" shows.
        player->PendingSlotIndex = 4;
        player->PendingSlotIndex2 = 2;
        EXPECT_EQ(player->ResumePendingSlotUse(5), answers[kind]);
        // Every kind clears PendingSlotUse, including kind 3, which calls nothing.
        EXPECT_EQ(player->PendingSlotUse, 0u);
    }
    EXPECT_EQ(uses, (std::vector<std::string>{"quick 4", "revolver 4 2", "skill 4"}));
}

} // namespace
