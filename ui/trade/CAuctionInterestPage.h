#pragma once

#include <cstdint>

#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"

class CAuction;

// The auction house's interest tab: the watch list the server keeps in eight rows with a scroll
// bar, and the refresh, detail, remove and clear-all buttons.
class CAuctionInterestPage
{
public:
    static constexpr int32_t kRows = 8;

    CAuctionInterestPage() = default;
    ~CAuctionInterestPage();
    CAuctionInterestPage(const CAuctionInterestPage&) = delete;
    CAuctionInterestPage& operator=(const CAuctionInterestPage&) = delete;

    void Init(int32_t wx, int32_t wy);
    // One frame of input: a command code for the window, 0 for none.
    int32_t Process(CAuction& window);
    void Render(CAuction& window);
    void ScrollToTop() { scrollBar.SetPos(0.0f); }

    CScrollBar scrollBar;
    CButton refreshButton, detailButton, removeButton, clearButton;
};
