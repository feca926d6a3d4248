#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/AuctionLists.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CNpcStandIn.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/framework/MessageBox.h"
#include "ui/trade/AuctionRules.h"
#include "ui/trade/CAuctionDetailed.h"
#include "ui/trade/CAuctionRegister.h"
#include "ui/trade/CAuctionTender.h"

class CInterfaceMgr;

// The auction house window (request code 117): its tabs' state, its own search-result and
// interest lists (lent to the auction lists while it exists), the answer-ready flag with the
// half-second throttle of timed requests, the selection, the pending command and the result box.
// The bid, sell and detail windows are its children: one at a time is driven and drawn, and its
// answer becomes a request or a command. While it exists it lends the hovered record's item to the
// tooltip builder (source kind 7).
// The tab pages and their drawing are not built yet: until they are, the window draws and drags as
// the on-demand stand-in does.
class CAuction : public CNpcStandIn, public ItemTooltipSource
{
public:
    CAuction();
    ~CAuction() override;

    // Selects tab 0 and fetches the own offers and bids that are not loaded; 0 when tab 0 was
    // already selected, else 1.
    int32_t Open();
    // Builds tab 0..3's state: the search and interest lists are emptied with their pages, the
    // lists a tab shows are fetched when not loaded (the interest list, timed, every time); 0 when
    // the tab is already the current one.
    int32_t SelectTab(int32_t tab);
    int32_t Process() override;
    void Render() override;

    // Turns a command code of a page or a child window into a request or a confirmation box.
    void DoCommand(int32_t command);
    bool IsBusy() const;
    void BeginRequest(bool timed);
    // A one-button box with the message's text and the error sound; the pending command ends.
    void ShowMessage(int32_t message);
    void AddSearchResult(AuctionOfferBytes record);
    void AddInterestRecord(AuctionOfferBytes record);
    // The record at the selected list and index, or null.
    AUCTION_DATA* GetSelectedAuctionRecord() const;

    const ITEM_DATA* TooltipItem() const override { return hoveredRecord ? &hoveredRecord->Item : nullptr; }
    void SetTooltipOrigin(int32_t, int32_t) override {}

    int32_t currentTab = -1;
    int32_t pendingCommand = 0;
    uint32_t pendingAuctionId = 0;
    int32_t selectedList = 0;
    int32_t selectedIndex = 0;
    uint8_t ready = 1;
    float lastRequestTime = 0.0f;
    float lastClickTime = 0.0f;
    // The search page's paging buttons (as the last search answer set them) and scroll position.
    uint8_t previousPageEnabled = 0;
    uint8_t nextPageEnabled = 0;
    int32_t searchScroll = 0;
    int32_t interestScroll = 0;
    AuctionList searchResults;
    AuctionList interestList;
    // The search page's filters, which the search request sends.
    AUCTION_SEARCH_FILTER searchFilter;
    std::unique_ptr<CMessageBox> messageBox;
    // The text id of the last box shown (0 for none).
    int32_t shownMessage = 0;
    std::unique_ptr<CAuctionRegister> sellWindow;
    std::unique_ptr<CAuctionTender> bidWindow;
    std::unique_ptr<CAuctionDetailed> detailWindow;
    // The record whose icon is under the pointer in this frame's drawing (null for none).
    const AUCTION_DATA* hoveredRecord = nullptr;
    CInfoBox itemBox;
    // The manager that made the window: the sell window works with its inventory sheet.
    CInterfaceMgr* owner = nullptr;

private:
    // The open child window's frame: true while one exists.
    bool ProcessChildWindow();
    // A child window opened for the selected record (10 detail, 11 bid) or the sell window (14).
    void OpenChildWindow(int32_t command);
    void RenderChildWindow();
    // A two-button box standing for `command` on the selected record.
    void Confirm(int32_t command, uint32_t auctionId, int32_t message);
    // The confirmed box's request, sent only while the selection still shows its auction.
    void SendConfirmed();
};
