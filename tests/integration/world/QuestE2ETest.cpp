// A quest in the whole client against the test peer: the service NPC 3.1 of the sample data stands
// near the own character and offers its counted quest (mark 2); talking to it opens the quest dialog
// with the offer, whose Accept button (clicked with the mouse) sends the start request, and the peer
// starts the quest (mark 3) and reports the count reached (mark 1, message 350); talking again sends
// the completion request, whose answer pays money and an item, prints 243 and 53 and moves the quest
// to the finished list. An item used goes out as 0x050A and the peer's answer reopens the action gate.
// Then the reply quest: its reply page is answered with the second reply (0x0907, index 1, which the
// peer checks). The quest log (U) selects the first quest by a click on its row, which opens the
// tracker and marks the region of its monsters, which the map board (M) shows in red. That quest,
// its count reached, is handed in at the shop NPC that gave it (0x0903): the result's OK offers its
// follow-up at once, which is accepted (0x0902 for the same NPC, both checked by the peer) and
// then given up from the log through its button and the question's OK (0x0908). The character
// standing two units away is inspected from the context menu (0x0307): the window opens with its
// equipment, and closes when the peer walks that character out of reach. Last a looks scroll opens the
// appearance change, whose arrows give the own character the next hair and height; OK and the question's OK
// send them (0x0226) and the peer's answer keeps them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/CNpc.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CurrentZoneImage.h"
#include "ui/hud/MapMarkers.h"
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
// The shop NPC 1 that offers quest 1 and, once it is handed in, its follow-up quest 2.
constexpr uint32_t kShopNpcObject = 3002;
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
            {"quest_id": 1, "value": 0, "c1": 3, "c2": 0, "c3": 0}]}},
        {"do": "send", "msg": "Quest_0906", "fields": {"count": 1, "quests": [{"quest_id": 7, "success": 1}]}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "min_item_uses": 1,
         "min_quests_started": 2, "min_quests_finished": 2, "min_quest_replies": 1, "min_quests_abandoned": 1,
         "min_inspections": 1,
         "quests": {"3": {"progress": [[0, 5]],
             "finish": {"money": 1500, "bag": 1, "slot": 10, "type": 26, "type_id": 2}},
             "9": {"ask": true, "reply": 1},
             "1": {"npc_id": 3002, "finish": {"choice": 0}},
             "2": {"npc_id": 3002}},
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

// An NPC of id 1 on the ground beside the own character (512, 4.9, 512), within the 3.0 that keeps
// its windows open.
void PlaceNpc(uint32_t object, uint8_t kind, float x, float z)
{
    auto npc = std::make_unique<CNpc>();
    npc->WorldId = object;
    npc->NpcType = kind;
    npc->NpcId = 1;
    npc->Position[0] = x;
    npc->Position[1] = 4.9f;
    npc->Position[2] = z;
    TheWorldMgr->AddNpc(std::move(npc));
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
void TalkTo(uint8_t kind, uint16_t id, uint32_t object)
{
    CPlayerData& pd = *ThePlayerData;
    pd.NpcType = kind;
    pd.NpcId = id;
    pd.NpcObjectId = object;
    // Shops keep their records apart from the other kinds'.
    if (const NPC_INFO* npc = kind == 1 ? pd.NpcFile.GetShopNpc(id) : pd.NpcFile.GetNpc(kind, id))
        pd.TalkToQuestNpc(*npc, kind, id, object);
}

void TalkToTheKeeper()
{
    TalkTo(3, 1, kNpcObject);
}

// The dialog's Accept (talk state 1) or OK (3 and 4) button.
std::pair<int32_t, int32_t> DialogButton()
{
    return Centre(QuestDialog()->acceptButton);
}

struct Seen
{
    std::vector<int32_t> marks;
    UiRequest request = UiRequest::None;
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
    // The map board's pixel at the first mark's centre, and the red mark over the zone image there.
    uint32_t markPixel = 0, markWanted = 1;
    std::string board;
    // Quest 1 handed in at the shop NPC: the result's talk state, then the dialog its OK opened.
    uint8_t handInState = 0;
    uint8_t offerState = 0;
    uint16_t offerQuest = 0;
    std::string offerText;
    bool firstFinished = false;
    // The inspected id once the neighbour walked away and the window closed.
    uint32_t inspectedAfterClose = 1;
    // The own hair and height before the looks scroll, as chosen in its window and once the
    // server's answer applied them.
    std::pair<int32_t, int32_t> lookBefore, lookChosen, lookAfter;
    uint8_t hairKept = 0, heightKept = 0;
};

CMapBoard* Board()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CMapBoard*>(mgr->mapBoard.get()) : nullptr;
}

// The map board's key (M).
constexpr uint8_t kQuestBoardKey = 0x32;

// The board shows the first map mark: the quest-end icon tinted half-transparent red over the
// zone image's grid colour at that place.
bool BoardShowsTheMark(Seen& seen)
{
    const CMapBoard* board = Board();
    CPlayerData& pd = *ThePlayerData;
    pd.MapMarks.First();
    const MAP_MARK* mark = pd.MapMarks.AtEnd() ? nullptr : pd.MapMarks.Current();
    int32_t px = 0, py = 0;
    if (!board || !board->visible || !mark || !CurrentZoneImage(CurrentInterfaceMgr()) ||
        !mapmarkers::ZoneImagePixel(float(mark->Values[0]), float(mark->Values[1]), TheWorldMgr->MapSize, px,
                                    py))
        return false;
    const uint32_t under = mkdata::ZoneGridColour(uint32_t(px), uint32_t(py));
    // The tint keeps the icon's red and takes its green and blue away.
    const uint32_t red = mkdata::kMapQuestEndColour >> 16 & 0xFF;
    auto blend = [](uint32_t top, uint32_t below)
    { return (top * 0x80 + below * (0xFF - 0x80) + 127) / 0xFF; };
    seen.markWanted = 0xFF000000u | blend(red, under >> 16 & 0xFF) << 16 | blend(0, under >> 8 & 0xFF) << 8 |
                      blend(0, under & 0xFF);
    seen.markPixel = testkit::PreGameDriver::Pixel(board->x + CMapBoard::kImageLeft + px,
                                                   board->y + CMapBoard::kImageTop + py);
    seen.board = "board at " + std::to_string(board->x) + "," + std::to_string(board->y) + " image pixel " +
                 std::to_string(px) + "," + std::to_string(py) + " " + testkit::RgbHex(seen.markPixel);
    return testkit::ColourNear(seen.markPixel, seen.markWanted, 8);
}

// M opens the map board over the log; it shows the selected quest's hunting ground, and M closes it.
void LookAtTheBoard(testkit::PreGameDriver& d, std::shared_ptr<Seen> seen)
{
    d.PressKey(SDL_SCANCODE_M, SDLK_m, kQuestBoardKey, [] { return Board() && Board()->visible; })
        .WaitUntil("the board shows the red mark", [seen] { return BoardShowsTheMark(*seen); })
        .PressKey(SDL_SCANCODE_M, SDLK_m, kQuestBoardKey, [] { return Board() && !Board()->visible; });
}

// Quest 1, its count reached, is handed in at the shop NPC that gave it: the peer's answer shows
// its result with OK (a follow-up waits), and the OK opens the follow-up's offer at once, whose
// Accept sends its start for the same NPC.
void HandInTheFirstQuest(testkit::PreGameDriver& d, testkit::PeerLauncher& peer, std::shared_ptr<Seen> seen)
{
    d.Do(
         "talked to the shop NPC: the hand-in", [] { TalkTo(1, 1, kShopNpcObject); },
         []
         {
             return QuestDialog() != nullptr && QuestDialog()->quest &&
                    QuestDialog()->quest->QuestId == mkdata::kQuestWithFollowUp;
         })
        .Do("its result read",
            [seen]
            {
                seen->handInState = QuestDialog()->talkState;
                seen->firstFinished = ThePlayerData->IsQuestFinished(mkdata::kQuestWithFollowUp, true);
            });
    ClickOn(d, "the result's OK", DialogButton,
            []
            {
                return QuestDialog() != nullptr && QuestDialog()->quest &&
                       QuestDialog()->quest->QuestId == mkdata::kFollowUpQuest;
            });
    d.Do("the follow-up's offer read",
         [seen]
         {
             const CQuest* q = QuestDialog();
             seen->offerState = q->talkState;
             seen->offerQuest = q->quest->QuestId;
             seen->offerText = q->text;
         });
    ClickOn(d, "the follow-up's accept", DialogButton,
            [&peer]
            {
                const auto starts = peer.Received("Quest_Start");
                return !starts.empty() && starts.back().Int("quest_id") == mkdata::kFollowUpQuest &&
                       ThePlayerData->FindActiveQuest(mkdata::kFollowUpQuest) != nullptr;
            });
}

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
                PlaceNpc(kNpcObject, 3, 514.0f, 514.0f);
                PlaceNpc(kShopNpcObject, 1, 510.0f, 513.0f);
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
                PendingUiRequest = UiRequest::None;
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
    LookAtTheBoard(d, seen);
    HandInTheFirstQuest(d, peer, seen);
    // The follow-up, second in the log now, is given up through its button and the question's OK.
    ClickOn(
        d, "the log's second row",
        []
        {
            const CSheetQuest* log = QuestLog();
            return std::pair{log->x + 60, log->y + CSheetQuest::kListTop + CSheetQuest::kRowHeight + 15};
        },
        [] { return QuestLog()->selectedQuest == 1; });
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
    EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    EXPECT_EQ(seen->request, UiRequest::QuestDialog);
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
    ASSERT_GE(finishes.size(), 1u) << peer.LogText();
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
    EXPECT_TRUE(testkit::ColourNear(seen->markPixel, seen->markWanted, 8))
        << seen->board << ", wanted " << testkit::RgbHex(seen->markWanted);
    // Quest 1 handed in: the result with a follow-up (talk state 4), whose OK offered quest 2.
    EXPECT_EQ(seen->handInState, 4);
    EXPECT_TRUE(seen->firstFinished);
    EXPECT_EQ(seen->offerState, 1);
    EXPECT_EQ(seen->offerQuest, mkdata::kFollowUpQuest);
    EXPECT_EQ(seen->offerText,
              "The wolves have hurt my apprentice. Could you bring me two of those potions?");
    ASSERT_EQ(finishes.size(), 2u) << peer.LogText();
    EXPECT_EQ(finishes[1].Int("npc_id"), kShopNpcObject);
    EXPECT_EQ(finishes[1].Int("quest_id"), mkdata::kQuestWithFollowUp);
    // Each start once: quest 3's accept, the reply quest's, the follow-up's accept.
    const auto starts = peer.Received("Quest_Start");
    ASSERT_EQ(starts.size(), 3u) << peer.LogText();
    EXPECT_EQ(starts[2].Int("npc_id"), kShopNpcObject);
    EXPECT_EQ(starts[2].Int("quest_id"), mkdata::kFollowUpQuest);
    const auto givenUp = peer.Received("Quest_0908");
    ASSERT_EQ(givenUp.size(), 1u);
    EXPECT_EQ(givenUp[0].Int("quest_id"), mkdata::kFollowUpQuest);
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
