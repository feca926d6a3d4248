#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gamedata/AuctionLists.h"
#include "gamedata/CAuctionRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CNpcWindow.h"
#include "ui/trade/AuctionRules.h"
#include "ui/trade/CAuctionDetailed.h"
#include "ui/trade/CAuctionRegister.h"
#include "ui/trade/CAuctionTender.h"

class CAuctionInterestPage;
class CAuctionListPage;
class CAuctionSearchPage;
class CInterfaceMgr;

// The auction house window (request code 117): four tabs (search, own offers and bids, claims,
// interest list), one page at a time, its own search-result and interest lists (lent to the
// auction lists while it exists), the answer-ready flag with the half-second throttle of timed
// requests, the selection, the pending command and the result box. The bid, sell and detail
// windows are its children: one at a time is driven and drawn, and its answer becomes a request or
// a command. It lends the hovered record's item to the tooltip its own item box builds (source
// kind 7).
class CAuction : public CNpcWindow, public ItemTooltipSource
{
public:
    static constexpr int32_t kTabs = 4;
    // The tabs the server's lists fill.
    static constexpr int32_t kSearchTab = 0;
    static constexpr int32_t kInterestTab = 3;

    CAuction();
    ~CAuction() override;

    // The player data's auction lists, which the window and its pages show.
    static CAuctionRecords& Records();

    // Lays the window out in the middle of the screen, selects tab 0 and fetches the own offers
    // and bids that are not loaded; 0 when tab 0 was already selected, else 1.
    int32_t Open();
    // Builds tab 0..3's page: the search and interest lists are emptied with their pages, the
    // lists a tab shows are fetched when not loaded (the interest list, timed, every time); 0 when
    // the tab is already the current one.
    int32_t SelectTab(int32_t tab);
    // 1 closes the window; anything else uses the frame's input.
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
    // A search answer begins: paging as the answer says, the rows back to the top, the results
    // emptied.
    void BeginSearchPage(uint8_t previousPage, uint8_t nextPage);
    // An interest-list answer begins: the rows back to the top, the list emptied.
    void BeginInterestPage();
    // The record at the selected list and index, or null.
    AUCTION_DATA* GetSelectedAuctionRecord() const;
    // A press on the row of `index` in `list`: the second press on the selected row within 0.4 s
    // gives 10 (the detail); otherwise the row is selected and 0 given.
    int32_t ClickRow(int32_t list, int32_t index);
    // Whether the search page draws the text input in its name field: not while the bid or the
    // sell window owns it.
    bool TakesNameInput() const { return !bidWindow && !sellWindow; }
    // One row of offers (search results or interest list) on screen row `row`; the search rows
    // also mark the player's own offers and bids.
    void DrawOfferRow(int32_t list, int32_t index, int32_t row, bool search);

    const ITEM_DATA* TooltipItem() const override { return hoveredRecord ? &hoveredRecord->Item : nullptr; }
    void SetTooltipOrigin(int32_t, int32_t) override {}

    CImageQuad background;
    std::array<CButton, kTabs> tabButtons;
    int32_t currentTab = -1;
    std::unique_ptr<CAuctionSearchPage> searchPage;
    std::unique_ptr<CAuctionListPage> listPage; // tabs 1 and 2
    std::unique_ptr<CAuctionInterestPage> interestPage;
    int32_t pendingCommand = 0;
    uint32_t pendingAuctionId = 0;
    int32_t selectedList = 0;
    int32_t selectedIndex = 0;
    uint8_t ready = 1;
    float lastRequestTime = 0.0f;
    float lastClickTime = 0.0f;
    // The search page's paging buttons as the last search answer set them.
    uint8_t previousPageEnabled = 0;
    uint8_t nextPageEnabled = 0;
    AuctionList searchResults;
    AuctionList interestList;
    // The search page's filters as the last search sent them.
    AUCTION_SEARCH_FILTER searchFilter;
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
    void CreateControls();
    void DeletePages();
    void FetchTabLists(int32_t tab);
    int32_t ProcessPage();
    void RenderMoney();
    void RenderPage();
};
