/*
 * Draws and runs the bottom bar for the current resolution index. BuildLayout loads the images for
 * the index's layout kind, centres the bar and creates the eight menu buttons; Render builds it
 * again whenever ScreenLayout no longer matches layoutIndex. Each frame, Render gets its positions
 * from Layout, which works them out from x, the screen height and the kind's table rows. It then
 * draws the background, the experience fill, the blessing gauge, the percentage digits and the
 * buttons, with a tip box for the hovered area last. Process counts the own faction's blessing
 * time down by the tick difference since its previous call.
 */
#include "ui/hud/CExp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/HudBars.h"

namespace
{

constexpr const char* kExpFolder = "data/interface";
constexpr GfxColour kExpTipFill = 0xCD1D1F24;
constexpr int32_t kExpRegionMessage = 11;
constexpr int32_t kExpRegionLabel = 21;
constexpr int32_t kRankBoxWidth = 200;
constexpr int32_t kFirstRankMessage = 5123;

// One row per layout kind: the experience and gauge hover boxes (left, top, right, bottom), the
// fill origin, the gauge origin, and the first button's x, the button pitch and the button y.
constexpr int32_t kExpLayoutRows[3][15] = {
    {16, 50, 353, 60, 445, 50, 783, 60, 19, 53, 446, 53, 505, 27, 22},
    {21, 47, 453, 59, 570, 47, 1002, 59, 23, 49, 572, 49, 646, 35, 10},
    {25, 100, 566, 120, 712, 100, 1253, 120, 28, 108, 714, 108, 808, 43, 56},
};

// The images and sizes of one layout kind: file names and load sizes, the background's drawn size,
// the button quad and hit sizes, the fill and gauge lengths, heights and bottom v, and the
// percentage text's offset.
struct ExpKindImages
{
    const char* background;
    float backgroundWidth, backgroundHeight, drawnWidth, drawnHeight;
    const char* strips;
    float stripsWidth, stripsHeight;
    const char* emblems;
    float emblemsWidth, emblemsHeight;
    const char* buttons;
    int32_t quadWidth, quadHeight, hitWidth, hitHeight;
    int32_t fillLength, fillHeight, textureWidth;
    float fillV1;
    int32_t gaugeLength, gaugeHeight;
    float gaugeV1;
    int32_t percentX, percentY;
};
// The rows are in KindA, KindB, KindC order, because a LayoutKind value indexes this table
// directly.
constexpr ExpKindImages kExpKinds[3] = {
    {"main_bottom8.tga",
     1024,
     256,
     1024,
     64,
     "main_bottom_bar8.tga",
     512,
     16,
     "main_bottom_god8.tga",
     256,
     64,
     "main_bottom_button8.tga",
     32,
     32,
     25,
     23,
     512,
     7,
     512,
     0.4f,
     336,
     7,
     0.9f,
     170,
     49},
    {"main_bottom.tga",
     1024,
     64,
     1024,
     64,
     "main_bottom_bar.tga",
     512,
     16,
     "main_bottom_god.tga",
     256,
     64,
     "main_bottom_button.tga",
     64,
     32,
     35,
     32,
     512,
     7,
     512,
     0.3f,
     428,
     7,
     0.9f,
     222,
     49},
    {"main_bottom12.tga",
     2048,
     128,
     2048,
     128,
     "main_bottom_bar12.tga",
     1024,
     32,
     "main_bottom_god12.tga",
     512,
     128,
     "main_bottom_button12.tga",
     64,
     64,
     43,
     38,
     1024,
     10,
     1024,
     0.3f,
     537,
     10,
     0.8f,
     285,
     108},
};

// The menu buttons' tooltips of the 800 x 600 layout, Korean in code page 949 in every region and
// drawn converted from it: item mall, status, inventory, skills, basic actions, quests, community,
// options.
constexpr int kTooltipCodePage = 949;
constexpr const char* kKindATooltips[CExp::kMenuButtons] = {
    "\xBE\xC6\xC0\xCC\xC5\xDB \xBB\xF3\xC1\xA1", "\xBB\xF3\xC5\xC2",
    "\xC0\xCE\xBA\xA5\xC5\xE4\xB8\xAE",          "\xBD\xBA\xC5\xB3",
    "\xB1\xE2\xBA\xBB \xC7\xE0\xB5\xBF",         "\xC4\xF9\xBD\xBA\xC6\xAE",
    "\xC4\xBF\xB9\xC2\xB4\xCF\xC6\xBC",          "\xBF\xC9\xBC\xC7",
};

// box holds left, top, right, bottom; all edges count as inside.
bool ExpInBox(const int32_t (&box)[4], int32_t mx, int32_t my)
{
    return box[0] <= mx && mx <= box[2] && box[1] <= my && my <= box[3];
}

// Factions above 1 fall back to 0, so the per-faction arrays are only indexed at 0 or 1.
uint8_t ExpOwnFaction()
{
    return ThePlayerData->Faction <= 1 ? ThePlayerData->Faction : 0;
}

} // namespace

// Example: index 3 gives KindB, index 5 gives KindC, and 8 or any negative index gives KindNone.
CExp::LayoutKind CExp::KindOf(int32_t index)
{
    switch (index)
    {
    case 0:
        return KindA;
    case 1:
    case 3:
    case 6:
        return KindB;
    case 2:
    case 4:
    case 5:
    case 7:
        return KindC;
    default:
        return KindNone;
    }
}

// The buttons must exist before the gift blink is set on the first of them.
CExp::CExp()
{
    visible = 1;
    BuildLayout();
    if (ThePlayerData->GiftFlag)
        menuButtons[0].SetBlink(0.3f, 0, 1);
    previousProcessTime = platform::GetTickCount();
}

CExp::~CExp()
{
    ReleaseLayout();
    digits.Release();
}

// The position is set to the origin and nothing is read; BuildLayout then centres x for kinds B
// and C.
void CExp::LoadConfig()
{
    x = 0;
    y = 0;
}

void CExp::ReleaseLayout()
{
    background.Release();
    emblems.Release();
    strips.Release();
    for (CButton& button : menuButtons)
        button.ReleaseSprites();
}

// Even box entries are x offsets from x, odd ones y offsets from the bar origin. Example: KindA
// with x 0 on a 600-high screen gives originY 536 and expBox {16, 586, 353, 596}. KindNone returns
// an all-zero Geometry. The fill reads v 0 to fillV1 of the strips image, and the gauge reads v
// 0.5 to gaugeV1.
CExp::Geometry CExp::Layout() const
{
    Geometry g;
    const LayoutKind kind = KindOf(layoutIndex);
    if (kind == KindNone)
        return g;
    const int32_t(&row)[15] = kExpLayoutRows[kind];
    const ExpKindImages& k = kExpKinds[kind];
    g.originX = x;
    g.originY = ScreenHeight - (kind == KindC ? 128 : 64);
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t base = (i % 2 == 0) ? x : g.originY;
        g.expBox[i] = base + row[i];
        g.gaugeBox[i] = base + row[4 + i];
    }
    g.fillX = x + row[8];
    g.fillY = g.originY + row[9];
    g.gaugeX = x + row[10];
    g.gaugeY = g.originY + row[11];
    g.percentX = x + k.percentX;
    g.percentY = g.originY + k.percentY;
    g.fillLength = k.fillLength;
    g.fillHeight = k.fillHeight;
    g.textureWidth = k.textureWidth;
    g.gaugeLength = k.gaugeLength;
    g.gaugeHeight = k.gaugeHeight;
    g.fillV0 = 0.0f;
    g.fillV1 = k.fillV1;
    g.gaugeV0 = 0.5f;
    g.gaugeV1 = k.gaugeV1;
    return g;
}

// Releases first so that a rebuild does not stack a second load. layoutIndex is stored even for
// KindNone, so that Render does not rebuild every frame, and the digits load for every kind.
void CExp::BuildLayout()
{
    ReleaseLayout();
    digits.Release();
    digits.Load(kExpFolder, "count.tga", 512, 32);
    layoutIndex = ScreenLayout;
    const LayoutKind kind = KindOf(ScreenLayout);
    if (kind == KindNone)
        return;
    // Centres the bar: on a 1280-wide screen, KindB gives x = (1280 - 1024) / 2 = 128.
    if (kind == KindB)
        x = int32_t((ScreenWidth - 1024) / 2);
    else if (kind == KindC)
        x = int32_t((ScreenWidth - 1280) / 2);
    const ExpKindImages& k = kExpKinds[kind];
    background.Load(kExpFolder, k.background, k.backgroundWidth, k.backgroundHeight);
    background.SetSize(k.drawnWidth, k.drawnHeight);
    strips.Load(kExpFolder, k.strips, k.stripsWidth, k.stripsHeight);
    emblems.Load(kExpFolder, k.emblems, k.emblemsWidth, k.emblemsHeight);
    const int32_t(&row)[15] = kExpLayoutRows[kind];
    const int32_t parentY = ScreenHeight - (kind == KindC ? 130 : 64);
    // The v band of each of the five button states: quarter-height rows, with states 2 and 3
    // sharing the third row and state 4 reusing the first.
    static constexpr float kStateV[5][2] = {
        {0.0f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.5f, 0.75f}, {0.0f, 0.25f}};
    for (int32_t i = 0; i < kMenuButtons; ++i)
    {
        CButton::UvTable uv{};
        for (size_t s = 0; s < 5; ++s)
        {
            // Button i takes the i-th eighth of the image's width; for example, button 2 gets u
            // 0.25 to 0.375.
            uv[s * 4 + 0] = float(i) / 8.0f;
            uv[s * 4 + 1] = float(i + 1) / 8.0f;
            uv[s * 4 + 2] = kStateV[s][0];
            uv[s * 4 + 3] = kStateV[s][1];
        }
        // Offset x is the first button's x plus i pitches: KindB button 3 sits at 646 + 3 * 35 =
        // 751 from x, and 10 below parentY.
        menuButtons[size_t(i)].Create(x, parentY, row[12] + i * row[13], row[14], k.quadWidth, k.quadHeight,
                                      k.hitWidth, k.hitHeight, nullptr, k.buttons, 1, uv, nullptr);
        if (kind == KindA)
            menuButtons[size_t(i)].SetTooltip(kKindATooltips[i], kTooltipCodePage);
    }
    for (CButton& button : menuButtons)
    {
        button.SetAlpha(1.0f);
        button.SetClickSound(0);
    }
}

// Every button is updated on each call, even without a layout. Only a fresh press counts, tested
// against each button's hit box at parent + offset with inclusive edges, and the lowest index
// wins.
int32_t CExp::GetClickedMenuButton()
{
    for (CButton& button : menuButtons)
        button.UpdateAtStoredPos();
    if (KindOf(layoutIndex) == KindNone)
        return -1;
    const UiMouseState mouse = UiMouse();
    if (!mouse.FreshPress())
        return -1;
    for (int32_t i = 0; i < kMenuButtons; ++i)
    {
        const CButton& b = menuButtons[size_t(i)];
        const int64_t left = int64_t(b.parentX) + b.offsetX, top = int64_t(b.parentY) + b.offsetY;
        if (left <= mouse.x && mouse.x <= left + b.hitWidth && top <= mouse.y && mouse.y <= top + b.hitHeight)
            return i;
    }
    return -1;
}

// The unsigned subtraction still gives the right difference when the tick counter wraps. The time
// left is floored at 0 instead of wrapping: with 1000 left and 1500 elapsed it becomes 0. The
// blink stops once the gift flag clears. Process always returns 0.
int32_t CExp::Process()
{
    const uint32_t now = platform::GetTickCount();
    uint32_t& left = ThePlayerData->BlessTime[ExpOwnFaction()];
    const uint32_t elapsed = now - previousProcessTime;
    if (left != 0)
        left = elapsed >= left ? 0 : left - elapsed;
    previousProcessTime = now;
    if (!ThePlayerData->GiftFlag)
        menuButtons[0].StopBlink();
    return 0;
}

void CExp::Render()
{
    if (ScreenLayout != layoutIndex)
        BuildLayout();
    // The flash fades by 2 per unit of FrameElapsed and stops at 0; DrawGauge starts it again.
    flashLevel -= 2.0f * FrameElapsed;
    if (flashLevel < 0.0f)
        flashLevel = 0.0f;
    const uint32_t exp = ThePlayerData->Exp;
    const uint32_t start = ThePlayerData->ExpLevelStart;
    const uint32_t end = ThePlayerData->ExpLevelEnd;
    char percent[32];
    hudbars::FormatExpPercent(percent, sizeof(percent), exp, start, end);
    if (KindOf(layoutIndex) == KindNone)
        return;
    const Geometry g = Layout();
    const UiMouseState mouse = UiMouse();
    enum
    {
        HoverNone,
        HoverExp,
        HoverGauge
    } hover = HoverNone;
    if (ExpInBox(g.expBox, mouse.x, mouse.y))
        hover = HoverExp;
    // Tested second, so the gauge box wins where the two boxes overlap.
    if (ExpInBox(g.gaugeBox, mouse.x, mouse.y))
        hover = HoverGauge;

    background.Draw(float(g.originX), float(g.originY));
    const double ratio = hudbars::ExpRatio(exp, start, end);
    const int32_t fill = hudbars::BarWidth(ratio, 1.0, double(g.fillLength));
    strips.DrawPart(0xFFFFFFFF, float(g.fillX), float(g.fillY), float(fill), float(g.fillHeight), 0.0f, 1.0f,
                    g.fillV0, g.fillV1);
    DrawGauge(g);
    hudbars::DrawDigitText(digits, g.percentX, g.percentY, percent, false);
    for (CButton& button : menuButtons)
        button.Render(button.parentX, button.parentY);
    // The tip boxes are drawn after the buttons so that they lie on top.
    if (hover == HoverGauge)
        DrawKillRankBox(mouse.x, mouse.y);
    else if (hover == HoverExp)
        DrawExpBox(mouse.x, mouse.y);
}

// While a blessing runs, the gauge width follows the time left out of kBlessingMs, and the flash
// restarts at 2 each time it has faded to 0, so it pulses. Otherwise the points, capped at the top
// rank's kills, fill it against that cap, with no flash.
void CExp::DrawGauge(const Geometry& g)
{
    const uint8_t faction = ExpOwnFaction();
    const int32_t length = g.gaugeLength;
    int32_t shown = 0;
    if (ThePlayerData->BlessTime[faction] != 0)
    {
        shown =
            hudbars::BarWidth(double(ThePlayerData->BlessTime[faction]), double(kBlessingMs), double(length));
        if (flashLevel == 0.0f)
            flashLevel = 2.0f;
    }
    else
    {
        const int32_t top = ThePlayerData->KillStatus.GetTopRankKills(faction);
        const double points = double(ThePlayerData->BlessGauge[faction]);
        shown = hudbars::BarWidth(std::min(points, double(top)), double(top), double(length));
        flashLevel = 0.0f;
    }
    const float tw = float(g.textureWidth);
    // The gauge grows from the right end: its x and u start at length - shown. Example: KindA's
    // length 336 with 100 shown on a 512-wide texture gives an x offset of 236 and u from 0.461 to
    // 0.656.
    const float gx = float(g.gaugeX + length - shown), gy = float(g.gaugeY);
    const float u0 = float(length - shown) / tw, u1 = float(length) / tw;
    strips.DrawPart(0xFFFFFFFF, gx, gy, float(shown), float(g.gaugeHeight), u0, u1, g.gaugeV0, g.gaugeV1);
    if (!(flashLevel > 0.0f))
        return;
    // Between 1 and 2 the alpha is the distance from 2, so it rises while the level falls from 2
    // to 1, then falls with the level: 1.5 gives 0.5.
    const float a = flashLevel <= 1.0f ? flashLevel : std::fabs(flashLevel - 2.0f);
    const GfxColour colour = (uint32_t(a * 255.0f) << 24) | 0x00FFFFFFu;
    GfxDevice* device = TheRenderer.Device();
    // Stage 0 is switched to select its second argument for the overlay pass and set back to
    // modulate afterwards.
    if (device)
        device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG2);
    strips.DrawPart(colour, gx, gy, float(shown), float(g.gaugeHeight), u0, u1, g.gaugeV0, g.gaugeV1);
    if (device)
        device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
}

void CExp::DrawExpBox(int32_t mx, int32_t my)
{
    const CPlayerData& pd = *ThePlayerData;
    // With RelativeExp, both numbers are taken within the current level; otherwise they are the
    // raw totals.
    const bool relative = FeatureDefined(Feature::RelativeExp);
    const uint32_t first = relative ? pd.Exp - pd.ExpLevelStart : pd.Exp;
    const uint32_t second = relative ? pd.ExpLevelEnd - pd.ExpLevelStart : pd.ExpLevelEnd;
    char a[64], b[64], text[256];
    CPlayerData::FormatMoney(first, a, sizeof(a), relative ? 1 : 0);
    CPlayerData::FormatMoney(second, b, sizeof(b), relative ? 1 : 0);
    if (ServiceRegion == kExpRegionMessage)
        std::snprintf(text, sizeof(text), "%s %s / %s", GetMsg(kExpRegionLabel), a, b);
    else
        std::snprintf(text, sizeof(text), "Exp %s / %s", a, b);
    // The width allows 6 pixels a character plus 3: "Exp 10 / 20" is 11 characters, so 69.
    DrawTipBox(mx, my - 18, int32_t(6 * std::strlen(text) + 3), 13, kExpTipFill, 0);
    TheRenderer.DrawTextF(mx + 5, my - 11, 0xFFFFFFFF, 0, "%s", text);
}

void CExp::DrawKillRankBox(int32_t mx, int32_t my)
{
    const uint8_t faction = ExpOwnFaction();
    int32_t bx = mx;
    // Keeps a 200-wide box within the screen by moving it left.
    if (bx + kRankBoxWidth > ScreenWidth)
        bx = ScreenWidth - kRankBoxWidth;
    const int32_t* row = ThePlayerData->KillStatus.FindRank(faction, ThePlayerData->BlessGauge[faction]);
    if (!row)
        return;
    int32_t count = 0;
    // Counts the nonzero entries in columns 3 to 30, one 15-pixel line each, plus 15 for the
    // margin.
    for (int32_t c = 3; c < 31; ++c)
        if (row[c] != 0)
            ++count;
    const int32_t height = 15 + 15 * count;
    DrawTipBox(bx - 10, my - height, FeatureDefined(Feature::WideRankBox) ? 400 : kRankBoxWidth, height,
               kExpTipFill, 0);
    int32_t ly = my - height + 15;
    for (int32_t c = 3; c < 31; ++c)
    {
        if (row[c] == 0)
            continue;
        // Column 3 takes a line of height but draws no text; each later column shows message 5123
        // + c.
        if (c >= 4)
            TheRenderer.DrawTextF(bx, ly, 0xFFFFFFFF, 0, "%s", GetMsg(kFirstRankMessage + c));
        ly += 15;
    }
}
