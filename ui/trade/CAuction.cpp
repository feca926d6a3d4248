#include "ui/trade/CAuction.h"

#include "net/NetSenders.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{
constexpr float kRequestThrottle = 0.5f;
constexpr int32_t kTabCount = 4;
} // namespace

CAuction::CAuction() : CNpcStandIn(740, 600, 0xFF4A2EBB), lastRequestTime(AppTime)
{
    SetAuctionWindowLists(&searchResults, &interestList);
}

CAuction::~CAuction()
{
    // Another window may have lent its lists since; only this window's are taken back.
    if (AuctionListOfType(AuctionSearchResults) == &searchResults)
        SetAuctionWindowLists(nullptr, nullptr);
}

int32_t CAuction::Open()
{
    if (SelectTab(0) == 0)
        return 0;
    visible = 1;
    if (!AuctionSellingLoaded)
    {
        SendAuction_SellingList();
        AuctionSellingLoaded = 1;
    }
    if (!AuctionBiddingLoaded)
    {
        SendAuction_BiddingList();
        AuctionBiddingLoaded = 1;
    }
    return 1;
}

int32_t CAuction::SelectTab(int32_t tab)
{
    if (tab == currentTab || tab < 0 || tab >= kTabCount)
        return 0;
    if (currentTab == 0)
        searchResults.clear();
    if (currentTab == 3)
        interestList.clear();
    searchScroll = interestScroll = 0;
    previousPageEnabled = nextPageEnabled = 0;
    if (tab == 1)
    {
        if (!AuctionSellingLoaded)
            SendAuction_SellingList(), AuctionSellingLoaded = 1;
        if (!AuctionBiddingLoaded)
            SendAuction_BiddingList(), AuctionBiddingLoaded = 1;
    }
    else if (tab == 2)
    {
        if (!AuctionItemClaimLoaded)
            SendAuction_ItemClaimList(), AuctionItemClaimLoaded = 1;
        if (!AuctionMoneyClaimLoaded)
            SendAuction_MoneyClaimList(), AuctionMoneyClaimLoaded = 1;
    }
    else if (tab == 3)
    {
        SendAuction_InterestList();
        BeginRequest(true);
    }
    selectedList = selectedIndex = -1;
    currentTab = tab;
    return 1;
}

int32_t CAuction::Process()
{
    if (!visible)
        return 0;
    if (messageBox)
    {
        if (messageBox->Process() == 0)
            return 0;
        messageBox.reset();
        return 0;
    }
    return CNpcStandIn::Process();
}

void CAuction::Render()
{
    CNpcStandIn::Render();
    if (visible && messageBox)
        messageBox->Render();
}

bool CAuction::IsBusy() const
{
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

AUCTION_DATA* CAuction::GetSelectedAuctionRecord() const
{
    return AuctionRecordAt(selectedList, selectedIndex);
}
