#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

// The character sheets family's request codes through the program's window-maker rows.
class SheetRequestTest : public uitest::RequestSwitchFixture
{
};

TEST_F(SheetRequestTest, QuestDialogTextAndAnswersByMode)
{
    struct Case
    {
        uint8_t mode, step;
        const char* text;
        int32_t result;
        std::vector<std::string> sent;
        int32_t next = 0;
        bool bagsFull = false;
    };
    const Case cases[] = {
        {1, 0, "Quest 2 text 4", 1, {"Quest_Start npc_id=7001 quest_id=2"}},
        {1, 0, "Quest 2 text 4", 1, {}, 0, true}, // its reward needs a free slot
        {1, 0, "Quest 2 text 4", 2, {}},
        {2, 0, "Quest 2 text 1", 3, {"Quest_Giveup quest_id=2 value=2"}},
        {3, 1, "Quest 2 text 2", 1, {}},
        {3, 3, "Sample quest 2.", 1, {}},
        {3, 5, "Quest 2 text 6", 1, {}},
        {4, 2, "Quest 2 text 3", 1, {}, 112}, // the follow-up's offer opens next
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.step) << " " << c.result);
        sent.Clear();
        printed.clear();
        for (int bag = 1; bag <= 2; ++bag)
            for (ITEM_DATA& item : ThePlayerData->Bags[bag])
                item.Type = c.bagsFull ? 1 : 0;
        ThePlayerData->NpcObjectId = 7001;
        ThePlayerData->QuestDialogState = c.mode;
        ThePlayerData->QuestDialogIndex = c.step;
        ThePlayerData->QuestDialogQuestId = mkdata::kFollowUpQuest;
        ThePlayerData->QuestDialogValue = 3;
        PendingUiRequest = 112;
        Frame();
        ASSERT_TRUE(mgr->Npc(NpcQuest));
        EXPECT_EQ(uitest::NpcWindow<CQuest>(*mgr, NpcQuest)->text, c.text);
        EXPECT_EQ(uitest::NpcWindow<CQuest>(*mgr, NpcQuest)->quest,
                  ThePlayerData->NpcFile.GetQuest(mkdata::kFollowUpQuest));
        uitest::NpcWindow<CQuest>(*mgr, NpcQuest)->processResult = c.result;
        EXPECT_EQ(Frame(), 1);
        EXPECT_FALSE(mgr->Npc(NpcQuest));
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.bagsFull ? std::vector<std::string>{"17:" + std::string(GetMsg(5174))}
                                      : std::vector<std::string>{});
        if (c.next == 112)
        {
            EXPECT_EQ(ThePlayerData->QuestDialogState, 1);
            EXPECT_EQ(ThePlayerData->QuestDialogQuestId, 3);
            Frame();
            ASSERT_TRUE(mgr->Npc(NpcQuest));
            EXPECT_EQ(uitest::NpcWindow<CQuest>(*mgr, NpcQuest)->text, "Quest 3 text 4");
        }
        PendingUiRequest = 0;
        Frame();
    }
}

TEST_F(SheetRequestTest, EveryWindowCodeOpensAndAnswers)
{
    const WindowCodeCase cases[] = {
        {"appearance change",
         20,
         NpcCharChgSex,
         2,
         0,
         {},
         [&](CStandInWindow& w)
         {
             EXPECT_EQ(w.initValues, (std::vector<int32_t>{0, 2, 5, 1, 1}));
             EXPECT_EQ(uitest::Held<CChat>(mgr->chat)->inputLock, 1);
         },
         ChatFree()},
        {"sex change",
         21,
         NpcCharChgSex,
         2,
         0,
         {},
         [](CStandInWindow& w) { EXPECT_EQ(w.initValues.at(0), 1); },
         ChatFree()},
        {"inspection",
         26,
         NpcCharItemInfo,
         2,
         0,
         {},
         [](CStandInWindow& w)
         {
             EXPECT_EQ(w.x, 300 - 20);
             EXPECT_EQ(w.y, 400 - 170);
         }},
    };
    RunWindowCodeCases(cases);
}

} // namespace
