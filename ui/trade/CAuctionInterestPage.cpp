/*
 * Drives the interest tab one frame at a time for the CAuction window passed in. Process checks
 * refresh, detail, remove, clear-all and then the scroll bar, and returns the first command code
 * it meets. Without one, it turns a fresh press inside the row area into a click on the window's
 * interest list. Render draws the buttons, the visible rows from the bar's value, and the bar. The
 * list and the selection are read from the window each frame, so the page stores no record state.
 */
#include "ui/trade/CAuctionInterestPage.h"

#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/AuctionRowDrawing.h"
#include "ui/trade/CAuction.h"

namespace
{
namespace interestpage
{
// The bar's full height. CreateFlat gets 26 less for its track, which leaves room for the two
// 13-pixel ends.
constexpr int32_t kBarHeight = 429;
// Offsets from the window origin: left 155, right 712, top 124, rows 51 high. Process adds the
// window position before it hit-tests.
const AuctionRowArea kRowArea{155, 712, 124, 51, CAuctionInterestPage::kRows};
} // namespace interestpage
} // namespace

CAuctionInterestPage::~CAuctionInterestPage()
{
    for (CButton* b : {&refreshButton, &detailButton, &removeButton, &clearButton})
        b->ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CAuctionInterestPage::Init(int32_t wx, int32_t wy)
{
    // All four buttons share one texture, and button i takes quarter i of it; for example i = 2
    // takes u 0.5 to 0.75.
    const int32_t buttonX[4] = {21, 121, 534, 634};
    CButton* buttons[4] = {&refreshButton, &detailButton, &removeButton, &clearButton};
    for (int32_t i = 0; i < 4; ++i)
        buttons[i]->Create(wx, wy, buttonX[i], 561, 128, 32, 84, 28, nullptr,
                           "auction_interestlist_button.tga", 1,
                           uihelpers::ColumnBands(float(i) * 0.25f, float(i + 1) * 0.25f), nullptr);
    scrollBar.CreateFlat(wx, wy, 712, 124, 13, interestpage::kBarHeight, 13, 13, 1, 0, 13, 13,
                         interestpage::kBarHeight - 26, "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f},
                         {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f},
                         0);
}

// Codes: 20 refresh, 10 detail, 21 remove, 22 clear all, 23 scroll. Only one is returned per
// frame, so the order of the checks decides which press wins.
int32_t CAuctionInterestPage::Process(CAuction& window)
{
    const int32_t wx = window.x, wy = window.y;
    refreshButton.Enable(!window.IsBusy());
    if (refreshButton.Update(wx, wy))
        return 20;
    const bool selected = window.GetSelectedAuctionRecord() != nullptr;
    detailButton.Enable(selected);
    removeButton.Enable(selected);
    if (detailButton.Update(wx, wy))
        return 10;
    if (removeButton.Update(wx, wy))
        return 21;
    clearButton.Enable(!window.interestList.empty());
    if (clearButton.Update(wx, wy))
        return 22;
    // Set every frame because the interest list can change size between frames.
    scrollBar.SetRange(float(window.interestList.size()), float(kRows));
    scrollBar.SetWheelArea(wx + 155, wy + 124, 557, interestpage::kBarHeight, 0, 120.0f);
    if (scrollBar.Update(wx, wy))
        return 23;
    const UiMouseState mouse = UiMouse();
    if (!mouse.FreshPress())
        return 0;
    const AuctionRowArea area{wx + interestpage::kRowArea.left, wx + interestpage::kRowArea.right,
                              wy + interestpage::kRowArea.top, interestpage::kRowArea.height, kRows};
    const int32_t row = AuctionRowAt(area, mouse.x, mouse.y);
    // The bar's value is the first visible index. For example, value 3 and row 2 give index 5,
    // which is refused past the list's end or when the press hit no row.
    const int32_t index = int32_t(scrollBar.GetValue()) + row;
    if (row < 0 || index >= int32_t(window.interestList.size()))
        return 0;
    return window.ClickRow(AuctionInterest, index);
}

void CAuctionInterestPage::Render(CAuction& window)
{
    const int32_t wx = window.x, wy = window.y;
    for (CButton* b : {&refreshButton, &detailButton, &removeButton, &clearButton})
        b->Render(wx, wy);
    const int32_t first = int32_t(scrollBar.GetValue());
    for (int32_t r = 0; r < kRows && first + r < int32_t(window.interestList.size()); ++r)
        window.DrawOfferRow(AuctionInterest, first + r, r, false);
    scrollBar.SetRange(float(window.interestList.size()), float(kRows));
    scrollBar.Render(wx, wy);
}
