/*
 * Tracks one on-screen key's press across frames and fades its hover highlight. Update turns a
 * press and release over the key into the key's value, and Draw paints the key's cell of the
 * shared keyboard image at its offset.
 */
#include "ui/login/CSoftKey.h"

#include <algorithm>

#include "render/CImageQuad.h"

namespace
{
constexpr int32_t kButtonIdle = 0;
constexpr int32_t kButtonPressed = 1;
constexpr int32_t kButtonReleased = 2;
constexpr float kFadeSpeed = 4.0f;
} // namespace

CSoftKey::CSoftKey(uint8_t keyValue, int32_t keyX, int32_t keyY, int32_t keyWidth, int32_t keyHeight,
                   float left, float right, float top, float bottom)
    : x(keyX), y(keyY), width(keyWidth), height(keyHeight), textureLeft(left), textureRight(right),
      textureTop(top), textureBottom(bottom), value(keyValue)
{
}

bool CSoftKey::Contains(int32_t originX, int32_t originY, int32_t cursorX, int32_t cursorY) const
{
    const int32_t left = originX + x, top = originY + y;
    // Uses strict comparisons, so a cursor on the key's border counts as outside.
    return cursorX > left && cursorX < left + width && cursorY > top && cursorY < top + height;
}

uint8_t CSoftKey::Update(int32_t originX, int32_t originY, int32_t cursorX, int32_t cursorY,
                         int32_t leftState, int32_t rightState, float frameTime)
{
    if (Contains(originX, originY, cursorX, cursorY))
    {
        hover = 1;
        // A press only starts while the right button is idle. Moving off the key drops it, so a
        // click needs both the press and the release inside.
        if (leftState == kButtonPressed && rightState == kButtonIdle)
            pressed = 1;
        if (pressed && leftState == kButtonReleased)
        {
            pressed = 0;
            // Returns before the fade step, so the fade does not advance on the click frame.
            return value;
        }
    }
    else
    {
        pressed = 0;
        hover = 0;
    }
    // At 4 per unit of frameTime the fade goes from 0 to 1 in 0.25; with frameTime 0.05 that takes
    // five frames.
    fade += hover ? kFadeSpeed * frameTime : -kFadeSpeed * frameTime;
    fade = std::clamp(fade, 0.0f, 1.0f);
    return 0;
}

void CSoftKey::Draw(CImageQuad& image, int32_t originX, int32_t originY, uint32_t colour) const
{
    image.DrawPart(colour, float(originX + x), float(originY + y), float(width), float(height), textureLeft,
                   textureRight, textureTop, textureBottom);
}
