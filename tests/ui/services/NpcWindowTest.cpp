/*
 * Replaces the store's maker with a recording CNpcWindow subclass, opens it through
 * PendingUiRequest and manager frames, and checks where it lands beside the inventory sheet, which
 * sheet drives it, and how escape and a cleared request close it. The other tests call
 * CNpcWindow's static helpers directly: grid and bag-area hit tests, queued inventory lock events,
 * NPC name truncation and closing of sub-dialogs. The fixture sets NPC type 6, id 3, named Mira,
 * before each test.
 */
#include "engine/CInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/SdlInputEvents.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/WindowMakers.h"
#include "ui/services/CItemRemodeling.h"
#include "ui/services/CNpcWindow.h"

namespace
{

// A built window of the frame: records what the manager handed it.
class RecordingNpcWindow : public CNpcWindow
{
public:
    // The placement cases rely on width 200: a sheet at x 600 puts the window at 400, and a sheet
    // at x 200 puts it at 0.
    RecordingNpcWindow() : CNpcWindow(200, 300) {}
    // Records each Init position after the base class has run, so a test can check both the call
    // and the resulting x and y.
    void Init(int32_t wx, int32_t wy) override
    {
        CNpcWindow::Init(wx, wy);
        inits.push_back({wx, wy});
    }
    using CNpcWindow::Process;
    // Records every sheet it is driven with, so the placement test can tell the creation frame,
    // which must not call it, from the frame after.
    int32_t Process(CWindow* sheet) override
    {
        sheets.push_back(sheet);
        return 0;
    }
    void Render() override {}
    // Gives the tests access to the protected OpenCountDialog.
    void OpenCount(int32_t n) { OpenCountDialog(n); }
    std::vector<std::array<int32_t, 2>> inits;
    std::vector<CWindow*> sheets;
};

class NpcWindowTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        ThePlayerData->NpcType = 6;
        ThePlayerData->NpcId = 3;
        std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Mira");
        // Each test begins with escape released; EscapeFrame later presses it for exactly one
        // frame.
        Key(SDL_SCANCODE_ESCAPE, false);
    }
    void TearDown() override
    {
        // Text entry is global input state; clearing it keeps one test's state out of the next.
        TheInput->textEntryActive = 0;
        RequestSwitchFixture::TearDown();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        MoveMouse(mouseX, mouseY);
    }
    int32_t EscapeFrame()
    {
        Key(SDL_SCANCODE_ESCAPE, true);
        const int32_t r = Frame();
        Key(SDL_SCANCODE_ESCAPE, false);
        return r;
    }
    // Code 103 (the store) with the recording window as its row's window.
    void StoreMadeByMaker()
    {
        // The whole Storage row is copied and only its maker swapped, so the row's other fields
        // stay as the program set them.
        RequestRow row = WindowMakers.Request(UiRequest::Storage);
        row.make = &MakeNpcWindowOf<RecordingNpcWindow>;
        WindowMakers.SetRequest(UiRequest::Storage, row);
    }
    RecordingNpcWindow* Store() const { return uitest::NpcWindow<RecordingNpcWindow>(*mgr, NpcStore); }
};

TEST_F(NpcWindowTest, PlacedBesideTheInventory)
{
    StoreMadeByMaker();
    struct Case
    {
        const char* name;
        int32_t sheetX;
        int32_t sheetShown;
        int32_t expectedX; // -1: right of the sheet
    };
    const Case cases[] = {
        {"room on the left", 600, 1, 400},
        {"exactly the width on the left", 200, 1, 0},
        {"at the left edge: right of the sheet", 199, 1, -1},
        {"hidden inventory opened", 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWindow& sheet = *mgr->sheetItem;
        sheet.x = c.sheetX;
        sheet.y = 90;
        sheet.visible = c.sheetShown;
        // Cleared each case, so the check below shows whether this opening loaded the textures.
        uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->texturesLoaded = 0;
        // The chat goes to the front first, so a zPos of 0 afterwards proves the request brought
        // the inventory forward.
        mgr->BringToFront(mgr->chat.get());
        PendingUiRequest = UiRequest::Storage;
        EXPECT_EQ(Frame(), 0) << "the window sees no input in the frame that made it";
        RecordingNpcWindow* w = Store();
        ASSERT_NE(w, nullptr);
        // The window sits left of the sheet only when sheetX is at least the width of 200.
        // Otherwise, as for 199 or for a hidden sheet at 0, it sits at sheetX plus the sheet's
        // width.
        const int32_t x = c.expectedX >= 0 ? c.expectedX : c.sheetX + sheet.width;
        EXPECT_EQ(w->inits, (std::vector<std::array<int32_t, 2>>{{x, 90}}));
        EXPECT_EQ(w->x, x);
        EXPECT_EQ(w->y, 90);
        EXPECT_EQ(sheet.visible, 1);
        EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr->sheetItem)->texturesLoaded, c.sheetShown ? 0 : 1)
            << "a hidden inventory is opened with its textures";
        EXPECT_EQ(sheet.zPos, 0) << "the inventory is brought to the front";
        EXPECT_EQ(std::string(w->npcName), "Mira");
        EXPECT_TRUE(w->sheets.empty());
        // The frame after creation is the first one that drives the window, with the inventory
        // sheet.
        Frame();
        EXPECT_EQ(w->sheets, std::vector<CWindow*>{&sheet}) << "driven with the inventory sheet";
        PendingUiRequest = UiRequest::None;
        // Clearing the request closes the window on the next frame, so each case creates a new
        // one.
        Frame();
        EXPECT_EQ(mgr->Npc(NpcStore), nullptr);
    }
}

TEST_F(NpcWindowTest, ACodeWithoutMakerKeepsItsStandIn)
{
    StoreMadeByMaker();
    RequestRow remodeling = WindowMakers.Request(UiRequest::Remodeling);
    remodeling.make = nullptr; // the family's own class serves
    WindowMakers.SetRequest(UiRequest::Remodeling, remodeling);
    PendingUiRequest = UiRequest::Remodeling;
    Frame();
    // With no maker, the family's own class CItemRemodeling is built, while Storage keeps the
    // recording maker rather than CStore.
    EXPECT_NE(uitest::NpcWindow<CItemRemodeling>(*mgr, NpcItemRemodeling), nullptr);
    PendingUiRequest = UiRequest::Storage;
    Frame();
    EXPECT_NE(Store(), nullptr);
    EXPECT_EQ(uitest::NpcWindow<CStore>(*mgr, NpcStore), nullptr);
}

TEST_F(NpcWindowTest, EscapeClosesTheCountDialogFirst)
{
    StoreMadeByMaker();
    PendingUiRequest = UiRequest::Storage;
    Frame();
    ASSERT_NE(Store(), nullptr);
    Store()->OpenCount(5);
    ASSERT_TRUE(Store()->countDialog);
    // The first escape only closes the count dialog and marks the escape as handled; the request
    // survives until the second escape.
    EscapeFrame();
    EXPECT_EQ(mgr->EscapeHandled, 1);
    EXPECT_FALSE(Store()->countDialog);
    EXPECT_EQ(PendingUiRequest, UiRequest::Storage);
    EscapeFrame();
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    Frame();
    EXPECT_EQ(mgr->Npc(NpcStore), nullptr);
}

TEST_F(NpcWindowTest, GridCellsIncludeBothEdges)
{
    struct Case
    {
        int32_t px, py, cell;
    };
    // The shop's grid: 5 rows of 6 cells from (15, 112), 32-pixel cells on a 39-pixel pitch.
    const Case cases[] = {
        {15, 112, 0},   {47, 144, 0},   {48, 112, -1}, {14, 112, -1},  {15, 111, -1},
        {47, 145, -1},  {54, 112, 1},   {53, 112, -1}, {210, 268, 29}, {242, 300, 29},
        {243, 300, -1}, {242, 301, -1}, {15, 151, 6},  {15, 150, -1},
    };
    // Cell 0 spans 15 to 47 and 112 to 144 with both edges included. The next column starts at 15
    // + 39 = 54 and row 1 at 112 + 39 = 151, while cell 29 (row 4, column 5) starts at 15 + 5 × 39
    // = 210 and 112 + 4 × 39 = 268.
    for (const Case& c : cases)
        EXPECT_EQ(CNpcWindow::GridCellAt(15, 112, 5, 6, c.px, c.py), c.cell) << c.px << "," << c.py;
    CStandInWindow sheet(100, 50, 280, 420, 0);
    // Both corner points belong to the bag area; one pixel left of the first or below the second
    // falls outside.
    EXPECT_TRUE(CNpcWindow::OverBagArea(sheet, 115, 333));
    EXPECT_TRUE(CNpcWindow::OverBagArea(sheet, 342, 482));
    EXPECT_FALSE(CNpcWindow::OverBagArea(sheet, 114, 333));
    EXPECT_FALSE(CNpcWindow::OverBagArea(sheet, 342, 483));
}

TEST_F(NpcWindowTest, LockEventsReachTheInventoryThroughTheQueue)
{
    // Posting only queues the events: the sheet sees nothing until the next frame delivers both in
    // order, lock then unlock, which differ only in their second field.
    CNpcWindow::PostInventoryLock(2, 7);
    CNpcWindow::PostInventoryUnlock(2, 7);
    auto* sheet = uitest::Held<CSheetItemStandIn>(mgr->sheetItem);
    EXPECT_TRUE(sheet->events.empty());
    Frame();
    const std::vector<std::array<int32_t, 7>> expected = {{1, 0, 2, 7, 0, 0, 0}, {1, 1, 2, 7, 0, 0, 0}};
    EXPECT_EQ(sheet->events, expected);
}

TEST_F(NpcWindowTest, NpcNameCutOnACharacterBoundary)
{
    RecordingNpcWindow w;
    const std::string longName(200, 'a');
    // A 200-byte name is cut to 127 bytes.
    w.SetNpc(longName.c_str(), 6, 3);
    EXPECT_EQ(std::string(w.npcName), std::string(127, 'a'));
    char role[CNpcWindow::kTextSize] = {};
    ThePlayerData->GetNpcRoleText(role, sizeof role, 6, 3);
    EXPECT_EQ(std::string(w.npcRole), role);
    // Region 4's double-byte characters: one that would straddle byte 127 is left out whole.
    ScopedServiceRegion region(4);
    // After 126 single bytes, a two-byte character would end one byte past the 127 limit, so it is
    // dropped whole rather than split.
    const std::string straddling = std::string(126, 'a') + "\x82\xa0" + "b";
    w.SetNpc(straddling.c_str(), 6, 3);
    EXPECT_EQ(std::string(w.npcName), std::string(126, 'a'));
    // A null name leaves an empty string.
    w.SetNpc(nullptr, 6, 3);
    EXPECT_EQ(std::string(w.npcName), "");
}

TEST_F(NpcWindowTest, CancelClosesEitherSubDialog)
{
    RecordingNpcWindow w;
    // Returns 0 when neither dialog is open, and 1 after closing either the count dialog or the
    // message box.
    EXPECT_EQ(w.CloseSubDialog(), 0);
    w.OpenCount(3);
    EXPECT_EQ(w.CloseSubDialog(), 1);
    EXPECT_FALSE(w.countDialog);
    w.messageBox = std::make_unique<CMessageBox>(1, 255, 255, 0, "sure?");
    EXPECT_EQ(w.CloseSubDialog(), 1);
    EXPECT_FALSE(w.messageBox);
}

} // namespace
