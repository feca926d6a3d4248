/*
 * Lays text out into lines and draws them. SetText walks the text once and measures each
 * character. At every line break or wrap point it hands that line's bytes to ParseMarkup, which
 * turns them into coloured runs and icon slots on the current line number and carries the colour
 * on to the next line. Widths come from Width, cached per single byte for one text. Update keeps
 * the screen position, hover flag and fade alpha, and Render draws what lies between topLine and
 * topLine plus visibleLines.
 */
#include "ui/framework/CStaticText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/WrapAtSpaces.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

// A link-time seam for the tests (tests/kit/ProgramTaps.cpp defines it; no program library does, so
// in the program it is null): a measure in place of the font's (true: measured).
bool StaticTextWidthTap(const char* text, int32_t bytes, int32_t& width) __attribute__((weak));

// Every slot starts empty, and Render skips an empty drawer.
std::array<CStaticText::IconDrawer, CStaticText::kIconSlots> CStaticText::IconDrawers{};

namespace
{

bool IsLineBreak(const char* text, size_t i, size_t n)
{
    // A backslash as the last byte is ordinary text; only backslash followed by n breaks a line.
    return text[i] == '\n' || text[i] == '\r' || (text[i] == '\\' && i + 1 < n && text[i + 1] == 'n');
}

// The closing brace of a tag opened at `open`, or null when the text has none before `end` (the
// brace is then ordinary text).
const char* TagClose(const char* open, const char* end)
{
    if (open + 1 >= end)
        return nullptr;
    return static_cast<const char*>(std::memchr(open + 1, '}', size_t(end - open - 1)));
}

// A decimal number filling the whole view (at least one digit); false otherwise. Large numbers
// saturate instead of overflowing: they only ever select "any other code".
bool ParseNumber(std::string_view digits, int32_t& value)
{
    if (digits.empty())
        return false;
    int64_t v = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        // Capping at each step keeps the int64 far from overflow: 99999999 ends as 1000000, which
        // matches no colour and no icon slot.
        v = std::min<int64_t>(v * 10 + (c - '0'), 1000000);
    }
    value = int32_t(v);
    return true;
}

} // namespace

int32_t CStaticText::Width(const char* text, int32_t bytes)
{
    if (bytes <= 0)
        return 0;
    if (int32_t width = 0; StaticTextWidthTap && StaticTextWidthTap(text, bytes, width))
        return width;
    return TheRenderer.GetTextWidth(text, bytes, 0);
}

size_t CStaticText::CharLength(const char* text, size_t left)
{
    // Each distinct lead byte asks the region rule once per text, and the clamp keeps the length
    // within 1 to 4.
    uint8_t& cached = m_charBytes[uint8_t(text[0])];
    if (cached == 0)
        cached = uint8_t(std::clamp(platform::text::RegionCharBytes(uint8_t(text[0])), 1, 4));
    return std::min<size_t>(cached, left); // a lead byte at the end is taken alone
}

int32_t CStaticText::CharWidth(const char* text, size_t length)
{
    // Multi-byte characters are measured every time; only single bytes use the cache that SetText
    // resets to -1.
    if (length != 1)
        return Width(text, int32_t(length));
    int32_t& cached = m_byteWidth[uint8_t(text[0])];
    if (cached < 0)
        cached = Width(text, 1);
    return cached;
}

void CStaticText::TagColour(int32_t code, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    struct Entry
    {
        int32_t code;
        uint8_t r, g, b;
    };
    // clang-format off
    static constexpr Entry kTable[] = {
        {0, 255, 0, 255}, {1, 128, 255, 255}, {2, 0, 255, 0}, {3, 255, 255, 0}, {4, 255, 0, 0},
        {5, 161, 158, 156}, {50, 255, 204, 0}, {51, 204, 255, 51},
    };
    // clang-format on
    red = green = blue = 255;
    // A code outside the table leaves all three at 255; the codes are distinct, so at most one
    // entry matches.
    for (const Entry& e : kTable)
        if (e.code == code)
        {
            red = e.r;
            green = e.g;
            blue = e.b;
        }
}

void CStaticText::Create(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t wrap, int32_t visible,
                         uint8_t red, uint8_t green, uint8_t blue)
{
    parentX = px;
    parentY = py;
    offsetX = ox;
    offsetY = oy;
    wrapWidth = wrap;
    visibleLines = visible;
    defaultRed = red;
    defaultGreen = green;
    defaultBlue = blue;
    UpdateAtStoredPos();
}

void CStaticText::Clear()
{
    runs.clear();
    icons.clear();
    lineCount = 0;
}

void CStaticText::SetTextF(const char* format, ...)
{
    if (!format)
        return;
    char buffer[kFormatBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetText(buffer);
}

void CStaticText::SetText(const char* text)
{
    if (!text)
        return;
    const size_t n = std::strlen(text);
    const char* const end = text + n;
    // ParseMarkup compares against this end to tell whether a {/c} closes the whole text; it is
    // set back to null before every return.
    m_textEnd = end;
    // A break point left from an earlier text (the line count restarts after Clear) must never
    // point into this one.
    lastSpaceLine = -1;
    lastSpaceIndex = 0;
    uint8_t red = defaultRed, green = defaultGreen, blue = defaultBlue;
    // The font or region may differ from the previous text's, so both caches restart for each
    // text.
    m_byteWidth.fill(-1);
    m_charBytes.fill(0);
    auto parse = [&](size_t from, size_t to)
    {
        if (to > from)
            ParseMarkup(text + from, int32_t(std::min<size_t>(to - from, INT32_MAX)), red, green, blue);
    };

    bool noClose = false;
    size_t pos = 0;
    for (;;)
    {
        // Each line starts past its leading spaces, which is also where a wrap at a space drops
        // the space itself.
        if (!keepLeadingSpaces)
            while (pos < n && text[pos] == ' ')
                ++pos;
        const size_t begin = pos;
        int64_t width = 0;
        size_t i = begin;
        bool tookOne = false;
        for (;;)
        {
            if (i >= n)
            {
                // The rest of the text ends the last line, so an empty text, or one ending in a
                // line break, still counts a line.
                parse(begin, n);
                ++lineCount;
                m_textEnd = nullptr;
                return;
            }
            const size_t length = CharLength(text + i, n - i);
            if (length == 1)
            {
                if (IsLineBreak(text, i, n))
                {
                    parse(begin, i);
                    // A backslash-and-n break is two bytes, the others one; the break bytes belong
                    // to neither line.
                    i += text[i] == '\\' ? 2 : 1;
                    ++lineCount;
                    break;
                }
                if (text[i] == '{' && !noClose)
                {
                    if (const char* close = TagClose(text + i, end))
                    {
                        // A complete tag is skipped whole and adds no width; ParseMarkup reads it
                        // later from the line's bytes.
                        i = size_t(close - text) + 1;
                        continue;
                    }
                    noClose = true; // no later brace closes either: the scan stays linear
                }
                if (text[i] == ' ')
                {
                    // Only single-byte spaces count, and their line is recorded so that a space
                    // from an earlier line is never used.
                    lastSpaceIndex = int32_t(std::min<size_t>(i, INT32_MAX));
                    lastSpaceLine = lineCount;
                }
            }
            width += CharWidth(text + i, length);
            const size_t charStart = i;
            i += length;
            // A line must stay narrower than wrapWidth: with wrapWidth 100 and 10-pixel
            // characters, the tenth reaches 100 and wraps, so each line holds nine.
            if (width < wrapWidth)
                continue;
            // By default the character that overflowed starts the next line.
            size_t next = charStart;
            // Breaking at this line's last space moves the unfinished word down; the space must
            // lie after the line start so the line is never empty.
            if (WrapAtSpaces && lastSpaceLine == lineCount && size_t(lastSpaceIndex) > begin)
                next = size_t(lastSpaceIndex);
            else if (charStart == begin)
            {
                // A character as wide as the line still takes a line of its own; otherwise the
                // next line would start at it again for ever.
                next = i;
                tookOne = true;
            }
            parse(begin, next);
            ++lineCount;
            i = next;
            break;
        }
        pos = i;
        // When a lone over-wide character was the last of the text, no empty line follows it.
        if (tookOne && pos >= n)
        {
            m_textEnd = nullptr;
            return;
        }
    }
}

void CStaticText::AddRun(std::vector<Run>& list, int32_t x, int32_t line, const char* text, uint8_t red,
                         uint8_t green, uint8_t blue)
{
    const std::string_view source = text ? text : "";
    const size_t keep = platform::text::SafePrefixLength(source, kRunBytes, platform::text::RegionCodePage());
    list.push_back(Run{red, green, blue, x, line, std::string(source.substr(0, keep))});
}

void CStaticText::ParseMarkup(const char* text, int32_t length, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    if (!text || length <= 0)
        return;
    const size_t n = size_t(length);
    const char* const end = text + n;
    // Inside SetText the whole text's end is known; called on its own, this segment counts as the
    // whole text.
    const char* const wholeEnd = m_textEnd ? m_textEnd : end;
    if (!m_textEnd)
    {
        // Called on its own: the font or the region may have changed since the last text.
        m_byteWidth.fill(-1);
        m_charBytes.fill(0);
    }
    // Everything here lands on the line SetText is about to count; only a closing {/c} at the very
    // end moves lineCount here.
    const int32_t line = lineCount;
    int32_t x = 0;
    int64_t pendingWidth = 0;
    bool emitted = false;
    bool noClose = false;
    // The pending run: `pending` plus the plain bytes from `segment` to the current position.
    std::string pending;
    size_t segment = 0;
    size_t i = 0;
    // Plain bytes are copied into pending only when a tag or flush needs them, so tags are cut out
    // of the run text.
    auto gather = [&] { pending.append(text + segment, i - segment); };
    auto flush = [&]
    {
        gather();
        segment = i;
        if (pending.empty())
            return;
        // Built from whole characters and never longer than a run holds.
        runs.push_back(Run{red, green, blue, x, line, std::move(pending)});
        pending = std::string();
        x = int32_t(std::clamp<int64_t>(x + pendingWidth, INT32_MIN, INT32_MAX));
        pendingWidth = 0;
        emitted = true;
    };

    while (i < n)
    {
        const size_t charLength = CharLength(text + i, n - i);
        const char* close = charLength == 1 && text[i] == '{' && !noClose ? TagClose(text + i, end) : nullptr;
        if (charLength == 1 && text[i] == '{' && !close)
            noClose = true;
        if (close)
        {
            const std::string_view tag(text + i + 1, size_t(close - text - i - 1));
            gather(); // the plain text before the tag
            i = size_t(close - text) + 1;
            segment = i;
            int32_t number = 0;
            // The flush comes first, so the text before the tag keeps the old colour; an unknown
            // number gives 255 for all three.
            if (!tag.empty() && (tag[0] == 'c' || tag[0] == 'C') && ParseNumber(tag.substr(1), number))
            {
                flush();
                TagColour(number, red, green, blue);
            }
            else if (tag == "/c" || tag == "/C")
            {
                flush();
                red = defaultRed;
                green = defaultGreen;
                blue = defaultBlue;
                // When this {/c} ends the whole text, it counts a line besides the one SetText
                // counts at its end.
                if (text + i == wholeEnd)
                    ++lineCount;
            }
            else if (tag.substr(0, 2) == "fn" && ParseNumber(tag.substr(2), number))
            {
                flush();
                // The number is never negative, so slots 0 to 4 are kept and larger numbers add no
                // icon.
                if (number < kIconSlots)
                    icons.push_back(Icon{x, line, number});
            }
            else if (line == 0 && !emitted && pending.empty())
            {
                // An unknown tag is dropped; before any text on a box's first line, the spaces
                // after it are dropped too.
                while (i < n && text[i] == ' ')
                    ++i;
                segment = i;
            }
            continue;
        }
        // Runs split before a character that would pass kRunBytes: 260 single-byte letters give a
        // 259-byte run, then a one-byte run at the first one's width.
        if (pending.size() + (i - segment) + charLength > kRunBytes)
            flush();
        pendingWidth += CharWidth(text + i, charLength);
        i += charLength;
    }
    flush();
}

void CStaticText::Update(int32_t px, int32_t py)
{
    parentX = px;
    parentY = py;
    screenX = int32_t(int64_t(px) + offsetX);
    screenY = int32_t(int64_t(py) + offsetY);
    const UiMouseState mouse = UiMouse();
    // Both edges count as inside, so a box of width 0 still covers the one column at screenX.
    hover = screenX <= mouse.x && int64_t(mouse.x) <= int64_t(screenX) + boxWidth && screenY <= mouse.y &&
                    int64_t(mouse.y) <= int64_t(screenY) + boxHeight
                ? 1
                : 0;
    // Alpha climbs by 8 times FrameElapsed per call, capped at 1; with FrameElapsed 0.05 that is
    // 0.4 a call.
    alpha = std::min(alpha + 8.0f * FrameElapsed, 1.0f);
}

void CStaticText::Render(int32_t px, int32_t py, int32_t outline, GfxColour outlineColour)
{
    Render(px, py, outline, outlineColour, IconDrawers[0]);
}

void CStaticText::Render(int32_t px, int32_t py, int32_t outline, GfxColour outlineColour,
                         const IconDrawer& firstIcon)
{
    parentX = px;
    parentY = py;
    screenX = int32_t(int64_t(px) + offsetX);
    screenY = int32_t(int64_t(py) + offsetY);
    if (TheRenderer.Device())
    {
        TheRenderer.Device()->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        TheRenderer.Device()->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        TheRenderer.Device()->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    }
    const uint32_t a = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    GfxFont* font = TheRenderer.SelectFont(0);
    auto lineY = [&](int32_t line)
    { return int32_t(int64_t(screenY) + int64_t(line - topLine) * lineHeight); };
    auto beyond = [&](int32_t line)
    { return visibleLines != -1 && int64_t(line) >= int64_t(topLine) + visibleLines; };

    for (const Run& run : runs)
    {
        if (run.line < topLine)
            continue;
        // Stopping rather than skipping relies on runs being in line order, as SetText appends
        // them.
        if (beyond(run.line))
            break;
        const int32_t x = int32_t(int64_t(screenX) + run.x);
        const int32_t y = lineY(run.line);
        // Four copies one pixel off in each direction, in the outline colour without the fade
        // alpha, lie under the run.
        if (outline)
        {
            DrawD3DXText(font, x - 1, y, outlineColour, run.text.c_str());
            DrawD3DXText(font, x + 1, y, outlineColour, run.text.c_str());
            DrawD3DXText(font, x, y - 1, outlineColour, run.text.c_str());
            DrawD3DXText(font, x, y + 1, outlineColour, run.text.c_str());
        }
        DrawD3DXText(font, x, y, GfxArgb(a, run.red, run.green, run.blue), run.text.c_str());
    }
    for (const Icon& icon : icons)
    {
        if (icon.line < topLine)
            continue;
        if (beyond(icon.line))
            break;
        if (icon.index < 0 || icon.index >= kIconSlots)
            continue;
        // Slot 0 uses the drawer passed in, the others use the shared array; an empty drawer is
        // skipped.
        const IconDrawer& drawer = icon.index == 0 ? firstIcon : IconDrawers[size_t(icon.index)];
        if (drawer)
            drawer(int32_t(int64_t(screenX) + icon.x), lineY(icon.line));
    }
}
