/*
 * Implements a screen button that stores its place as an offset from a parent, turns mouse input
 * into a fire result according to its behaviour number, and draws one of five visual states. Every
 * Create variant goes through BeginCreate, which releases earlier sprites and stores the geometry.
 * It then fills either a UV table over the single texture in images[0] (uvMode 1) or three
 * separate images in images[1..3] (uvMode 0), and finishes with UpdateAtStoredPos. Update runs
 * each frame before Render: it advances the fade-in, sets hover and pressState, and returns 1 when
 * the button fires. Draw reads those fields and also advances the blink timer.
 */
#include "ui/framework/CButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/gfx/GfxStageModulate.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "render/RenderText.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

using namespace uihelpers;

namespace
{

// Interval in tick-count milliseconds between repeated fires while a behaviour 5 button is held.
constexpr uint32_t kRepeatMs = 100;
constexpr GfxColour kTooltipFill = 0xCD1D1F24;
// Primary button states.
constexpr int32_t kHeld = 3;

// The cache releases the sprite when a cache exists, and the handle is cleared in every case, so a
// second release sees an empty handle.
void ReleaseHandle(ResSpriteHandle& handle)
{
    if (CResSpriteCache* cache = ResSpriteCache())
        cache->Release(handle);
    handle = {};
}

// A null name or a missing cache yields an empty handle instead of a lookup.
ResSpriteHandle AcquireImage(const char* name, float width, float height)
{
    CResSpriteCache* cache = ResSpriteCache();
    return cache && name ? cache->Acquire(name, width, height) : ResSpriteHandle{};
}

bool FreshPress()
{
    return UiMouse().FreshPress();
}

} // namespace

CButton::~CButton()
{
    ReleaseSprites();
}

// All old images are released first, so creating a button again does not keep its previous
// sprites. A null text leaves the previous caption in place.
void CButton::BeginCreate(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t sw, int32_t sh, int32_t hw,
                          int32_t hh, const char* text, int32_t type)
{
    for (ResSpriteHandle& h : images)
        ReleaseHandle(h);
    parentX = px;
    parentY = py;
    offsetX = ox;
    offsetY = oy;
    spriteWidth = sw;
    spriteHeight = sh;
    hitWidth = hw;
    hitHeight = hh;
    behaviour = type;
    if (text)
        SetCaption(text);
}

// Fills state s with quarter-width column columns[s] and rows v0 to v1. For example, column 2
// gives u from 0.5 to 0.75. A negative column leaves that state all zero, which DrawImage then
// skips.
CButton::UvTable CButton::QuarterColumns(const std::array<int, 5>& columns, float v0, float v1)
{
    UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        if (columns[s] < 0)
            continue;
        uv[s * 4 + 0] = 0.25f * float(columns[s]);
        uv[s * 4 + 1] = 0.25f * float(columns[s] + 1);
        uv[s * 4 + 2] = v0;
        uv[s * 4 + 3] = v1;
    }
    return uv;
}

// The table holds five groups of left, right, top and bottom, one group per state index.
void CButton::SetUv(const UvTable& uv)
{
    for (size_t s = 0; s < 5; ++s)
    {
        uvLeft[s] = uv[s * 4 + 0];
        uvRight[s] = uv[s * 4 + 1];
        uvTop[s] = uv[s * 4 + 2];
        uvBottom[s] = uv[s * 4 + 3];
    }
}

void CButton::Create(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t sw, int32_t sh, int32_t hw,
                     int32_t hh, const char* text, const char* texture, int32_t type, const UvTable& uv,
                     const char* tip)
{
    BeginCreate(px, py, ox, oy, sw, sh, hw, hh, text, type);
    // uvMode 1 takes every state from images[0] through the UV arrays and allows the hover look.
    uvMode = 1;
    hoverImage = 1;
    SetUv(uv);
    images[0] = AcquireImage(texture, 0.0f, 0.0f);
    SetTooltip(tip);
    UpdateAtStoredPos();
}

void CButton::CreateUV(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t sw, int32_t sh,
                       const char* text, const char* texture, int32_t type, const UvTable& uv)
{
    BeginCreate(px, py, ox, oy, sw, sh, sw, sh, text, type);
    uvMode = 1;
    hoverImage = 1;
    SetUv(uv);
    images[0] = AcquireImage(texture, 0.0f, 0.0f);
    UpdateAtStoredPos();
}

void CButton::CreateFromPixelRects(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t sw, int32_t sh,
                                   int32_t hw, int32_t hh, const char* text, const char* texture, int32_t tw,
                                   int32_t th, int32_t type, const PixelRects& rects)
{
    UvTable uv{};
    // A texture size of zero or less divides by 1 instead. Each rect is left, top, right, bottom
    // in pixels, so a rect {32,0,64,16} in a 128x64 texture gives u 0.25 to 0.5 and v 0 to 0.25.
    const float fw = tw > 0 ? float(tw) : 1.0f;
    const float fh = th > 0 ? float(th) : 1.0f;
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = float(rects[s][0]) / fw;
        uv[s * 4 + 1] = float(rects[s][2]) / fw;
        uv[s * 4 + 2] = float(rects[s][1]) / fh;
        uv[s * 4 + 3] = float(rects[s][3]) / fh;
    }
    Create(px, py, ox, oy, sw, sh, hw, hh, text, texture, type, uv, nullptr);
}

void CButton::CreateFromStrip(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t sw, int32_t sh,
                              int32_t hw, int32_t hh, const char* text, const char* texture, int32_t tw,
                              int32_t th, int32_t type, float column)
{
    UvTable uv{};
    const float fw = tw > 0 ? float(tw) : 1.0f;
    const float fh = th > 0 ? float(th) : 1.0f;
    // States 0 to 3 stack down one column of width sw, and state n spans rows n*sh to (n+1)*sh.
    // With sw 20, sh 10, column 1 and an 80x40 texture, u is 0.25 to 0.5 and state 2 takes v 0.5
    // to 0.75. State 4 takes the whole texture.
    for (size_t n = 0; n < 4; ++n)
    {
        uv[n * 4 + 0] = float(sw) * column / fw;
        uv[n * 4 + 1] = float(sw) * (column + 1.0f) / fw;
        uv[n * 4 + 2] = float(n) * float(sh) / fh;
        uv[n * 4 + 3] = float(n + 1) * float(sh) / fh;
    }
    uv[16] = 0.0f;
    uv[17] = 1.0f;
    uv[18] = 0.0f;
    uv[19] = 1.0f;
    Create(px, py, ox, oy, sw, sh, hw, hh, text, texture, type, uv, nullptr);
}

void CButton::CreateFromFiles(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t w, int32_t h,
                              const char* text, const char* normal, const char* pressed,
                              const char* hoverName, int32_t type)
{
    // In file mode the sprite and the hit box share the size w by h, and images[0] stays empty.
    // The hover look is possible only when a hover file was named.
    BeginCreate(px, py, ox, oy, w, h, w, h, text, type);
    uvMode = 0;
    images[1] = AcquireImage(normal, float(w), float(h));
    images[2] = AcquireImage(pressed, float(w), float(h));
    images[3] = AcquireImage(hoverName, float(w), float(h));
    hoverImage = hoverName ? 1 : 0;
    UpdateAtStoredPos();
}

void CButton::CreateClose(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t type, int32_t size,
                          int32_t hit)
{
    // The close button always uses this texture, with quarter columns 0, 1, 2, 2 and 0 for the
    // five states.
    Create(px, py, ox, oy, size, size, hit, hit, nullptr, "talk1_close_button.tga", type,
           QuarterColumns({0, 1, 2, 2, 0}), nullptr);
}

void CButton::Place(int32_t px, int32_t py)
{
    parentX = px;
    parentY = py;
    // Wraps instead of overflowing for a parent at the end of the range (an edited CONFIG.INI).
    screenX = int32_t(int64_t(px) + offsetX);
    screenY = int32_t(int64_t(py) + offsetY);
}

// Both edges are inclusive, so a 10-wide button at x 100 accepts mouse x 100 through 110. The
// 64-bit sums keep screenX plus the hit size from overflowing.
bool CButton::Hovered() const
{
    const UiMouseState mouse = UiMouse();
    const int32_t mx = mouse.x;
    const int32_t my = mouse.y;
    return screenX <= mx && int64_t(mx) <= int64_t(screenX) + hitWidth && screenY <= my &&
           int64_t(my) <= int64_t(screenY) + hitHeight;
}

// Every firing path in Update returns through here, so the click sound plays once per fire when
// clickSound is set.
int32_t CButton::Fire()
{
    if (clickSound)
        PlayInterfaceSound(kClickSound);
    return 1;
}

int32_t CButton::Update(int32_t px, int32_t py)
{
    Place(px, py);
    // Alpha grows by 8 times FrameElapsed per update and is capped at 1. At 0.05 elapsed per
    // update, a button starting from 0 reaches 1 on the third update.
    alpha = std::min(alpha + 8.0f * FrameElapsed, 1.0f);
    // A disabled button drops any press and leaves hover unchanged, but its fade-in still
    // advances.
    if (!enabled)
    {
        pressState = 0;
        return 0;
    }
    hover = Hovered() ? 1 : 0;
    if (alpha < 1.0f)
        return 0; // a button still fading in cannot be used

    // This is the raw left-button state, compared below with kPressed, kHeld and kReleased; fresh
    // is true only on the frame the press begins.
    const int32_t s = UiMouse().left;
    const bool fresh = FreshPress();
    switch (behaviour)
    {
    // Behaviour 2 fires on the fresh press itself while hovered, without waiting for the release.
    case 2:
        return hover && fresh ? Fire() : 0;
    // Behaviour 3 toggles. A fresh press over the button fires and sets pressState to 1, and the
    // next fresh press clears it without firing.
    case 3:
        if (!hover || !fresh)
            return 0;
        if (pressState == 0)
        {
            pressState = 1;
            return Fire();
        }
        pressState = 0;
        return 0;
    // Behaviour 5 fires at once on the fresh press, because nextRepeatTime is set to now, and then
    // every kRepeatMs while the button stays pressed and hovered. Leaving the button or releasing
    // it stops the repeat.
    case 5:
    {
        if (!hover)
        {
            pressState = 0;
            nextRepeatTime = 0;
            return 0;
        }
        const uint32_t now = platform::GetTickCount();
        if (fresh && pressState == 0)
        {
            pressState = 1;
            nextRepeatTime = now;
        }
        else if (s == kReleased && pressState == 1)
        {
            pressState = 0;
            nextRepeatTime = 0;
            return 0;
        }
        // Tick counts wrap: compare the difference, not the readings.
        if (pressState == 1 && int32_t(now - nextRepeatTime) >= 0)
        {
            nextRepeatTime = now + kRepeatMs;
            return Fire();
        }
        return 0;
    }
    // Behaviours 0, 1 and 4 fire on release. A fresh press over the button arms it (pressState 1),
    // and a release while still hovered and armed fires and disarms.
    case 0:
    case 1:
    case 4:
        if (!hover)
        {
            pressState = (pressState == 1 && (s == kPressed || s == kHeld)) ? 2 : 0;
            return 0;
        }
        if (fresh && pressState == 0)
            pressState = 1;
        else if (s == kHeld && pressState == 2)
            pressState = 1;
        else if (s == kReleased && pressState == 1)
        {
            pressState = 0;
            return Fire();
        }
        return 0;
    default:
        return 0;
    }
}

void CButton::Render(int32_t px, int32_t py)
{
    Place(px, py);
    Draw();
}

// A disabled button multiplies its alpha by disabledAlpha, and the result rounds to the nearest
// byte. For example, 0.5 gives floor(127.5 + 0.5) = 128.
uint8_t CButton::AlphaByte() const
{
    float a = enabled ? alpha : alpha * disabledAlpha;
    float byte = std::floor(a * 255.0f + 0.5f);
    return uint8_t(std::clamp(byte, 0.0f, 255.0f));
}

// Looks are tried in a fixed priority: disabled (behaviours 1 and 4 only), blink, pressed,
// selected (behaviour 1 only), then hover. A disabled behaviour 4 button draws its selected UVs
// but takes the disabled caption colour. The state indexes the five UV arrays, and the clamp keeps
// a caller-chosen blinkState inside them.
int32_t CButton::CurrentState(Look* look) const
{
    Look chosen = LookNormal;
    int32_t state = StateNormal;
    if ((behaviour == 1 || behaviour == 4) && !enabled)
    {
        chosen = LookDisabled;
        state = behaviour == 4 ? StateSelected : StateDisabled;
    }
    else if (blink)
    {
        chosen = LookBlinking;
        state = blinkState;
    }
    else if (pressState == 1)
    {
        chosen = LookPressed;
        state = StatePressed;
    }
    else if (behaviour == 1 && selected)
    {
        chosen = LookSelected;
        state = StateSelected;
    }
    else if (hover && hoverImage)
    {
        chosen = LookHovered;
        state = StateHover;
    }
    if (look)
        *look = chosen;
    return std::clamp(state, 0, 4);
}

GfxColour CButton::CaptionColour(Look look) const
{
    const uint32_t a = AlphaByte();
    // Only behaviours 1 and 4 tint the caption by look; every other behaviour draws it white at
    // the current alpha.
    if (behaviour != 1 && behaviour != 4)
        return GfxArgb(a, 255, 255, 255);
    switch (look)
    {
    case LookDisabled:
        return GfxArgb(a, 147, 145, 140);
    case LookPressed:
        return GfxArgb(a, 166, 165, 158);
    case LookSelected:
        return GfxArgb(a, 254, 254, 254);
    case LookHovered:
        return GfxArgb(a, 253, 238, 167);
    case LookNormal:
    case LookBlinking:
    default:
        return GfxArgb(a, 215, 215, 205);
    }
}

void CButton::DrawImage(const ResSpriteHandle& handle, GfxColour colour, float x, float y, float w, float h,
                        float u0, float u1, float v0, float v1) const
{
    // A state whose rectangle is empty (all zero) shows nothing: the popups' check button draws
    // only its ticked mark this way.
    if (u0 == u1 && v0 == v1)
        return;
    CResSpriteCache* cache = ResSpriteCache();
    CResSprite* sprite = cache ? cache->Get(handle) : nullptr;
    if (sprite)
        sprite->image.DrawPart(colour, x, y, w, h, u0, u1, v0, v1);
}

void CButton::Draw()
{
    if (TheRenderer.Device())
    {
        TheRenderer.Device()->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        TheRenderer.Device()->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        TheRenderer.Device()->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        // Texture times the vertex colour, alpha included, so that the fade and the disabled
        // factor show.
        GfxStageModulate(*TheRenderer.Device(), 0);
    }
    const GfxColour colour = GfxArgb(AlphaByte(), 255, 255, 255);
    const float fx = float(screenX), fy = float(screenY);
    const float fw = float(spriteWidth), fh = float(spriteHeight);

    // The blink advances only while the button is drawn, and not for a disabled behaviour 1 or 4
    // button. Subtracting the period rather than zeroing the timer keeps the rhythm when a frame
    // overshoots.
    if (blink && !((behaviour == 1 || behaviour == 4) && !enabled))
    {
        blinkTimer += FrameElapsed;
        if (blinkTimer > blinkPeriod)
        {
            blinkState = blinkState == blinkStateA ? blinkStateB : blinkStateA;
            blinkTimer -= blinkPeriod;
        }
    }
    Look look = LookNormal;
    const int32_t state = CurrentState(&look);
    if (uvMode)
        DrawImage(images[0], colour, fx, fy, fw, fh, uvLeft[state], uvRight[state], uvTop[state],
                  uvBottom[state]);
    else
    {
        // In file mode the pressed image wins over hover, the same order CurrentState uses. The
        // disabled and blink looks have no image of their own here.
        const ResSpriteHandle& image = pressState == 1         ? images[2]
                                       : (hover && hoverImage) ? images[3]
                                                               : images[1];
        DrawImage(image, colour, fx, fy, fw, fh, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    // A caption stored with an explicit code page goes through the code-page text call, and a
    // region caption uses the plain format call. Both are centred in the hit box, shifted by the
    // caption offsets.
    if (caption[0] && captionCodePage != kRegionCaption)
        TheRenderer.DrawTextCenteredOfCodePage(captionCodePage, screenX + captionOffsetX,
                                               screenY + captionOffsetY, hitWidth, hitHeight,
                                               CaptionColour(look), caption.data());
    else if (caption[0])
        TheRenderer.DrawTextCentered(screenX + captionOffsetX, screenY + captionOffsetY, hitWidth, hitHeight,
                                     CaptionColour(look), "%s", caption.data());
    // The tooltip shows only in UV mode and only when the hover look won, so a pressed or blinking
    // button shows none.
    if (uvMode && look == LookHovered && hasTooltip)
        DrawTooltip();
}

void CButton::DrawTooltip() const
{
    const UiMouseState mouse = UiMouse();
    const int32_t mx = mouse.x;
    const int32_t my = mouse.y;
    const char* text = tooltip.data();
    int32_t w = 0;
    // A tooltip with an explicit code page is converted to wide text first and measured in that
    // form.
    if (tooltipCodePage == kRegionCaption)
        w = TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
    else
    {
        wchar_t wide[kTooltipSize];
        const size_t n = CodePageToWide(text, std::strlen(text), tooltipCodePage, wide, std::size(wide));
        int h = 0;
        TheRenderer.MeasureTextW(wide, int(n), &w, &h, 0);
    }
    // The box ends at the cursor and extends left by the text width, clamped to screen x 0. For
    // example, mouse x 30 with width 50 starts the box at 0.
    const int32_t bx = std::max(mx - w, 0);
    DrawTipBox(bx, my - 18, w + 3, 13, kTooltipFill);
    if (tooltipCodePage == kRegionCaption)
        TheRenderer.DrawTextF(bx + 5, my - 11, 0xFFFFFFFF, 0, "%s", text);
    else
        TheRenderer.DrawTextOfCodePage(tooltipCodePage, bx + 5, my - 11, 0xFFFFFFFF, text);
}

void CButton::DrawStretched(int32_t px, int32_t py, int32_t type, int32_t vertical, int32_t pieceWidth,
                            int32_t pieceHeight, int32_t startLength, int32_t endLength)
{
    Place(px, py);
    const GfxColour colour = GfxArgb(AlphaByte(), 255, 255, 255);
    const float fx = float(screenX), fy = float(screenY), fw = float(spriteWidth);
    const int32_t h = spriteHeight;
    // Type 1 draws three pieces from fixed UVs in images[0]: a 4-pixel top, a middle stretched to
    // h - 8, and a 4-pixel bottom. A height of 8 draws no middle, and heights under 8 draw only
    // the top piece.
    if (type == 1)
    {
        constexpr float v0 = 0.6875f, v1 = 0.69921875f;
        DrawImage(images[0], colour, fx, fy, fw, 4.0f, 0.125f, 0.1875f, v0, v1);
        if (h >= 9)
            DrawImage(images[0], colour, fx, fy + 4.0f, fw, float(h - 8), 0.1875f, 0.25f, v0, v1);
        if (h >= 8)
            DrawImage(images[0], colour, fx, fy + float(h - 4), fw, 4.0f, 0.25f, 0.3125f, v0, v1);
    }
    else if (type == 2 && vertical)
    {
        const float pw = float(pieceWidth), ph = float(pieceHeight);
        if (h >= startLength)
            DrawImage(images[0], colour, fx, fy, pw, ph, uvLeft[0], uvRight[0], uvTop[0], uvBottom[0]);
        // Type 2 uses UV states 0, 1 and 2 as the start, middle and end pieces. With h 50, start
        // 10 and end 10, the middle is 30 tall at y + 10 and the end sits at y + 40. With h 15,
        // the middle is 5 tall and no end piece is drawn.
        const int32_t middle = h < startLength + endLength ? h - startLength : h - startLength - endLength;
        if (middle > 0)
            DrawImage(images[0], colour, fx, fy + float(startLength), pw, float(middle), uvLeft[1],
                      uvRight[1], uvTop[1], uvBottom[1]);
        if (h >= startLength + endLength)
            DrawImage(images[0], colour, fx, fy + float(h - endLength), pw, ph, uvLeft[2], uvRight[2],
                      uvTop[2], uvBottom[2]);
    }
}

// The new size applies to the sprite and the hit box alike, and to every image the cache currently
// holds for this button.
void CButton::SetSize(int32_t w, int32_t h)
{
    spriteWidth = hitWidth = w;
    spriteHeight = hitHeight = h;
    if (CResSpriteCache* cache = ResSpriteCache())
        for (const ResSpriteHandle& handle : images)
            if (CResSprite* sprite = cache->Get(handle))
                sprite->image.SetSize(float(w), float(h));
}

void CButton::SetCaption(const char* text, int codePage)
{
    // The region overload runs first to clear the caption and its measurement. A caption set with
    // a code page therefore keeps captionWidth and captionHeight at 0.
    SetCaption(nullptr);
    platform::text::CopyToField(caption.data(), caption.size(), text ? text : "", codePage);
    captionCodePage = codePage;
}

void CButton::SetCaption(const char* text)
{
    platform::text::CopyToField(caption.data(), caption.size(), text ? text : "",
                                platform::text::RegionCodePage());
    captionCodePage = kRegionCaption;
    captionWidth = captionHeight = 0;
    if (TheRenderer.Device() && caption[0])
    {
        int w = 0, h = 0;
        TheRenderer.MeasureText(caption.data(), int(std::strlen(caption.data())), &w, &h, 0);
        captionWidth = w;
        captionHeight = h;
    }
}

void CButton::SetTooltip(const char* text)
{
    // The text is copied in the region code page, and then the page field is replaced by the
    // kRegionCaption marker, so DrawTooltip takes its plain-text path.
    SetTooltip(text, platform::text::RegionCodePage());
    tooltipCodePage = kRegionCaption;
}

void CButton::SetTooltip(const char* text, int codePage)
{
    // A null text clears the tooltip flag and stores an empty string.
    hasTooltip = text ? 1 : 0;
    platform::text::CopyToField(tooltip.data(), tooltip.size(), text ? text : "", codePage);
    tooltipCodePage = codePage;
}

// Blinking starts on stateA with a fresh timer, and Draw alternates it with stateB every period.
void CButton::SetBlink(float period, uint8_t stateA, uint8_t stateB)
{
    blink = 1;
    blinkTimer = 0.0f;
    blinkPeriod = period;
    blinkStateA = stateA;
    blinkStateB = stateB;
    blinkState = stateA;
}

void CButton::ReleaseSprites()
{
    for (ResSpriteHandle& h : images)
        ReleaseHandle(h);
    // Releasing the sprites also drops the selected mark.
    selected = 0;
}

// With pressFlag 0, hovering alone counts. Otherwise the result is 1 only on the frame a fresh
// press happens over the button.
int32_t CButton::IsMouseOver(int32_t pressFlag) const
{
    if (!Hovered())
        return 0;
    return !pressFlag || FreshPress() ? 1 : 0;
}
