// The quest lists, progress lines and rewards: frames encoded by the peer's message layouts and
// delivered through the receive path, with the sample quest table loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CNpc.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Serves as both the network interface and the message log for the handlers. Each Print is
// recorded as "type text", so tests compare whole lines such as "6 done". Calls to
// ResetQuestSheetSelection are counted in sheetResets.
struct QuestShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    void ResetQuestSheetSelection() override { ++sheetResets; }
    std::vector<std::string> lines;
    int sheetResets = 0;
};

// Calls the given CDataFile parser on the raw bytes of body. On a false result, ASSERT_TRUE
// returns only from this helper; the fatal failure is still recorded, so the test fails.
template <typename Body>
void ParseTable(CDataFile& tables, bool (CDataFile::*parse)(const uint8_t*, size_t), Body body)
{
    ASSERT_TRUE((tables.*parse)(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

class QuestHandlers : public ::testing::Test
{
public:
    // Declared first, so it is built before and destroyed after every other fixture member.
    testkit::ScopedConnection connection;
    // Loads the item, monster and quest tables into the player data. It places the own character
    // under id 7, the same id as OwnId, and an NPC 300 with NpcType 3 and NpcId 1. Finally it
    // routes printing and network calls to the shell.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Hero");
        ParseTable(player->GameTables, &CDataFile::ParseItemBody,
                   mkdata::ItemBody(mkdata::SampleItemTable()));
        ParseTable(player->GameTables, &CDataFile::ParseMonsterBody,
                   mkdata::MonsterBody(mkdata::SampleMonsters()));
        ASSERT_TRUE(testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(player.Data()));
        player->OwnId = 7;
        player->Level = 1;
        own = world.Own(7, 0, 0.9f, 0);
        keeper = world.Npc(300, 4, 4);
        keeper->NpcType = 3;
        keeper->NpcId = 1;
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    // Unhooks the globals that point at the shell, because the shell dies with the fixture. It
    // also clears PendingUiRequest so the next test starts without a pending window.
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
    }
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    // Renders each active quest as "id:time:c1,c2,c3", with "r" appended when Ready is set. For
    // example, quest 3 with time 40, counts 5,0,0 and Ready gives "3:40:5,0,0r".
    std::vector<std::string> Active()
    {
        std::vector<std::string> out;
        for (int i = 0; i < player->Quests.GetCount(); ++i)
        {
            const QUEST_DATA* q = player->Quests.GetAt(i);
            out.push_back(std::to_string(q->QuestId) + ":" + std::to_string(q->Time) + ":" +
                          std::to_string(q->Count1) + "," + std::to_string(q->Count2) + "," +
                          std::to_string(q->Count3) + (q->Ready ? "r" : ""));
        }
        return out;
    }
    // Renders each finished quest as "id:result", e.g. "6:1".
    std::vector<std::string> Finished()
    {
        std::vector<std::string> out;
        for (int i = 0; i < player->FinishedQuests.GetCount(); ++i)
        {
            const QUEST_FINISH_DATA* f = player->FinishedQuests.GetAt(i);
            out.push_back(std::to_string(f->QuestId) + ":" + std::to_string(f->Result));
        }
        return out;
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Message texts by id for the handlers to print. The expected lines in the tests show the
    // placeholders filled in, e.g. "got <b>" becomes "got 12,345".
    testkit::SysMsgStub messages{
        {243, "done"},         {244, "failed"},      {53, "got <b>"},          {349, "<p> <v>"},
        {350, "<p> <v>/<v2>"}, {351, "<p> <t> <v>"}, {352, "<p> <t> <v>/<v2>"}};
    QuestShell shell;
    CNetWork net;
    // Records the sounds played, as "name@value" strings, for the player data.
    testkit::RecordingSounds sounds{player.Data()};
    CCharacter* own = nullptr;
    CNpc* keeper = nullptr;
};

// The three Quest_List frames, including an empty one, add to the list in arrival order instead of
// replacing it. The Quest_0906 frames fill the finished list the same way.
TEST_F(QuestHandlers, ListsAppendWithoutClearing)
{
    Send(R"([{"msg": "Quest_List", "fields": {"count": 2, "quests": [
                {"quest_id": 3, "value": 40, "c1": 5, "c2": 0, "c3": 0},
                {"quest_id": 1, "value": 0, "c1": 1, "c2": 2, "c3": 3}]}},
             {"msg": "Quest_List", "fields": {"count": 1, "quests": [
                {"quest_id": 2, "value": 0, "c1": 0, "c2": 0, "c3": 0}]}},
             {"msg": "Quest_List", "fields": {"count": 0, "quests": []}},
             {"msg": "Quest_0906", "fields": {"count": 2, "quests": [
                {"quest_id": 6, "success": 1}, {"quest_id": 7, "success": 0}]}},
             {"msg": "Quest_0906", "fields": {"count": 0, "quests": []}}])");
    // Quest 3 counts a total of five: its counter reached it. Quest 2 is a delivery of items not
    // carried.
    EXPECT_EQ(Active(), (std::vector<std::string>{"3:40:5,0,0r", "1:0:1,2,3", "2:0:0,0,0"}));
    EXPECT_EQ(Finished(), (std::vector<std::string>{"6:1", "7:0"}));
}

TEST_F(QuestHandlers, StartRemovesOldEntriesFirstAndRefreshesTheMarks)
{
    // Before the start, the keeper's mark is computed from the loaded table and the empty quest
    // lists.
    keeper->UpdateQuestMark();
    EXPECT_EQ(keeper->QuestMark, 2) << "the keeper offers its counted quest";
    // Quest 3 sits in both lists, so the test can show that Quest_Start removes every old entry of
    // that id from both lists. The unrelated finished quest 99 stays.
    testkit::AddFinishedQuest(player.Data(), mkdata::kTotalQuest);
    testkit::AddActiveQuest(player.Data(), mkdata::kTotalQuest, 4);
    testkit::AddFinishedQuest(player.Data(), 99);
    Send(R"({"msg": "Quest_Start", "fields": {"unused": 1, "quest_id": 3}})");
    EXPECT_EQ(Active(), (std::vector<std::string>{"3:0:0,0,0"}));
    EXPECT_EQ(Finished(), (std::vector<std::string>{"99:1"}));
    EXPECT_EQ(keeper->QuestMark, 3);
    EXPECT_EQ(shell.sheetResets, 1);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"bgm_quest01.wav@1000"}));

    // A quest the table does not hold: the old entries go, nothing comes.
    testkit::AddActiveQuest(player.Data(), 500);
    // The id is not in the quest table: the existing entry 500 is still removed, and no new entry
    // is added.
    Send(R"({"msg": "Quest_Start", "fields": {"unused": 0, "quest_id": 500}})");
    EXPECT_EQ(Active(), (std::vector<std::string>{"3:0:0,0,0"}));
}

// Each case sends one Quest_Finish and checks the dialog request, the payment, the item placed and
// the list moves. Money is 100 beforehand, so "with money" ends at 100 + 12345 = 12445. The
// follow-up case (choice 1) yields state 4, DialogNpcObjectId 55 (the player's NpcObjectId) and
// the follow-up quest. The other cases keep npc_id 900 and value 0. Choice 3 behaves like no
// follow-up.
TEST_F(QuestHandlers, FinishPaysMovesAndFollowsUp)
{
    struct Case
    {
        const char* name;
        uint16_t quest;
        int choice;
        uint32_t money;
        int bag, slot;
        uint8_t state;      // of the quest dialog
        uint32_t dialogNpc; // DialogNpcObjectId afterwards
        uint16_t followUp;  // QuestDialogValue
        uint32_t moneyAfter;
        std::vector<std::string> lines;
        std::vector<std::string> finished;
    };
    const Case cases[] = {
        {"plain, money 0 and bag 0", mkdata::kTotalQuest, 0, 0, 0, 0, 3, 900, 0, 100, {"6 done"}, {"3:1"}},
        {"with money and an item",
         mkdata::kTotalQuest,
         0,
         12345,
         2,
         7,
         3,
         900,
         0,
         12445,
         {"6 done", "3 got 12,345"},
         {"3:1"}},
        {"a follow-up",
         mkdata::kQuestWithFollowUp,
         1,
         0,
         0,
         0,
         4,
         55,
         mkdata::kFollowUpQuest,
         100,
         {"6 done"},
         {"1:1"}},
        {"a reward index past the blocks",
         mkdata::kQuestWithFollowUp,
         3,
         0,
         0,
         0,
         3,
         900,
         0,
         100,
         {"6 done"},
         {"1:1"}},
        {"repeatable, not in the finished list",
         mkdata::kUseItemQuest,
         0,
         0,
         0,
         0,
         3,
         900,
         0,
         100,
         {"6 done"},
         {}},
        {"an item outside the bags", mkdata::kTotalQuest, 0, 0, 6, 0, 3, 900, 0, 100, {"6 done"}, {"3:1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from empty lists, money 100, NPC object 55 and an empty bag 2 slot 7.
        player->Quests.RemoveAll();
        player->FinishedQuests.RemoveAll();
        player->Money = 100;
        player->NpcObjectId = 55;
        player->QuestDialogValue = 0;
        player->Bags[2][7] = ITEM_DATA{};
        shell.lines.clear();
        // The quest is added twice, and Active() must be empty afterwards, so a finish removes
        // every entry of that id.
        testkit::AddActiveQuest(player.Data(), c.quest);
        testkit::AddActiveQuest(player.Data(), c.quest);
        // The own character persists across cases, so the level-up count is checked as an increase
        // of one per case.
        const uint32_t levelUps = own->LevelUpShows;
        Send(R"({"msg": "Quest_Finish", "fields": {"npc_id": 900, "quest_id": )" + std::to_string(c.quest) +
             R"(, "success": 1, "choice": )" + std::to_string(c.choice) + R"(, "unused": 0, "money": )" +
             std::to_string(c.money) + R"(, "bag": )" + std::to_string(c.bag) + R"(, "slot": )" +
             std::to_string(c.slot) + R"(, "type": 26, "type_id": 1}})");
        EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
        EXPECT_EQ(player->QuestDialogState, c.state);
        EXPECT_EQ(player->QuestDialogQuestId, c.quest);
        EXPECT_EQ(player->QuestDialogIndex, uint32_t(c.choice));
        EXPECT_EQ(player->QuestFinishPending, 1u);
        EXPECT_EQ(player->DialogNpcObjectId, c.dialogNpc);
        EXPECT_EQ(player->QuestDialogValue, c.followUp);
        EXPECT_EQ(player->Money, c.moneyAfter);
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(Active(), std::vector<std::string>{});
        EXPECT_EQ(Finished(), c.finished);
        EXPECT_EQ(own->LevelUpShows, levelUps + 1);
        EXPECT_EQ(player->Bags[2][7].Type, c.bag == 2 ? 26 : 0);
        EXPECT_EQ(player->Bags[2][7].Count, c.bag == 2 ? 1 : 0);
        // Cleared so the next case's QuestDialog expectation can only come from its own frame.
        PendingUiRequest = UiRequest::None;
    }
    EXPECT_EQ(sounds.played.back(), "bgm_quest02.wav@1000");
}

// The failed finish prints "failed", moves quest 3 to the finished list with result 0, opens no
// dialog and pays nothing. The unknown quest 600 changes neither list nor the money, and it prints
// nothing.
TEST_F(QuestHandlers, FailedOrUnknownFinish)
{
    testkit::AddActiveQuest(player.Data(), mkdata::kTotalQuest);
    Send(
        R"([{"msg": "Quest_Finish", "fields": {"npc_id": 9, "quest_id": 3, "success": 0, "choice": 0, "unused": 0,
                "money": 50, "bag": 1, "slot": 1, "type": 26, "type_id": 1}},
             {"msg": "Quest_Finish", "fields": {"npc_id": 9, "quest_id": 600, "success": 1, "choice": 0, "unused": 0,
                "money": 50, "bag": 1, "slot": 1, "type": 26, "type_id": 1}}])");
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"6 failed"}));
    EXPECT_EQ(Active(), std::vector<std::string>{});
    EXPECT_EQ(Finished(), (std::vector<std::string>{"3:0"}));
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(player->Money, 0u);
}

// Each case activates one quest, sends one progress value for a counter index, and checks the
// printed lines and the keeper's mark afterwards. Values above a quest's target are printed capped
// (9 becomes 5/5, 7 becomes 3/3). Quest 5's counts are printed raw, one line per monster. A
// counter index of 3 prints nothing.
TEST_F(QuestHandlers, ProgressLines)
{
    struct Case
    {
        const char* name;
        uint16_t quest;
        int index, value;
        std::vector<std::string> lines;
        int mark; // of the keeper afterwards
    };
    // Quest 3 counts a total of 5 with a condition byte; quest 1 counts three rats (monster 0) with
    // one; quest 5 counts monsters 2 and 3 without (monster ids count from 0).
    const Case cases[] = {
        {"total below", mkdata::kTotalQuest, 0, 2, {"6 The Lost Ring 2/5"}, 3},
        {"total above, capped", mkdata::kTotalQuest, 0, 9, {"6 The Lost Ring 5/5"}, 1},
        {"monster count capped", mkdata::kQuestWithFollowUp, 0, 7, {"6 Rats in the Cellar Field Rat 3/3"}, 2},
        {"two monsters, raw counts",
         mkdata::kUseItemQuest,
         1,
         4,
         {"6 Dragon Hunt Cave Bat 0", "6 Dragon Hunt Stone Golem 4"},
         2},
        {"counter index past the three", mkdata::kTotalQuest, 3, 9, {}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the case's quest is active when its progress arrives.
        player->Quests.RemoveAll();
        shell.lines.clear();
        testkit::AddActiveQuest(player.Data(), c.quest);
        Send(R"({"msg": "Quest_Progress", "fields": {"quest_id": )" + std::to_string(c.quest) +
             R"(, "index": )" + std::to_string(c.index) + R"(, "value": )" + std::to_string(c.value) + "}}");
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(keeper->QuestMark, c.mark);
    }
}

// Giving up only requests the quest dialog in state 2; the active entry stays until another frame
// removes it.
TEST_F(QuestHandlers, GiveUpOpensTheDialogOnly)
{
    testkit::AddActiveQuest(player.Data(), 3);
    Send(R"({"msg": "Quest_Giveup", "fields": {"quest_id": 3}})");
    EXPECT_EQ(PendingUiRequest, UiRequest::QuestDialog);
    EXPECT_EQ(player->QuestDialogState, 2);
    EXPECT_EQ(player->QuestDialogQuestId, 3);
    EXPECT_EQ(Active().size(), 1u);
}

} // namespace
