/*
 * Draws the pieces each auction row shares through the global renderer: grade-coloured names
 * shortened to a pixel width, right-aligned prices, remaining time, the GM-only auction id and the
 * selection box. It also hit-tests icons and rows. Widths are measured with the renderer's own
 * text width, so shortening and alignment follow the drawn font.
 */
#include "ui/trade/AuctionRowDrawing.h"

#include "ui/trade/AuctionChildHelpers.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "gamedata/PackedTime.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/DrawTipBox.h"
#include "world/CWorldMgr.h"

namespace
{
namespace auctionrows
{
constexpr GfxColour kSelectionFill = 0x601D1F24;
constexpr int32_t kSelectionHeight = 46;
constexpr int32_t kIconSize = 32;

int32_t TextWidth(std::string_view text)
{
    return TheRenderer.GetTextWidth(text.data(), int32_t(text.size()), 0);
}
} // namespace auctionrows
} // namespace

void ShortenAuctionName(const char* name, int32_t maxWidth, char* out, size_t size)
{
    // Without an output buffer there is nowhere to write, so nothing happens.
    if (!out || size == 0)
        return;
    const std::string_view whole(name ? name : "");
    std::string result(whole);
    // A name that fits is copied whole, and a null name is treated as empty.
    if (auctionrows::TextWidth(whole) > maxWidth)
    {
        const int32_t page = platform::text::ResolveCodePage(GetRegionCodePage());
        size_t cut = 0;
        while (cut < whole.size())
        {
            // A lead byte takes its trail byte along so double-byte characters are never split. A
            // lead byte in the last position counts as one byte.
            const size_t step =
                platform::text::IsDbcsLeadByte(page, uint8_t(whole[cut])) && cut + 1 < whole.size() ? 2 : 1;
            // Grows the prefix one character at a time and stops at the first that overflows. If
            // each letter of "ABCDE" is 8 px and `maxWidth` is 30, the cut stays at 3 ("ABC", 24
            // px), since "ABCD" is 32 px. The "..." is added afterwards and is not counted against
            // `maxWidth`.
            if (auctionrows::TextWidth(whole.substr(0, cut + step)) > maxWidth)
                break;
            cut += step;
        }
        result = std::string(whole.substr(0, cut)) + "...";
    }
    platform::text::CopyToField(out, size, result, GetRegionCodePage());
}

void DrawAuctionText(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, const char* text)
{
    TheRenderer.DrawTextRGB(x, y, r, g, b, 0, "%s", text ? text : "");
}

void DrawAuctionMessage(int32_t x, int32_t y, int32_t message)
{
    DrawAuctionText(x, y, 255, 255, 255, GetMsg(message));
}

void DrawAuctionName(const ITEM_INFO& info, int32_t x, int32_t y, int32_t maxWidth)
{
    uint8_t r = 0, g = 0, b = 0;
    AuctionGradeColour(itemfields::Grade(info), r, g, b);
    char name[128] = {};
    // A `maxWidth` of 0 or less copies the whole name, cut only by the 128-byte buffer.
    if (maxWidth > 0)
        ShortenAuctionName(info.Name, maxWidth, name, sizeof name);
    else
        std::snprintf(name, sizeof name, "%s", info.Name ? info.Name : "");
    DrawAuctionText(x, y, r, g, b, name);
}

void DrawAuctionPrice(uint32_t amount, int32_t rightX, int32_t y, bool firstPrice)
{
    char text[32] = {};
    CPlayerData::FormatNumberEx(amount, text, sizeof text, 0);
    // Right-aligns the text: with `rightX` 300 and text 48 px wide, it draws from x 252.
    const int32_t left = rightX - auctionrows::TextWidth(text);
    // A first price starts white and a second price is red. Only a first price can take the length
    // colour.
    uint8_t r = 255, g = firstPrice ? 255 : 0, b = firstPrice ? 255 : 0;
    if (firstPrice && FeatureDefined(Feature::TextLengthColours))
        CPlayerData::GetRGBByTextLength(text, r, g, b);
    DrawAuctionText(left, y, r, g, b, text);
}

void DrawAuctionTime(uint32_t end, int32_t x, int32_t y)
{
    uint32_t colour = 0;
    RemainingTimeText text;
    const char* left = FormatRemainingTime(end, 0, colour, text);
    // When `FormatRemainingTime` gives no text, a red "0" is drawn instead.
    if (!left)
        return DrawAuctionText(x, y, 255, 0, 0, "0");
    TheRenderer.DrawTextF(x, y, colour, 0, "%s", left);
}

void DrawAuctionId(const char* label, uint32_t auctionId, int32_t x, int32_t y)
{
    const CPlayerData* pd = ThePlayerData;
    // Draws only for a GM while the world manager exists and its GM display toggle is on.
    if (!pd->IsGM || !TheWorldMgr || !TheWorldMgr->GmDisplayToggle)
        return;
    TheRenderer.DrawTextRGB(x, y, 255, 255, 255, 0, "%s : %ld", label, long(auctionId));
}

void DrawAuctionSelection(int32_t x, int32_t y, int32_t width)
{
    DrawTipBox(x, y, width, auctionrows::kSelectionHeight, auctionrows::kSelectionFill);
}

bool AuctionIconHovered(int32_t x, int32_t y)
{
    return TheCursor.IsInRect(x, x + auctionrows::kIconSize, y, y + auctionrows::kIconSize) != 0;
}

int32_t AuctionRowAt(const AuctionRowArea& area, int32_t px, int32_t py)
{
    // Points left of `left` or right of `right` hit no row; both bounds are inclusive.
    if (px < area.left || px > area.right)
        return -1;
    for (int32_t r = 0; r < area.rows; ++r)
    {
        // Row r spans `top + 51·r` to `top + 51·r + height`. With top 100 and height 46, row 0
        // covers 100..146 and row 1 covers 151..197, so py 150 hits nothing. The first match wins,
        // so overlapping rows resolve to the lower index.
        const int32_t top = area.top + kAuctionRowPitch * r;
        if (top <= py && py <= top + area.height)
            return r;
    }
    return -1;
}
