/*
 * Runs the progress and completion tabs for CAuction. The Init functions create four buttons from
 * a texture strip and the two scroll bars. The Process functions enable the buttons from the
 * window's selection and the list sizes, return the first pressed button's command code, and
 * otherwise fall through to ProcessColumns for the bars and row clicks. The Render functions draw
 * the buttons, then each column through RenderColumn with a per-row drawer, then the bars. Records
 * come from CAuction::Records() by list type. An icon under the mouse becomes the window's
 * hoveredRecord, which RenderColumn clears before it removes that record.
 */
#include "ui/trade/CAuctionListPage.h"

#include "gamedata/AuctionLists.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/AuctionRowDrawing.h"
#include "ui/trade/CAuction.h"

namespace
{
namespace listpage
{
constexpr int32_t kBarHeight = 419;
constexpr int32_t kRowTop = 131, kRowHeight = 60;
// Column bounds as x offsets from the window: the left column spans 14 to 359 and the right column
// spans 373 to 712.
constexpr int32_t kLeftColumn = 14, kLeftEnd = 359, kRightColumn = 373, kRightEnd = 712;
constexpr int32_t kSelectionTop = 127;
// Message ids of the price label and the buy-out label drawn on own offer and bid rows.
constexpr int32_t kPriceLabel = 7041, kBuyOutLabel = 7042;

// Where an own offer's or bid's texts go in its column.
struct OwnColumn
{
    // All offsets are from the window's x or from a row's top. RenderOwnRow picks one of the two
    // layouts by list.
    int32_t box, boxWidth, iconX, iconY, nameX, timeX, labelX, priceLabelY, buyOutLabelY, priceRight, priceY,
        buyOutY;
};
constexpr OwnColumn kOwnOffers{14, 345, 24, 139, 61, 153, 196, 144, 164, 350, 144, 164};
constexpr OwnColumn kOwnBids{371, 341, 380, 139, 418, 512, 555, 139, 159, 708, 139, 159};

// Gives 0 when no list of that type exists, so callers can compare an index with it without a null
// check.
int32_t Count(int32_t list)
{
    const AuctionList* l = CAuction::Records().ListOfType(list);
    return l ? int32_t(l->size()) : 0;
}

const ITEM_INFO* Info(const AUCTION_DATA& record)
{
    return ThePlayerData->GameTables.GetItemInfo(record.Item.Type, record.Item.TypeId);
}

// Both the list and the index must match. The same index in the other column is not selected.
bool Selected(const CAuction& window, int32_t list, int32_t index)
{
    return window.selectedList == list && window.selectedIndex == index;
}

// Records a pointer to the hovered record in the window. It stays valid only while the record is
// in its list, so RenderColumn clears it before removing the record.
void DrawIcon(CAuction& window, AUCTION_DATA& record, int32_t x, int32_t y)
{
    CInfoBox::DrawItemIcon(0xFFFFFFFF, x, y, record.Item.Type, record.Item.TypeId, record.Item.Count, 0, 1);
    if (AuctionIconHovered(x, y))
        window.hoveredRecord = &record;
}
} // namespace listpage
} // namespace

CAuctionListPage::~CAuctionListPage()
{
    for (CButton& b : buttons)
        b.ReleaseSprites();
    leftBar.ReleaseSprites();
    rightBar.ReleaseSprites();
}

void CAuctionListPage::CreateButtons(int32_t wx, int32_t wy, const ButtonLook (&looks)[4])
{
    const int32_t buttonX[4] = {21, 121, 534, 634};
    for (int32_t i = 0; i < 4; ++i)
    {
        const ButtonLook& look = looks[i];
        const float u0 = float(look.column) / float(look.columns),
                    u1 = float(look.column + 1) / float(look.columns);
        buttons[i].Create(wx, wy, buttonX[i], 561, 128, 32, 84, 28, nullptr, look.texture, 1,
                          uihelpers::ColumnBands(u0, u1), nullptr);
    }
}

void CAuctionListPage::CreateBars(int32_t wx, int32_t wy)
{
    // Both bars are 122 below the window's top. The left bar sits at x 359 and the right bar at x
    // 715, each just past its column.
    for (auto [bar, left] : {std::pair{&leftBar, 359}, std::pair{&rightBar, 715}})
        bar->CreateFlat(wx, wy, float(left), 122, 13, listpage::kBarHeight, 13, 13, 1, 0, 13, 13,
                        listpage::kBarHeight - 26, "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f},
                        {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f},
                        0);
}

void CAuctionListPage::InitProgress(int32_t wx, int32_t wy)
{
    CreateButtons(wx, wy,
                  {{"auction_progress_button.tga", 0, 2},
                   {"auction_progress_button.tga", 1, 2},
                   {"auction_objectsearch_button.tga", 1, 4},
                   {"auction_objectsearch_button.tga", 2, 4}});
    CreateBars(wx, wy);
}

void CAuctionListPage::InitCompletion(int32_t wx, int32_t wy)
{
    const char* texture = "auction_completion_button.tga";
    CreateButtons(wx, wy, {{texture, 0, 4}, {texture, 1, 4}, {texture, 2, 4}, {texture, 3, 4}});
    CreateBars(wx, wy);
}

int32_t CAuctionListPage::ProcessProgress(CAuction& window)
{
    // -1 when nothing is selected, so no selection-dependent button is enabled.
    const int32_t list = window.GetSelectedAuctionRecord() ? window.selectedList : -1;
    CButton &registerButton = buttons[0], &cancelButton = buttons[1], &buyOutButton = buttons[2],
            &interestButton = buttons[3];
    // Cancel needs a selected own offer, and buy-out and interest need a selected bid. Register is
    // always enabled.
    cancelButton.Enable(list == AuctionSelling);
    buyOutButton.Enable(list == AuctionBidding);
    interestButton.Enable(list == AuctionBidding);
    registerButton.Enable(1);
    // Codes: 15 cancel, 12 buy-out, 13 interest, 14 register. The first pressed button in this
    // order wins the frame.
    if (cancelButton.Update(window.x, window.y))
        return 15;
    if (buyOutButton.Update(window.x, window.y))
        return 12;
    if (interestButton.Update(window.x, window.y))
        return 13;
    if (registerButton.Update(window.x, window.y))
        return 14;
    return ProcessColumns(window, AuctionSelling, AuctionBidding);
}

int32_t CAuctionListPage::ProcessCompletion(CAuction& window)
{
    const int32_t list = window.GetSelectedAuctionRecord() ? window.selectedList : -1;
    // Claim-one buttons need a selected record in their list. Claim-all buttons need only a
    // non-empty list.
    buttons[0].Enable(list == AuctionItemClaims);
    buttons[1].Enable(listpage::Count(AuctionItemClaims) > 0);
    buttons[2].Enable(list == AuctionMoneyClaims);
    buttons[3].Enable(listpage::Count(AuctionMoneyClaims) > 0);
    const int32_t commands[4] = {16, 17, 18, 19};
    for (int32_t i = 0; i < 4; ++i)
        if (buttons[i].Update(window.x, window.y))
            return commands[i];
    return ProcessColumns(window, AuctionItemClaims, AuctionMoneyClaims);
}

int32_t CAuctionListPage::ProcessColumns(CAuction& window, int32_t left, int32_t right)
{
    const int32_t wx = window.x, wy = window.y;
    // Ranges are set every frame from the current list sizes, with eight rows visible.
    leftBar.SetRange(float(listpage::Count(left)), float(kRows));
    leftBar.SetWheelArea(wx + 14, wy + 122, 345, listpage::kBarHeight, 0, 120.0f);
    rightBar.SetRange(float(listpage::Count(right)), float(kRows));
    rightBar.SetWheelArea(wx + 373, wy + 122, 339, listpage::kBarHeight, 0, 120.0f);
    // A moving bar returns 23 and skips the row test for that frame.
    if (leftBar.Update(wx, wy) || rightBar.Update(wx, wy))
        return 23;
    const UiMouseState mouse = UiMouse();
    if (!mouse.FreshPress())
        return 0;
    const AuctionRowArea leftArea{wx + listpage::kLeftColumn, wx + listpage::kLeftEnd, wy + listpage::kRowTop,
                                  listpage::kRowHeight, kRows};
    const AuctionRowArea rightArea{wx + listpage::kRightColumn, wx + listpage::kRightEnd,
                                   wy + listpage::kRowTop, listpage::kRowHeight, kRows};
    // The left column is tested first, and the first row hit in a valid range is clicked.
    const struct
    {
        const AuctionRowArea& area;
        int32_t list;
        const CScrollBar& bar;
    } columns[] = {{leftArea, left, leftBar}, {rightArea, right, rightBar}};
    for (const auto& c : columns)
    {
        const int32_t row = AuctionRowAt(c.area, mouse.x, mouse.y);
        // As on the interest tab, the bar's value plus the row gives the record index. It must be
        // below the column's count.
        const int32_t index = int32_t(c.bar.GetValue()) + row;
        if (row >= 0 && index < listpage::Count(c.list))
            return window.ClickRow(c.list, index);
    }
    return 0;
}

template <class Draw>
void CAuctionListPage::RenderColumn(CAuction& window, int32_t list, CScrollBar& bar, bool expire, Draw draw)
{
    // A missing list or a negative first index draws nothing and expires nothing.
    AuctionList* records = CAuction::Records().ListOfType(list);
    const int32_t first = int32_t(bar.GetValue());
    if (!records || first < 0)
        return;
    for (int32_t r = 0; r < kRows && first + r < int32_t(records->size()); ++r)
        draw(*(*records)[size_t(first + r)], first + r, window.y + kAuctionRowPitch * r);
    if (!expire)
        return;
    // Only visible rows are checked. A record whose FormatRemainingTime call returns false counts
    // as expired.
    for (int32_t r = 0; r < kRows && first + r < int32_t(records->size()); ++r)
    {
        const AUCTION_DATA& record = *(*records)[size_t(first + r)];
        uint32_t colour = 0;
        RemainingTimeText left;
        if (FormatRemainingTime(record.EndTime, 0, colour, left))
            continue;
        // The hovered pointer is cleared first so the window does not keep pointing at a record
        // that has left its list.
        if (window.hoveredRecord == &record)
            window.hoveredRecord = nullptr;
        CAuction::Records().Remove(list, record.AuctionId);
        // Stops after one removal because the list has changed under the loop's indexes. Any other
        // expired record waits for a later frame.
        return;
    }
}

void CAuctionListPage::RenderProgress(CAuction& window)
{
    for (CButton& b : buttons)
        b.Render(window.x, window.y);
    RenderColumn(window, AuctionSelling, leftBar, false,
                 [&](AUCTION_DATA& record, int32_t index, int32_t top)
                 { RenderOwnRow(window, record, AuctionSelling, index, top); });
    RenderColumn(window, AuctionBidding, rightBar, false,
                 [&](AUCTION_DATA& record, int32_t index, int32_t top)
                 { RenderOwnRow(window, record, AuctionBidding, index, top); });
    leftBar.Render(window.x, window.y);
    rightBar.Render(window.x, window.y);
}

void CAuctionListPage::RenderCompletion(CAuction& window)
{
    for (CButton& b : buttons)
        b.Render(window.x, window.y);
    RenderColumn(window, AuctionItemClaims, leftBar, true,
                 [&](AUCTION_DATA& record, int32_t index, int32_t top)
                 { RenderItemClaimRow(window, record, index, top); });
    RenderColumn(window, AuctionMoneyClaims, rightBar, true,
                 [&](AUCTION_DATA& record, int32_t index, int32_t top)
                 { RenderMoneyClaimRow(window, record, index, top); });
    leftBar.Render(window.x, window.y);
    rightBar.Render(window.x, window.y);
}

void CAuctionListPage::RenderOwnRow(CAuction& window, AUCTION_DATA& record, int32_t list, int32_t index,
                                    int32_t top)
{
    // A record whose item has no table entry is not drawn at all.
    const ITEM_INFO* info = listpage::Info(record);
    if (!info)
        return;
    const listpage::OwnColumn& c = list == AuctionSelling ? listpage::kOwnOffers : listpage::kOwnBids;
    const int32_t wx = window.x;
    // The selection box is drawn first so the row's texts lie over it.
    if (listpage::Selected(window, list, index))
        DrawAuctionSelection(wx + c.box, top + listpage::kSelectionTop, c.boxWidth);
    listpage::DrawIcon(window, record, wx + c.iconX, top + c.iconY);
    DrawAuctionName(*info, wx + c.nameX, top + 148, 70);
    DrawAuctionId("MarketID", record.AuctionId, wx + c.nameX, top + 164);
    DrawAuctionTime(record.EndTime, wx + c.timeX, top + 148);
    DrawAuctionMessage(wx + c.labelX, top + c.priceLabelY, listpage::kPriceLabel);
    DrawAuctionText(wx + c.labelX, top + c.buyOutLabelY, 255, 0, 0, GetMsg(listpage::kBuyOutLabel));
    // FirstPrice goes beside the price label and SecondPrice beside the buy-out label, both
    // right-aligned at priceRight.
    DrawAuctionPrice(record.FirstPrice, wx + c.priceRight, top + c.priceY, true);
    DrawAuctionPrice(record.SecondPrice, wx + c.priceRight, top + c.buyOutY, false);
}

// Item claim rows always use the left column's fixed offsets.
void CAuctionListPage::RenderItemClaimRow(CAuction& window, AUCTION_DATA& record, int32_t index, int32_t top)
{
    const ITEM_INFO* info = listpage::Info(record);
    if (!info)
        return;
    const int32_t wx = window.x;
    if (listpage::Selected(window, AuctionItemClaims, index))
        DrawAuctionSelection(wx + 14, top + listpage::kSelectionTop, 345);
    // Why the item waits: unsold (yellow), a cancelled sale or a won auction (blue).
    if (record.State == 0)
        DrawAuctionText(wx + 36, top + 148, 255, 255, 0, GetMsg(7046));
    else if (record.State == 1 || record.State == 2)
        DrawAuctionText(wx + 36, top + 148, 0, 0, 255, GetMsg(record.State == 1 ? 7049 : 7056));
    listpage::DrawIcon(window, record, wx + 170, top + 139);
    DrawAuctionName(*info, wx + 206, top + 148, 130);
    DrawAuctionId("MarketID", record.AuctionId, wx + 206, top + 164);
    DrawAuctionTime(record.EndTime, wx + 123, top + 148);
}

// Money claim rows do no item lookup, so they are drawn whatever item the record carries.
void CAuctionListPage::RenderMoneyClaimRow(CAuction& window, AUCTION_DATA& record, int32_t index, int32_t top)
{
    const int32_t wx = window.x;
    if (listpage::Selected(window, AuctionMoneyClaims, index))
        DrawAuctionSelection(wx + 371, top + listpage::kSelectionTop, 341);
    DrawAuctionTime(record.EndTime, wx + 490, top + 148);
    // A nonzero State shows one amount, FirstPrice under label 7043. State 0 shows two:
    // SecondPrice at 139 under 7044 and FirstPrice at 159 under 7045.
    if (record.State != 0)
    {
        DrawAuctionText(wx + 410, top + 148, 0, 0, 255, GetMsg(7047));
        DrawAuctionMessage(wx + 555, top + 148, 7043);
        DrawAuctionPrice(record.FirstPrice, wx + 708, top + 148, true);
    }
    else
    {
        DrawAuctionText(wx + 410, top + 148, 255, 255, 0, GetMsg(7048));
        DrawAuctionMessage(wx + 555, top + 139, 7044);
        DrawAuctionMessage(wx + 555, top + 159, 7045);
        DrawAuctionPrice(record.SecondPrice, wx + 708, top + 139, true);
        DrawAuctionPrice(record.FirstPrice, wx + 708, top + 159, true);
    }
    DrawAuctionId("MoneyID", record.AuctionId, wx + 410, top + 164);
}
