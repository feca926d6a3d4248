#include "render/TextWidthMeter.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/font/FontFace.h"
#include "platform/gfx/GfxFont.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "render/RenderText.h"

namespace
{

// The wide characters the renderer's measure looks at (its buffers hold 1024 with the terminator).
constexpr size_t kMeasuredChars = 1023;
// The most wide characters one character of any region's encoding becomes.
constexpr size_t kCharWide = 8;

bool MeasuredByFont()
{
    return ServiceRegion >= 3 && ServiceRegion <= 17;
}

} // namespace

TextWidthMeter::TextWidthMeter(CRenderer& renderer, int selector)
{
    // The same choices CRenderer::MeasureText makes for every text it measures.
    m_byFont = MeasuredByFont();
    m_font = renderer.SelectFont(selector);
    m_cell = (selector == 1 && renderer.largeFont) ? renderer.largeCellWidth : renderer.defaultCellWidth;
    m_spaceAdvance = m_font ? m_font->Face().Advance(uint32_t(L' ')) : 0;
    std::fill(std::begin(m_asciiAdvance), std::end(m_asciiAdvance), -1);
}

int32_t TextWidthMeter::Advance(wchar_t c)
{
    if (uint32_t(c) >= 128)
        return m_font->Face().Advance(uint32_t(c));
    int32_t& cached = m_asciiAdvance[c];
    if (cached < 0)
        cached = m_font->Face().Advance(uint32_t(c));
    return cached;
}

void TextWidthMeter::Reset()
{
    m_bytes = 0;
    m_chars = 0;
    m_widest = 0;
    m_line = 0;
    m_trailing = 0;
}

int32_t TextWidthMeter::Append(const char* bytes, int byteCount)
{
    m_bytes += byteCount;
    if (!m_byFont || byteCount <= 0)
        return Width();
    if (byteCount == 1 && uint8_t(bytes[0]) < 0x80)
    {
        Add(wchar_t(uint8_t(bytes[0])));
        return Width();
    }
    wchar_t wide[kCharWide + 1];
    const size_t n = RegionToWide(bytes, size_t(byteCount), wide, std::size(wide));
    for (size_t i = 0; i < n; ++i)
        Add(wide[i]);
    return Width();
}

// The text is laid out as GfxFont's measure does: lines split at line feeds, carriage returns
// take no room, each line's trailing blanks are left out; CRenderer::MeasureText then adds a cell
// for every blank at the very end.
void TextWidthMeter::Add(wchar_t c)
{
    if (m_chars >= kMeasuredChars)
        return;
    ++m_chars;
    if (c == L'\n')
    {
        m_widest = std::max(m_widest, m_line - m_trailing * m_spaceAdvance);
        m_line = 0;
        m_trailing = 0;
        return;
    }
    if (c == L'\r')
    {
        m_trailing = 0;
        return;
    }
    if (m_font)
        m_line += Advance(c);
    m_trailing = c == L' ' ? m_trailing + 1 : 0;
}

int32_t TextWidthMeter::Width() const
{
    if (!m_byFont)
        return m_bytes * 6;
    if (m_chars == 0)
        return 0;
    int32_t widest = 0;
    if (m_font)
        widest = std::max(m_widest, m_line - m_trailing * m_spaceAdvance);
    return widest + m_trailing * m_cell;
}

bool TextWidthMeter::MeasuresLikeWhole(const char* text, size_t bytes)
{
    if (!MeasuredByFont())
        return true;
    size_t ascii = 0;
    while (ascii < bytes && uint8_t(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == bytes)
        return true;
    std::vector<wchar_t> whole(bytes + 1);
    const size_t wholeCount = RegionToWide(text, bytes, whole.data(), whole.size());
    std::vector<wchar_t> byChar;
    byChar.reserve(wholeCount);
    for (size_t pos = 0; pos < bytes;)
    {
        const int n = std::max(1, RegionCharLength(text + pos, bytes - pos));
        if (n == 1 && uint8_t(text[pos]) < 0x80)
            byChar.push_back(wchar_t(uint8_t(text[pos])));
        else
        {
            wchar_t wide[kCharWide + 1];
            const size_t k = RegionToWide(text + pos, size_t(n), wide, std::size(wide));
            byChar.insert(byChar.end(), wide, wide + k);
        }
        pos += size_t(n);
    }
    return byChar.size() == wholeCount && std::equal(byChar.begin(), byChar.end(), whole.begin()) &&
           std::find(byChar.begin(), byChar.end(), L'\0') == byChar.end();
}
