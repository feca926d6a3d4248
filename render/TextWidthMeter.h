#pragma once

// The width of a text that grows a character at a time, as CRenderer::GetTextWidth would give it
// for the whole text so far, at the cost of one glyph advance per character. Wrapping a line by
// asking GetTextWidth about every prefix anew measures the line once per character; the chat's
// wrap asks this instead.

#include <cstddef>
#include <cstdint>

class CRenderer;
class GfxFont;

class TextWidthMeter
{
public:
    // Measures for the renderer's font of `selector` in the service region of the moment.
    TextWidthMeter(CRenderer& renderer, int selector);

    // Back to the empty text.
    void Reset();
    // Adds one character of the region's encoding (`byteCount` bytes, no zero among them) and
    // returns the width of everything added since the last reset.
    int32_t Append(const char* bytes, int byteCount);
    int32_t Width() const;

    // True when converting the text a character at a time gives what converting it whole does,
    // so that the meter measures every prefix of it as GetTextWidth does. Plain ASCII always
    // does; a broken sequence of a multi-byte encoding may not, and is measured the slow way.
    static bool MeasuresLikeWhole(const char* text, size_t bytes);

private:
    void Add(wchar_t c);
    int32_t Advance(wchar_t c);

    bool m_byFont = false; // false: six pixels a byte, the measure outside the font regions
    GfxFont* m_font = nullptr;
    int32_t m_cell = 0; // what the renderer adds per trailing blank
    int32_t m_spaceAdvance = 0;
    int32_t m_bytes = 0;
    size_t m_chars = 0;     // wide characters taken; the measure looks at no more than 1023
    int32_t m_widest = 0;   // widest finished line, its trailing blanks left out
    int32_t m_line = 0;     // advances of the current line so far
    int32_t m_trailing = 0; // blanks at the end of the current line
    // ASCII advances as the face gives them, looked up once per meter (-1: not yet).
    int32_t m_asciiAdvance[128];
};
