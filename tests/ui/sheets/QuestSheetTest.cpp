#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/kit/QuestTableKit.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/ZoneWriter.h"
#include "ui/sheets/CSheetQuest.h"
#include "world/CServerMap.h"

namespace
{

// The quest sheet and its tracker over a quest table of the kit: quests 1 to 10 at NPC 3.1; quest
// 4 is kind 3 with two required items; the sample item and monster tables for the names.
class QuestSheetTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        for (uint16_t id = 1; id <= 10; ++id)
            kit.Quest(id);
        kit.Quest(4)
            .fixed.Set8(65, 3)
            .Set8(78, 5)
            .Set8(69, 26)
            .Set8(70, 1)
            .Set8(71, 2)
            .Set8(72, 26)
            .Set8(73, 2)
            .Set8(74, 1);
        kit.Quest(6).fixed.Set32(30, 60); // a time limit
        ASSERT_TRUE(kit.Load(*ThePlayerData));
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()),
                                                            items.size()));
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(
            reinterpret_cast<const uint8_t*>(monsters.data()), monsters.size()));
    }
    void AddQuests(std::initializer_list<uint16_t> ids)
    {
        for (uint16_t id : ids)
            testkit::AddActiveQuest(*ThePlayerData, id);
    }
    std::unique_ptr<CSheetQuest> OpenSheet()
    {
        auto sheet = std::make_unique<CSheetQuest>();
        sheet->x = 400;
        sheet->y = 100;
        sheet->visible = 1;
        sheet->LoadTextures();
        return sheet;
    }
    // A click on a window driven on its own: press, release, idle.
    void ClickOn(CWindow& w, int32_t cx, int32_t cy)
    {
        Mouse(cx, cy, true);
        w.Process();
        Mouse(cx, cy, false);
        w.Process();
        Mouse(cx, cy, false);
        w.Process();
    }
    void ClickRow(CSheetQuest& sheet, int32_t row)
    {
        ClickOn(sheet, sheet.x + 60, sheet.y + CSheetQuest::kListTop + CSheetQuest::kRowHeight * row + 10);
    }
    std::vector<std::string> Titles(const CQuestMini& tracker)
    {
        std::vector<std::string> out;
        for (const CQuestMini::Row& r : tracker.Rows())
            out.push_back((r.title ? "" : "  ") + r.text);
        return out;
    }
    testkit::QuestTableKit kit;
};

TEST_F(QuestSheetTest, TrackerScrollsAndUnfoldsItsQuests)
{
    AddQuests({1, 2, 4, 5, 6});
    CQuestMini tracker;
    tracker.Init();
    EXPECT_EQ(tracker.LineCount(), 5);
    EXPECT_EQ(tracker.scrollBar.GetMax(), 1.0f); // one step: four titles visible of five

    // Unfolding the kind-3 quest: its count and its two items.
    tracker.unfoldOnOpen = 2;
    tracker.UnfoldOnOpen();
    const ITEM_INFO* first = ThePlayerData->GameTables.GetItemInfo(26, 1);
    const ITEM_INFO* second = ThePlayerData->GameTables.GetItemInfo(26, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Titles(tracker), (std::vector<std::string>{
                                   "Quest 1", "Quest 2", "Quest 4", "  " + std::string(GetMsg(438)) + " : 0",
                                   "  " + std::string(first->Name) + " 0/2",
                                   "  " + std::string(second->Name) + " 0/1", "Quest 5", "Quest 6"}));
    EXPECT_EQ(tracker.scrollBar.GetValue(), 2.0f); // scrolled to its title

    // A click on an objective line does nothing; on a title it folds the quest again.
    tracker.scrollBar.SetPos(0.0f);
    ClickOn(tracker, tracker.x + 40, tracker.y + CQuestMini::kFirstRowY + 3 * CQuestMini::kRowStep + 5);
    EXPECT_EQ(tracker.LineCount(), 8);
    ClickOn(tracker, tracker.x + 40, tracker.y + CQuestMini::kFirstRowY + 2 * CQuestMini::kRowStep + 5);
    EXPECT_EQ(tracker.LineCount(), 5);

    // Requirements met: the ready colour.
    ThePlayerData->Quests.GetAt(0)->Ready = 1;
    ThePlayerData->Quests.GetAt(1)->Ready = 0;
    EXPECT_EQ(tracker.Rows()[0].colour, 0xFFC8C800u);
    EXPECT_EQ(tracker.Rows()[1].colour, 0xFF93C521u);

    ScopedServiceRegion region4(4);
    CQuestMini wide;
    EXPECT_EQ(wide.width, 297);
    EXPECT_EQ(wide.textX, 8);
}

TEST_F(QuestSheetTest, ListRowsSkipQuestsWithoutRecordAndScroll)
{
    // Quest 40 has no record: it is not drawn and clicks must not land on it.
    AddQuests({1, 40, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    auto sheet = OpenSheet();
    EXPECT_EQ(sheet->ShownQuests(), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    sheet->Process();
    EXPECT_EQ(sheet->listScroll.GetMax(), 3.0f); // ten quests over seven rows

    ClickRow(*sheet, 1);
    EXPECT_EQ(sheet->selectedQuest, 2);
    EXPECT_STREQ(sheet->title, "Quest 2");
    ASSERT_TRUE(sheet->tracker);
    EXPECT_EQ(sheet->tracker->unfoldOnOpen, 2);

    // A second quest only changes the selection; the tracker keeps its quest.
    ClickRow(*sheet, 3);
    EXPECT_EQ(sheet->selectedQuest, 4);
    EXPECT_STREQ(sheet->title, "Quest 4");
    EXPECT_EQ(sheet->tracker->unfoldOnOpen, 2);

    // Scrolled to the end: the first row is the fourth shown quest.
    sheet->listScroll.SetPos(3.0f);
    ClickRow(*sheet, 0);
    EXPECT_EQ(sheet->selectedQuest, 4);
}

TEST_F(QuestSheetTest, GiveUpAsksAndSendsTheQuestAskedAbout)
{
    auto giveUp = [this](CSheetQuest& sheet) { ClickOn(sheet, sheet.x + 402 + 40, sheet.y + 453 + 12); };
    auto answer = [this](CSheetQuest& sheet, int32_t button)
    {
        ASSERT_TRUE(sheet.giveUpBox);
        // The box's OK and Cancel buttons.
        ClickOn(sheet, CMessageBox::CornerX() + (button == 1 ? 48 : 143) + 30,
                CMessageBox::CornerY() + 114 + 12);
    };
    AddQuests({1, 2, 3});
    auto sheet = OpenSheet();
    sheet->Process();
    ClickRow(*sheet, 1);
    ASSERT_EQ(sheet->selectedQuest, 1);

    giveUp(*sheet);
    answer(*sheet, 2); // cancelled: nothing sent, still selected
    EXPECT_FALSE(sheet->giveUpBox);
    EXPECT_EQ(sheet->selectedQuest, 1);
    giveUp(*sheet);
    ASSERT_TRUE(sheet->giveUpBox);
    EXPECT_EQ(sheet->giveUpQuestId, 2);
    // The list changes under the open box: quest 2 moves to another place.
    ThePlayerData->Quests.DeleteAt(0);
    answer(*sheet, 1);
    EXPECT_FALSE(sheet->giveUpBox);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Quest_0908 quest_id=2"});
    EXPECT_EQ(sheet->selectedQuest, -1);

    // Gone from the list while the box was open: nothing is sent.
    sent.Clear();
    ClickRow(*sheet, 0);
    giveUp(*sheet);
    ThePlayerData->Quests.DeleteAt(0);
    answer(*sheet, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    // A quest with a record among the finished ones: no box.
    testkit::AddFinishedQuest(*ThePlayerData, 3, 0);
    ClickRow(*sheet, 0);
    giveUp(*sheet);
    EXPECT_FALSE(sheet->giveUpBox);
}

TEST_F(QuestSheetTest, TargetAreasOfMonstersAndItemDrops)
{
    // Monster 1 is counted; the sample monster 3 drops item (27, 3), monster 2 (99, 2), and here
    // monster 5 drops (28, 201).
    std::vector<mkdata::MonsterRow> monsters = mkdata::SampleMonsters();
    monsters[5].fixed.Set16(29, 1201);
    const std::string body = mkdata::MonsterBody(monsters);
    ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                           body.size()));
    kit.Quest(11).fixed.Set16(79, 1).Set8(81, 2).Set8(69, 27).Set8(70, 3).Set8(71, 1);
    kit.Quest(12).fixed.Set8(69, 99).Set8(70, 2).Set8(71, 1).Set8(72, 28).Set8(73, 201).Set8(74, 1);
    ASSERT_TRUE(kit.Load(*ThePlayerData));
    using mkdata::Vec3f;
    auto region = [](float x0, float z0, std::vector<int32_t> ids) {
        return mkdata::ServerRegion{{Vec3f{x0, 0, z0}, Vec3f{x0 + 20, 10, z0 + 40}}, std::move(ids)};
    };
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    dir.Write("data/world/1.svmap", mkdata::EncodeServerMap(16, {region(0, 0, {1}), region(100, 0, {3, 1}),
                                                                 region(200, 0, {2}), region(300, 0, {5})}));
    CServerMap map;
    {
        testkit::ScopedWorkingDir cwd(dir.Path());
        ASSERT_EQ(map.Load(1), 1);
    }

    auto marks = [&](uint16_t questId)
    {
        CSheetQuest::BuildTargetAreas(*ThePlayerData->NpcFile.GetQuest(questId), map, *ThePlayerData);
        std::vector<std::vector<uint32_t>> out;
        CList<MAP_MARK>& list = ThePlayerData->MapMarks;
        for (list.First(); MAP_MARK* m = list.Current(); list.Next())
            out.push_back({m->Values[0], m->Values[1], m->Values[2], m->Values[3]});
        return out;
    };
    EXPECT_EQ(marks(11),
              (std::vector<std::vector<uint32_t>>{{10, 20, 10, 20}, {110, 20, 10, 20}, {110, 20, 10, 20}}));
    EXPECT_EQ(marks(12), (std::vector<std::vector<uint32_t>>{{210, 20, 10, 20}, {310, 20, 10, 20}}));
    EXPECT_EQ(marks(1), (std::vector<std::vector<uint32_t>>{})); // nothing to hunt: emptied
}

} // namespace
