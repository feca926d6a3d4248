#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/ItemTooltipSource.h"

// The auction house's detail window: one record of any auction list (a copy) with its name in
// the grade colour, the item tooltip's lines, the description, the end date, the prices or claim
// amounts, its gem sockets and the buttons that suit the list it was chosen in. It sends nothing
// itself: Process answers a command code (11 bid, 12 buy out, 13 add to interest, 16 claim the
// item, 18 claim the money, 21 remove from interest, 23 close) and the auction window acts and
// deletes it. It lends its record's item to the tooltip its own item box builds (source kind 8),
// and the builder hands it the description lines through AddLine.
class CAuctionDetailed : public CWindow, public ItemTooltipSource
{
public:
    static constexpr int32_t kWidth = 256, kHeight = 512;
    static constexpr int32_t kVisibleLines = 17;
    static constexpr int32_t kMaxSockets = 6;
    static constexpr size_t kLineBytes = 260;
    static constexpr size_t kDateBytes = 50;
    static constexpr int32_t kClose = 23;

    // One row of the lines under the text (y 370, 385, 400, 415): a label and, after it, the end
    // date in its remaining-time colour or an amount.
    struct InfoRow
    {
        int32_t message = 0; // 0: no row
        bool endDate = false;
        uint32_t amount = 0;
    };

    CAuctionDetailed(const AUCTION_DATA& record, int32_t listType);
    ~CAuctionDetailed() override;

    // The layout and the text. Returns 1.
    int32_t Init();
    int32_t Process() override;
    void Render() override;
    // The four rows of the record's list type.
    std::vector<InfoRow> InfoRows() const;

    const ITEM_DATA* TooltipItem() const override { return &record.Item; }
    void SetTooltipOrigin(int32_t originX, int32_t) override { lineXOffset = originX; }

    // The line sink of the tooltip builder's text mode: formats into a line of kLineBytes (a longer
    // line is cut) and adds it to this window's text at (x - lineXOffset) in the colour given; a
    // line id other than the last, or -1, starts a new line. Names and descriptions are arguments,
    // never the format.
    void AddLine(int32_t x, int32_t unused1, uint8_t red, uint8_t green, uint8_t blue, int32_t unused2,
                 int32_t lineId, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 9, 10)))
#endif
        ;

    CImageQuad background;
    CButton closeButton, bidButton, buyOutButton, interestButton, claimItemButton, claimMoneyButton,
        removeButton, cancelButton;
    CScrollBar scrollBar;
    CInfoBox itemBox;
    AUCTION_DATA record;
    int32_t listType = 0;
    int32_t lastLineId = 0;
    // Subtracted from the x of every description run: where the tooltip builder put its box.
    int32_t lineXOffset = 0;
    int32_t socketCount = 0;
    CStaticText text;
    // The line the current description run goes to.
    int32_t currentLine = 0;
    char endDate[kDateBytes] = {};

private:
    void CreateButtons();
    void BuildText();
    void AddTitleLine(const char* line, uint8_t r, uint8_t g, uint8_t b);
    // The list type's buttons (besides close and cancel).
    std::vector<std::pair<CButton*, int32_t>> ListButtons();
    void RenderInfoRows() const;
    void RenderSockets();
};
