// The sample data folder of the data tool: every table loads through the archive into the
// player data, as the program's start-up and world entry load them.

#include "corelibs/tqcommon/tqEnc.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace
{

// The sample's game tables (and, where asked, the NPC dialog table over them) written into a
// temporary folder's archive; the folder is the working one, with the archive's index loaded.
class SampleArchive
{
public:
    explicit SampleArchive(bool withDialogTable = false)
    {
        tqEncUtil::ResetBuiltinKeys();
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        if (withDialogTable)
            mkdata::WriteNpcDialogData(folder);
        if (!folder.Write(m_dir.Path(), mkdata::IndexLayout::Wide64, &error))
            return;
        m_cwd.emplace(m_dir.Path());
        m_indexed = SALoadIndex();
    }
    bool Ready() const { return m_indexed; }

    std::string error;

private:
    testkit::TempDir m_dir;
    std::optional<testkit::ScopedWorkingDir> m_cwd;
    bool m_indexed = false;
};

TEST(SampleDataTest, EveryTableLoadsFromTheArchive)
{
    SampleArchive archive;
    ASSERT_TRUE(archive.Ready()) << archive.error;

    CPlayerData pd;
    EXPECT_TRUE(pd.GameTables.LoadItemTable("data/Item", "item.SData"));
    EXPECT_TRUE(pd.GameTables.LoadMonsterTable("data/Monster", "Monster.SData"));
    EXPECT_TRUE(pd.GameTables.LoadSkillTable("data/Character", "Skill.SData"));
    EXPECT_TRUE(pd.GameTables.LoadCashTable("data", "Cash.SData"));
    EXPECT_TRUE(pd.NpcSkillTable.LoadSkillTable("data/Monster", "NpcSkill.SData"));
    EXPECT_TRUE(pd.NpcFile.Load("data/NPC", "NpcQuest.SData"));
    EXPECT_TRUE(pd.KillStatus.Load("data/Character", "KillStatus.SData"));
    EXPECT_TRUE(pd.LoadGuildHouseData());
    SAFreeIndex();

    // Items of the families the rules tell apart.
    EXPECT_EQ(pd.GameTables.GetItemTypeCount(), 103); // the aimed item types 101 to 103 too
    EXPECT_EQ(pd.GameTables.GetItemInfo(101, 1)->Kind, 41);
    EXPECT_EQ(pd.GameTables.GetItemInfo(26, 5)->AttackRange, 199);
    EXPECT_EQ(pd.GameTables.GetItemInfo(100, 180)->TypeId, 180);
    EXPECT_EQ(pd.GameTables.GetItemInfo(25, 1), nullptr); // a type without records
    const ITEM_INFO* gem = pd.GameTables.GetItemInfo(30, 1);
    ASSERT_NE(gem, nullptr);
    EXPECT_STREQ(gem->Name, "Ruby");
    EXPECT_EQ(gem->Type, 30);
    EXPECT_EQ(gem->Values39[4], 5);
    EXPECT_EQ(pd.GameTables.GetItemInfo(42, 1)->Duration, 60);
    EXPECT_EQ(pd.GameTables.GetItemInfo(26, 3)->Duration, 3); // cooldown group
    EXPECT_EQ(pd.GameTables.GetItemInfo(17, 1)->Kind, 64);
    EXPECT_EQ(pd.GameTables.GetItemInfo(17, 2)->Kind, 65);
    // Every race rule 0 to 6 and every grow type 0 to 3 has an item.
    const uint8_t rules[][3] = {{17, 1, 0}, {18, 1, 1}, {18, 2, 2}, {19, 1, 3},
                                {19, 2, 4}, {17, 2, 5}, {1, 1, 6}};
    for (const auto& r : rules)
        EXPECT_EQ(pd.GameTables.GetItemInfo(r[0], r[1])->RaceRule, r[2]);
    EXPECT_EQ(pd.GameTables.GetItemInfo(18, 1)->RequiredGrow, 1);
    EXPECT_EQ(pd.GameTables.GetItemInfo(17, 2)->RequiredGrow, 2);
    EXPECT_EQ(pd.GameTables.GetItemInfo(18, 2)->RequiredGrow, 3);
    EXPECT_EQ(pd.GameTables.GetItemInfo(30, 3)->SocketCount, 3);
    EXPECT_STREQ(pd.GameTables.GetItemInfo(11, 1)->Name, "Long Bow");

    // Twelve monsters of size classes 0..11, then the two kinds without a hit reaction at 2382
    // and 2383.
    EXPECT_EQ(pd.GameTables.GetMonsterCount(), 2384);
    EXPECT_STREQ(pd.GameTables.GetMonsterInfo(9)->Name, "Ancient Dragon");
    EXPECT_EQ(pd.GameTables.GetMonsterInfo(11)->Value9, 11);
    EXPECT_STREQ(pd.GameTables.GetMonsterInfo(2382)->Name, "Stone Sentinel");
    EXPECT_STREQ(pd.GameTables.GetMonsterInfo(2383)->Name, "Crystal Sentinel");
    EXPECT_EQ(pd.GameTables.GetSkillCount(), 374);
    EXPECT_EQ(pd.GameTables.GetSkillInfo(14, 1)->SkillKind, 1); // stored 1001
    EXPECT_EQ(pd.GameTables.GetSkillInfo(7, 3)->Ability1, 46);
    EXPECT_EQ(pd.NpcSkillTable.GetSkillInfo(2, 1)->VisualSkillId, 2);
    EXPECT_EQ(pd.GameTables.GetCashProductCount(), 306);
    EXPECT_NE(pd.GameTables.FindCashProductByName("PACK3"), nullptr);

    EXPECT_NE(pd.NpcFile.GetShopNpc(3), nullptr);
    EXPECT_STREQ(pd.NpcFile.GetNpcKind2(2)->Destinations[2].Text, "Town 3");
    for (int kind = 3; kind <= 13; ++kind)
        EXPECT_NE(pd.NpcFile.GetNpc(kind, 1), nullptr) << kind;
    EXPECT_EQ(pd.NpcFile.GetQuest(5)->MaxLevel, 70);
    EXPECT_EQ(pd.NpcFile.FindQuestIdByName("Potions for the Apprentice"), 2);

    EXPECT_EQ(pd.KillStatus.GetTopRankKills(1), 5000);
    EXPECT_EQ(pd.KillStatus.FindRank(0, 299)[0], 2);

    EXPECT_EQ(pd.GuildHouseValueA, 1u);
    EXPECT_EQ(pd.FindGuildHouseNpc(6, 9)->Level, 5);
}

// The scenario's two quests say what they ask for: the log shows the rats' quest's summary beside
// it, and the follow-up, which asks for two of the potions the first one pays, is named and
// summed up after them (it was named after wolf pelts, and the summaries were placeholders).
TEST(SampleDataTest, TheScenariosQuestsSayWhatTheyAskFor)
{
    SampleArchive archive;
    ASSERT_TRUE(archive.Ready()) << archive.error;
    CPlayerData pd;
    ASSERT_TRUE(pd.GameTables.LoadItemTable("data/Item", "item.SData"));
    ASSERT_TRUE(pd.GameTables.LoadMonsterTable("data/Monster", "Monster.SData"));
    ASSERT_TRUE(pd.NpcFile.Load("data/NPC", "NpcQuest.SData"));
    SAFreeIndex();
    auto lower = [](std::string s)
    {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };

    const QUEST_INFO* rats = pd.NpcFile.GetQuest(mkdata::kQuestWithFollowUp);
    ASSERT_TRUE(rats && rats->Summary);
    const MONSTER_INFO* rat = pd.GameTables.GetMonsterInfo(mkdata::kFieldRat);
    ASSERT_TRUE(rat && rat->Name);
    EXPECT_NE(std::string(rats->Summary).find(rat->Name), std::string::npos) << rats->Summary;

    const QUEST_INFO* potions = pd.NpcFile.GetQuest(mkdata::kFollowUpQuest);
    ASSERT_TRUE(potions && potions->Name && potions->Summary);
    const QUEST_REQUIRED_ITEM& wanted = potions->RequiredItems[0];
    const ITEM_INFO* item = pd.GameTables.GetItemInfo(wanted.Type, wanted.TypeId);
    ASSERT_TRUE(item && item->Name);
    const std::string word = lower(std::string(item->Name).substr(0, std::string(item->Name).find(' ')));
    EXPECT_NE(lower(potions->Name).find(word), std::string::npos) << potions->Name;
    EXPECT_NE(lower(potions->Summary).find(word), std::string::npos) << potions->Summary;
}

// The test server's gate keeper (record 1) sends its third destination's travellers to map 50, so
// the record names that map, with the game tables alone (the headless runs) and with the NPC
// dialog table over them (the whole data folder).
TEST(SampleDataTest, GateKeeperOnesThirdDestinationIsTheGuildWarMap)
{
    for (const bool withDialogTable : {false, true})
    {
        SCOPED_TRACE(withDialogTable);
        SampleArchive archive(withDialogTable);
        ASSERT_TRUE(archive.Ready()) << archive.error;
        CPlayerData pd;
        EXPECT_TRUE(pd.NpcFile.Load("data/NPC", "NpcQuest.SData"));
        SAFreeIndex();
        const NPC_INFO* keeper = pd.NpcFile.GetNpcKind2(1);
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->Destinations[2].Value, 50);
        EXPECT_STREQ(keeper->Destinations[2].Text, "Guild War Field");
        EXPECT_EQ(keeper->Destinations[2].Value2, 1500u);
    }
}

} // namespace
