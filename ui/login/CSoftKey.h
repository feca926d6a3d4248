#pragma once

#include <cstdint>

class CImageQuad;

// One key of the on-screen keyboard: a rectangle relative to the keyboard's origin, its cell of
// the keyboard image, a hover fade and the value it types.
class CSoftKey
{
public:
    static constexpr uint8_t kEnter = 244;
    static constexpr uint8_t kShift = 245;
    static constexpr uint8_t kCapsLock = 246;
    static constexpr uint8_t kSpace = 32;

    CSoftKey(uint8_t value, int32_t x, int32_t y, int32_t width, int32_t height, float left, float right,
             float top, float bottom);

    // The key's value when a click (press and release over the key) ends this frame, else 0.
    uint8_t Update(int32_t originX, int32_t originY, int32_t cursorX, int32_t cursorY, int32_t leftState,
                   int32_t rightState, float frameTime);
    // Draws the key's cell of the image at origin + (x, y) in the colour.
    void Draw(CImageQuad& image, int32_t originX, int32_t originY, uint32_t colour) const;
    // True when the cursor lies strictly inside the key.
    bool Contains(int32_t originX, int32_t originY, int32_t cursorX, int32_t cursorY) const;

    int32_t x, y;
    int32_t width, height;
    float textureLeft, textureRight, textureTop, textureBottom;
    float fade = 0.0f;
    float alpha = 0.1f; // the keyboard's alpha, copied every frame
    uint8_t value;
    uint8_t pressed = 0;
    uint8_t hover = 0;
};
