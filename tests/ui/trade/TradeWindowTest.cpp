// The trade window as the interface manager drives it: items dropped from the inventory onto the
// own offer, refused items, removals, the lock and confirmation buttons with and without the lock
// step and in a duel stake, and what closing the window unlocks and sends. Frames are decoded by
// the test peer; the inventory lock events are read from the real interface queue.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "shell/SysMsg.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/trade/CTrade.h"

namespace
{

// Feature switches set per test through the fake feature table: 77 adds the lock step before
// confirming, and 72 sends an offered item's removal on the press instead of on the release.
constexpr int32_t kLockStep = 77, kRemoveOnPress = 72;
// Sample items: graded equipment trades; the sealed token (type 101, id 6) may not be traded.
constexpr uint8_t kTradeable = 15, kStackable = 31, kGraded = 1, kRefusedType = 28, kSealed = 101;

// Every test starts with bag 1 filled by SetUp and an empty trade window; Open makes the window
// through the request switch, and the helpers drive it only by mouse frames.
class TradeWindowTest : public uitest::RequestSwitchFixture
{
protected:
    // The sample item table is parsed first so the window's tradeability checks find the types
    // written by Put; slot 6 is later used as the item already offered in cell 0.
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        Put(1, 2, kTradeable, 1, 1);
        Put(1, 3, kStackable, 1, 7);
        Put(1, 4, kSealed, 6, 1);
        Put(1, 7, kGraded, 1, 1);
        Put(1, 5, kRefusedType, 4, 1);
        Put(1, 6, kTradeable, 1, 1);
    }
    void TearDown() override
    {
        // The window belongs to mgr's window list, so the borrowed pointer is cleared before the
        // base TearDown runs.
        trade = nullptr;
        RequestSwitchFixture::TearDown();
    }
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count)
    {
        // Put writes straight into the player's bag slot; no lock event or message is produced.
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    void Open(UiRequest code)
    {
        // The button idle for two polls: the next press is a fresh one.
        MoveMouse(2, 2);
        MoveMouse(2, 2);
        // Partner 77 marks a running trade; OpensClearedBesideTheInventory checks that opening
        // keeps it.
        ThePlayerData->TradePartnerId = 77;
        PendingUiRequest = code;
        Frame();
        trade = uitest::NpcWindow<CTrade>(*mgr, NpcTrade);
        ASSERT_NE(trade, nullptr);
        // Draining the lock events and the sent log here leaves each test only what it caused
        // itself.
        Events();
        sent.Clear();
    }
    // The own grid has 4 columns on a 39-pixel pitch, and the point is set 8 pixels into the cell;
    // for example, cell 5 lies at column 1 and row 1, so x = trade->x + kOwnGridX + 39 + 8.
    int32_t CellX(int32_t cell) const { return trade->x + CTrade::kOwnGridX + (cell % 4) * 39 + 8; }
    int32_t CellY(int32_t cell) const { return trade->y + CTrade::kOwnGridY + (cell / 4) * 39 + 8; }
    CSheetItemStandIn& Sheet() { return *uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // The inventory's pick carried from the sheet onto a cell and released there.
    void Drop(uint8_t bag, uint8_t slot, int32_t cell, uint8_t page = 0)
    {
        // The pick is set on the sheet as the inventory would, then pressed there, carried while
        // still pressed onto the cell, and released, one frame each; page 1 is the equipment
        // panel, which the window refuses.
        Sheet().dragBag = bag;
        Sheet().dragSlot = slot;
        Sheet().pageFlag = page;
        Mouse(Sheet().x + 40, Sheet().y + 300, true);
        Frame();
        Mouse(CellX(cell), CellY(cell), true);
        Frame();
        Mouse(CellX(cell), CellY(cell), false);
        Frame();
    }
    // A press and a release on a button of the window, an idle frame after.
    void Press(const CButton& b)
    {
        // Two idle moves make the following click a fresh press, as Open's comment explains.
        MoveMouse(b.screenX + 10, b.screenY + 10);
        MoveMouse(b.screenX + 10, b.screenY + 10);
        Click(b.screenX + 10, b.screenY + 10);
    }
    // The lock events posted since the last call, as "lock bag/slot" or "unlock bag/slot".
    std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        // Pop returns null when the queue is empty; any event type other than UIMsgLockSlot is
        // written as "unlock", with p1 as the bag and p2 as the slot.
        while (std::unique_ptr<CUIMsgObj> e = UIMsgObjMng()->Pop())
            out.push_back(std::string(e->type == UIMsgLockSlot ? "lock " : "unlock ") +
                          std::to_string(e->p1) + "/" + std::to_string(e->p2));
        return out;
    }
    // What the server answers to an offer: the own offer slot and its source.
    void Offered(int32_t cell, uint8_t bag, uint8_t slot, uint8_t count)
    {
        // This mimics the server's answer by hand: the window later unlocks from Sources, so a
        // test that skips this sees no unlock for that cell.
        TRADE_STATE& t = ThePlayerData->TradeSlots;
        t.Own[cell] = ThePlayerData->Bags[bag][slot];
        t.Own[cell].Count = count;
        t.Sources[cell] = {bag, slot, count};
    }

    testkit::FakeGlobalDefine features;
    // The fake feature table stays installed for the fixture's whole life, so features.Set takes
    // effect in the frames that follow.
    testkit::ScopedFeatureTable installedFeatures{&features};
    CTrade* trade = nullptr;
};

TEST_F(TradeWindowTest, OpensClearedBesideTheInventory)
{
    // Stale partner money and a stale own slot are planted so the test can show that opening
    // clears them.
    ThePlayerData->TradeSlots.PartnerMoney = 5;
    ThePlayerData->TradeSlots.Own[3].Type = 9;
    Open(UiRequest::Trade);
    EXPECT_EQ(trade->stake, 0);
    EXPECT_EQ(trade->x + trade->width, Sheet().x) << "left of the inventory";
    EXPECT_EQ(ThePlayerData->TradeSlots.PartnerMoney, 0u);
    EXPECT_EQ(ThePlayerData->TradeSlots.Own[3].Type, 0);
    EXPECT_EQ(ThePlayerData->TradePartnerId, 77) << "the partner stays";
}

TEST_F(TradeWindowTest, DropsOnEmptyOccupiedAndLockedCells)
{
    struct Case
    {
        const char* what;
        bool lockStep, ownLocked;
        uint8_t bag, slot, page;
        int32_t cell;
        std::vector<std::string> sent;
        std::vector<std::string> events;
        std::vector<std::string> printed;
        bool countDialog;
    } cases[] = {
        {"a single item on an empty cell",
         false,
         false,
         1,
         2,
         0,
         5,
         {"Trade_AddItem bag=1 count=1 slot=2 trade_slot=5"},
         {"lock 1/2"},
         {},
         false},
        {"an occupied cell takes nothing", false, false, 1, 2, 0, 0, {}, {}, {}, false},
        {"the item already offered is not offered twice", false, false, 1, 6, 0, 6, {}, {}, {}, false},
        {"a stack asks for the count", false, false, 1, 3, 0, 6, {}, {}, {}, true},
        {"not tradeable", false, false, 1, 4, 0, 6, {}, {}, {"17:"}, false},
        {"graded equipment trades",
         false,
         false,
         1,
         7,
         0,
         6,
         {"Trade_AddItem bag=1 count=1 slot=7 trade_slot=6"},
         {"lock 1/7"},
         {},
         false},
        {"a refused item type", false, false, 1, 5, 0, 6, {}, {}, {"17:"}, false},
        {"a pick from the equipment panel", false, false, 1, 2, 1, 6, {}, {}, {}, false},
        {"the equipment bag", false, false, 0, 2, 0, 6, {}, {}, {}, false},
        {"a locked offer takes nothing", true, true, 1, 2, 0, 6, {}, {}, {}, false},
        {"an unlocked offer in the lock step",
         true,
         false,
         1,
         2,
         0,
         6,
         {"Trade_AddItem bag=1 count=1 slot=2 trade_slot=6"},
         {"lock 1/2"},
         {},
         false},
    };
    // Each case reopens the window with cell 0 already holding slot 6, so "occupied cell" drops on
    // cell 0 and "already offered" drops slot 6 on an empty cell.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        features.Set(kLockStep, c.lockStep);
        Open(UiRequest::Trade);
        Offered(0, 1, 6, 1); // cell 0 holds the item of slot 6
        ThePlayerData->TradeSlots.OwnLock = c.ownLocked ? 1 : 0;
        printed.clear();
        Drop(c.bag, c.slot, c.cell, c.page);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(printed.size(), c.printed.size());
        EXPECT_EQ(trade->countDialog != nullptr, c.countDialog);
        if (c.bag != 0)
        {
            EXPECT_EQ(Sheet().dragSlot, 255) << "the release was the window's";
        }
        // Ending the request closes the window so the next case starts fresh.
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(TradeWindowTest, RefusedItemsSayWhy)
{
    Open(UiRequest::Trade);
    // The sealed token (slot 4) and the refused type (slot 5) each print a different message text,
    // both with the "17:" prefix.
    for (auto [slot, message] : {std::pair<uint8_t, int32_t>{4, 443}, {5, 231}})
    {
        printed.clear();
        Drop(1, slot, 1);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], "17:" + std::string(GetMsg(message)));
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeWindowTest, AStackSentWithItsCount)
{
    Open(UiRequest::Trade);
    Drop(1, 3, 2);
    ASSERT_NE(trade->countDialog, nullptr);
    // The count dialog's maximum is the stack's count of 7 set in SetUp; choosing 4 must show up
    // as count=4 in the sent message.
    EXPECT_EQ(trade->countDialog->maxCount, 7);
    trade->countDialog->count = 4;
    Frame(); // the dialog places its buttons
    const CButton& ok = trade->countDialog->okButton;
    const int32_t okX = ok.screenX + 10, okY = ok.screenY + 10;
    // The OK button is pressed and released over two frames, after two idle moves, in the same way
    // as Press.
    MoveMouse(okX, okY);
    MoveMouse(okX, okY);
    Mouse(okX, okY, true);
    Frame();
    Mouse(okX, okY, false);
    Frame();
    EXPECT_EQ(trade->countDialog, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_AddItem bag=1 count=4 slot=3 trade_slot=2"});
    EXPECT_EQ(Events(), std::vector<std::string>{"lock 1/3"});
}

TEST_F(TradeWindowTest, RemovalOnReleaseOrAtOnceWithFeature72)
{
    // With feature 72 the press alone sends the removal and leaves nothing picked; without it the
    // press picks cell 3, and the release 60 pixels to the right, off the cell, sends it. Either
    // way the two frames together give one unlock of 1/2.
    for (bool atOnce : {false, true})
    {
        SCOPED_TRACE(atOnce ? "feature 72" : "on release");
        features.Set(kRemoveOnPress, atOnce);
        Open(UiRequest::Trade);
        Offered(3, 1, 2, 1);
        Mouse(CellX(3), CellY(3), true);
        Frame();
        EXPECT_EQ(trade->picked, atOnce ? CNpcWindow::kNoPick : 3);
        EXPECT_EQ(Sent().size(), atOnce ? 1u : 0u);
        std::vector<std::string> events = Events();
        Mouse(CellX(3) + 60, CellY(3), false);
        Frame();
        EXPECT_EQ(trade->picked, CNpcWindow::kNoPick);
        EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_RemoveItem trade_slot=3"});
        sent.Clear();
        for (const std::string& e : Events())
            events.push_back(e);
        EXPECT_EQ(events, std::vector<std::string>{"unlock 1/2"});
        PendingUiRequest = UiRequest::None;
        Frame();
    }
    Open(UiRequest::Trade);
    Offered(3, 1, 2, 1);
    // The feature is switched off after the window opened and removal still waits for the release,
    // so the switch is read when the press happens.
    features.Set(kRemoveOnPress, false);
    Mouse(CellX(3), CellY(3), true);
    Frame();
    EXPECT_TRUE(Sent().empty());
    Mouse(CellX(3), CellY(3), false);
    Frame();
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_RemoveItem trade_slot=3"});
}

TEST_F(TradeWindowTest, LockAndSubmitByFeatureAndStake)
{
    TRADE_STATE& t = ThePlayerData->TradeSlots;
    // The lock step: the decision button locks and unlocks; submit waits for both locks.
    features.Set(kLockStep, true);
    Open(UiRequest::Trade);
    EXPECT_EQ(trade->submitButton.offsetX, CTrade::kSubmitX);
    Press(trade->decisionButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_Lock locked=1"});
    sent.Clear();
    // The test sets OwnLock itself, as the server's answer would; the window only sends requests
    // and reads back the state.
    t.OwnLock = 1;
    Press(trade->decisionButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_Lock locked=0"});
    sent.Clear();
    Press(trade->submitButton);
    EXPECT_TRUE(Sent().empty()) << "the partner has not locked";
    t.PartnerLock = 1;
    Press(trade->submitButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_Confirm state=0"});
    sent.Clear();
    t.OwnConfirm = 1;
    Press(trade->submitButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_Confirm state=1"}) << "withdraws the confirmation";
    sent.Clear();
    EXPECT_EQ(Frame(), 1) << "a confirmed side holds the input";
    PendingUiRequest = UiRequest::None;
    Frame();

    // Without the lock step: one submit button in the middle, no lock.
    features.Set(kLockStep, false);
    Open(UiRequest::Trade);
    EXPECT_EQ(trade->submitButton.offsetX, CTrade::kSingleX);
    Press(trade->submitButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Trade_Confirm state=0"});
    PendingUiRequest = UiRequest::None;
    Frame();

    // A duel stake never locks, whatever the feature says, and speaks the stake messages.
    features.Set(kLockStep, true);
    // A duel stake uses the DuelTrade messages and the centred single button even with the lock
    // step turned on.
    Open(UiRequest::StakeTrade);
    EXPECT_EQ(trade->stake, 1);
    EXPECT_EQ(trade->submitButton.offsetX, CTrade::kSingleX);
    Press(trade->submitButton);
    Drop(1, 2, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"DuelTrade_Confirm state=0",
                                                "DuelTrade_AddItem bag=1 count=1 slot=2 trade_slot=0"}));
}

TEST_F(TradeWindowTest, ClosingUnlocksTheSourcesAndCancelsARunningTrade)
{
    for (bool running : {true, false})
    {
        SCOPED_TRACE(running ? "a running trade" : "a trade the server ended");
        Open(UiRequest::Trade);
        Offered(1, 1, 2, 1);
        Offered(4, 1, 3, 5);
        // A partner id of -1 stands for a trade the server already ended; closing then sends no
        // cancel, while a running trade sends state=2.
        if (!running)
            ThePlayerData->TradePartnerId = -1;
        PendingUiRequest = UiRequest::None;
        Frame();
        EXPECT_FALSE(mgr->Npc(NpcTrade));
        const std::vector<std::string> events = Events();
        EXPECT_EQ(events.size(), 8u) << "an unlock for every source";
        EXPECT_EQ(events[1], "unlock 1/2");
        EXPECT_EQ(events[4], "unlock 1/3");
        EXPECT_EQ(Sent(),
                  running ? std::vector<std::string>{"Trade_Confirm state=2"} : std::vector<std::string>{});
        sent.Clear();
    }
}

TEST_F(TradeWindowTest, TheMoneyFieldOpensTheMoneyDialogUnlessLocked)
{
    for (bool locked : {false, true})
    {
        features.Set(kLockStep, true);
        Open(UiRequest::Trade);
        ThePlayerData->TradeSlots.OwnLock = locked ? 1 : 0;
        // The click lands on the money field; CloseSubDialog returns 1 when it closed a dialog and
        // 0 when there was none.
        Click(trade->x + 120, trade->y + 420);
        EXPECT_EQ(trade->moneyDialog != nullptr, !locked);
        EXPECT_EQ(trade->CloseSubDialog(), locked ? 0 : 1);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

} // namespace
