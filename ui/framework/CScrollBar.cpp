/*
 * A scroll bar made of two arrow buttons and a thumb on a track, placed relative to a parent whose
 * position is passed on every call. Each Create variant stores the geometry through BeginCreate,
 * builds the three buttons from files, a UV strip or flat rectangles, and ends with EndCreate,
 * which resets value, max and page. SetRange or SetMax then sets max, the page step and the thumb
 * length, and enables the buttons only when there is something to scroll. Update runs the arrows,
 * the wheel, track presses and thumb dragging, keeps value in 0 to max and returns the sum of the
 * event codes. Render draws the same pieces.
 */
#include "ui/framework/CScrollBar.h"

#include <algorithm>
#include <cmath>

#include "render/CRenderer.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

using namespace uihelpers;

namespace
{

// The alpha each of the three buttons takes while disabled.
constexpr float kDisabledAlpha = 0.6f;
// Primary button states.
constexpr int32_t kIdle = 0;

// A pixel count from a float that may be anything a caller passed: never converts a NaN or an
// infinity, and stays inside the 32-bit range.
int32_t ToPixels(float v)
{
    if (!std::isfinite(v))
        return 0;
    // 2147483520 is the largest float below 2^31, so the conversion cannot overflow.
    return int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// Expands three rectangles into the buttons' five-state table, four floats a state. For example,
// state 3 fills entries 12 to 15 from the third rectangle.
CButton::UvTable StatesUv(const CScrollBar::UvStates& s)
{
    // Button states 0 and 4 take the first rectangle, 1 the second, 2 and 3 the third.
    const CScrollBar::UvRect* order[5] = {&s[0], &s[1], &s[2], &s[2], &s[0]};
    CButton::UvTable uv{};
    for (size_t state = 0; state < 5; ++state)
        for (size_t k = 0; k < 4; ++k)
            uv[state * 4 + k] = (*order[state])[k];
    return uv;
}

// One rectangle repeated for all five states.
CButton::UvTable SameUv(const CScrollBar::UvRect& r)
{
    CButton::UvTable uv{};
    for (size_t state = 0; state < 5; ++state)
        for (size_t k = 0; k < 4; ++k)
            uv[state * 4 + k] = r[k];
    return uv;
}

} // namespace

CScrollBar::CScrollBar()
{
    for (CButton* b : {&arrow1, &arrow2, &thumb})
        b->SetDisabledAlpha(kDisabledAlpha);
    // Only the arrows sound a click, played from Update; the thumb stays silent.
    thumb.SetClickSound(0);
}

void CScrollBar::BeginCreate(int32_t px, int32_t py, float ox, float oy, float aw, float ah, float arrowW,
                             float arrowH, int32_t vert, float tx, float ty, float tw, float th, int32_t dir)
{
    parentX = px;
    parentY = py;
    offsetX = ox;
    offsetY = oy;
    areaWidth = aw;
    areaHeight = ah;
    arrowWidth = arrowW;
    arrowHeight = arrowH;
    vertical = vert;
    trackX = tx;
    trackY = ty;
    trackWidth = tw;
    trackHeight = th;
    direction = dir;
    // The bar's screen position is the parent's position plus its offset; the buttons are
    // positioned from this point.
    screenX = float(px) + ox;
    screenY = float(py) + oy;
}

void CScrollBar::EndCreate()
{
    // The bar starts empty: nothing to scroll until SetRange or SetMax sets max.
    value = max = page = 0.0f;
    // No drag is in progress, and the stored pointer position means the first Update sees no
    // movement.
    thumbReleased = 1;
    const UiMouseState mouse = UiMouse();
    previousMouseX = float(mouse.x);
    previousMouseY = float(mouse.y);
    UpdateAtStoredPos();
}

void CScrollBar::CreateFromFiles(int32_t px, int32_t py, float ox, float oy, float aw, float ah, float arrowW,
                                 float arrowH, int32_t vert, float tx, float ty, float tw, float th,
                                 int32_t reserved, const char* arrow1Image, const char* arrow2Image,
                                 const char* thumbImage, int32_t dir)
{
    (void)reserved;
    BeginCreate(px, py, ox, oy, aw, ah, arrowW, arrowH, vert, tx, ty, tw, th, dir);
    const int32_t sx = ToPixels(screenX), sy = ToPixels(screenY);
    const int32_t w = ToPixels(arrowW), h = ToPixels(arrowH);
    arrow1.CreateFromFiles(sx, sy, 0, 0, w, h, nullptr, arrow1Image, arrow1Image, arrow1Image, 1);
    // The second arrow sits at the far end: with aw 200 and arrowW 16 on a horizontal bar, it sits
    // 184 pixels in.
    const int32_t ex = vert ? 0 : ToPixels(aw - arrowW);
    const int32_t ey = vert ? ToPixels(ah - arrowH) : 0;
    arrow2.CreateFromFiles(sx, sy, ex, ey, w, h, nullptr, arrow2Image, arrow2Image, arrow2Image, 1);
    thumb.CreateFromFiles(sx, sy, 0, 0, ToPixels(tw), ToPixels(th), nullptr, thumbImage, thumbImage,
                          thumbImage, 1);
    // Type 0 draws the thumb as a plain button.
    thumbDrawType = 0;
    EndCreate();
}

void CScrollBar::Create(int32_t px, int32_t py, float ox, float oy, float aw, float ah, int32_t spriteW,
                        int32_t spriteH, int32_t hitW, int32_t hitH, int32_t vert, float tx, float ty,
                        float tw, float th, const char* texture, int32_t textureWidth, int32_t textureHeight,
                        const UvStates& arrow1Uv, const UvStates& arrow2Uv, const UvStates& thumbUv,
                        float startLen, float endLen, int32_t dir)
{
    (void)textureWidth, (void)textureHeight; // the rectangles are in texture units already
    BeginCreate(px, py, ox, oy, aw, ah, float(spriteW), float(spriteH), vert, tx, ty, tw, th, dir);
    const int32_t sx = ToPixels(screenX), sy = ToPixels(screenY);
    arrow1.Create(sx, sy, 0, 0, spriteW, spriteH, hitW, hitH, nullptr, texture, 1, StatesUv(arrow1Uv),
                  nullptr);
    const int32_t ex = vert ? 0 : ToPixels(aw - float(spriteW));
    const int32_t ey = vert ? ToPixels(ah - float(spriteH)) : 0;
    arrow2.Create(sx, sy, ex, ey, spriteW, spriteH, hitW, hitH, nullptr, texture, 1, StatesUv(arrow2Uv),
                  nullptr);
    // The thumb's three states are the start, middle and end pieces of its stretched drawing.
    thumb.Create(sx, sy, 0, 0, ToPixels(tw), ToPixels(th), ToPixels(tw), ToPixels(th), nullptr, texture, 1,
                 StatesUv(thumbUv), nullptr);
    // Type 2 draws the thumb stretched from pieces, using the piece size and the start and end
    // lengths stored below.
    thumbDrawType = 2;
    pieceWidth = spriteW;
    pieceHeight = spriteH;
    startLength = startLen;
    endLength = endLen;
    EndCreate();
}

void CScrollBar::CreateFlat(int32_t px, int32_t py, float ox, float oy, float aw, float ah, float arrowW,
                            float arrowH, int32_t vert, float tx, float ty, float tw, float th,
                            const char* texture, int32_t textureWidth, int32_t textureHeight,
                            const UvRect& arrow1Uv, const UvRect& arrow2Uv, const UvRect& thumbNormal,
                            const UvRect& thumbHover, int32_t dir)
{
    (void)textureWidth, (void)textureHeight;
    BeginCreate(px, py, ox, oy, aw, ah, arrowW, arrowH, vert, tx, ty, tw, th, dir);
    const int32_t sx = ToPixels(screenX), sy = ToPixels(screenY);
    const int32_t w = ToPixels(arrowW), h = ToPixels(arrowH);
    arrow1.CreateUV(sx, sy, 0, 0, w, h, nullptr, texture, 1, SameUv(arrow1Uv));
    const int32_t ex = vert ? 0 : ToPixels(aw - arrowW);
    const int32_t ey = vert ? ToPixels(ah - arrowH) : 0;
    arrow2.CreateUV(sx, sy, ex, ey, w, h, nullptr, texture, 1, SameUv(arrow2Uv));
    CButton::UvTable uv = SameUv(thumbHover);
    for (size_t k = 0; k < 4; ++k)
        uv[k] = uv[16 + k] = thumbNormal[k];
    thumb.CreateUV(sx, sy, 0, 0, ToPixels(tw), ToPixels(th), nullptr, texture, 1, uv);
    thumbDrawType = 0;
    // Render then shows the thumb selected for as long as it is being dragged.
    thumbSelectedWhileDragging = 1;
    EndCreate();
}

void CScrollBar::SetThumbLength(float length)
{
    // The thumb spans the track's width across the bar and the given length along it.
    const int32_t l = ToPixels(length);
    if (vertical)
        thumb.SetSize(ToPixels(trackWidth), l);
    else
        thumb.SetSize(l, ToPixels(trackHeight));
}

void CScrollBar::EnableButtons()
{
    // Arrows and thumb are enabled only when max is above 0.
    const int32_t on = max > 0.0f ? 1 : 0;
    arrow1.Enable(on);
    arrow2.Enable(on);
    thumb.Enable(on);
}

void CScrollBar::SetRange(float contentLength, float visibleLength)
{
    // The largest value is the content that does not fit, never below 0. For example, content 300
    // and visible 100 give a max of 200.
    max = std::max(contentLength - visibleLength, 0.0f);
    if (!std::isfinite(max))
        max = 0.0f;
    page = visibleLength;
    const float track = TrackLength();
    // Every unit of max takes 4 pixels off the thumb, down to 20% of the track, or to fixedThumb
    // when that is set. A fixed length longer than the track gives 0. With a track of 100: a max
    // of 10 gives 60, and a max of 200 gives 20.
    float length = track - 4.0f * max;
    if (fixedThumb != 0)
    {
        length = std::max(length, float(fixedThumb));
        if (length > track)
            length = 0.0f;
    }
    else
        length = std::max(length, 0.2f * track);
    SetThumbLength(length);
    EnableButtons();
}

void CScrollBar::SetMax(float visibleLength, float maxValue, float thumbLength)
{
    // An infinite or NaN max becomes 0; the default page is a fifth of max, at least 1.
    max = std::isfinite(maxValue) ? std::max(maxValue, 0.0f) : 0.0f;
    page = std::max(max / 5.0f, 1.0f);
    const float track = TrackLength();
    if (thumbLength == -1.0f)
    {
        float length = track - 4.0f * max;
        if (fixedThumb != 0)
        {
            length = std::max(length, float(fixedThumb));
            if (length > track)
                length = 0.0f;
        }
        else
            length = std::max(length, 0.2f * track);
        SetThumbLength(length);
    }
    else
    {
        SetThumbLength(thumbLength);
        // A track of no length has no page size to derive: one step per click.
        float p = track != 0.0f ? (max - visibleLength) * thumbLength / track : 1.0f;
        if (!std::isfinite(p))
            p = 1.0f;
        // Horizontal bars scroll by whole pages of at least 1.
        if (!vertical)
            p = std::trunc(p);
        page = std::max(p, 1.0f);
    }
    EnableButtons();
}

void CScrollBar::LimitValue()
{
    // The negated comparison is also true for NaN, which therefore becomes 0.
    if (!(value >= 0.0f)) // NaN too
        value = 0.0f;
    if (value > max)
        value = max;
}

void CScrollBar::ScrollBy(float delta)
{
    value += delta;
    LimitValue();
}

void CScrollBar::SetWheelArea(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t dir, float unit)
{
    // Stored for Update; wheel direction 1 keeps the wheel's sign, and any other direction
    // reverses it.
    wheelX = x;
    wheelY = y;
    wheelWidth = width;
    wheelHeight = height;
    wheelDirection = dir;
    wheelUnit = unit;
}

int32_t CScrollBar::IsMouseOverArea(int32_t pressFlag) const
{
    const UiMouseState mouse = UiMouse();
    const float mx = float(mouse.x), my = float(mouse.y);
    const bool inside =
        screenX <= mx && mx <= screenX + areaWidth && screenY <= my && my <= screenY + areaHeight;
    if (!inside)
        return 0;
    // With pressFlag set, the pointer must also have just been pressed.
    return !pressFlag || mouse.FreshPress() ? 1 : 0;
}

void CScrollBar::PlaceThumb()
{
    // Direction 1 puts value 0 at the track's start; any other direction puts it at the end. With
    // start 16, length 100, thumb 20, value 25 and max 100, travel is 80 and the ratio 0.25,
    // giving 36 in direction 1 or 76 otherwise.
    const float start = TrackStart(), length = TrackLength();
    const float thumbLength = float(ThumbLength());
    const float travel = length - thumbLength;
    const float ratio = max != 0.0f ? value / max : 0.0f;
    const float position =
        direction == 1 ? start + travel * ratio : start + length - thumbLength - travel * ratio;
    if (vertical)
        thumb.SetOffset(ToPixels(trackX), ToPixels(position));
    else
        thumb.SetOffset(ToPixels(position), ToPixels(trackY));
}

int32_t CScrollBar::Update(int32_t px, int32_t py)
{
    // The parent's position is taken on every call, so the bar follows a window that moves.
    parentX = px;
    parentY = py;
    screenX = float(px) + offsetX;
    screenY = float(py) + offsetY;
    const UiMouseState mouse = UiMouse();
    const float mx = float(mouse.x), my = float(mouse.y);
    hover = IsMouseOverArea(0);
    // The alpha rises at 8 a second up to 1: from 0, it is full after an eighth of a second.
    alpha = std::min(alpha + 8.0f * FrameElapsed, 1.0f);
    const int32_t sx = ToPixels(screenX), sy = ToPixels(screenY);
    int32_t result = 0;

    // Arrow 1 sits where the value is 0 when the direction is 1.
    const float step = float(arrowStep);
    if (!arrowsHidden)
    {
        if (arrow1.Update(sx, sy))
        {
            value += direction == 1 ? -step : step;
            PlayInterfaceSound(kClickSound);
            // Codes of all events in the frame are added together and returned as one sum.
            result += vertical ? ArrowStartVertical : ArrowStartHorizontal;
        }
        if (arrow2.Update(sx, sy))
        {
            value += direction == 1 ? step : -step;
            PlayInterfaceSound(kClickSound);
            result += vertical ? ArrowEndVertical : ArrowEndHorizontal;
        }
    }

    wheelUsed = 0;
    // The right and bottom edges are summed in 64 bits, so a large width cannot overflow.
    const bool inWheelArea = wheelX <= mouse.x && int64_t(mouse.x) <= int64_t(wheelX) + wheelWidth &&
                             wheelY <= mouse.y && int64_t(mouse.y) <= int64_t(wheelY) + wheelHeight;
    // WheelConsumed is shared by all bars: once a bar has taken the wheel, any bar updated after
    // it in that state skips it.
    if (!WheelConsumed && mouse.wheel != 0 && inWheelArea && wheelUnit != 0.0f)
    {
        // The notches divided by the unit, with fractions rounded away from zero to one step and
        // the rest truncated. For a unit of 120: a wheel of 60 gives 1, and 300 gives 2.
        float w = float(wheelDirection == 1 ? mouse.wheel : -mouse.wheel) / wheelUnit;
        if (std::isfinite(w))
        {
            if (w > 0.0f && w < 1.0f)
                w = 1.0f;
            else if (w < 0.0f && w > -1.0f)
                w = -1.0f;
            else
                w = std::trunc(w);
            value += w;
            LimitValue();
            wheelUsed = 1;
            WheelConsumed = 1;
            result += WheelMoved;
        }
    }

    // Limits the value after the arrow steps, which are not limited where they are applied.
    LimitValue();
    thumb.Update(sx, sy);

    const bool vert = vertical != 0;
    const float m = vert ? my : mx;
    const float previous = vert ? previousMouseY : previousMouseX;
    const float barAxis = vert ? screenY : screenX;
    const float start = TrackStart(), length = TrackLength();
    const float thumbLength = float(ThumbLength());
    const float thumbScreen = barAxis + float(ThumbOffset());
    const int32_t s = mouse.left;
    int32_t r = 0;

    // A press on the track between its start and the thumb, or between the thumb and its end, asks
    // for a page; a press on the thumb itself asks for none.
    if (hover && s == kPressed)
    {
        if (barAxis + start < m && m < thumbScreen)
            r = vert ? TrackBeforeVertical : TrackBeforeHorizontal;
        else if (thumbScreen + thumbLength < m && m < barAxis + start + length)
            r = vert ? TrackAfterVertical : TrackAfterHorizontal;
        trackPressed = 1;
    }
    else if (s == kIdle || !hover)
        trackPressed = 0;

    if (thumb.IsMouseOver(0) && s == kPressed)
    {
        thumbReleased = 0;
        // The pointer's offset inside the thumb at the grab, kept so the thumb does not jump under
        // the pointer.
        grabOffsetX = mx - (screenX + float(thumb.offsetX));
        grabOffsetY = my - (screenY + float(thumb.offsetY));
    }
    if (s == kReleased && !thumbReleased)
    {
        thumbReleased = 1;
        // Snap mode 1 rounds to the nearest whole value on release, rounding up only when that is
        // not past max: 3.6 becomes 4 and 3.5 becomes 3.
        if (snapMode == 1)
        {
            const float whole = std::trunc(value);
            value = value - whole > 0.5f && whole + 1.0f <= max ? whole + 1.0f : whole;
        }
        r = ThumbReleased;
    }
    const float travel = length - thumbLength;
    if (!thumbReleased)
    {
        const float grab = vert ? grabOffsetY : grabOffsetX;
        const float moveBy = (m - thumbScreen) - grab;
        // The thumb moves only when the pointer moved the same way since the last frame, so a
        // still pointer does not move it.
        if ((m > previous && moveBy > 0.0f) || (m < previous && moveBy < 0.0f))
        {
            float offset = float(ThumbOffset()) + moveBy;
            // The offset is clamped to the track, and the value is read from it. With start 16,
            // travel 80 and offset 56 in direction 1, the value is 40 / 80 of max. A travel under
            // one pixel gives 0.
            offset = std::clamp(offset, start, std::max(start, start + length - thumbLength));
            if (vert)
                thumb.offsetY = ToPixels(offset);
            else
                thumb.offsetX = ToPixels(offset);
            float wanted = 0.0f;
            if (std::trunc(travel) != 0.0f)
            {
                const float p = direction == 1 ? offset - start : travel - (offset - start);
                wanted = max * (p / travel);
            }
            if (snapMode == 2)
            {
                // Snap mode 2 moves the value only by whole steps, and only once the thumb is at
                // least one unit away.
                if (std::fabs(wanted - value) >= 1.0f)
                    value += std::trunc(wanted - value);
            }
            else
                value = wanted;
        }
        // While the thumb is held, this code replaces any track code of the frame.
        r = ThumbDragged;
    }
    // The thumb's position is worked out again from the value, so a snapped value also snaps the
    // thumb.
    PlaceThumb();

    // In direction 1 the track before the thumb lowers the value by a page and the track after
    // raises it; any other direction reverses this. The thumb shows the change on the next frame.
    const float pageStep = direction == 1 ? -page : page;
    if (r == TrackBeforeHorizontal || r == TrackBeforeVertical)
        value += pageStep;
    else if (r == TrackAfterHorizontal || r == TrackAfterVertical)
        value -= pageStep;
    LimitValue();

    // Kept for the next frame's drag direction test.
    previousMouseX = mx;
    previousMouseY = my;
    return result + r;
}

void CScrollBar::Render(int32_t px, int32_t py)
{
    parentX = px;
    parentY = py;
    screenX = float(px) + offsetX;
    screenY = float(py) + offsetY;
    const int32_t sx = ToPixels(screenX), sy = ToPixels(screenY);
    // Alpha blending lets the fade and the disabled alpha show.
    if (TheRenderer.Device())
    {
        TheRenderer.Device()->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        TheRenderer.Device()->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        TheRenderer.Device()->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    }
    for (CButton* b : {&arrow1, &arrow2, &thumb})
        b->SetAlpha(alpha);
    if (!arrowsHidden)
    {
        arrow1.Render(sx, sy);
        arrow2.Render(sx, sy);
    }
    // Only bars built with CreateFlat switch the thumb's selected state.
    if (thumbSelectedWhileDragging)
        thumb.SetSelected(thumbReleased ? 0 : 1);
    if (thumbDrawType != 0)
        thumb.DrawStretched(sx, sy, thumbDrawType, vertical, pieceWidth, pieceHeight, ToPixels(startLength),
                            ToPixels(endLength));
    else
        thumb.Render(sx, sy);
}

void CScrollBar::ReleaseSprites()
{
    arrow1.ReleaseSprites();
    arrow2.ReleaseSprites();
    thumb.ReleaseSprites();
}
