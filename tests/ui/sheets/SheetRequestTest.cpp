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

// Where a click answers the dialog: its buttons per talk state, a reply line, the close button.
enum class Answer
{
    Accept,
    Cancel,
    Ok,
    SecondReply,
    Close,
};

TEST_F(SheetRequestTest, QuestDialogTextAndAnswersByMode)
{
    struct Case
    {
        uint8_t mode, step;
        uint16_t quest;
        const char* text;
        Answer answer;
        std::vector<std::string> sent;
        UiRequest next = UiRequest::None;
        bool bagsFull = false;
        bool stays = false;
        // The item whose use opened the dialog (bag 0: none) and the quest it opened.
        uint8_t itemBag = 0;
        uint16_t itemQuest = 0;
    };
    const uint16_t q2 = mkdata::kFollowUpQuest, q9 = mkdata::kReplyQuest;
    const char* const offer = "The wolves have hurt my apprentice. Could you bring me two of those potions?";
    const Case cases[] = {
        {1, 0, q2, offer, Answer::Accept, {"Quest_Start npc_id=7001 quest_id=2"}},
        // Accepting uses the item that opened this quest, not one that opened another.
        {1,
         0,
         q2,
         offer,
         Answer::Accept,
         {"Item_Use bag=2 slot=4", "Quest_Start npc_id=7001 quest_id=2"},
         UiRequest::None,
         false,
         false,
         2,
         q2},
        {1,
         0,
         q2,
         offer,
         Answer::Accept,
         {"Quest_Start npc_id=7001 quest_id=2"},
         UiRequest::None,
         false,
         false,
         2,
         q9},
        {1, 0, q2, offer, Answer::Cancel, {}, UiRequest::None, false, false, 2, q2},
        {1, 0, q2, offer, Answer::Accept, {}, UiRequest::None, true}, // its reward needs a free slot
        {1, 0, q2, offer, Answer::Cancel, {}},
        {1, 0, q2, offer, Answer::Close, {}},
        // The prompt in the box; a reply sends its index counted from 0; closing waits for one.
        {2, 0, q9, "Which road will you take?", Answer::SecondReply, {"Quest_Giveup quest_id=9 value=1"}},
        {2, 0, q9, "Which road will you take?", Answer::Close, {}, UiRequest::QuestDialog, false, true},
        {3, 1, q2, "Quest 2 text 2", Answer::Ok, {}},
        {3,
         3,
         q2,
         "The merchant's apprentice is hurt. Bring the merchant two of the potions he paid you with.",
         Answer::Ok,
         {}},
        {3, 5, q2, "Quest 2 text 6", Answer::Ok, {}},
        {4, 2, q2, "Quest 2 text 3", Answer::Ok, {}, UiRequest::QuestDialog}, // the follow-up's offer opens
                                                                              // next
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.step) << " " << int(c.answer));
        sent.Clear();
        printed.clear();
        for (int bag = 1; bag <= 2; ++bag)
            for (ITEM_DATA& item : ThePlayerData->Bags[bag])
                item.Type = c.bagsFull ? 1 : 0;
        ThePlayerData->NpcObjectId = 7001;
        ThePlayerData->QuestDialogState = c.mode;
        ThePlayerData->QuestDialogIndex = c.step;
        ThePlayerData->QuestDialogQuestId = c.quest;
        ThePlayerData->QuestDialogValue = 3;
        ThePlayerData->QuestItemBag = c.itemBag;
        ThePlayerData->QuestItemSlot = 4;
        ThePlayerData->QuestItemQuestId = c.itemQuest;
        PendingUiRequest = UiRequest::QuestDialog;
        Frame();
        // What another window left remembered (the waystone in bag 1, slot 6) is no quest's item.
        ThePlayerData->PendingItemBag = 1;
        ThePlayerData->PendingItemSlot = 6;
        const CQuest* w = uitest::NpcWindow<CQuest>(*mgr, NpcQuest);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->text, c.text);
        EXPECT_EQ(w->quest, ThePlayerData->NpcFile.GetQuest(c.quest));
        int32_t cx = w->x, cy = w->y + 466 + 12;
        switch (c.answer)
        {
        case Answer::Accept:
            cx += 53 + 30;
            break;
        case Answer::Cancel:
            cx += 145 + 30;
            break;
        case Answer::Ok:
            cx += 90 + 30;
            break;
        case Answer::SecondReply: // the first reply takes one line
            cx += 40;
            cy = w->y + CQuest::kLinesTop + CQuest::kLineStep + 5;
            break;
        case Answer::Close:
            cx += 228 + 10;
            cy = w->y + 5 + 10;
            break;
        }
        Mouse(cx, cy, true);
        EXPECT_EQ(Frame(), 1); // a press over the dialog is its input
        Mouse(cx, cy, false);
        Frame();
        EXPECT_EQ(mgr->Npc(NpcQuest) != nullptr, c.stays);
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(Sent(), c.sent);
        if (!c.stays && c.answer != Answer::Ok)
        {
            EXPECT_EQ(ThePlayerData->QuestItemBag, 0) << "an accept or a cancel forgets the quest's item";
        }
        EXPECT_EQ(printed, c.bagsFull ? std::vector<std::string>{"17:" + std::string(GetMsg(5174))}
                                      : std::vector<std::string>{});
        if (c.next == UiRequest::QuestDialog && !c.stays)
        {
            EXPECT_EQ(ThePlayerData->QuestDialogState, 1);
            EXPECT_EQ(ThePlayerData->QuestDialogQuestId, 3);
            Frame();
            ASSERT_TRUE(mgr->Npc(NpcQuest));
            EXPECT_EQ(uitest::NpcWindow<CQuest>(*mgr, NpcQuest)->text, "Quest 3 text 4");
        }
        PendingUiRequest = UiRequest::None;
        Mouse(0, 0, false);
        Frame();
    }
}

} // namespace
