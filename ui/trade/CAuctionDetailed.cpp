/*
 * A modal window showing one auction record. It draws the item's icon, a scrollable text made of
 * the item's name, its craft line, its tooltip lines and its description, the item's gem sockets,
 * and rows of dates and amounts. The list type the window receives decides the rows and the action
 * buttons. BuildText fills the text once at Init, taking the item box's tooltip lines through
 * AddLine. Process returns kClose, a list button's command code, or 0, and CAuction passes any
 * non-zero result on to DoCommand.
 */
#include "ui/trade/CAuctionDetailed.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "gamedata/PackedTime.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/trade/AuctionChildHelpers.h"
#include "ui/trade/AuctionRules.h"

namespace
{
namespace auctiondetailed
{
// Command codes DoCommand acts on: 11 opens the bid window, 12 confirms a buy-out, 13 adds to the
// interest list, 16 and 18 claim the item or the money, and 21 removes from the interest list.
constexpr int32_t kBidDetail = 11, kBuyOutDetail = 12, kAddInterestDetail = 13, kClaimItem = 16,
                  kClaimMoney = 18, kRemove = 21;
constexpr int32_t kMsgEnds = 7053, kMsgPrice = 7041, kMsgBuyOut = 7042, kMsgClaimEnds = 7050;
constexpr int32_t kMsgAmount = 7045, kMsgFee = 7051, kMsgRemainder = 7052;
constexpr int32_t kMsgCraftLabel = 5082, kMsgCraftValue = 485;
constexpr int32_t kRowsY = 370, kRowPitchDetail = 15, kLabelX = 14, kValueX = 94;
constexpr int32_t kSocketX = 12, kSocketPitch = 20, kSocketY = 341, kSocketSize = 16;
constexpr int32_t kTextXDetail = 23, kTextYDetail = 83, kIconXDetail = 112, kIconYDetail = 32;
constexpr GfxColour kTextOutline = 0xFF2A2A2A;
constexpr int32_t kScrollX = 228, kScrollY = 68, kScrollHeight = 295, kWheelX = 13, kWheelWidth = 215;
} // namespace auctiondetailed
} // namespace

CAuctionDetailed::CAuctionDetailed(const AUCTION_DATA& selected, int32_t type)
    : record(selected), listType(type)
{
    // Lets the item box read this window's tooltip item through the ItemTooltipSource interface.
    itemBox.lender = this;
    Init();
}

CAuctionDetailed::~CAuctionDetailed()
{
    background.Release();
    for (CButton* b : {&closeButton, &bidButton, &buyOutButton, &interestButton, &claimItemButton,
                       &claimMoneyButton, &removeButton, &cancelButton})
        b->ReleaseSprites();
    scrollBar.ReleaseSprites();
}

// Several buttons share one spot (31, 472). ListButtons hands out only one of them per list type,
// so they never overlap on screen.
void CAuctionDetailed::CreateButtons()
{
    auto make =
        [this](CButton& b, int32_t ox, int32_t oy, const char* texture, int32_t column, int32_t columns)
    {
        b.Create(x, y, ox, oy, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                 kAuctionButtonHitTall, nullptr, texture, 1, AuctionButtonColumn(column, columns), nullptr);
    };
    closeButton.CreateClose(x, y, 232, 2, 1);
    make(bidButton, 31, 437, "auction_objectsearch_button.tga", 0, 4);
    make(buyOutButton, 141, 437, "auction_objectsearch_button.tga", 1, 4);
    make(interestButton, 31, 472, "auction_objectsearch_button.tga", 2, 4);
    make(claimItemButton, 31, 472, "auction_completion_button.tga", 0, 4);
    make(claimMoneyButton, 31, 472, "auction_completion_button.tga", 2, 4);
    make(removeButton, 31, 472, "auction_interestlist_button.tga", 2, 4);
    make(cancelButton, 141, 473, "auction_commission_button.tga", 1, 2);
}

// Centred on the screen, without the 20-pixel shift that CAuction uses on 768-pixel-tall screens.
int32_t CAuctionDetailed::Init()
{
    width = kWidth;
    height = kHeight;
    x = ScreenWidth / 2 - kWidth / 2;
    y = ScreenHeight / 2 - kHeight / 2;
    background.Load("data/interface", "auction_detailview.tga", 256.0f, 512.0f);
    CreateButtons();
    scrollBar.CreateFlat(x, y, auctiondetailed::kScrollX, auctiondetailed::kScrollY, 13,
                         auctiondetailed::kScrollHeight, 13, 13, 1, 0, 13, 13,
                         auctiondetailed::kScrollHeight - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x + auctiondetailed::kWheelX, y + auctiondetailed::kScrollY,
                           auctiondetailed::kWheelWidth, auctiondetailed::kScrollHeight, 0, 60.0f);
    BuildText();
    // The end date is formatted once at open, so the date shown keeps the server offset that
    // applied at that moment.
    FormatAuctionEndDate(record.EndTime, ThePlayerData->ServerTimeOffset, endDate, sizeof endDate);
    return 1;
}

void CAuctionDetailed::AddTitleLine(const char* line, uint8_t r, uint8_t g, uint8_t b)
{
    CStaticText::AddRun(text.runs, 0, text.lineCount, line, r, g, b);
    ++text.lineCount;
}

void CAuctionDetailed::BuildText()
{
    text.Create(0, 0, 0, 0, 200, -1, 255, 255, 255);
    text.SetLineHeight(15);
    text.Clear();
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(record.Item.Type, record.Item.TypeId);
    // Items of type 30 or 95, and items without table data, show no sockets.
    socketCount = info && record.Item.Type != 30 && record.Item.Type != 95 ? itemfields::Sockets(*info) : 0;
    // The record carries six gem bytes: no more sockets than that are shown.
    if (socketCount > kMaxSockets)
        socketCount = kMaxSockets;
    const char* name = info && info->Name ? info->Name : "";
    const int32_t craft = CPlayerData::ParseCraftDigits(18, record.Item.CraftText);
    uint8_t r = 255, g = 255, b = 255;
    AuctionGradeColour(info ? itemfields::Grade(*info) : 0, r, g, b);
    char line[kLineBytes];
    // Example: a craft value of 57 gives the title "[7]" and a second line "+35" (57 x 5 - 250). A
    // value of 30 gives "[30]" and no second line.
    if (craft != 0)
        CInfoBox::Format(line, sizeof line, "%s [%d]", name, craft > 50 ? craft - 50 : craft);
    else
        CInfoBox::Format(line, sizeof line, "%s", name);
    AddTitleLine(line, r, g, b);
    if (craft > 50)
    {
        char label[kLineBytes];
        CInfoBox::Format(label, sizeof label, "%s", GetMsg(auctiondetailed::kMsgCraftLabel));
        CInfoBox::Format(line, sizeof line, "%s %s +%d", label, GetMsg(auctiondetailed::kMsgCraftValue),
                         craft * 5 - 250);
        AddTitleLine(line, r, g, b);
    }
    // Leaves an empty line between the title and the tooltip lines.
    ++text.lineCount;
    // -2 as the last id means the first tooltip line starts a line of its own unless it also
    // carries id -2.
    lastLineId = -2;
    // The item box is shown only while it builds; each line it produces goes through AddLine into
    // this window's text.
    itemBox.shown = 1;
    itemBox.itemType = record.Item.Type;
    itemBox.itemTypeId = record.Item.TypeId;
    itemBox.BuildItemInfo(
        0, 0, 0, -1, TooltipAuctionDetail,
        [this](int32_t lx, int32_t ly, uint8_t lr, uint8_t lg, uint8_t lb, int32_t ignored, int32_t id,
               const char* l) { AddLine(lx, ly, lr, lg, lb, ignored, id, "%s", l); },
        0);
    itemBox.shown = 0;
    // Two empty lines between the tooltip lines and the description.
    text.lineCount += 2;
    if (info)
        text.SetText(info->Description);
    text.SetTopLine(0);
    text.SetVisibleLines(kVisibleLines);
    // The scroll range covers every text line, with kVisibleLines in view at a time.
    scrollBar.SetRange(float(text.lineCount), float(kVisibleLines));
    scrollBar.SetPos(0.0f);
}

// Consecutive lines with the same id are joined as runs on one text line; id -1, or an empty text,
// always starts a new line. Example: ids 5, 5, 7 give two lines. The x position is shifted left by
// lineXOffset.
void CAuctionDetailed::AddLine(int32_t lx, int32_t, uint8_t red, uint8_t green, uint8_t blue, int32_t,
                               int32_t lineId, const char* format, ...)
{
    if (!format)
        return;
    char line[CAuctionDetailed::kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (lineId != lastLineId || lineId == -1 || text.lineCount == 0)
        currentLine = text.lineCount++;
    lastLineId = lineId;
    CStaticText::AddRun(text.runs, lx - lineXOffset, currentLine, line, red, green, blue);
}

std::vector<std::pair<CButton*, int32_t>> CAuctionDetailed::ListButtons()
{
    // Unknown list types get no action buttons; only close and cancel remain.
    switch (listType)
    {
    case AuctionSearchResults:
        return {{&bidButton, auctiondetailed::kBidDetail},
                {&buyOutButton, auctiondetailed::kBuyOutDetail},
                {&interestButton, auctiondetailed::kAddInterestDetail}};
    case AuctionSelling:
    case AuctionBidding:
        return {{&interestButton, auctiondetailed::kAddInterestDetail}};
    case AuctionItemClaims:
        return {{&claimItemButton, auctiondetailed::kClaimItem}};
    case AuctionMoneyClaims:
        return {{&claimMoneyButton, auctiondetailed::kClaimMoney}};
    case AuctionInterest:
        return {{&bidButton, auctiondetailed::kBidDetail},
                {&buyOutButton, auctiondetailed::kBuyOutDetail},
                {&removeButton, auctiondetailed::kRemove}};
    default:
        return {};
    }
}

int32_t CAuctionDetailed::Process()
{
    // Close and cancel are checked before the list buttons, so in a frame where both are hit,
    // closing wins.
    if (closeButton.Update(x, y) || cancelButton.Update(x, y))
        return kClose;
    for (const auto& [button, command] : ListButtons())
        if (button->Update(x, y))
            return command;
    // The wheel area is reset every frame because DragMove may have moved the window.
    scrollBar.SetWheelArea(x + auctiondetailed::kWheelX, y + auctiondetailed::kScrollY,
                           auctiondetailed::kWheelWidth, auctiondetailed::kScrollHeight, 0, 60.0f);
    const int32_t scrolled = scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    // The window is dragged only when the scroll bar did not take the input.
    if (scrolled == 0)
        DragMove();
    return 0;
}

std::vector<CAuctionDetailed::InfoRow> CAuctionDetailed::InfoRows() const
{
    // Always four slots. A slot with message 0 is skipped when drawing, but the later rows keep
    // their place by index.
    std::vector<InfoRow> rows(4);
    switch (listType)
    {
    case AuctionSearchResults:
    case AuctionSelling:
    case AuctionBidding:
    case AuctionInterest:
        rows[0] = {auctiondetailed::kMsgEnds, true, 0};
        rows[1] = {auctiondetailed::kMsgPrice, false, record.FirstPrice};
        rows[2] = {auctiondetailed::kMsgBuyOut, false, record.SecondPrice};
        break;
    case AuctionItemClaims:
        rows[0] = {auctiondetailed::kMsgClaimEnds, true, 0};
        break;
    case AuctionMoneyClaims:
    {
        rows[0] = {auctiondetailed::kMsgClaimEnds, true, 0};
        rows[1] = {auctiondetailed::kMsgAmount, false, record.FirstPrice};
        // Money claims whose State is not 0 show only the claim date and the amount.
        if (record.State != 0)
            break;
        // The sale's fee and what is left of the first amount after it (the server's amounts, drawn
        // as they are).
        const uint32_t fee = AuctionMoneyClaimFee(record.SecondPrice);
        rows[2] = {auctiondetailed::kMsgFee, false, fee};
        // Example: a FirstPrice of 12,000 and a SecondPrice of 10,000 give a fee of 200 and a
        // remainder of 2,200.
        rows[3] = {auctiondetailed::kMsgRemainder, false, fee + record.FirstPrice - record.SecondPrice};
        break;
    }
    default:
        break;
    }
    return rows;
}

void CAuctionDetailed::RenderInfoRows() const
{
    const std::vector<InfoRow> rows = InfoRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const InfoRow& row = rows[i];
        if (row.message == 0)
            continue;
        // Row i is drawn 15 pixels per slot below the first row, so an empty slot leaves a gap.
        const int32_t rowY = y + auctiondetailed::kRowsY + auctiondetailed::kRowPitchDetail * int32_t(i);
        TheRenderer.DrawTextF(x + auctiondetailed::kLabelX, rowY, 0xFFFFFFFF, 0, "%s", GetMsg(row.message));
        if (!row.endDate)
        {
            DrawAuctionAmount(row.amount, x + auctiondetailed::kValueX, rowY);
            continue;
        }
        uint32_t colour = 0xFFFFFFFF;
        RemainingTimeText left;
        // Only the colour is used from this call. The row always shows the end date formatted at
        // Init.
        FormatRemainingTime(record.EndTime, 0, colour, left);
        TheRenderer.DrawTextF(x + auctiondetailed::kValueX, rowY, colour, 0, "%s", endDate);
    }
}

void CAuctionDetailed::RenderSockets()
{
    const UiMouseState mouse = UiMouse();
    int32_t hovered = 0;
    for (int32_t i = 0; i < socketCount; ++i)
    {
        const int32_t sx = x + auctiondetailed::kSocketX + auctiondetailed::kSocketPitch * i,
                      sy = y + auctiondetailed::kSocketY;
        // A gem id of 0 is an empty socket, drawn as a black 16-pixel square. A filled socket
        // shows the gem as a type-30 icon.
        const uint8_t gem = record.Item.Gems[i];
        if (gem)
            CInfoBox::DrawItemIcon(0xFFFFFFFF, sx, sy, 30, gem, 0, 1, 1);
        else
            DrawColorBox(0xFF000000, sx, sy, auctiondetailed::kSocketSize, auctiondetailed::kSocketSize);
        if (gem && mouse.x >= sx && mouse.x <= sx + auctiondetailed::kSocketSize && mouse.y >= sy &&
            mouse.y <= sy + auctiondetailed::kSocketSize)
            hovered = gem;
    }
    // The hovered gem's tooltip is built as a type-30 item with that gem id. The item box is
    // closed again at once, so the record's own tooltip state is not left open.
    if (hovered == 0)
        return;
    itemBox.shown = 1;
    itemBox.itemType = 30;
    itemBox.itemTypeId = uint8_t(hovered);
    itemBox.ShowItemInfo(0, 0, 0, -1, 0, 0, 0, nullptr);
    itemBox.shown = 0;
}

void CAuctionDetailed::Render()
{
    background.Draw(float(x), float(y));
    closeButton.Render(x, y);
    for (const auto& [button, command] : ListButtons())
        button->Render(x, y);
    RenderInfoRows();
    cancelButton.Render(x, y);
    scrollBar.Render(x, y);
    CInfoBox::DrawItemIcon(0xFFFFFFFF, x + auctiondetailed::kIconXDetail, y + auctiondetailed::kIconYDetail,
                           record.Item.Type, record.Item.TypeId, record.Item.Count, 0, 1);
    text.Render(x + auctiondetailed::kTextXDetail, y + auctiondetailed::kTextYDetail, 1,
                auctiondetailed::kTextOutline);
    // Sockets are drawn last, so a gem's tooltip appears above the text and the icon.
    RenderSockets();
}
