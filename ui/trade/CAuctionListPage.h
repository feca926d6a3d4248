#pragma once

#include <cstdint>

#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"

class CAuction;
struct AUCTION_DATA;

// The auction house's progress tab (own offers left, own bids right) and completion tab (items to
// claim left, money to claim right): two columns of eight rows, each with its scroll bar, and four
// action buttons. On the completion tab a claim whose time is up leaves its list as it is drawn,
// at most one per column and frame.
class CAuctionListPage
{
public:
    static constexpr int32_t kRows = 8;

    CAuctionListPage() = default;
    ~CAuctionListPage();
    CAuctionListPage(const CAuctionListPage&) = delete;
    CAuctionListPage& operator=(const CAuctionListPage&) = delete;

    void InitProgress(int32_t wx, int32_t wy);
    int32_t ProcessProgress(CAuction& window);
    void RenderProgress(CAuction& window);
    void InitCompletion(int32_t wx, int32_t wy);
    int32_t ProcessCompletion(CAuction& window);
    void RenderCompletion(CAuction& window);

    CScrollBar leftBar;
    // Progress: register, cancel sale, buy-out, add to interest. Completion: claim item, claim all
    // items, claim money, claim all money.
    CButton buttons[4];
    CScrollBar rightBar;

private:
    struct ButtonLook
    {
        const char* texture;
        int32_t column, columns;
    };
    void CreateButtons(int32_t wx, int32_t wy, const ButtonLook (&looks)[4]);
    void CreateBars(int32_t wx, int32_t wy);
    // The scroll bars and a press on a row of list `left` (left column) or `right`.
    int32_t ProcessColumns(CAuction& window, int32_t left, int32_t right);
    void RenderOwnRow(CAuction& window, AUCTION_DATA& record, int32_t list, int32_t index, int32_t top);
    void RenderItemClaimRow(CAuction& window, AUCTION_DATA& record, int32_t index, int32_t top);
    void RenderMoneyClaimRow(CAuction& window, AUCTION_DATA& record, int32_t index, int32_t top);
    // Draws a column's visible rows with `draw`, then removes its first visible record whose time
    // is up when `expire` is set.
    template <class Draw>
    void RenderColumn(CAuction& window, int32_t list, CScrollBar& bar, bool expire, Draw draw);
};
