/*
 * The auction window's frame loop. Process drives, in this order, an open message box, an open
 * child window (detail, bid or sell), the close and tab buttons, and then the current tab's page.
 * The page's command code goes to DoCommand, which sends a request, shows a confirmation box or
 * opens a child window. A request clears `ready`, and a timed one also stamps lastRequestTime. The
 * selection is a list and index pair that is looked up through Records() on every use. Confirmed
 * and child-window results are sent only while that lookup still yields the same auction id.
 */
#include "ui/trade/CAuction.h"

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/AuctionRowDrawing.h"
#include "ui/trade/CAuctionInterestPage.h"
#include "ui/trade/CAuctionListPage.h"
#include "ui/trade/CAuctionSearchPage.h"

namespace
{
// Seconds after a timed request during which IsBusy stays true.
constexpr float kRequestThrottle = 0.5f;
// Longest gap, in seconds, between two presses on one row that ClickRow counts as a double click.
constexpr float kDoubleClickTime = 0.4f;
// Paging directions for SendAuction_Page: command 7 sends kPageBack and command 8 sends kPageOn.
constexpr int32_t kPageBack = 1, kPageOn = 2;
constexpr int32_t kWidth = 740, kHeight = 600;
// Left offsets of the tab buttons; button i uses the texture column band i x 0.25 to (i + 1) x
// 0.25.
constexpr int32_t kTabX[CAuction::kTabs] = {67, 226, 394, 553};
constexpr const char* kTabBackground[CAuction::kTabs] = {
    "auction_objectsearch.tga", "auction_progress.tga", "auction_completio.tga", "auction_interest_list.tga"};
// Where the player's money ends on each tab.
constexpr int32_t kMoneyRight[CAuction::kTabs] = {227, 480, 480, 462};
constexpr int32_t kMoneyY = 572;
} // namespace

// Static, so the destructor and const members can reach the lists; it goes through ThePlayerData
// on every call.
CAuctionRecords& CAuction::Records()
{
    return ThePlayerData->Auctions;
}

// Starting lastRequestTime at AppTime keeps IsBusy true for the first half second after
// construction.
CAuction::CAuction() : CNpcWindow(kWidth, kHeight), lastRequestTime(AppTime)
{
    Records().SetWindowLists(&searchResults, &interestList);
    // The item box asks this window for its tooltip item, which TooltipItem takes from
    // hoveredRecord.
    itemBox.lender = this;
}

CAuction::~CAuction()
{
    // Another window may have lent its lists since; only this window's are taken back. At exit the
    // windows go before the player data, but a window may outlive it elsewhere.
    if (Records().ListOfType(AuctionSearchResults) == &searchResults)
        Records().SetWindowLists(nullptr, nullptr);
    for (CButton& b : tabButtons)
        b.ReleaseSprites();
    closeButton.ReleaseSprites();
    DeletePages();
    // Open and Process set textEntryActive to 1 every frame, so it must be cleared when the window
    // goes.
    TheInput->textEntryActive = 0;
}

void CAuction::CreateControls()
{
    CreateCloseButton(709, 6);
    for (int32_t i = 0; i < kTabs; ++i)
        tabButtons[size_t(i)].Create(x, y, kTabX[i], 20, 128, 64, 118, 30, nullptr,
                                     "auction_top_manual_button.tga", 1,
                                     uihelpers::ColumnBands(float(i) * 0.25f, float(i + 1) * 0.25f), nullptr);
}

// Centres the window; on a 768-pixel-tall screen it sits 20 pixels lower.
int32_t CAuction::Open()
{
    x = ScreenWidth / 2 - kWidth / 2;
    y = ScreenHeight / 2 - kHeight / 2 + (ScreenHeight == 768 ? 20 : 0);
    width = kWidth, height = kHeight;
    CreateControls();
    // currentTab starts at -1, so the first Open always builds tab 0; a second Open while tab 0 is
    // current returns 0 and leaves the window hidden.
    if (SelectTab(0) == 0)
        return 0;
    visible = 1;
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    if (TheTextInput)
        TheTextInput->Clear();
    // The own offers and bids are fetched while tab 0 is shown, because the search rows mark the
    // player's own offers and bids.
    FetchTabLists(1);
    return 1;
}

void CAuction::DeletePages()
{
    searchPage.reset();
    listPage.reset();
    interestPage.reset();
}

// The lists tabs 1 and 2 show are fetched once (until the lists are cleared); tab 3's every time.
void CAuction::FetchTabLists(int32_t tab)
{
    if (tab == 1)
    {
        if (!Records().SellingLoaded)
            SendAuction_SellingList(), Records().SellingLoaded = 1;
        if (!Records().BiddingLoaded)
            SendAuction_BiddingList(), Records().BiddingLoaded = 1;
    }
    else if (tab == 2)
    {
        if (!Records().ItemClaimLoaded)
            SendAuction_ItemClaimList(), Records().ItemClaimLoaded = 1;
        if (!Records().MoneyClaimLoaded)
            SendAuction_MoneyClaimList(), Records().MoneyClaimLoaded = 1;
    }
    else if (tab == 3)
    {
        SendAuction_InterestList();
        // A timed request, so an interest refresh also starts the half-second throttle.
        BeginRequest(true);
    }
}

int32_t CAuction::SelectTab(int32_t tab)
{
    // Re-selecting the current tab, or passing an index outside 0..3, changes nothing and returns
    // 0.
    if (tab == currentTab || tab < 0 || tab >= kTabs)
        return 0;
    // The lists belonging to the page being left are emptied before that page is destroyed.
    if (searchPage || currentTab == 0)
        searchResults.clear();
    if (interestPage || currentTab == 3)
        interestList.clear();
    DeletePages();
    // Paging stays off until the next search answer turns it back on.
    previousPageEnabled = nextPageEnabled = 0;
    background.Release();
    background.Load("data/interface", kTabBackground[tab], 1024.0f, 1024.0f);
    // If a page cannot be made, the tab still switches; ProcessPage and RenderPage then do
    // nothing.
    if (tab == 0 && (searchPage = uihelpers::Make<CAuctionSearchPage>()))
        searchPage->Init(x, y);
    else if ((tab == 1 || tab == 2) && (listPage = uihelpers::Make<CAuctionListPage>()))
        tab == 1 ? listPage->InitProgress(x, y) : listPage->InitCompletion(x, y);
    else if (tab == 3 && (interestPage = uihelpers::Make<CAuctionInterestPage>()))
        interestPage->Init(x, y);
    if (tab == 0)
        searchFilter = {};
    FetchTabLists(tab);
    // The old selection would point into lists that the switch may have emptied.
    selectedList = selectedIndex = -1;
    currentTab = tab;
    for (CButton& b : tabButtons)
        b.SetSelected(0);
    tabButtons[size_t(tab)].SetSelected(1);
    return 1;
}

// Returns 0 for no action, 1 to close the window, and tab index + 2 after a tab switch (tab 3
// gives 5).
int32_t CAuction::Process()
{
    if (!visible)
        return 0;
    // The box is modal. A result of 0 means it is still open. Only the two-button box from Confirm
    // (type 1) answered with 1 sends its request.
    if (messageBox)
    {
        const int32_t r = messageBox->Process();
        if (r == 0)
            return 0;
        if (messageBox->type == 1 && r == 1)
            SendConfirmed();
        messageBox.reset();
        return 0;
    }
    // An open child window also blocks the rest of the frame.
    if (ProcessChildWindow())
        return 0;
    if (closeButton.Update(x, y))
        return 1;
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    // While an answer is awaited, tab and page input are ignored. The half-second throttle is not
    // checked here, only `ready`.
    if (ready == 0)
        return 0;
    for (int32_t i = 0; i < kTabs; ++i)
        if (tabButtons[size_t(i)].Update(x, y))
        {
            SelectTab(i);
            return i + 2;
        }
    // The window can be dragged only in frames where the page gave no command.
    if (const int32_t command = ProcessPage())
        DoCommand(command);
    else
        DragMove();
    return 0;
}

int32_t CAuction::ProcessPage()
{
    if (searchPage)
        return searchPage->Process(*this);
    // One list page serves both tab 1 and tab 2; currentTab decides which of its modes runs.
    if (listPage)
        return currentTab == 1 ? listPage->ProcessProgress(*this) : listPage->ProcessCompletion(*this);
    if (interestPage)
        return interestPage->Process(*this);
    return 0;
}

bool CAuction::ProcessChildWindow()
{
    // The selection is read before the child runs, so results are checked against the record that
    // is selected now.
    const AUCTION_DATA* selected = GetSelectedAuctionRecord();
    if (detailWindow)
    {
        const int32_t r = detailWindow->Process();
        // 0 means the child is still open, so it keeps the frame.
        if (r == 0)
            return true;
        // A result for an auction the selection no longer shows is dropped.
        if (selected && selected->AuctionId == detailWindow->record.AuctionId)
            DoCommand(r);
        detailWindow.reset();
    }
    else if (bidWindow)
    {
        const int32_t r = bidWindow->Process();
        if (r == 0)
            return true;
        // A bid is sent only if the selection still shows the auction the bid window opened for.
        // Any other result code, such as a close, becomes an ordinary command.
        if (r == CAuctionTender::kBid && selected && selected->AuctionId == bidWindow->offer.AuctionId)
        {
            SendAuction_Bid(selected->AuctionId, bidWindow->bidAmount);
            BeginRequest(false);
        }
        else if (r != CAuctionTender::kBid)
            DoCommand(r);
        bidWindow.reset();
    }
    else if (sellWindow)
    {
        const int32_t r = sellWindow->Process();
        if (r == 0)
            return true;
        // A sale does not depend on the selection; the sell window's own fields carry the item and
        // the prices.
        if (r == CAuctionRegister::kRegister)
        {
            const CAuctionRegister& w = *sellWindow;
            SendAuction_Register(w.bag, w.slot, w.count, uint8_t(w.durationIndex), w.startPrice,
                                 w.buyOutPrice);
            BeginRequest(false);
        }
        sellWindow.reset();
    }
    else
        return false;
    // Clearing stops text typed in the closed child from appearing in the search page's name
    // field.
    if (TheTextInput)
        TheTextInput->Clear();
    return true;
}

void CAuction::OpenChildWindow(int32_t command)
{
    const AUCTION_DATA* selected = GetSelectedAuctionRecord();
    // The detail window (10) and the bid window (11) need a selected record; the sell window (14)
    // does not. The detail window receives selectedList, which decides its buttons and rows.
    if (command == 10 && selected)
    {
        detailWindow.reset();
        detailWindow = uihelpers::Make<CAuctionDetailed>(*selected, selectedList);
    }
    else if (command == 11 && selected)
    {
        bidWindow.reset();
        bidWindow = uihelpers::Make<CAuctionTender>(*selected);
    }
    else if (command == 14)
    {
        sellWindow.reset();
        sellWindow = uihelpers::Make<CAuctionRegister>(owner);
    }
    else
        return;
    PlayInterfaceSound(uihelpers::kWindowSound);
}

// Uses the same detail, bid, sell priority as ProcessChildWindow, so the child that is drawn is
// the child that is driven.
void CAuction::RenderChildWindow()
{
    if (detailWindow)
        detailWindow->Render();
    else if (bidWindow)
        bidWindow->Render();
    else if (sellWindow)
        sellWindow->Render();
}

void CAuction::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    closeButton.Render(x, y);
    for (CButton& b : tabButtons)
        b.Render(x, y);
    RenderMoney();
    // The page's drawing may set hoveredRecord again. Resetting it here drops a tooltip left over
    // from the last frame.
    hoveredRecord = nullptr;
    RenderPage();
    if (hoveredRecord)
    {
        itemBox.shown = 1;
        itemBox.itemType = hoveredRecord->Item.Type;
        itemBox.itemTypeId = hoveredRecord->Item.TypeId;
        itemBox.ShowItemInfo(0, 0, 0, -1, TooltipAuction, 0, 0, nullptr);
    }
    // Child windows and the message box are drawn after the page and the tooltip, so they appear
    // on top.
    RenderChildWindow();
    if (messageBox)
        messageBox->Render();
}

void CAuction::RenderMoney()
{
    // currentTab is -1 before the first tab is selected; then no money is drawn.
    if (currentTab >= 0 && currentTab < kTabs)
        DrawAuctionPrice(ThePlayerData->Money, x + kMoneyRight[currentTab], y + kMoneyY, true);
}

void CAuction::RenderPage()
{
    if (searchPage)
        searchPage->Render(*this);
    else if (listPage && currentTab == 1)
        listPage->RenderProgress(*this);
    else if (listPage)
        listPage->RenderCompletion(*this);
    else if (interestPage)
        interestPage->Render(*this);
}

bool CAuction::IsBusy() const
{
    // Example: a timed request at AppTime 10.0 keeps the window busy until 10.5, even if `ready`
    // returns to 1 sooner. Untimed requests leave lastRequestTime alone, so only `ready` counts
    // for them.
    return ready == 0 || AppTime < lastRequestTime + kRequestThrottle;
}

void CAuction::BeginRequest(bool timed)
{
    ready = 0;
    if (timed)
        lastRequestTime = AppTime;
}

void CAuction::ShowMessage(int32_t message)
{
    // Clearing pendingCommand ends a claim in progress (17 or 19). The type-0 box never reaches
    // SendConfirmed.
    pendingCommand = 0;
    shownMessage = message;
    messageBox = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(message));
    uihelpers::PlayWave("ui_error001.wav");
}

void CAuction::AddSearchResult(AuctionOfferBytes record)
{
    searchResults.push_back(ReadAuctionOffer(record));
}

void CAuction::AddInterestRecord(AuctionOfferBytes record)
{
    interestList.push_back(ReadAuctionOffer(record));
}

void CAuction::BeginSearchPage(uint8_t previousPage, uint8_t nextPage)
{
    previousPageEnabled = previousPage != 0;
    nextPageEnabled = nextPage != 0;
    if (searchPage)
        searchPage->ScrollToTop();
    searchResults.clear();
}

void CAuction::BeginInterestPage()
{
    if (interestPage)
        interestPage->ScrollToTop();
    interestList.clear();
}

int32_t CAuction::ClickRow(int32_t list, int32_t index)
{
    // Example: presses on the same row at 5.0 and 5.3 give 10. Resetting lastClickTime to 0 makes
    // a third press at 5.35 a fresh single click that returns 0.
    if (selectedList == list && selectedIndex == index && AppTime < lastClickTime + kDoubleClickTime)
    {
        lastClickTime = 0.0f;
        return 10;
    }
    lastClickTime = AppTime;
    selectedList = list;
    selectedIndex = index;
    return 0;
}

AUCTION_DATA* CAuction::GetSelectedAuctionRecord() const
{
    // The lookup runs on every call, so a row that has gone from its list yields null instead of a
    // stale record.
    return Records().RecordAt(selectedList, selectedIndex);
}

void CAuction::DoCommand(int32_t command)
{
    AUCTION_DATA* selected = GetSelectedAuctionRecord();
    switch (command)
    {
    case 6:
        SendAuctionSearch(searchFilter);
        return BeginRequest(true);
    case 7:
    case 8:
        // Paging back (7) leaves pendingCommand at 7; paging on (8) clears it.
        pendingCommand = command == 7 ? 7 : 0;
        SendAuction_Page(command == 7 ? kPageBack : kPageOn);
        return BeginRequest(true);
    case 9:
        if (!selected)
            return;
        SendAuction_Similar(selected->Item.Type, selected->Item.TypeId);
        return BeginRequest(true);
    // The buy-out is only confirmed here. The box shows the item's name and its buy-out price
    // (SecondPrice), and the request waits for the player's yes.
    case 12:
    {
        const ITEM_INFO* info =
            selected ? ThePlayerData->GameTables.GetItemInfo(selected->Item.Type, selected->Item.TypeId)
                     : nullptr;
        if (!info)
            return;
        SetMsgArg(MsgArgI, info->Name ? info->Name : "");
        char price[32] = {};
        CPlayerData::FormatNumberEx(selected->SecondPrice, price, sizeof price, 0);
        SetMsgArg(MsgArgB, price);
        return Confirm(12, selected->AuctionId, 7110);
    }
    case 13:
    case 21:
        // Adding to or removing from the interest list is untimed, so only `ready` holds further
        // input.
        if (!selected)
            return;
        if (command == 13)
            SendAuction_InterestAdd(selected->AuctionId);
        else
            SendAuction_InterestRemove(selected->AuctionId);
        return BeginRequest(false);
    case 15:
        if (selected)
            Confirm(15, selected->AuctionId, 7118);
        return;
    case 16:
    case 18:
        if (!selected)
            return;
        pendingCommand = 0;
        if (command == 16)
            SendAuction_ClaimItem(selected->AuctionId);
        else
            SendAuction_ClaimMoney(selected->AuctionId);
        return BeginRequest(false);
    case 17:
    case 19:
    {
        // Claims the first record of the claim list rather than the selected one. pendingCommand
        // keeps 17 or 19 while that claim is in flight.
        const AUCTION_DATA* first =
            Records().RecordAt(command == 17 ? AuctionItemClaims : AuctionMoneyClaims, 0);
        if (!first)
            return;
        pendingCommand = command;
        if (command == 17)
            SendAuction_ClaimItem(first->AuctionId);
        else
            SendAuction_ClaimMoney(first->AuctionId);
        return BeginRequest(false);
    }
    case 20:
        SendAuction_InterestList();
        return BeginRequest(true);
    case 22:
        // No box is shown for an empty interest list.
        if (!interestList.empty())
            Confirm(22, 0, 7129);
        return;
    case 10:
    case 11:
    case 14:
        return OpenChildWindow(command);
    default:
        // 23 is a child window's close.
        return;
    }
}

void CAuction::Confirm(int32_t command, uint32_t auctionId, int32_t message)
{
    // The command and the auction id are stored here so that SendConfirmed can check the selection
    // again after the box closes.
    pendingCommand = command;
    pendingAuctionId = auctionId;
    shownMessage = message;
    messageBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(message));
    PlayInterfaceSound(uihelpers::kWindowSound);
}

void CAuction::SendConfirmed()
{
    const AUCTION_DATA* selected = GetSelectedAuctionRecord();
    // Example: if the player selects a different row while the box is open, the ids differ and the
    // buy-out (12) or the cancellation (15) is dropped. Clearing the interest list (22) does not
    // depend on the selection, which is why it was confirmed with id 0.
    const bool stillSelected = selected && selected->AuctionId == pendingAuctionId;
    if (pendingCommand == 12 && stillSelected)
    {
        SendAuction_BuyOut(pendingAuctionId);
        BeginRequest(false);
    }
    else if (pendingCommand == 15 && stillSelected)
    {
        SendAuction_CancelSale(pendingAuctionId);
        BeginRequest(false);
    }
    else if (pendingCommand == 22)
    {
        SendAuction_InterestClear();
        BeginRequest(false);
    }
}
