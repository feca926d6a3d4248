#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CursorMode.h"

#include <algorithm>

namespace
{

// A window in the trade window's place, drawn as a rectangle of its own colour.
class TradeStandIn : public CStandInWindow
{
public:
    TradeStandIn() : CStandInWindow(0, 0, 240, 320, 0xFF3FA8FF) {}
};

class InterfaceMgrTest : public uitest::UiFixture
{
protected:
    void TearDown() override
    {
        // Cleared before the base TearDown so a request set by a test that stopped midway never
        // carries into the next test.
        PendingUiRequest = UiRequest::None;
        UiFixture::TearDown();
    }
    void SetUiRequest(UiRequest code) { PendingUiRequest = code; }
    uitest::ScopedWindowRows rows; // the families' handling of their codes

    // A copy of every slot, empty ones included, so an expectation can be built by rearranging a
    // snapshot and compared whole with the order afterwards.
    static std::vector<CWindow*> Order(const CInterfaceMgr& mgr)
    {
        return std::vector<CWindow*>(mgr.zOrder.begin(), mgr.zOrder.end());
    }
    // The cast is static, so callers pass only windows that are CStandInWindow; the render test
    // filters with dynamic_cast before calling it.
    static GfxColour Colour(const CWindow* w) { return static_cast<const CStandInWindow*>(w)->colour; }
};

// A map change deletes the manager before it makes the next one: the icon atlases go with the
// first and come back with the second.
TEST_F(InterfaceMgrTest, IconAtlasesGoWithTheManagerAtAMapChange)
{
    CInterfaceHolder holder;
    holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
    EXPECT_TRUE(CInfoBox::IconsLoaded());
    // IconsLoaded must go false at each DeleteInterface and true at each construction; two rounds
    // make sure the load happens again with the second manager, not only once.
    holder.DeleteInterface();
    EXPECT_FALSE(CInfoBox::IconsLoaded());
    holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
    EXPECT_TRUE(CInfoBox::IconsLoaded());
    holder.DeleteInterface();
    EXPECT_FALSE(CInfoBox::IconsLoaded());
}

TEST_F(InterfaceMgrTest, ZOrderAndIdTableAfterConstruction)
{
    CInterfaceMgr mgr;
    // Slots 0 through WindowAttackAlert are filled at construction, each window's zPos equal to
    // its slot and windowIds indexed the same way; every later slot is empty.
    for (int32_t i = 0; i < CInterfaceMgr::kWindowSlots; ++i)
    {
        CWindow* w = mgr.zOrder[size_t(i)];
        if (i <= WindowAttackAlert)
        {
            ASSERT_NE(w, nullptr) << i;
            EXPECT_EQ(w->zPos, i);
            EXPECT_EQ(mgr.windowIds[size_t(i)], w) << i;
        }
        else
            EXPECT_EQ(w, nullptr) << i;
    }
    // Named members are checked against their own slots and ids, so two windows swapped in the
    // assignment are caught even though every slot is filled.
    EXPECT_EQ(mgr.zOrder[WindowSheetItem], mgr.sheetItem.get());
    EXPECT_EQ(mgr.zOrder[WindowMapBoard], mgr.MapBoardWindow());
    EXPECT_EQ(mgr.zOrder[WindowQuickSlotPlus], mgr.quickSlotPlus.get());
    EXPECT_EQ(mgr.windowIds[WindowItemDetailedView], mgr.itemDetailedView.get());
    EXPECT_EQ(mgr.windowIds[WindowSlotEffect], mgr.slotEffect.get());
    // The on-demand ids from WindowRapisNRapisianMix to WindowGem have no window until one is
    // opened.
    for (int32_t id = WindowRapisNRapisianMix; id <= WindowGem; ++id)
        EXPECT_EQ(mgr.windowIds[size_t(id)], nullptr);
    // At construction the plus bar's visibility follows the quick slot's plusBarShown flag.
    EXPECT_EQ(mgr.quickSlotPlus->visible, uitest::Held<CQuickSlotStandIn>(mgr.quickSlot)->plusBarShown);
    EXPECT_TRUE(CInfoBox::IconsLoaded());
    EXPECT_NE(mgr.minuteClock, 0u) << "the notice state is built with the manager";
}

TEST_F(InterfaceMgrTest, BringToFront)
{
    struct Case
    {
        int32_t index;
    } cases[] = {{0}, {5}, {22}};
    for (const Case& c : cases)
    {
        CInterfaceMgr mgr;
        std::vector<CWindow*> before = Order(mgr);
        CWindow* w = before[size_t(c.index)];
        mgr.BringToFront(w);
        std::vector<CWindow*> expected = before;
        // BringToFront moves the window to slot 0 and shifts the ones before it back by one;
        // rotating [0, index + 1) builds that from the snapshot, e.g. index 5 gives w5, w0, w1,
        // w2, w3, w4, w6, and index 0 leaves the order as it was.
        std::rotate(expected.begin(), expected.begin() + c.index, expected.begin() + c.index + 1);
        EXPECT_EQ(Order(mgr), expected) << c.index;
        // Every zPos must be renumbered to its new slot, not only the moved window's.
        for (int32_t i = 0; i < CInterfaceMgr::kWindowSlots; ++i)
        {
            if (const CWindow* w = mgr.zOrder[size_t(i)])
            {
                EXPECT_EQ(w->zPos, i) << c.index;
            }
        }
    }
    CInterfaceMgr mgr;
    std::vector<CWindow*> before = Order(mgr);
    mgr.BringToFront(nullptr);
    TradeStandIn notInOrder;
    notInOrder.zPos = 3;
    // A window not in the order has a zPos of 3 that points at a slot holding another window; the
    // order must stay unchanged, so the match has to be on the pointer, not on zPos alone.
    mgr.BringToFront(&notInOrder);
    EXPECT_EQ(Order(mgr), before);
}

TEST_F(InterfaceMgrTest, CursorOverInterfaceExcludesEdges)
{
    CInterfaceMgr mgr;
    CWindow& bar = *mgr.statusMiniBar; // visible at (0, 0), 220 x 64
    ASSERT_EQ(bar.x, 0);
    ASSERT_EQ(bar.width, 220);
    struct Case
    {
        int32_t x, y;
        uint8_t mode;
    } cases[] = {{0, 30, 0}, {1, 30, 3}, {219, 63, 3}, {220, 30, 0}, {100, 64, 0}, {500, 400, 0}};
    for (const Case& c : cases)
    {
        MoveMouse(c.x, c.y);
        mgr.UpdateCursorOverUi();
        EXPECT_EQ(CursorMode, c.mode) << c.x << "," << c.y;
    }
    // Hidden windows do not count; open service windows and popups do.
    MoveMouse(100, 300);
    mgr.sheetStatus->visible = 0;
    mgr.UpdateCursorOverUi();
    // With the status sheet hidden, the point (100, 300) must be over no counted window.
    EXPECT_EQ(CursorMode, 0);
    mgr.popup23 = std::make_unique<CMessage>();
    mgr.UpdateCursorOverUi();
    EXPECT_EQ(CursorMode, 0) << "the portal popup does not count";
    mgr.popup1 = std::make_unique<CMessage>();
    mgr.UpdateCursorOverUi();
    // popup1 makes the same point count as over the interface, wherever the popup lies.
    EXPECT_EQ(CursorMode, 3);
    // Each NPC window is opened after DeleteNpcWindows, so only one service window is open at a
    // time.
    mgr.DeleteNpcWindows();
    mgr.OpenWindow(mgr.NpcHeld(NpcTrade), std::make_unique<TradeStandIn>());
    mgr.UpdateCursorOverUi();
    EXPECT_EQ(CursorMode, 3) << "the trade window takes the whole screen";
    mgr.DeleteNpcWindows();
    mgr.OpenWindow(mgr.NpcHeld(NpcGem), std::make_unique<CGem>()); // at (0, 0), 240 x 320
    mgr.UpdateCursorOverUi();
    // The gem window counts over its own area: (100, 300) is inside it and (600, 500) is outside.
    EXPECT_EQ(CursorMode, 3);
    MoveMouse(600, 500);
    mgr.UpdateCursorOverUi();
    EXPECT_EQ(CursorMode, 0);
}

TEST_F(InterfaceMgrTest, RenderDrawsBackToFrontThenOneServiceWindow)
{
    CreateRenderer(true, 1024, 768);
    CInterfaceMgr mgr;
    // Both sheets are visible, so the auction case below has a visible inventory to leave out.
    mgr.sheetItem->visible = 1;
    mgr.sheetStatus->visible = 1;
    // Chat moved to the front checks that Render follows the current order, not the construction
    // order.
    mgr.BringToFront(mgr.chat.get());
    std::vector<GfxColour> expected;
    // Render must paint from the last slot to slot 0, so the frontmost window draws last; the
    // expected fill colours are listed in that order.
    for (int32_t i = CInterfaceMgr::kWindowSlots - 1; i >= 0; --i)
        // The real windows among the stand-ins draw nothing without a world (the minimap).
        if (CWindow* w = mgr.zOrder[size_t(i)]; w && w->visible && dynamic_cast<CStandInWindow*>(w))
            expected.push_back(Colour(w));

    // Cleared just before Render so only this frame's fills are compared.
    uitest::Recorder()->ClearRecording();
    mgr.Render();
    EXPECT_EQ(uitest::FillColours(), expected);

    // Request 117 (auction): the inventory is left out although visible.
    SetUiRequest(UiRequest::Auction);
    std::vector<GfxColour> withoutInventory = expected;
    withoutInventory.erase(
        std::find(withoutInventory.begin(), withoutInventory.end(), Colour(mgr.sheetItem.get())));
    uitest::Recorder()->ClearRecording();
    mgr.Render();
    EXPECT_EQ(uitest::FillColours(), withoutInventory);
    SetUiRequest(UiRequest::None);

    // Trade and item mall open together: only the trade window is drawn.
    mgr.OpenWindow(mgr.NpcHeld(NpcPointShop), std::make_unique<CPointShop>());
    mgr.OpenWindow(mgr.NpcHeld(NpcTrade), std::make_unique<TradeStandIn>());
    uitest::Recorder()->ClearRecording();
    mgr.Render();
    std::vector<GfxColour> withService = expected;
    // With the point shop and trade both opened, the only addition to the z-ordered draws is the
    // trade window's colour, at the very end.
    withService.push_back(Colour(uitest::NpcWindow<TradeStandIn>(mgr, NpcTrade)));
    EXPECT_EQ(uitest::FillColours(), withService);
    // Render sets the inventory's serviceWindowFlag while the trade window is open.
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->serviceWindowFlag, 1)
        << "the trade window takes items";
    mgr.CloseWindow(mgr.NpcHeld(NpcTrade));
    mgr.Render();
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->serviceWindowFlag, 1)
        << "the item mall is no item service";
    mgr.OpenWindow(mgr.NpcHeld(NpcPriest), std::make_unique<CPriest>());
    mgr.OpenWindow(mgr.NpcHeld(NpcStore), std::make_unique<CStore>());
    mgr.CloseWindow(mgr.NpcHeld(NpcStore));
    mgr.Render();
    // The flag must still be 1 after trade closes with the item mall open, and after a store opens
    // and closes over an open priest window.
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->serviceWindowFlag, 1);
}

TEST_F(InterfaceMgrTest, OnDemandWindowsLeaveNoAlias)
{
    CInterfaceMgr mgr;
    // The optional last argument registers the window in windowIds under that id; OpenWindow
    // returns it with its own type.
    CGem* gem = mgr.OpenWindow(mgr.NpcHeld(NpcGem), std::make_unique<CGem>(), WindowGem);
    mgr.OpenWindow(mgr.NpcHeld(NpcItemMix), std::make_unique<CNpcStandIn>(240, 320, 0xFFBB2E9E),
                   WindowItemMix);
    ASSERT_EQ(mgr.windowIds[WindowGem], gem);
    // DeleteNpcWindows must clear every id it registered, leaving no pointer to a deleted window,
    // while permanent windows such as the inventory keep theirs.
    mgr.DeleteNpcWindows();
    EXPECT_EQ(mgr.Npc(NpcGem), nullptr);
    EXPECT_EQ(mgr.windowIds[WindowGem], nullptr);
    EXPECT_EQ(mgr.windowIds[WindowItemMix], nullptr);
    EXPECT_NE(mgr.windowIds[WindowSheetItem], nullptr);

    // The same through a single close, as the request switch does it.
    mgr.OpenWindow(mgr.NpcHeld(NpcRapisian), std::make_unique<CRapisian>(), WindowRapisian);
    // A single CloseWindow clears the window's id entry too.
    mgr.CloseWindow(mgr.NpcHeld(NpcRapisian));
    EXPECT_EQ(mgr.windowIds[WindowRapisian], nullptr);
}

TEST_F(InterfaceMgrTest, QueuedEventsArriveInOrderOnTheirWindow)
{
    CInterfaceMgr mgr;
    // Messages wait in the queue until DispatchUIMsgObjs; the one for the closed remodeling window
    // and the one for id 99 must reach no window.
    PostUIMsgObj(WindowSheetItem, UIMsgLockSlot, 2, 7);
    PostUIMsgObj(WindowItemRemodeling, UIMsgLockSlot, 1, 1); // closed: dropped
    PostUIMsgObj(99, 0);                                     // no such id: dropped
    PostUIMsgObj(WindowSheetItem, UIMsgUnlockSlot, 2, 7);
    EXPECT_TRUE(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->events.empty());
    mgr.DispatchUIMsgObjs();
    // Both messages arrive in posting order with their arguments 2 and 7, and the queue is left
    // empty.
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->events,
              (std::vector<std::array<int32_t, 7>>{{1, 0, 2, 7, 0, 0, 0}, {1, 1, 2, 7, 0, 0, 0}}));
    EXPECT_EQ(UIMsgObjMng()->Size(), 0u);
    mgr.DispatchUIMsgObjs(); // empty: nothing
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->events.size(), 2u);

    // Posted during one frame's window step: delivered in the next frame's step.
    uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->events.clear();
    mgr.OpenWindow(mgr.NpcHeld(NpcItemRemodeling), std::make_unique<CNpcStandIn>(240, 320, 0xFF2E9EBB),
                   WindowItemRemodeling);
    PostUIMsgObj(WindowItemRemodeling, 5, 1);
    SetUiRequest(UiRequest::Remodeling); // the remodeling window's request keeps it open
    // The message was posted before this Process, and one call must deliver it to the newly opened
    // window.
    mgr.Process();
    ASSERT_NE(mgr.Npc(NpcItemRemodeling), nullptr);
    EXPECT_EQ(uitest::NpcWindow<CNpcStandIn>(mgr, NpcItemRemodeling)->events.size(), 1u);
    SetUiRequest(UiRequest::None);
}

TEST_F(InterfaceMgrTest, BusyWindowClimbsOnePlacePerFrameAndDragFollows)
{
    CInterfaceMgr mgr;
    CStandInWindow* chat = uitest::Held<CStandInWindow>(mgr.chat);
    ASSERT_EQ(chat->zPos, WindowChat);
    // processResult 1 makes the chat report itself busy: each Process returns 1 and moves it one
    // slot toward the front, to WindowChat - 1, - 2 and - 3 over three frames, always the slot
    // matching its zPos.
    chat->processResult = 1;
    MoveMouse(600, 300);
    for (int32_t frame = 1; frame <= 3; ++frame)
    {
        EXPECT_EQ(mgr.Process(), 1);
        EXPECT_EQ(chat->zPos, WindowChat - frame);
        EXPECT_EQ(mgr.zOrder[size_t(chat->zPos)], chat);
    }
    chat->processResult = 0;

    // Drag the bottom bar by the mouse; it stays on the screen.
    CStandInWindow* bar = uitest::Held<CStandInWindow>(mgr.exp);
    const int32_t x0 = bar->x, y0 = bar->y;
    // A drag needs an idle frame with the button up, then a press on the bar; moving by (-20,
    // -100) must move y by 100 while x ends at 0, kept on the screen.
    Mouse(x0 + 500, y0 + 10, false);
    mgr.Process();
    Mouse(x0 + 500, y0 + 10, true);
    EXPECT_EQ(mgr.Process(), 1);
    Mouse(x0 + 480, y0 - 90, true);
    EXPECT_EQ(mgr.Process(), 1);
    EXPECT_EQ(bar->x, 0);
    EXPECT_EQ(bar->y, y0 - 100);
    Mouse(x0 + 480, y0 - 90, false);
    // The release frame still reports handling (1); only the next idle frame returns 0.
    EXPECT_EQ(mgr.Process(), 1);
    Mouse(x0 + 480, y0 - 90, false);
    EXPECT_EQ(mgr.Process(), 0);
}

TEST_F(InterfaceMgrTest, WindowsReopenWhereTheyWereLeftPerResolution)
{
    {
        CInterfaceMgr mgr;
        mgr.miniMap->x = 100;
        mgr.miniMap->y = 200;
    }
    // At 1280 x 1024 with nothing saved, the minimap takes the 1024 x 768 values. The x of 900 set
    // there is then kept for that resolution only: 1024 x 768 still gives 100 and 1280 x 1024
    // gives 900.
    SetScreen(1280, 1024, 2);
    {
        CInterfaceMgr mgr;
        // Not placed at this resolution yet: taken from the 1024 x 768 section.
        EXPECT_EQ(mgr.miniMap->x, 100);
        EXPECT_EQ(mgr.miniMap->y, 200);
        mgr.miniMap->x = 900;
    }
    SetScreen(1024, 768, 1);
    {
        CInterfaceMgr mgr;
        EXPECT_EQ(mgr.miniMap->x, 100);
    }
    SetScreen(1280, 1024, 2);
    {
        CInterfaceMgr mgr;
        EXPECT_EQ(mgr.miniMap->x, 900);
        // The options window's reload after a resolution change keeps everything on the screen.
        SetScreen(800, 600, 0);
        // After switching to 800 x 600, ReloadPositions must pull windows inside the screen even
        // though 900 was saved for the minimap's x.
        mgr.ReloadPositions();
        EXPECT_LE(mgr.miniMap->x + mgr.miniMap->width, 800);
        EXPECT_LE(mgr.exp->y + mgr.exp->height, 600);
    }
}

TEST_F(InterfaceMgrTest, CloseInventoryHidesAndReleases)
{
    CInterfaceMgr mgr;
    mgr.sheetItem->visible = 1;
    uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->LoadTextures();
    // CloseInventory must both hide the sheet and free its textures.
    mgr.CloseInventory();
    EXPECT_EQ(mgr.sheetItem->visible, 0);
    EXPECT_EQ(uitest::Held<CSheetItemStandIn>(mgr.sheetItem)->texturesLoaded, 0);
}

TEST_F(InterfaceMgrTest, HolderDeletesTheManager)
{
    CInterfaceHolder holder;
    holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
    holder.DeleteInterface();
    EXPECT_EQ(holder.InterfaceMgr, nullptr);
    // A second DeleteInterface on a holder with no manager must do nothing.
    holder.DeleteInterface();
}

} // namespace
