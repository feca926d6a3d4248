/*
 * Drives the guild house manager and the Etin manager windows through the request-switch fixture.
 * A window opens when PendingUiRequest is set and a frame runs, and closes when it is set back to
 * None before another frame. The player data holds the default guild-house NPC records, the guild
 * ranking kept both as a keyed map and as a sorted list, the own guild id, and an own member
 * record whose grade decides which buttons work. Each case sets levels, points and ranking, opens
 * a window, clicks at offsets from the window's corner, then reads the decoded requests and window
 * fields. Totals are read only after a render pass.
 */
#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

#include "tests/kit/SysMsgStub.h"
#include "ui/framework/MessageBox.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuildManager.h"

namespace
{

constexpr uint32_t kOwnGuild = 77;
// Set as the dialog NPC, so the Etin requests carry 5115 as their value.
constexpr uint32_t kManagerNpc = 5115;

// The guild house manager (113) and the Etin manager (115) opened by their codes, with the
// built-in guild-house records, the own guild in the ranking and the own member record.
class GuildHouseWindowsTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // No first-steps guide takes the clicks.
        TutorialMouse = TutorialMove = TutorialSkill = TutorialQuest = TutorialItem = 0;
        // Fills the built-in guild-house records that the cost lookups and upkeep rely on;
        // TearDown releases them.
        ThePlayerData->WriteDefaultGuildHouseNpcs();
        AddGuild(kOwnGuild, "Own", "Master", 3, 900);
        ThePlayerData->OwnGuildId = kOwnGuild;
        ThePlayerData->DialogNpcObjectId = kManagerNpc;
    }
    void TearDown() override
    {
        ThePlayerData->GuildHouseNpcs.reset();
        RequestSwitchFixture::TearDown();
    }
    // Writes the guild into the keyed ranking, replacing any guild with the same id, and adds a
    // separate copy to the sorted list. A later change made through Lookup therefore does not
    // touch the sorted copy.
    static void AddGuild(uint32_t id, const char* name, const char* master, uint8_t place, uint32_t points)
    {
        auto* g = new GUILD_DATA2{};
        g->GuildId = id;
        std::snprintf(g->Name, sizeof g->Name, "%s", name);
        std::snprintf(g->SecondName, sizeof g->SecondName, "%s", master);
        g->RankPos = place;
        g->Points = points;
        ThePlayerData->GuildRanking.RemoveKey(id);
        ThePlayerData->GuildRanking.Insert(id, g);
        ThePlayerData->GuildRankingSorted.Add(new GUILD_DATA2(*g));
    }
    // Grade 0 leaves no own record at all. Any other grade adds one record for OwnId with that
    // rank.
    static void Member(int32_t grade)
    {
        ThePlayerData->GuildMembers.RemoveAll();
        if (grade == 0)
            return;
        auto* own = new GUILDUSER_DATA{};
        own->CharId = ThePlayerData->OwnId;
        own->Rank = uint8_t(grade);
        ThePlayerData->GuildMembers.Add(own);
    }
    // Sets the level of every NPC level entry with this code. A code without an entry is left
    // unchanged.
    static void Level(uint16_t code, uint8_t level)
    {
        for (int i = 0; i < ThePlayerData->GuildNpcLevels.GetCount(); ++i)
            if (GUILD_NPC_DATA* npc = ThePlayerData->GuildNpcLevels.GetAt(i); npc->NpcCode == code)
                npc->Level = level;
    }
    void Open(UiRequest code)
    {
        // Sent is cleared after the opening frame, so requests made while opening never count
        // toward a case's expectations.
        PendingUiRequest = code;
        Frame();
        sent.Clear();
    }
    void Close()
    {
        PendingUiRequest = UiRequest::None;
        Frame();
    }
    CGuildManager* Manager() const { return uitest::NpcWindow<CGuildManager>(*mgr, NpcGuildManager); }
    CEtinManager* Etin() const { return uitest::NpcWindow<CEtinManager>(*mgr, NpcEtinManager); }
    // A button's click: the pointer rests on it, then presses and lets go.
    void ClickAt(int32_t px, int32_t py)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            Mouse(px, py, false);
            Frame();
        }
        Click(px, py);
    }
    void ClickBox(bool first)
    {
        // first picks the box's left button (x 48 from the box corner) and otherwise the right one
        // (x 143).
        ClickAt(CMessageBox::CornerX() + (first ? 48 : 143) + 10, CMessageBox::CornerY() + 114 + 5);
    }
    // One render pass of the open windows: the totals of the list are worked out there.
    void Draw() { mgr->Render(); }

    testkit::SysMsgStub texts{{8051, "no etin"}};
};

// The totals: the upkeep starts at the guild's base or 2000 and grows by each shown service's
// upkeep; the points left never go below 0; a service without records adds nothing.
TEST_F(GuildHouseWindowsTest, ManagerTotals)
{
    struct Case
    {
        const char* name;
        uint32_t base, points;
        std::function<void()> setUp;
        uint32_t upkeep, left;
    } cases[] = {
        {"no base yet", 0, 5000, [] {}, 2000, 3000},
        {"the server's base", 700, 5000, [] {}, 700, 4300},
        {"points below the upkeep", 0, 1500, [] {}, 2000, 0},
        {"upkeep of the levels", 0, 5000,
         []
         {
             Level(2, 1);    // 200
             Level(1025, 2); // 200
             Level(0, 3);    // the hidden service adds nothing
         },
         2400, 2600},
        {"a service without records", 0, 5000,
         []
         {
             Level(2, 1);
             // Code 2 keeps level 1, but its records now carry code 4000, so nothing matches it
             // and the upkeep stays at 2000.
             for (int i = 0; i < GuildHouseNpcCount; ++i)
                 if (ThePlayerData->GuildHouseNpcs[i].NpcCode == 2)
                     ThePlayerData->GuildHouseNpcs[i].NpcCode = 4000;
         },
         2000, 3000},
    };
    // Upkeep is the base, or 2000 when the base is 0, plus the shown services' upkeep. Points left
    // is points minus upkeep, but never below 0. For example, 5000 points with base 0 and two
    // services at 200 each gives 2400 upkeep and 2600 left, while 1500 points against 2000 gives
    // 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The records are rewritten for every case because the last case renames code 2's records.
        ThePlayerData->WriteDefaultGuildHouseNpcs();
        // All eight service codes start at level 0, so only the case's own setup adds upkeep.
        for (uint16_t code : {2, 257, 513, 6, 769, 0, 3, 1025})
            Level(code, 0);
        Member(1);
        ThePlayerData->GuildHouseValueB = c.base;
        ThePlayerData->GuildRankValue = c.points;
        c.setUp();
        Open(UiRequest::GuildManager);
        ASSERT_NE(Manager(), nullptr);
        EXPECT_EQ(Manager()->page, CGuildManager::kServicePage);
        Draw();
        EXPECT_EQ(Manager()->totalUpkeep, c.upkeep);
        EXPECT_EQ(Manager()->pointsLeft, c.left);
        Close();
    }
}

// The upgrade list: a row's button works under the level, the points and the ranking; its box
// sends the upgrade; grade 3 never reaches the list.
TEST_F(GuildHouseWindowsTest, ManagerUpgrades)
{
    // The cost and upkeep come from the built-in records rather than fixed numbers, so the cases
    // keep working if those records change.
    const uint32_t kUpgradeCost = ThePlayerData->FindGuildHouseNpc(2, 1)->CostA;
    const uint32_t kUpkeep = 2000 + ThePlayerData->FindGuildHouseNpc(6, 5)->CostB;
    struct Case
    {
        const char* name;
        int32_t grade;
        uint32_t points;
        uint8_t ranking;
        int32_t row;
        bool okay;
        std::vector<std::string> sent;
        int32_t page = CGuildManager::kUpgradePage;
    } cases[] = {
        // Row 0: service code 2 to level 1 for its record's cost; the upkeep (2000 and the
        // warehouse's at level 5) comes first.
        {"affordable", 1, kUpkeep + kUpgradeCost, 3, 0, true, {"Guild_HouseService service=2 value=1"}},
        {"grade 2, cancelled", 2, kUpkeep + kUpgradeCost, 3, 0, false, {}},
        {"too few points", 1, kUpkeep - 1 + kUpgradeCost, 3, 0, true, {}},
        {"ranked below the requirement", 1, 9000, 31, 0, true, {}},
        {"the last row is the eighth service",
         1,
         9000,
         3,
         6,
         true,
         {"Guild_HouseService service=1025 value=1"}},
        {"at the highest level", 1, 90000, 3, 3, true, {}},
        {"grade 3 stays on the service list", 3, 9000, 3, 0, true, {}, CGuildManager::kServicePage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (uint16_t code : {2, 257, 513, 6, 769, 0, 3, 1025})
            Level(code, 0);
        // The service with code 6 at level 5 puts its upkeep into the total, which is why kUpkeep
        // adds its CostB to 2000.
        Level(6, 5);
        Member(c.grade);
        ThePlayerData->GuildHouseValueB = 0;
        ThePlayerData->GuildRankValue = c.points;
        // The required ranking is read through the keyed map, so the position is changed there.
        ThePlayerData->GuildRanking.Lookup(kOwnGuild)->RankPos = c.ranking;
        Open(UiRequest::GuildManager);
        CGuildManager* w = Manager();
        ASSERT_NE(w, nullptr);
        // The upgrade tab works only for grades 1 and 2. For grade 3 the click leaves the window
        // on the service page.
        EXPECT_EQ(w->upgradeTab.enabled, c.grade == 1 || c.grade == 2);
        ClickAt(w->x + 140 + 45, w->y + 308 + 13);
        EXPECT_EQ(w->page, c.page);
        Draw(); // the points left, worked out while drawing
        Draw();
        // The row's button. A refused row (too few points, a low ranking, the highest level) opens
        // no box, so nothing is sent.
        ClickAt(w->x + CGuildManager::kButtonX + 10, w->y + CGuildManager::UpgradeRowTop(c.row) + 10);
        // Either way no box may remain: the chosen answer closes it.
        if (w->messageBox)
            ClickBox(c.okay);
        EXPECT_EQ(w->messageBox, nullptr);
        EXPECT_EQ(Sent(), c.sent);
        Close();
    }
}

// The Etin manager's page buttons by grade; donation and purchase through their boxes.
TEST_F(GuildHouseWindowsTest, EtinManagerButtons)
{
    struct Case
    {
        int32_t grade;
        bool purchase, services, donation;
    } cases[] = {
        {0, false, false, false}, {1, true, true, true}, {2, false, true, true}, {3, false, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grade);
        Member(c.grade);
        Open(UiRequest::EtinManager);
        ASSERT_NE(Etin(), nullptr);
        EXPECT_EQ(Etin()->pageButtons[0].enabled, c.purchase);
        EXPECT_EQ(Etin()->pageButtons[1].enabled, c.services);
        EXPECT_EQ(Etin()->pageButtons[2].enabled, 1);
        EXPECT_EQ(Etin()->pageButtons[3].enabled, c.donation);
        Close();
    }

    struct Flow
    {
        const char* name;
        bool etin;
        int32_t button; // 0 purchase page then purchase, 3 donation
        bool okay;
        std::vector<std::string> sent;
        bool noEtinBox = false;
    } flows[] = {
        {"purchase", false, 0, true, {"Guild_EtinService value=5115"}},
        {"purchase cancelled", false, 0, false, {}},
        {"donation", true, 3, true, {"Guild_EtinList value=5115"}},
        {"donation without Etin", false, 3, true, {}, true},
    };
    for (const Flow& f : flows)
    {
        SCOPED_TRACE(f.name);
        Member(1);
        // Every bag slot is emptied, so whether an Etin is carried depends only on the case.
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        if (f.etin)
            ThePlayerData->Bags[3][17].Type = CEtinManager::kEtinType, ThePlayerData->Bags[3][17].TypeId = 2;
        Open(UiRequest::EtinManager);
        CEtinManager* w = Etin();
        ASSERT_NE(w, nullptr);
        if (f.button == 0)
        {
            // The purchase-page button, then the purchase button on that page.
            ClickAt(w->x + 26 + 45, w->y + 289 + 13);
            EXPECT_EQ(w->page, CEtinManager::kPurchasePage);
            ClickAt(w->x + 371 + 45, w->y + 387 + 13);
        }
        else
            ClickAt(w->x + 140 + 45, w->y + 327 + 13);
        ASSERT_NE(w->messageBox, nullptr);
        ClickBox(f.okay);
        EXPECT_EQ(w->messageBox, nullptr);
        EXPECT_EQ(Sent(), f.sent);
        // Confirming a donation without an Etin sends nothing and leaves an info message in place
        // of the request.
        EXPECT_EQ(w->infoMessage != nullptr, f.noEtinBox);
        Close();
    }
}

// The ranking page's four sort buttons re-sort the player data's guild list.
TEST_F(GuildHouseWindowsTest, EtinManagerSorts)
{
    // Together with the own guild (place 3, 900 points, master "Master"), this gives three guilds
    // whose orders differ under each key.
    AddGuild(5, "Beta", "Zed", 1, 50);
    AddGuild(6, "Alpha", "Amy", 2, 7000);
    Member(3);
    Open(UiRequest::EtinManager);
    CEtinManager* w = Etin();
    ASSERT_NE(w, nullptr);
    // With grade 3 the window opens on the ranking page, where the sort headers are.
    EXPECT_EQ(w->page, CEtinManager::kRankingPage);
    const struct
    {
        int32_t ox, width;
        uint32_t mode;
        std::vector<uint32_t> order;
    } cases[] = {{269, 25, 1, {5, 6, kOwnGuild}},
                 {296, 115, 2, {6, 5, kOwnGuild}},
                 {412, 61, 3, {6, kOwnGuild, 5}},
                 {474, 100, 4, {6, kOwnGuild, 5}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Each header is clicked at its middle, for example 269 + 25 / 2 = 281. The expected
        // orders match ranking place, guild name (Alpha, Beta, Own), master name (Amy, Master,
        // Zed) and points from most to fewest (7000, 900, 50).
        ClickAt(w->x + c.ox + c.width / 2, w->y + 69 + 14);
        EXPECT_EQ(ThePlayerData->GuildListSortMode, c.mode);
        std::vector<uint32_t> order;
        for (int i = 0; i < ThePlayerData->GuildRankingSorted.GetCount(); ++i)
            order.push_back(ThePlayerData->GuildRankingSorted.GetAt(i)->GuildId);
        EXPECT_EQ(order, c.order);
    }
}

} // namespace
