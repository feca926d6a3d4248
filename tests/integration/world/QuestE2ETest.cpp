// A quest in the whole client against the test peer: the service NPC 3.1 of the sample data stands
// near the own character and offers its counted quest (mark 2); talking to it opens the quest dialog
// with the offer, whose Accept button (clicked with the mouse) sends the start request, and the peer
// starts the quest (mark 3) and reports the count reached (mark 1, message 350); talking again sends
// the completion request, whose answer pays money and an item, prints 243 and 53 and moves the quest
// to the finished list. An item used goes out as 0x050A and the peer's answer reopens the action gate.
// Then the reply quest: its reply page is answered with the second reply (0x0907, index 1, which the
// peer checks); and the character standing two units away is inspected from the context menu
// (0x0307): the window opens with its equipment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/CNpc.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CQuest.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace queste2e
{

using createe2e::Join;

const char* const kQuestSession = "c1d2e3f405162738495a6b7c8d9eafb0";
constexpr uint32_t kNpcObject = 3001;
constexpr uint32_t kNeighbour = 3301;

std::string QuestScript()
{
    const std::string login = createe2e::LoginSession("quester", 82, kQuestSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 82, "session": ")",
                                   kQuestSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3201, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Quester"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3201}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3201}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "exp_level": 0, "exp_next": 1000,
            "money": 100, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [
            {"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 5, "durability": 0}]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3201, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3201, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3301, "entry": 1, "x": 514.0, "y": 4.9,
            "z": 512.0}},
        {"do": "send", "msg": "Quest_List", "fields": {"count": 1, "quests": [
            {"quest_id": 1, "value": 0, "c1": 1, "c2": 0, "c3": 0}]}},
        {"do": "send", "msg": "Quest_0906", "fields": {"count": 1, "quests": [{"quest_id": 7, "success": 1}]}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "min_item_uses": 1,
         "min_quests_finished": 1, "min_quest_replies": 1, "min_inspections": 1,
         "quests": {"3": {"progress": [[0, 5]],
             "finish": {"money": 1500, "bag": 1, "slot": 10, "type": 26, "type_id": 2}},
             "9": {"ask": true, "reply": 1}},
         "others": [{"char_id": 3301, "faction": 0, "race": 1, "class": 2, "sex": 1, "hair": 1, "face": 1,
             "height": 2, "name": "Lumen"}],
         "inspect": {"char_id": 3301, "items": [{"slot": 5, "type": 1, "type_id": 3, "durability": 800},
             {"slot": 9, "type": 38, "type_id": 1}]}},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

bool EnteredTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded;
}

CNpc* Keeper()
{
    return TheWorldMgr ? TheWorldMgr->GetNpc(kNpcObject) : nullptr;
}

// The quest dialog the interface shows, when it shows one.
CQuest* QuestDialog()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CQuest*>(mgr->Npc(NpcQuest)) : nullptr;
}

CCharItemInfo* Inspection()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CCharItemInfo*>(mgr->Npc(NpcCharItemInfo)) : nullptr;
}

// The quest button of the NPC dialog: the quest part of talking to the NPC last picked.
void TalkToTheKeeper()
{
    CPlayerData& pd = *ThePlayerData;
    pd.NpcType = 3;
    pd.NpcId = 1;
    pd.NpcObjectId = kNpcObject;
    if (const NPC_INFO* npc = pd.NpcFile.GetNpc(3, 1))
        pd.TalkToQuestNpc(*npc, 3, 1, kNpcObject);
}

struct Seen
{
    std::vector<int32_t> marks;
    int request = 0;
    uint8_t state = 0;
    uint16_t offered = 0;
    std::vector<std::string> lists;
    uint32_t money = 0;
    uint8_t rewardType = 0, rewardTypeId = 0;
    bool finished = false, stillActive = true;
    uint32_t inspectedEntries = 0;
};

std::string ListText(CPlayerData& pd)
{
    std::string text;
    for (int i = 0; i < pd.Quests.GetCount(); ++i)
        text += "a" + std::to_string(pd.Quests.GetAt(i)->QuestId) + " ";
    for (int i = 0; i < pd.FinishedQuests.GetCount(); ++i)
        text += "f" + std::to_string(pd.FinishedQuests.GetAt(i)->QuestId) + " ";
    return text;
}

TEST(QuestE2E, OfferStartProgressAndRewardAtAnNpc)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(QuestScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "quester");
    d.WaitUntil("in the world", EnteredTheWorld);

    auto seen = std::make_shared<Seen>();
    d.WaitUntil("the quest lists", [] { return ThePlayerData->FinishedQuests.GetCount() == 1; })
        .Do("the keeper placed",
            [seen]
            {
                // The driver's install holds the plain sample NPC table; the data folder of the
                // program holds the dialog's table with the quests, read here in its place.
                testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData);
                ThePlayerData->CheckAllQuestRequirements();
                auto npc = std::make_unique<CNpc>();
                npc->WorldId = kNpcObject;
                npc->NpcType = 3;
                npc->NpcId = 1;
                npc->Position[0] = 514.0f;
                npc->Position[2] = 514.0f;
                TheWorldMgr->AddNpc(std::move(npc));
                TheWorldMgr->UpdateNpcQuestMarks();
                seen->marks.push_back(Keeper()->QuestMark);
                seen->lists.push_back(ListText(*ThePlayerData));
            })
        .Do("talked: the offer",
            [seen]
            {
                TalkToTheKeeper();
                seen->request = PendingUiRequest;
                seen->state = ThePlayerData->QuestDialogState;
                seen->offered = ThePlayerData->QuestDialogQuestId;
            })
        .WaitUntil("the offer shown", [] { return QuestDialog() != nullptr; })
        .Do("over its accept button",
            [&d]
            {
                const CQuest* q = QuestDialog();
                d.MoveMouseNow(q->x + 53 + 30, q->y + 466 + 12);
            })
        .Do("press accept", [&d] { d.MouseButtonNow(true); })
        .Do(
            "release accept: the offer taken", [&d] { d.MouseButtonNow(false); },
            [] { return ThePlayerData->FindActiveQuest(mkdata::kTotalQuest) != nullptr; })
        .WaitUntil("the count reached", [] { return Keeper()->QuestMark == 1; })
        .Do("the mark read", [seen] { seen->marks.push_back(Keeper()->QuestMark); })
        .Do(
            "talked again: the completion", [] { TalkToTheKeeper(); },
            [] { return ThePlayerData->FindActiveQuest(mkdata::kTotalQuest) == nullptr; })
        .Do("paid",
            [seen]
            {
                CPlayerData& pd = *ThePlayerData;
                seen->marks.push_back(Keeper()->QuestMark);
                seen->money = pd.Money;
                seen->rewardType = pd.Bags[1][10].Type;
                seen->rewardTypeId = pd.Bags[1][10].TypeId;
                seen->finished = pd.IsQuestFinished(mkdata::kTotalQuest, true);
                seen->lists.push_back(ListText(pd));
                PendingUiRequest = 0;
            })
        .Do(
            "an item used", [] { ThePlayerData->UseItem(1, 0); },
            [&peer] { return !peer.Received("Item_Use").empty(); })
        .Do("the reply quest started", [] { SendQuest_Start(kNpcObject, mkdata::kReplyQuest); })
        .WaitUntil("its reply page", [] { return QuestDialog() != nullptr && QuestDialog()->talkState == 2; })
        .Do("over the second reply",
            [&d]
            {
                const CQuest* q = QuestDialog();
                d.MoveMouseNow(q->x + 40, q->y + CQuest::kLinesTop + CQuest::kLineStep + 5);
            })
        .Do("press the reply", [&d] { d.MouseButtonNow(true); })
        .Do(
            "release: answered", [&d] { d.MouseButtonNow(false); },
            [&peer] { return !peer.Received("Quest_Giveup").empty(); })
        .Do(
            "the neighbour inspected from the menu",
            []
            {
                TheWorldMgr->OwnCharacter->SelectedTarget = kNeighbour;
                CurrentInterfaceMgr()->RunMenuCommand(9, kNeighbour);
            },
            [] { return Inspection() != nullptr; })
        .Do("its equipment", [seen] { seen->inspectedEntries = ThePlayerData->InspectEntryCount; })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(90000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    EXPECT_EQ(seen->request, 112);
    EXPECT_EQ(seen->state, 1);
    EXPECT_EQ(seen->offered, mkdata::kTotalQuest);
    // Offered, ready to hand in once the peer's count arrived, then nothing more to do.
    EXPECT_EQ(seen->marks, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(seen->money, 1600u);
    EXPECT_EQ(seen->rewardType, 26);
    EXPECT_EQ(seen->rewardTypeId, 2);
    EXPECT_TRUE(seen->finished);
    EXPECT_EQ(seen->lists, (std::vector<std::string>{"a1 f7 ", "a1 f7 f3 "}));

    const auto finishes = peer.Received("Quest_Finish");
    ASSERT_EQ(finishes.size(), 1u) << peer.LogText();
    EXPECT_EQ(finishes[0].Int("npc_id"), kNpcObject);
    EXPECT_EQ(finishes[0].Int("quest_id"), mkdata::kTotalQuest);
    const auto uses = peer.Received("Item_Use");
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].Int("bag"), 1);
    EXPECT_EQ(uses[0].Int("slot"), 0);
    const auto replies = peer.Received("Quest_Giveup");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].Int("quest_id"), mkdata::kReplyQuest);
    EXPECT_EQ(replies[0].Int("value"), 1);
    EXPECT_EQ(seen->inspectedEntries, 2u);
    const auto inspected = peer.Received("User_Inspect");
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_EQ(inspected[0].Int("char_id"), kNeighbour);
    peer.Stop();
}

} // namespace queste2e
