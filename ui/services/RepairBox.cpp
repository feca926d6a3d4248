/*
 * Draws the repair cost tip: a 90-pixel-wide box with a caption and a cost line. For repair all it
 * is pinned below the repair window with caption 5225; otherwise it follows the pointer with
 * caption 5227.
 */
#include "ui/services/RepairBox.h"

#include "gamedata/CPlayerData.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/UiShell.h"

namespace
{

constexpr GfxColour kRepairBoxFill = 0xCD1D1F24;
constexpr int32_t kRepairBoxWidth = 90;
constexpr uint8_t kRepairAllShown = 255;

void DrawWhite(int32_t x, int32_t y, const char* format, const char* a, const char* b)
{
    CInfoBox::DrawLine(x, y, 255, 255, 255, 0, 0, format, a, b);
}

} // namespace

void DrawRepairBox(const RepairBox& box)
{
    char cost[64];
    CPlayerData::FormatNumberEx(box.cost, cost, sizeof(cost), 0);
    char label[CInfoBox::kLineBytes];
    CInfoBox::Format(label, sizeof(label), "%s", GetMsg(5226));
    if (box.fixed == kRepairAllShown)
    {
        const int32_t x = box.windowX, y = box.windowY;
        DrawTipBox(x + 32, y + 237, kRepairBoxWidth, 46, kRepairBoxFill, 0);
        DrawWhite(x + 42, y + 247, "%s%s", GetMsg(5225), "");
        DrawWhite(x + 42, y + 262, "%s %s", label, cost);
        return;
    }
    // The box normally sits left of the pointer; with mouseX 50 that gives -40, so it moves to 66,
    // right of the pointer, and is then kept inside the right edge.
    int32_t x = TheCursor.mouseX - kRepairBoxWidth;
    if (x < 0)
        x = TheCursor.mouseX + 16;
    if (x > ScreenWidth - kRepairBoxWidth)
        x = ScreenWidth - kRepairBoxWidth;
    // The box is placed 57 pixels above the pointer and clamped so its 50-pixel height stays on
    // screen.
    int32_t y = TheCursor.mouseY - 57;
    if (y < 0)
        y = 0;
    if (y > ScreenHeight - 50)
        y = ScreenHeight - 50;
    DrawTipBox(x, y, kRepairBoxWidth, 50, kRepairBoxFill, 0);
    DrawWhite(x + 10, y + 10, "%s%s", GetMsg(5227), "");
    DrawWhite(x + 10, y + 25, "%s %s", label, cost);
}
