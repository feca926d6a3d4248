#pragma once

// The title of a personal shop as both shop windows show it: cut to whole characters and drawn
// in lines no wider than the title area.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/GfxTypes.h"
#include "platform/text/TextCodec.h"

namespace shoptitle
{

// The title area: the first line's place in the window and the widest line.
constexpr int32_t kTitleX = 20, kTitleY = 67, kWrapWidth = 146;
// The seller types at most this many bytes.
constexpr size_t kTitleBytes = 60;

// The title from the typed text and, where the keyboard composes characters, the composition.
std::string TitleFromTyped(std::string_view committed, std::string_view composition);
// Draws the title at (x, y) of the screen, each line text height + 3 pixels below the one before.
void DrawTitle(int32_t x, int32_t y, std::string_view title, GfxColour colour);

// The lines of the title: a new line starts where the next character would make the line wider
// than kWrapWidth pixels (measure: the width of a byte run in pixels).
template <class Measure, class Line> void ForEachLine(std::string_view title, Measure measure, Line line)
{
    size_t start = 0, end = 0;
    while (end < title.size())
    {
        const size_t step = size_t(std::max(1, platform::text::RegionCharBytes(uint8_t(title[end]))));
        const size_t next = std::min(title.size(), end + step);
        if (end > start && measure(title.substr(start, next - start)) > kWrapWidth)
        {
            line(title.substr(start, end - start));
            start = end;
        }
        end = next;
    }
    if (end > start)
        line(title.substr(start, end - start));
}

} // namespace shoptitle
