// Fonts of the service region, text drawing and measuring.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "corelibs/tqcommon/tqCommand.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "render/RenderText.h"

namespace
{

// Pixel height and weight passed to GfxFont::Create. The table uses weight 400, and 700 for most
// bold entries.
struct FontSize
{
    int height, weight;
};

// One row per service region. CreateFonts builds the gdi and normal fonts from face, small and
// bold from smallFace (face when null), and large only when its height is nonzero.
struct RegionFonts
{
    const char* face;      // D3DX and GDI face (null: from the configuration store)
    const char* smallFace; // small and bold face when it differs
    const char* configDefault;
    int gdiHeight;
    FontSize normal, small, bold, large; // large height 0: none
};

// Any region not listed, including negative ones, gets the default row. A row with a null face
// reads the face from the configuration store and passes the third field as the default value.
RegionFonts FontsFor(int32_t region)
{
    switch (region)
    {
    case 2:
        return {"simsun", nullptr, nullptr, 12, {12, 400}, {11, 400}, {12, 700}, {0, 0}};
    case 3:
        return {"Arial", nullptr, nullptr, 12, {15, 400}, {12, 400}, {15, 700}, {0, 0}};
    case 4:
        return {"courier", nullptr, nullptr, 15, {12, 400}, {12, 400}, {13, 700}, {0, 0}};
    case 5:
    case 9:
        return {"simsun", nullptr, nullptr, 12, {12, 400}, {11, 400}, {12, 700}, {0, 0}};
    case 6:
    case 10:
        return {"arial", nullptr, nullptr, 15, {13, 400}, {12, 400}, {12, 700}, {0, 0}};
    case 7:
    case 13:
    case 14:
    case 16:
        // These are the only rows with a large font. Their bold entry is taller but keeps normal
        // weight.
        return {"arial", nullptr, nullptr, 15, {13, 400}, {12, 400}, {17, 400}, {17, 400}};
    case 8:
        return {nullptr, nullptr, "simsun", 12, {12, 400}, {11, 400}, {12, 700}, {0, 0}};
    case 11:
        return {"Verdana", nullptr, nullptr, 12, {12, 400}, {12, 400}, {12, 700}, {0, 0}};
    case 12:
        return {nullptr, nullptr, "arial", 12, {12, 400}, {11, 400}, {12, 700}, {0, 0}};
    case 15:
        return {"arial", nullptr, nullptr, 15, {13, 400}, {12, 400}, {14, 400}, {0, 0}};
    case 17:
        return {"arial", nullptr, nullptr, 15, {14, 400}, {13, 400}, {13, 700}, {0, 0}};
    default:
        return {"GulimChe", "Gulim", nullptr, 12, {12, 400}, {11, 400}, {12, 700}, {0, 0}};
    }
}

// The text of a printf format, cut to the buffer; no format gives an empty text.
void FormatTextArgs(char (&buffer)[256], const char* format, va_list args)
{
    // A null format draws an empty text instead of passing null to vsnprintf.
    if (!format)
    {
        buffer[0] = '\0';
        return;
    }
    // Writes at most 255 characters and always terminates, so longer output is cut. The va_list is
    // consumed, so each caller brackets exactly one call with va_start and va_end.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
}

} // namespace

// Uses the code page of the current service region.
size_t RegionToWide(const char* text, size_t bytes, wchar_t* out, size_t capacity)
{
    return CodePageToWide(text, bytes, platform::text::RegionCodePage(), out, capacity);
}

// Writes at most capacity - 1 wide characters plus a terminator and returns the count without it.
// A capacity of zero writes nothing and returns 0.
size_t CodePageToWide(const char* text, size_t bytes, int codePage, wchar_t* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    // Plain ASCII reads the same in every code page the regions use.
    size_t ascii = 0;
    // Only when every byte is below 0x80 are bytes widened directly. For example, "abc" with
    // capacity 2 gives L"a" and returns 1.
    while (ascii < bytes && uint8_t(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == bytes)
    {
        size_t n = std::min(bytes, capacity - 1);
        for (size_t i = 0; i < n; ++i)
            out[i] = wchar_t(uint8_t(text[i]));
        out[n] = 0;
        return n;
    }
    // Otherwise the whole text is converted to UTF-16, and units are copied while room for the
    // terminator remains.
    std::u16string u16 = platform::text::ToUtf16(std::string_view(text, bytes), codePage);
    size_t n = 0;
    for (size_t i = 0; i < u16.size() && n + 1 < capacity; ++i)
    {
        uint32_t c = u16[i];
        // A high surrogate followed by a low one becomes one code point. For example, 0xD83D
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is copied
        // unchanged.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
            ++i;
        }
        out[n++] = wchar_t(c);
    }
    out[n] = 0;
    return n;
}

// The lead byte's length is capped at the bytes left, so a multibyte character cut off at the
// buffer's end steps only to the end. Returns 0 when nothing is left.
int RegionCharLength(const char* text, size_t left)
{
    if (left == 0)
        return 0;
    return int(std::min<size_t>(size_t(platform::text::RegionCharBytes(uint8_t(text[0]))), left));
}

// Null text gives an empty string. The buffer gets one slot per byte plus the terminator, then
// shrinks to the converted length.
std::wstring RegionTextToWide(const char* text)
{
    const size_t bytes = text ? std::strlen(text) : 0;
    // A region character never gives more than one wide character per byte.
    std::wstring wide(bytes + 1, L'\0');
    wide.resize(RegionToWide(text ? text : "", bytes, wide.data(), wide.size()));
    return wide;
}

// Replaces whatever font the pointer held. A null face becomes an empty name. On failure the
// pointer is left null and false is returned.
bool CreateD3DXFont(GfxDevice* device, std::unique_ptr<GfxFont>& font, int height, int weight,
                    const char* face)
{
    font = GfxFont::Create(device, height, weight, face ? face : "");
    return font != nullptr;
}

void DrawD3DXText(GfxFont* font, int x, int y, GfxColour colour, const char* text)
{
    if (!font || !text)
        return;
    // A zero-size rectangle with NOCLIP draws from the pen point at full size, and -1 means up to
    // the terminator.
    GfxRect r{x, y, x, y};
    font->DrawText(RegionTextToWide(text).c_str(), -1, &r, GFX_DT_NOCLIP, colour);
}

// Creates the fonts in order and returns false at the first failure, leaving later fonts as they
// were. The large font is skipped, not failed, when its height is 0.
bool CRenderer::CreateFonts()
{
    RegionFonts f = FontsFor(ServiceRegion);
    std::string face = f.face ? f.face : "";
    if (!f.face)
        face = GlobalConfig.GetString("Config", "FontName", f.configDefault);
    std::string smallFace = f.smallFace ? f.smallFace : face;
    GfxDevice* d = device.get();
    if (!CreateD3DXFont(d, gdiFont, f.gdiHeight, 400, face.c_str()))
        return false;
    if (!CreateD3DXFont(d, defaultFont, f.normal.height, f.normal.weight, face.c_str()))
        return false;
    if (!CreateD3DXFont(d, smallFont, f.small.height, f.small.weight, smallFace.c_str()))
        return false;
    if (!CreateD3DXFont(d, boldFont, f.bold.height, f.bold.weight, smallFace.c_str()))
        return false;
    if (f.large.height && !CreateD3DXFont(d, largeFont, f.large.height, f.large.weight, face.c_str()))
        return false;
    return true;
}

void CRenderer::MeasureDefaultFont()
{
    if (!defaultFont)
        return;
    // The space's extent is cached; MeasureText adds its width once per trailing space.
    int w, h;
    defaultFont->GetTextExtent(L" ", 1, w, h);
    defaultCellWidth = w;
    defaultCellHeight = h;
}

void CRenderer::MeasureLargeFont()
{
    if (!largeFont)
        return;
    int w, h;
    largeFont->GetTextExtent(L" ", 1, w, h);
    largeCellWidth = w;
    largeCellHeight = h;
}

// Selector 1 means large, 2 bold and 3 small. Any other value, or a font not made, falls back to
// the default font, which may itself be null.
GfxFont* CRenderer::SelectFont(int selector)
{
    GfxFont* f = nullptr;
    if (selector == 1)
        f = largeFont.get();
    else if (selector == 2)
        f = boldFont.get();
    else if (selector == 3)
        f = smallFont.get();
    return f ? f : defaultFont.get();
}

void CRenderer::MeasureTextW(const wchar_t* text, int count, int* width, int* height, int selector)
{
    // Copies at most 1023 characters, stopping at the terminator, then cuts to count when count is
    // not negative.
    wchar_t measured[1024];
    size_t n = 0;
    while (text && n < std::size(measured) - 1 && text[n])
    {
        measured[n] = text[n];
        ++n;
    }
    if (count >= 0 && size_t(count) < n)
        n = size_t(count);
    measured[n] = 0;
    GfxRect r{0, 0, 0, 0};
    GfxFont* f = SelectFont(selector);
    // CALCRECT only measures, so the colour is unused. Null or empty text leaves the rectangle at
    // zero, giving a width and height of 0.
    if (f && n > 0)
        f->DrawText(measured, int(n), &r, GFX_DT_CALCRECT, 0xFFFFFFFF);
    if (width)
        *width = r.right - r.left;
    if (height)
        *height = r.bottom - r.top;
}

// A null text or a negative count counts as 0 bytes.
void CRenderer::MeasureText(const char* text, int byteCount, int* width, int* height, int selector)
{
    if (!text || byteCount < 0)
        byteCount = 0;
    // Only regions 3 to 17 measure through the font. Others take 6 pixels per byte and 12 high, so
    // 10 bytes give 60 by 12.
    if (ServiceRegion >= 3 && ServiceRegion <= 17)
    {
        // Never reads past the string's end, even when byteCount is larger.
        size_t bytes = std::min(size_t(byteCount), text ? std::strlen(text) : 0);
        wchar_t wide[1024];
        size_t n = RegionToWide(text ? text : "", bytes, wide, std::size(wide));
        int w = 0, h = 0;
        MeasureTextW(wide, int(n), &w, &h, selector);
        // Trailing spaces are counted from the end and added at the cached space width. Selector 1
        // uses the large font's width when that font exists. For example, "ab  " with a 4-pixel
        // space adds 8.
        size_t spaces = 0;
        while (spaces < n && wide[n - 1 - spaces] == L' ')
            ++spaces;
        int cell = (selector == 1 && largeFont) ? largeCellWidth : defaultCellWidth;
        w += int(spaces) * cell;
        if (width)
            *width = w;
        if (height)
            *height = h;
        return;
    }
    if (width)
        *width = byteCount * 6;
    if (height)
        *height = 12;
}

int CRenderer::GetTextWidth(const char* text, int byteCount, int selector)
{
    int w = 0;
    MeasureText(text, byteCount, &w, nullptr, selector);
    return w;
}

// The unnamed int is ignored. The formatted text, cut to 255 bytes, is drawn in the default font
// at full opacity.
void CRenderer::DrawTextRGB(int x, int y, uint8_t r, uint8_t g, uint8_t b, int, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    FormatTextArgs(buffer, format, args);
    va_end(args);
    DrawD3DXText(defaultFont.get(), x, y, GfxArgb(255, r, g, b), buffer);
}

// Takes the same steps as DrawTextRGB.
void CRenderer::DrawTextRGBIfEnabled(int x, int y, uint8_t r, uint8_t g, uint8_t b, int, const char* format,
                                     ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    FormatTextArgs(buffer, format, args);
    va_end(args);
    DrawD3DXText(defaultFont.get(), x, y, GfxArgb(255, r, g, b), buffer);
}

void CRenderer::DrawTextF(int x, int y, GfxColour colour, int, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    FormatTextArgs(buffer, format, args);
    va_end(args);
    DrawD3DXText(defaultFont.get(), x, y, colour, buffer);
}

// Measures with selector 0. A box side of -1 leaves that coordinate unchanged. Text wider than the
// box shifts backwards, so a box of 100 with text of 120 moves x left by 10.
void CRenderer::DrawTextCentered(int x, int y, int boxWidth, int boxHeight, GfxColour colour,
                                 const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    FormatTextArgs(buffer, format, args);
    va_end(args);
    int w = 0, h = 0;
    MeasureText(buffer, int(std::strlen(buffer)), &w, &h, 0);
    if (boxWidth != -1)
        x += int(float(boxWidth - w) * 0.5f);
    if (boxHeight != -1)
        y += int(float(boxHeight - h) * 0.5f);
    DrawD3DXText(defaultFont.get(), x, y, colour, buffer);
}

// Both box sides are -1, so the text is drawn at x, y without measuring.
void CRenderer::DrawTextOfCodePage(int codePage, int x, int y, GfxColour colour, const char* text)
{
    DrawTextCenteredOfCodePage(codePage, x, y, -1, -1, colour, text);
}

// Converts with the given code page rather than the region's, up to 1023 characters, and measures
// only when a box side is given.
void CRenderer::DrawTextCenteredOfCodePage(int codePage, int x, int y, int boxWidth, int boxHeight,
                                           GfxColour colour, const char* text)
{
    GfxFont* font = defaultFont.get();
    if (!font || !text)
        return;
    wchar_t wide[1024];
    const size_t n = CodePageToWide(text, std::strlen(text), codePage, wide, std::size(wide));
    if (boxWidth != -1 || boxHeight != -1)
    {
        int w = 0, h = 0;
        MeasureTextW(wide, int(n), &w, &h, 0);
        if (boxWidth != -1)
            x += int(float(boxWidth - w) * 0.5f);
        if (boxHeight != -1)
            y += int(float(boxHeight - h) * 0.5f);
    }
    GfxRect r{x, y, x, y};
    font->DrawText(wide, int(n), &r, GFX_DT_NOCLIP, colour);
}

void CRenderer::DrawTextSelRGB(int x, int y, uint8_t r, uint8_t g, uint8_t b, const char* text, int selector)
{
    // Only selector 1 changes the font here, to the large one when it was made; any other selector
    // draws in the default font.
    DrawD3DXText(selector == 1 && largeFont ? largeFont.get() : defaultFont.get(), x, y,
                 GfxArgb(255, r, g, b), text);
}

void CRenderer::DrawTextSel(int x, int y, GfxColour colour, const char* text, int selector)
{
    DrawD3DXText(selector == 1 && largeFont ? largeFont.get() : defaultFont.get(), x, y, colour, text);
}

void CRenderer::DrawTextBold(int x, int y, GfxColour colour, const char* text)
{
    DrawD3DXText(boldFont.get(), x, y, colour, text);
}

void CRenderer::DrawTextSmall(int x, int y, GfxColour colour, const char* text)
{
    DrawD3DXText(smallFont.get(), x, y, colour, text);
}

// Cuts the caller's text in place at the first character that would push the width past maxWidth,
// then draws what remains. Measuring works on a copy of at most 1023 bytes.
void CRenderer::DrawTextClipped(int x, int y, uint8_t r, uint8_t g, uint8_t b, int selector, int maxWidth,
                                char* text)
{
    if (!text)
        return;
    char work[1024];
    size_t n = std::min(std::strlen(text), sizeof(work) - 1);
    std::memcpy(work, text, n);
    work[n] = 0;
    size_t pos = 0;
    while (pos < n)
    {
        int len = RegionCharLength(work + pos, n - pos);
        // Each step measures the whole prefix up to the next character's end. Under the 6-pixel
        // rule with maxWidth 20, three characters (18) stay and the cut falls before the fourth
        // (24).
        int w = GetTextWidth(work, int(pos + size_t(len)), selector);
        if (w > maxWidth)
        {
            text[pos] = 0;
            break;
        }
        pos += size_t(len);
    }
    // Uses SelectFont, so selectors 2 and 3 draw bold or small here, matching the selector used
    // when measuring.
    DrawD3DXText(SelectFont(selector), x, y, GfxArgb(255, r, g, b), text);
}
