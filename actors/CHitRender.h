#pragma once

#include <cstdint>

class GfxTexture;

// A floating hit number or label: it rises from the struck actor for one second, fading out,
// drawn from one digit sheet every number shares. The world manager keeps them.
class CHitRender
{
public:
    CHitRender() = default;
    virtual ~CHitRender() = default;
    CHitRender(const CHitRender&) = delete;
    CHitRender& operator=(const CHitRender&) = delete;

    // One frame; false once the number has lived its second and may be deleted.
    bool Update();
    // The label and the digits, facing the view at Position.
    void Render();
    // The shared digit sheet "count.TGA" of the interface folder; LoadDigits reloads it.
    static bool LoadDigits();
    static void ReleaseDigits();
    static GfxTexture* Digits();

    // Cell sizes: a digit is 2w wide and 2.375w high; the critical label 5.5w wide, drawn 0.4
    // above the number; the miss label 8w wide.
    static constexpr float kCellHeight = 2.375f;
    static constexpr float kCriticalHalfWidth = 2.75f;
    static constexpr float kCriticalRaise = 0.4f;
    static constexpr float kMissHalfWidth = 4.0f;

    float Alpha = 1.0f;
    float DigitHalfWidth = 0.3f;
    float Life = 1.0f;
    float Position[3] = {};
    uint16_t Value = 0;
    uint8_t ColourClass = 0; // 0..2 damage (off-white), 3..5 restored (green), 6 not drawn
    uint8_t ResultKind = 0;  // 0 the number, 1 critical label and number, 2 and above miss label

private:
    void DrawDigit(int32_t digit, float xOffset);
    void DrawLabel();
    // One quad in the view plane at `raise` above Position, x from x0 to x1, y from 0 to the
    // cell height, with the sheet's u range.
    void DrawQuad(float x0, float x1, float u0, float u1, float raise, uint32_t colour);
    uint8_t AlphaByte() const;
};
