#include "engine/CInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/GlobalDefine.h"
#include "shell/KeyCapture.h"
#include "tests/kit/ScopedSeam.h"
#include "ui/framework/IPetitionBox.h"
#include "ui/hud/CNoticeWindow.h"
#include "ui/hud/CTutorial.h"
#include "ui/social/CChat.h"
#include "world/CWorldMgr.h"

namespace
{

// A petition box that stays open, on a petition in the list.
struct OpenPetitionBox : IPetitionBox
{
    int32_t Process() override { return 1; }
    void Render() override {}
    bool Shows(const USER_QUQUE&) const override { return true; }
};

// The interface's frame step on the stand-in windows, with the keyboard and mouse driven through
// SDL's queue and the player data and world of the process.
class FrameStepTest : public uitest::UiFixture
{
protected:
    uitest::ScopedNoticeRow notices; // the petition box, the start-up notice and the revival prompt
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        CreateWorldMgr();
        const int32_t values[6] = {ShowInterface, TutorialMouse, TutorialMove,
                                   TutorialSkill, TutorialQuest, TutorialItem};
        std::copy(std::begin(values), std::end(values), std::begin(saved));
        ShowInterface = true;
        TutorialMouse = TutorialMove = TutorialSkill = TutorialQuest = TutorialItem = 0;
        mgr.reset(); // the old manager goes first, as at a map change
        mgr = std::make_unique<CInterfaceMgr>();
        Key(SDL_SCANCODE_ESCAPE, false);
    }
    void TearDown() override
    {
        mgr.reset();
        DestroyWorldMgr();
        DestroyPlayerData();
        PendingUiRequest = UiRequest::None;
        TheInput->textEntryActive = 0;
        TheGlobalDefine = nullptr;
        ShowInterface = saved[0] != 0;
        TutorialMouse = saved[1];
        TutorialMove = saved[2];
        TutorialSkill = saved[3];
        TutorialQuest = saved[4];
        TutorialItem = saved[5];
        UiFixture::TearDown();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        MoveMouse(mouseX, mouseY);
    }
    // One frame in which the cancel key goes down (and up again before the next).
    int32_t EscapeFrame()
    {
        Key(SDL_SCANCODE_ESCAPE, true);
        const int32_t r = mgr->Process();
        Key(SDL_SCANCODE_ESCAPE, false);
        return r;
    }
    uitest::ScopedWindowRows rows; // the cancel key reaches the families' windows through them
    std::unique_ptr<CInterfaceMgr> mgr;
    int32_t saved[6] = {};
};

// A window that failed to allocate: null, and in neither table.
template <class T> void Missing(CInterfaceMgr& m, std::unique_ptr<T>& window)
{
    for (auto* table : {&m.zOrder, &m.windowIds})
        for (CWindow*& slot : *table)
            if (slot == window.get())
                slot = nullptr;
    window.reset();
}

TEST_F(FrameStepTest, WhoEndsTheFrame)
{
    struct Case
    {
        const char* name;
        std::function<void(CInterfaceMgr&)> setup;
        int32_t result;
    };
    // The title bar's part is TitleBarTest.TheManagersFrameEndsWhenTheBarUsesTheMouse (it needs a
    // window under the cursor).
    const std::vector<Case> cases = {
        {"nothing takes the input", [](CInterfaceMgr&) {}, 0},
        {"the petition dialog's 20 does not end it",
         [](CInterfaceMgr& m)
         {
             ThePlayerData->GmUserQueue.Add(new USER_QUQUE);
             m.noticeState.gmDialog = std::make_unique<OpenPetitionBox>();
         },
         0},
        {"the start-up notice takes it",
         [](CInterfaceMgr& m) { m.noticeState.noticeWindow = std::make_unique<CNoticeWindow>(); }, 1},
        {"main quick-slot bar missing", [](CInterfaceMgr& m) { Missing(m, m.quickSlot); }, 0},
        {"skill sheet missing, the chat busy",
         [](CInterfaceMgr& m)
         {
             Missing(m, m.sheetSkill);
             uitest::Held<CChatStandIn>(m.chat)->processResult = 1;
         },
         0},
        {"a window takes it", [](CInterfaceMgr& m) { uitest::Held<CChatStandIn>(m.chat)->processResult = 1; },
         1},
        {"tutorial shown and busy",
         [](CInterfaceMgr& m)
         {
             auto tutorial = std::make_unique<CTutorial>(0);
             tutorial->question = std::make_unique<CMessageBox>(1, 255, 255, 255, "stop?");
             m.tutorial = std::move(tutorial);
         },
         1},
        {"a drag in progress",
         [](CInterfaceMgr& m)
         {
             m.sheetSkill->visible = 1;
             uitest::Held<CSheetSkillStandIn>(m.sheetSkill)->dragSlot = 3;
         },
         1},
        {"invasion alert",
         [](CInterfaceMgr& m) { uitest::Held<CAttackAlertStandIn>(m.attackAlert)->processResult = 1; }, 1},
    };
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(2);
        mgr.reset(); // the old manager goes first, as at a map change
        mgr = std::make_unique<CInterfaceMgr>();
        c.setup(*mgr);
        MoveMouse(500, 300);
        EXPECT_EQ(mgr->Process(), c.result) << c.name;
        TheGlobalDefine = nullptr;
        TheInput->textEntryActive = 0;
        ThePlayerData->GmUserQueue.RemoveAll();
    }
}

TEST_F(FrameStepTest, RevivalPromptLeavesOnlyChatAndBottomBar)
{
    mgr->noticeState.noticeWindow = std::make_unique<CNoticeWindow>();
    const int32_t statusBefore = uitest::Held<CStatusMiniBarStandIn>(mgr->statusMiniBar)->processCount;
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->processCount, 1);
    EXPECT_EQ(uitest::Held<CExpStandIn>(mgr->exp)->processCount, 1);
    EXPECT_EQ(uitest::Held<CStatusMiniBarStandIn>(mgr->statusMiniBar)->processCount, statusBefore);
}

TEST_F(FrameStepTest, InventoryNeverClimbsOtherWindowsDo)
{
    CStandInWindow* inventory = uitest::Held<CStandInWindow>(mgr->sheetItem);
    inventory->processResult = 1;
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(inventory->zPos, WindowSheetItem);
    inventory->processResult = 0;
    uitest::Held<CStatusMiniBarStandIn>(mgr->statusMiniBar)->processResult = 1;
    mgr->Process();
    EXPECT_EQ(mgr->statusMiniBar->zPos, WindowStatusMiniBar - 1);
}

TEST_F(FrameStepTest, TutorialKindFromTheSwitches)
{
    struct Case
    {
        bool mouse, move, skill, quest, item;
        bool skillShown, itemShown, questShown;
        int32_t kind; // -1 none
    } cases[] = {
        {true, true, true, true, true, true, true, true, 0},
        {false, true, true, true, true, true, true, true, 1},
        {false, false, true, false, false, true, false, false, 2},
        {false, false, true, false, true, true, true, false, 5},
        {false, false, true, true, true, true, true, true, 3},
        {false, false, true, true, true, false, false, false, -1},
    };
    for (const Case& c : cases)
    {
        TutorialMouse = c.mouse;
        TutorialMove = c.move;
        TutorialSkill = c.skill;
        TutorialQuest = c.quest;
        TutorialItem = c.item;
        mgr.reset(); // the old manager goes first, as at a map change
        mgr = std::make_unique<CInterfaceMgr>();
        mgr->sheetSkill->visible = c.skillShown;
        mgr->sheetItem->visible = c.itemShown;
        mgr->sheetQuest->visible = c.questShown;
        EXPECT_EQ(mgr->Process(), 0) << "making the tutorial does not end the frame";
        ASSERT_EQ(mgr->tutorial != nullptr, c.kind >= 0) << c.kind;
        if (mgr->tutorial)
        {
            const CTutorial& t = dynamic_cast<const CTutorial&>(*mgr->tutorial);
            EXPECT_EQ(t.kind, c.kind);
            // The real window's size and place, (w / 12, h / 8), left of the view ahead.
            EXPECT_EQ((std::array{t.x, t.y, t.width, t.height}), (std::array{1024 / 12, 768 / 8, 256, 425}));
        }
    }
    // Answering the question to stop it closes the tutorial in the same frame.
    auto stopping = std::make_unique<CTutorial>(1);
    stopping->question = std::make_unique<CMessageBox>(0, 255, 255, 255, "stop?");
    mgr->tutorial = std::move(stopping);
    Key(SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(mgr->Process(), 1);
    Key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(mgr->tutorial, nullptr);
}

TEST_F(FrameStepTest, EscapeClosesSheetsFrontToBack)
{
    mgr->sheetItem->visible = 1;
    mgr->sheetStatus->visible = 1; // index 0, in front of the inventory
    uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->texturesLoaded = 1;
    EXPECT_EQ(EscapeFrame(), 1);
    EXPECT_EQ(mgr->sheetStatus->visible, 0);
    EXPECT_EQ(mgr->sheetItem->visible, 1);
    EXPECT_EQ(EscapeFrame(), 1);
    EXPECT_EQ(mgr->sheetItem->visible, 0);
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->texturesLoaded, 0);

    // A drag is cancelled; the map board goes last.
    uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->dragSlot = 4;
    mgr->MapBoardWindow()->visible = 1;
    uitest::Held<CMapBoard>(mgr->mapBoard)->dragging = 1; // hiding it stops a drag
    EXPECT_EQ(EscapeFrame(), 1);
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->dragSlot, 255);
    EXPECT_EQ(mgr->EscapeHandled, 1);
    EXPECT_EQ(mgr->MapBoardWindow()->visible, 0);
    EXPECT_EQ(uitest::Held<CMapBoard>(mgr->mapBoard)->dragging, 0);

    // The raid settings window goes by its shown flag; with nothing left the detailed view hides
    // and the key, used by nothing else, opens the options window.
    ThePlayerData->UnionUiState = 1;
    EXPECT_EQ(EscapeFrame(), 1);
    EXPECT_EQ(ThePlayerData->UnionUiState, 0u);
    mgr->itemDetailedView->visible = 1;
    ASSERT_NE(mgr->OptionsWindow(), nullptr);
    EXPECT_EQ(mgr->OptionsWindow()->visible, 0);
    EXPECT_EQ(EscapeFrame(), 1);
    EXPECT_EQ(mgr->itemDetailedView->visible, 0);
    EXPECT_EQ(mgr->OptionsWindow()->visible, 1);

    // Held down, the key is used once.
    mgr->sheetQuest->visible = 1;
    mgr->sheetGuild->visible = 1;
    Key(SDL_SCANCODE_ESCAPE, true);
    mgr->Process();
    MoveMouse(mouseX, mouseY); // the next poll: the key is held, not pressed
    mgr->Process();
    EXPECT_EQ(mgr->sheetQuest->visible + mgr->sheetGuild->visible, 1);
    Key(SDL_SCANCODE_ESCAPE, false);
}

TEST_F(FrameStepTest, EscapeWithRequestsTextFocusAndKeyCapture)
{
    struct Case
    {
        const char* name;
        UiRequest request;
        std::function<void(CInterfaceMgr&)> setup;
        UiRequest requestAfter;
        uint8_t handled;
    };
    const std::vector<Case> cases = {
        {"trade cancelled", UiRequest::Trade, [](CInterfaceMgr&) {}, UiRequest::None, 1},
        {"NPC window cancelled", UiRequest::Shop, [](CInterfaceMgr&) {}, UiRequest::None, 1},
        {"mailbox closes its reading window first", UiRequest::Mailbox,
         [](CInterfaceMgr& m)
         {
             m.NpcHeld(NpcLetter) = std::make_unique<CLetter>();
             uitest::NpcWindow<CLetter>(m, NpcLetter)->viewWindow = std::make_unique<CLetterView>(0, 0, -1);
         },
         UiRequest::Mailbox, 1},
        {"mailbox with nothing open", UiRequest::Mailbox,
         [](CInterfaceMgr& m) { m.NpcHeld(NpcLetter) = std::make_unique<CLetter>(); }, UiRequest::None, 1},
        {"repair closes its confirmation first", UiRequest::Repair,
         [](CInterfaceMgr& m)
         {
             m.NpcHeld(NpcRepair) = std::make_unique<CRepair>();
             uitest::NpcWindow<CRepair>(m, NpcRepair)->confirmBox = std::make_unique<CMessage>();
         },
         UiRequest::Repair, 1},
        {"repair without a confirmation closes", UiRequest::Repair,
         [](CInterfaceMgr& m) { m.NpcHeld(NpcRepair) = std::make_unique<CRepair>(); }, UiRequest::None, 1},
        {"save spot is treated as no request", UiRequest::Guild, [](CInterfaceMgr&) {}, UiRequest::Guild, 0},
        {"a text field keeps the key", UiRequest::Trade,
         [](CInterfaceMgr&) { TheInput->textEntryActive = 1; }, UiRequest::Trade, 0},
        {"the options window is binding a key", UiRequest::Trade,
         [](CInterfaceMgr&) { KeyCaptureActive = 1; }, UiRequest::Trade, 0},
        {"a context menu goes first", UiRequest::Trade, [](CInterfaceMgr& m) { m.OpenOwnMenu(); },
         UiRequest::Trade, 1},
    };
    for (const Case& c : cases)
    {
        mgr.reset(); // the old manager goes first, as at a map change
        mgr = std::make_unique<CInterfaceMgr>();
        PendingUiRequest = c.request;
        TheInput->textEntryActive = 0;
        KeyCaptureActive = 0;
        c.setup(*mgr);
        EscapeFrame();
        EXPECT_EQ(PendingUiRequest, c.requestAfter) << c.name;
        EXPECT_EQ(mgr->EscapeHandled, c.handled) << c.name;
        EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr) << c.name;
    }
    KeyCaptureActive = 0;
}

// One Escape does one thing: when the chat closes its input line or a panel with it, the hot-key
// step does not also open the options window; the next Escape does.
TEST_F(FrameStepTest, AnEscapeTheChatUsedOpensNothingElse)
{
    WindowMakers.SetWindow(WindowChat, &MakeWindowOf<CChat>);
    mgr.reset();
    mgr = std::make_unique<CInterfaceMgr>();
    CChat* chat = uitest::Held<CChat>(mgr->chat);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(mgr->OptionsWindow(), nullptr);
    struct Case
    {
        const char* name;
        std::function<void(CChat&)> open;
        std::function<bool(const CChat&)> closed;
    };
    const Case cases[] = {
        {"the input line", [](CChat& c) { c.OpenInput(); },
         [](const CChat&) { return TheInput->chatInputOpen == 0; }},
        {"the channel panel", [](CChat& c) { c.channelPanelOpen = 1; },
         [](const CChat& c) { return c.channelPanelOpen == 0; }},
        {"the filter panel", [](CChat& c) { c.filterPanelOpen = 1; },
         [](const CChat& c) { return c.filterPanelOpen == 0; }},
    };
    for (const Case& c : cases)
    {
        c.open(*chat);
        EscapeFrame();
        EXPECT_TRUE(c.closed(*chat)) << c.name;
        EXPECT_EQ(mgr->OptionsWindow()->visible, 0) << c.name;
    }
    EscapeFrame();
    EXPECT_EQ(mgr->OptionsWindow()->visible, 1) << "an Escape the chat did not use";
    TheInput->chatInputOpen = 0;
}

TEST_F(FrameStepTest, EscapeShowsAHiddenInterfaceAndWritesTheSetting)
{
    ShowInterface = false;
    PendingUiRequest = UiRequest::Priest;
    EscapeFrame();
    EXPECT_TRUE(ShowInterface);
    EXPECT_EQ(PendingUiRequest, UiRequest::None) << "the request is cancelled in the same frame";
    EXPECT_EQ(Python("import configparser, sys\n"
                     "c = configparser.ConfigParser()\n"
                     "c.optionxform = str\n"
                     "c.read(sys.argv[1])\n"
                     "print(c['USER']['SHOW_INTERFACE'], end='')\n"),
              "TRUE");
}

TEST_F(FrameStepTest, GameClockAndOwnDeath)
{
    ThePlayerData->GameTime = 604798;
    ThePlayerData->GameClockLastTick = now;
    AdvanceClock(1000);
    mgr->Process();
    EXPECT_EQ(ThePlayerData->GameTime, 604798u) << "a tick needs more than 1000 ms";
    AdvanceClock(1);
    mgr->Process();
    EXPECT_EQ(ThePlayerData->GameTime, 604799u);
    const GAME_TIME_PARTS& t = ThePlayerData->GameTimeParts;
    EXPECT_EQ(t.Year, 0);
    EXPECT_EQ(t.Week, 0);
    EXPECT_EQ(t.Block, 41);
    EXPECT_EQ(t.Day, 6);
    EXPECT_EQ(t.SecondsInBlock, 14399u);

    testkit::ScopedSeam world("ICursorWorld"); // the framework reads the own death there
    ASSERT_TRUE(world.Installed());
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->DeathState = 2;
    PendingUiRequest = UiRequest::Storage;
    mgr->NpcHeld(NpcStore) = std::make_unique<CStore>();
    mgr->NpcHeld(NpcCharChgSex) = std::make_unique<CCharacterChgSex>(false);
    uitest::Held<CChatStandIn>(mgr->chat)->inputLock = 1;
    mgr->Process();
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(mgr->Npc(NpcStore), nullptr);
    EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->inputLock, 0);
}

TEST_F(FrameStepTest, ContextMenusAndPartyBar)
{
    EXPECT_EQ(mgr->partyMiniBar, nullptr);
    mgr->Process();
    ASSERT_NE(mgr->partyMiniBar, nullptr) << "made on the first frame that gets there";
    ASSERT_NE(mgr->unionPartyInfo, nullptr);

    // The own status bar asks for the own raid menu, and the loop goes on.
    MoveMouse(20, 20);
    uitest::Held<CStatusMiniBarStandIn>(mgr->statusMiniBar)->processResult = 2;
    uitest::Held<CChatStandIn>(mgr->chat)->processResult = 1;
    EXPECT_EQ(mgr->Process(), 1);
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->list, std::deque<int32_t>{6500}) << "outside a raid: form one";
    EXPECT_EQ(ThePlayerData->ContextMenuState, 2);
    uitest::Held<CStatusMiniBarStandIn>(mgr->statusMiniBar)->processResult = 0;
    uitest::Held<CChatStandIn>(mgr->chat)->processResult = 0;
    mgr->CloseContextMenu();

    // The party bars' selected member gets its menu; their result 3 closes it.
    auto* member = new PARTY_DATA;
    member->CharId = 5;
    ThePlayerData->PartyMembers.Add(member);
    uitest::Held<CPartyMiniBarStandIn>(mgr->partyMiniBar)->selected = 0;
    uitest::Held<CPartyMiniBarStandIn>(mgr->partyMiniBar)->processResult = 2;
    EXPECT_EQ(mgr->Process(), 1);
    ASSERT_NE(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr)->targetId, 5u);
    MoveMouse(30, 30);
    uitest::Held<CPartyMiniBarStandIn>(mgr->partyMiniBar)->processResult = 3;
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(uitest::OpenContextMenu(*mgr), nullptr);
    EXPECT_EQ(ThePlayerData->ContextMenuState, 0);
}

// Outside a party the bars show nothing and a press where they would be reaches the world; each
// member is a row of 52 pixels that takes a press.
TEST_F(FrameStepTest, ThePartyBarsAreARowPerMember)
{
    mgr->Process();
    ASSERT_NE(mgr->partyMiniBar, nullptr);
    auto press = [this](int32_t x, int32_t y)
    {
        Mouse(x, y, true);
        const int32_t r = mgr->Process();
        Mouse(x, y, false);
        mgr->Process();
        return r;
    };
    const CWindow& bars = *mgr->partyMiniBar;
    EXPECT_EQ(press(20, 80), 0);
    EXPECT_EQ(press(20, 100), 0);
    EXPECT_FALSE(bars.visible);
    for (uint32_t id : {5u, 6u})
    {
        auto* member = new PARTY_DATA;
        member->CharId = id;
        ThePlayerData->PartyMembers.Add(member);
    }
    mgr->Process();
    EXPECT_TRUE(bars.visible);
    EXPECT_EQ(bars.height, 104);
    EXPECT_EQ(press(20, 100), 1);
    EXPECT_EQ(press(20, 80 + 104 + 10), 0) << "below the last row";
}

// What shows at world entry (the mouse tutorial among it) leaves the view ahead of the player clear:
// the monsters in front of the player are seen and clicked there.
TEST_F(FrameStepTest, TheWindowsShownAtWorldEntryLeaveTheViewAheadClear)
{
    TutorialMouse = true;
    mgr->Process();
    mgr->Process();
    ASSERT_NE(mgr->tutorial, nullptr);
    std::vector<const CWindow*> shown(mgr->zOrder.begin(), mgr->zOrder.end());
    shown.push_back(mgr->partyMiniBar.get());
    shown.push_back(mgr->tutorial.get());
    // The middle third across, from a quarter down to the middle, where the ground ahead shows.
    const int32_t left = 1024 / 3 + 1, right = 2 * 1024 / 3, top = 768 / 4, bottom = 768 / 2;
    for (const CWindow* w : shown)
    {
        const bool clear = !w || !w->visible || w->x + w->width < left || w->x > right ||
                           w->y + w->height < top || w->y > bottom;
        EXPECT_TRUE(clear) << w->x << ", " << w->y << ", " << w->width << " x " << w->height;
    }
}

} // namespace

namespace
{

// Petition boxes as the manager opens them: the petition id each was made for, and what the next
// Process answers.
struct PetitionBoxes
{
    static std::vector<uint32_t>& Opened()
    {
        static std::vector<uint32_t> opened;
        return opened;
    }
    static int32_t& Answer()
    {
        static int32_t answer = 1;
        return answer;
    }
    struct Box : IPetitionBox
    {
        explicit Box(uint32_t shown) : id(shown) {}
        int32_t Process() override { return Answer(); }
        void Render() override {}
        bool Shows(const USER_QUQUE& petition) const override { return petition.Value1 == id; }
        uint32_t id;
    };
    static std::unique_ptr<IPetitionBox> Make(const USER_QUQUE& petition)
    {
        Opened().push_back(petition.Value1);
        return std::make_unique<Box>(petition.Value1);
    }
};

USER_QUQUE* Petition(uint32_t id)
{
    auto* p = new USER_QUQUE;
    p->Value1 = id;
    return p;
}

TEST_F(FrameStepTest, PetitionBoxOpensClosesAndComesBackWithAltQ)
{
    CNetWork net;
    CNetWork* before = TheNetWork;
    TheNetWork = &net;
    WindowMakers.SetPetitionBox(&PetitionBoxes::Make);
    PetitionBoxes::Opened().clear();
    PetitionBoxes::Answer() = 1;
    ThePlayerData->GmUserQueue.Add(Petition(1));
    ThePlayerData->GmUserQueue.Add(Petition(2));

    mgr->Process();
    EXPECT_FALSE(mgr->noticeState.gmDialog) << "nothing asked for a box";
    net.PetitionBoxRequested = 1;
    mgr->Process();
    ASSERT_TRUE(mgr->noticeState.gmDialog);
    ASSERT_EQ(PetitionBoxes::Opened().size(), 1u);
    EXPECT_EQ(PetitionBoxes::Opened()[0], 1u);

    EscapeFrame();
    EXPECT_FALSE(mgr->noticeState.gmDialog) << "Escape closes the box";
    EXPECT_EQ(net.PetitionBoxRequested, 0u);
    EXPECT_EQ(ThePlayerData->GmUserQueue.GetCount(), 2) << "and keeps the petition";

    Key(SDL_SCANCODE_LALT, true);
    Key(SDL_SCANCODE_Q, true);
    mgr->Process();
    Key(SDL_SCANCODE_Q, false);
    Key(SDL_SCANCODE_LALT, false);
    EXPECT_EQ(net.PetitionBoxRequested, 1u) << "Alt+Q asks again";
    mgr->Process();
    ASSERT_TRUE(mgr->noticeState.gmDialog);
    EXPECT_EQ(PetitionBoxes::Opened().back(), 1u) << "the same petition again";

    PetitionBoxes::Answer() = 0; // a decision sent
    mgr->Process();
    EXPECT_FALSE(mgr->noticeState.gmDialog);
    EXPECT_EQ(ThePlayerData->GmUserQueue.GetCount(), 1) << "the decided petition goes";
    EXPECT_EQ(TheInput->textEntryActive, 0);
    mgr->Process();
    EXPECT_FALSE(mgr->noticeState.gmDialog) << "the next one waits to be asked for";

    WindowMakers.SetPetitionBox(nullptr);
    TheNetWork = before;
}

// The box never outlives its petition: when the list loses it (a logout resets the player data),
// the box closes before it is processed or drawn again and gives the keyboard back; a petition that
// came since opens a box of its own.
TEST_F(FrameStepTest, PetitionBoxClosesWhenItsPetitionLeavesTheList)
{
    CNetWork net;
    struct Installed
    {
        CNetWork* before = TheNetWork;
        ~Installed()
        {
            TheNetWork = before;
            WindowMakers.SetPetitionBox(nullptr);
        }
    } installed;
    TheNetWork = &net;
    WindowMakers.SetPetitionBox(&PetitionBoxes::Make);
    PetitionBoxes::Answer() = 1;
    struct Case
    {
        const char* what;
        bool draw;        // drawn (the fade after a logout) rather than processed
        uint32_t arrived; // a petition that came after the list was emptied, 0 none
    };
    for (const Case& c :
         {Case{"processed", false, 0}, Case{"drawn", true, 0}, Case{"a new one came", true, 3}})
    {
        SCOPED_TRACE(c.what);
        ThePlayerData->GmUserQueue.Add(Petition(1));
        ThePlayerData->GmUserQueue.Add(Petition(2));
        net.PetitionBoxRequested = 1;
        mgr->Process(); // opens the box
        mgr->Process(); // the box owns the keyboard
        EXPECT_TRUE(mgr->noticeState.gmDialog);
        EXPECT_EQ(TheInput->textEntryActive, 1);

        ThePlayerData->GmUserQueue.RemoveAll();
        if (c.arrived)
            ThePlayerData->GmUserQueue.Add(Petition(c.arrived));
        if (c.draw)
            mgr->RenderOverlays();
        else
            mgr->Process();
        EXPECT_FALSE(mgr->noticeState.gmDialog);
        EXPECT_EQ(TheInput->textEntryActive, 0);
        EXPECT_EQ(ThePlayerData->GmUserQueue.GetCount(), c.arrived ? 1 : 0) << "nothing more removed";

        PetitionBoxes::Opened().clear();
        mgr->Process();
        EXPECT_EQ(bool(mgr->noticeState.gmDialog), c.arrived != 0);
        EXPECT_EQ(PetitionBoxes::Opened(),
                  c.arrived ? std::vector<uint32_t>{c.arrived} : std::vector<uint32_t>{});
        mgr->noticeState.gmDialog.reset();
        TheInput->textEntryActive = 0;
        ThePlayerData->GmUserQueue.RemoveAll();
    }
}

} // namespace
