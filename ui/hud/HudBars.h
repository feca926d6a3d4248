#pragma once

// What the status, target, party and bottom bars share: bar widths and the experience share
// computed without dividing by zero, the percentage texts drawn with the digit cells of
// "count.tga", and names and levels drawn as text arguments.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CImageQuad;

namespace hudbars
{

// truncate(shown / maximum x length) for a value already limited to the maximum; 0 when the
// maximum is not above 0 or the ratio is not a finite number.
int32_t BarWidth(double shown, double maximum, double length);

// The share of the level's span the experience reached, the experience first kept between the
// level's start and end (unsigned differences); a span of 0 counts as a full strip.
double ExpRatio(uint32_t exp, uint32_t levelStart, uint32_t levelEnd);

// The bottom bar's percentage, "%.1f%%" of the ratio: at most 99.9, under 0.001 reads 0.0, and
// exactly the next level's value reads 100.0.
void FormatExpPercent(char* out, size_t size, uint32_t exp, uint32_t levelStart, uint32_t levelEnd);

// A percentage text from (x, y), 6 pixels a character: a digit is its 6 x 10 cell of the digit
// image (with a black copy one pixel down and right first when `shadow`), a point the text ".",
// and the first "%" is drawn as text 2 pixels further right and ends the text.
void DrawDigitText(CImageQuad& digits, int32_t x, int32_t y, const char* text, bool shadow);

// A name kept in a field of `size` bytes that need not end in a terminator (a character record,
// the player data, a party member), copied out whole so that it is measured and drawn as one
// "%s" argument, never as a format.
class FieldName
{
public:
    FieldName(const char* field, size_t size);
    const char* Text() const { return m_text; }
    // Its width in pixels by the renderer's text measure.
    int32_t Width() const;

private:
    char m_text[128] = {};
};

// A name centred on `centreX` (its width halved, the remainder dropped) at `y`.
void DrawCentredName(int32_t centreX, int32_t y, GfxColour colour, const char* field, size_t size);

// A level as "%3d" at (x, y).
void DrawLevel(int32_t x, int32_t y, GfxColour colour, uint32_t level);

} // namespace hudbars
