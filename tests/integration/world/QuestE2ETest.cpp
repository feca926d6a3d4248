// A quest in the whole client against the test peer: the service NPC 3.1 of the sample data stands
// near the own character and offers its counted quest (mark 2); talking to it opens the quest dialog
// with the offer, whose Accept button (clicked with the mouse) sends the start request, and the peer
// starts the quest (mark 3) and reports the count reached (mark 1, message 350); talking again sends
// the completion request, whose answer pays money and an item, prints 243 and 53 and moves the quest
// to the finished list. An item used goes out as 0x050A and the peer's answer reopens the action gate.
// Then the reply quest: its reply page is answered with the second reply (0x0907, index 1, which the
// peer checks). The quest log (U) selects the first quest by a click on its row, which opens the
// tracker and marks the region of its monsters for the map board, and gives it up through its
// button and the question's OK (0x0908). The character standing two units away is inspected from
// the context menu (0x0307): the window opens with its equipment, and closes when the peer walks
// that character out of reach. Last a looks scroll opens the appearance change, whose arrows give
// the own character the next hair and height; OK and the question's OK send them (0x0226) and the
// peer's answer keeps them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CCharacterChgSex.h"
#include "ui/sheets/CQuest.h"
#include "ui/sheets/CSheetQuest.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace queste2e
{

using createe2e::Join;

const char* const kQuestSession = "c1d2e3f405162738495a6b7c8d9eafb0";
constexpr uint32_t kNpcObject = 3001;
constexpr uint32_t kNeighbour = 3301;
constexpr int32_t kOwnHairPart = 5;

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
            {"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 5, "durability": 0},
            {"bag": 1, "slot": 1, "type": 101, "type_id": 5, "count": 1, "durability": 0}]}},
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
             {"slot": 9, "type": 38, "type_id": 1}], "walk_to": [518.0, 4.9, 512.0], "walk_after_ms": 300}},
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

CSheetQuest* QuestLog()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetQuest*>(mgr->sheetQuest.get()) : nullptr;
}

CCharItemInfo* Inspection()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CCharItemInfo*>(mgr->Npc(NpcCharItemInfo)) : nullptr;
}

CCharacterChgSex* LooksWindow()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CCharacterChgSex*>(mgr->Npc(NpcCharChgSex)) : nullptr;
}

std::pair<int32_t, int32_t> Centre(const CButton& b)
{
    return {b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

// The own character's hair model and height.
std::pair<int32_t, int32_t> OwnLook()
{
    const CCharacter* own = TheWorldMgr->OwnCharacter;
    return {own->PartIndex[kOwnHairPart], own->BodySize};
}

// The quest log's key (U).
constexpr uint8_t kQuestLogKey = 22;

// Clicks a point of a window known only once the window shows; `done` holds once the click took.
template <typename Point>
void ClickOn(testkit::PreGameDriver& d, const std::string& what, Point point, std::function<bool()> done)
{
    auto at = std::make_shared<std::pair<int32_t, int32_t>>();
    factione2e::ClickWhenSeen(
        d, what,
        [point, at]
        {
            *at = point();
            return *at;
        },
        [at]
        {
            const UiMouseState m = UiMouse();
            return m.x == at->first && m.y == at->second;
        },
        {});
    d.WaitUntil(what + " taken", std::move(done));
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
    // The quest log: the quest its first row selected, the tracker opened on it and the map marks.
    uint16_t selectedId = 0;
    bool trackerOpened = false;
    std::vector<std::string> marksOfSelected;
    // The inspected id once the neighbour walked away and the window closed.
    uint32_t inspectedAfterClose = 1;
    // The own hair and height before the looks scroll, as chosen in its window and once the
    // server's answer applied them.
    std::pair<int32_t, int32_t> lookBefore, lookChosen, lookAfter;
    uint8_t hairKept = 0, heightKept = 0;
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
    // Past the quest log's tutorial too: its help window would stand over the appearance change.
    d.SetConfig("TUTORIAL", "QUEST", "FALSE");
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
        .PressKey(SDL_SCANCODE_U, SDLK_u, kQuestLogKey, [] { return QuestLog() && QuestLog()->visible; });
    // The log's first row selects the first quest: the tracker opens on it and the map board marks
    // the region of its monsters. Its give-up button asks, and OK gives it up.
    ClickOn(
        d, "the log's first row",
        []
        {
            const CSheetQuest* log = QuestLog();
            return std::pair{log->x + 60, log->y + CSheetQuest::kListTop + 15};
        },
        [] { return QuestLog()->selectedQuest >= 0; });
    d.Do("the selection read",
         [seen]
         {
             CPlayerData& pd = *ThePlayerData;
             const CSheetQuest* log = QuestLog();
             seen->selectedId = pd.Quests.GetAt(log->selectedQuest)->QuestId;
             seen->trackerOpened = log->tracker != nullptr;
             for (pd.MapMarks.First(); !pd.MapMarks.AtEnd(); pd.MapMarks.Next())
             {
                 const MAP_MARK* m = pd.MapMarks.Current();
                 seen->marksOfSelected.push_back(
                     std::to_string(m->Values[0]) + "," + std::to_string(m->Values[1]) + " " +
                     std::to_string(m->Values[2]) + "," + std::to_string(m->Values[3]));
             }
         });
    ClickOn(
        d, "give up",
        []
        {
            const CButton& b = QuestLog()->giveUpButton;
            return std::pair{b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
        },
        [] { return QuestLog()->giveUpBox != nullptr; });
    ClickOn(
        d, "the question's OK",
        []
        {
            const CButton& b = QuestLog()->giveUpBox->firstButton;
            return std::pair{b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
        },
        [&peer] { return !peer.Received("Quest_0908").empty(); });
    d.Do(
         "the neighbour inspected from the menu",
         []
         {
             TheWorldMgr->OwnCharacter->SelectedTarget = kNeighbour;
             CurrentInterfaceMgr()->RunMenuCommand(9, kNeighbour);
         },
         [] { return Inspection() != nullptr; })
        .Do("its equipment", [seen] { seen->inspectedEntries = ThePlayerData->InspectEntryCount; })
        .WaitUntil("the neighbour walked away: the window closed", [] { return Inspection() == nullptr; })
        .Do("the inspected id", [seen] { seen->inspectedAfterClose = ThePlayerData->InspectTargetId; })
        .Do(
            "the looks scroll used",
            [seen]
            {
                seen->lookBefore = OwnLook();
                ThePlayerData->UseItem(1, 1);
            },
            [] { return LooksWindow() != nullptr; });
    // The next hair and the next height shown on the own character, then OK and the question's OK
    // send them; the server's answer gives the character its new look for good.
    ClickOn(
        d, "the next hair", [] { return Centre(LooksWindow()->buttons[CCharacterChgSex::ButtonHairNext]); },
        [seen] { return OwnLook().first != seen->lookBefore.first; });
    ClickOn(
        d, "the next height",
        [] { return Centre(LooksWindow()->buttons[CCharacterChgSex::ButtonHeightNext]); },
        [seen] { return OwnLook().second != seen->lookBefore.second; });
    d.Do("the choice read", [seen] { seen->lookChosen = OwnLook(); });
    ClickOn(
        d, "the looks' OK", [] { return Centre(LooksWindow()->buttons[CCharacterChgSex::ButtonOk]); },
        [] { return LooksWindow()->confirmation != nullptr; });
    ClickOn(
        d, "the looks question's OK", [] { return Centre(LooksWindow()->confirmation->firstButton); },
        [] { return LooksWindow() == nullptr; });
    d.WaitUntil("the new look", [seen] { return ThePlayerData->Hair == seen->lookChosen.first; })
        .Do("the look read",
            [seen]
            {
                seen->lookAfter = OwnLook();
                seen->hairKept = ThePlayerData->Hair;
                seen->heightKept = ThePlayerData->Height;
            })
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
    EXPECT_EQ(seen->selectedId, 1);
    EXPECT_TRUE(seen->trackerOpened);
    // The meadow of the sample map (60..90 by 140..170) holds the first quest's monsters.
    EXPECT_EQ(seen->marksOfSelected, (std::vector<std::string>{"75,155 15,15"}));
    const auto givenUp = peer.Received("Quest_0908");
    ASSERT_EQ(givenUp.size(), 1u);
    EXPECT_EQ(givenUp[0].Int("quest_id"), 1);
    EXPECT_EQ(seen->inspectedAfterClose, 0u);
    const auto looks = peer.Received("Char_ChangeLook");
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].Int("bag"), 1);
    EXPECT_EQ(looks[0].Int("slot"), 1);
    EXPECT_EQ(looks[0].Int("look1"), seen->lookChosen.first);
    EXPECT_EQ(looks[0].Int("preview"), seen->lookChosen.second);
    EXPECT_EQ(seen->lookAfter, seen->lookChosen);
    EXPECT_EQ(seen->hairKept, seen->lookChosen.first);
    EXPECT_EQ(seen->heightKept, seen->lookChosen.second);
    const auto inspected = peer.Received("User_Inspect");
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_EQ(inspected[0].Int("char_id"), kNeighbour);
    peer.Stop();
}

} // namespace queste2e
