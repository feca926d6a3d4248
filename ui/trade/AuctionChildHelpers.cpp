/*
 * Helpers shared by the auction child windows: grade colours with grade 10 special-cased, drawing
 * item names and amounts through the renderer, keeping at most one error box open, and slicing a
 * button texture into equal columns.
 */
#include "ui/trade/AuctionChildHelpers.h"

#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{
namespace auctionchild
{
constexpr int32_t kTopGrade = 10;
} // namespace auctionchild
} // namespace

void AuctionGradeColour(int32_t grade, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // Grades outside 0..10 are white and grade 10 is (128, 0, 255). Only grades 0..9 take the
    // shared `CInfoBox` colours.
    if (grade < 0 || grade > auctionchild::kTopGrade)
    {
        r = g = b = 255;
        return;
    }
    if (grade == auctionchild::kTopGrade)
    {
        r = 128, g = 0, b = 255;
        return;
    }
    CInfoBox::GradeColour(grade, r, g, b);
}

void DrawAuctionItemName(const ITEM_INFO* info, int32_t x, int32_t y)
{
    if (!info)
        return;
    uint8_t r = 255, g = 255, b = 255;
    AuctionGradeColour(itemfields::Grade(*info), r, g, b);
    // An item whose name is null draws as empty text at (x, y).
    TheRenderer.DrawTextRGB(x, y, r, g, b, 0, "%s", info->Name ? info->Name : "");
}

void DrawAuctionAmount(uint32_t amount, int32_t x, int32_t y)
{
    char text[32] = {};
    CPlayerData::FormatNumberEx(amount, text, sizeof text, 0);
    // The length-based colour applies only when the feature is defined; otherwise the amount is
    // opaque white.
    const GfxColour colour =
        FeatureDefined(Feature::TextLengthColours) ? CPlayerData::GetColorByTextLength(text) : 0xFFFFFFFFu;
    TheRenderer.DrawTextF(x, y, colour, 0, "%s", text);
}

void ShowAuctionError(std::unique_ptr<CMessageBox>& box, int32_t message, int32_t& shown)
{
    // An open box is kept as it is, and `shown` and the sound stay untouched until that box is
    // gone.
    if (box)
        return;
    box = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(message));
    shown = message;
    uihelpers::PlayWave("ui_error001.wav");
}

CButton::UvTable AuctionButtonColumn(int32_t column, int32_t columns)
{
    // With 4 columns, column 1 spans u from 0.25 to 0.5.
    const float w = 1.0f / float(columns);
    return uihelpers::ColumnBands(w * float(column), w * float(column + 1));
}
