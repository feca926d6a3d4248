/*
 * Draws ASCII captions into images with a bold DejaVu Sans face opened through FontFace, and picks
 * ink and ground colours by WCAG contrast. Lettering caches one face per cell height. Draw asks
 * FitHeight, which tests TextWidth and InkRows, for the largest height that fits a room, centres
 * the ink box, and DrawAt paints a rim pass and then an ink pass through Blend. The colour helpers
 * are free functions that share the luminance code.
 */
#include "tools/mkdata/Lettering.h"

#include "platform/font/FontFace.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkdata
{

namespace
{

double Channel(uint32_t c)
{
    const double v = double(c & 0xFF) / 255.0;
    // This is the sRGB-to-linear curve: 0x00 maps to 0 and 0xFF to 1.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t argb)
{
    // Channel masks to the low byte, so the shifted values need no masking here.
    return 0.2126 * Channel(argb >> 16) + 0.7152 * Channel(argb >> 8) + 0.0722 * Channel(argb);
}

constexpr uint32_t kWhite = 0xFFFFFFFF, kNearBlack = 0xFF101010;

std::u32string Codepoints(const std::string& text)
{
    // The captions are ASCII; a byte above 127 would be a fault of the table.
    std::u32string out;
    for (unsigned char c : text)
        out.push_back(c < 128 ? char32_t(c) : U'?');
    return out;
}

uint32_t Scale(uint32_t argb, double f)
{
    uint32_t out = argb & 0xFF000000u;
    for (int shift : {16, 8, 0})
    {
        // Each channel is scaled, clamped to 0..255 and rounded, and alpha is kept.
        const double v = std::clamp(double((argb >> shift) & 0xFF) * f, 0.0, 255.0);
        out |= uint32_t(v + 0.5) << shift;
    }
    return out;
}

} // namespace

double ContrastRatio(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // White against black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t InkFor(uint32_t ground)
{
    // On a tie white is chosen.
    return ContrastRatio(ground, kWhite) >= ContrastRatio(ground, kNearBlack) ? kWhite : kNearBlack;
}

uint32_t GroundFor(uint32_t ground, double ratio)
{
    // White ink: darken the ground; dark ink: lighten it.
    const bool white = InkFor(ground) == kWhite;
    uint32_t g = ground;
    // The loop stops after 40 steps even if the ratio is not reached. InkFor is asked again each
    // step, so the check uses whichever ink the changed ground now takes.
    for (int step = 0; step < 40 && ContrastRatio(g, InkFor(g)) < ratio; ++step)
        g = white ? Scale(g, 0.9) : Scale(g, 1.08) | 0x00101010u;
    return g;
}

uint32_t Blend(uint32_t dst, uint32_t src, uint32_t coverage)
{
    const uint32_t a = std::min(coverage, 255u);
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
    {
        const uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        // This is a rounded integer blend: ink 255 over 0 at coverage 128 gives (32640 + 127) /
        // 255 = 128.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    const uint32_t dstAlpha = dst >> 24, srcAlpha = src >> 24;
    // The result's alpha never drops below the destination's.
    const uint32_t alpha = std::max(dstAlpha, (srcAlpha * a + dstAlpha * (255 - a) + 127) / 255);
    // Over a clear texel the colour is the ink's alone.
    if (dstAlpha == 0)
        out = src & 0x00FFFFFFu;
    return out | alpha << 24;
}

Lettering::Lettering() = default;
Lettering::~Lettering() = default;

// Opens the face with weight 700 on the first request for a height and reuses it afterwards; a
// failed open throws runtime_error with the library's message.
FontFace* Lettering::Face(int32_t height)
{
    auto it = m_faces.find(height);
    if (it != m_faces.end())
        return it->second.get();
    std::string error;
    std::unique_ptr<FontFace> face = FontFace::Open("DejaVu Sans", height, 700, &error);
    if (!face)
        throw std::runtime_error("lettering: " + error);
    return m_faces.emplace(height, std::move(face)).first->second.get();
}

// The +2 is one rim pixel on each side of the advances.
int32_t Lettering::TextWidth(const std::string& text, int32_t height)
{
    // The advances plus the rim on both sides.
    return Face(height)->TextWidth(Codepoints(text)) + 2;
}

void Lettering::InkRows(const std::string& text, int32_t height, int32_t& top, int32_t& bottom)
{
    FontFace* face = Face(height);
    // top starts at height and bottom at 0 so that any inked glyph narrows them; glyphs with zero
    // height, such as a space, are skipped, and text without ink ends as rows -1 to 1.
    top = height, bottom = 0;
    for (char32_t cp : Codepoints(text))
    {
        const FontGlyph& g = face->Glyph(uint32_t(cp));
        if (g.height == 0)
            continue;
        // Ascent minus the glyph's top bearing gives the glyph's first row below the cell's top.
        top = std::min(top, face->Ascent() - g.top);
        bottom = std::max(bottom, face->Ascent() - g.top + g.height);
    }
    if (top > bottom)
        top = bottom = 0;
    // The rim reaches a pixel further each way.
    top -= 1, bottom += 1;
}

int32_t Lettering::FitHeight(const std::string& text, int32_t roomW, int32_t roomH, int32_t maxHeight)
{
    // Heights are tried from min(maxHeight, roomH) down to 9. The width test compares against
    // roomW - 2 on top of the rim already counted, which leaves a spare pixel on each side.
    for (int32_t h = std::min(maxHeight, roomH); h >= kSmallestHeight; --h)
    {
        int32_t top = 0, bottom = 0;
        InkRows(text, h, top, bottom);
        if (TextWidth(text, h) <= roomW - 2 && bottom - top <= roomH)
            return h;
    }
    return 0;
}

void Lettering::DrawAt(Image& image, int32_t x, int32_t y, const std::string& text, int32_t height,
                       uint32_t ink, uint32_t rim)
{
    FontFace* face = Face(height);
    const std::u32string cps = Codepoints(text);
    // Rim first (the coverage spread by a pixel), then the ink over it.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The pen starts one pixel in, leaving room for the left rim column.
        int32_t pen = x + 1;
        for (char32_t cp : cps)
        {
            const FontGlyph& g = face->Glyph(uint32_t(cp));
            const int32_t gx = pen + g.left, gy = y + face->Ascent() - g.top;
            for (int32_t row = 0; row < g.height; ++row)
                for (int32_t col = 0; col < g.width; ++col)
                {
                    const uint32_t cover = g.coverage[size_t(row) * size_t(g.width) + size_t(col)];
                    if (cover == 0)
                        continue;
                    if (pass == 1)
                    {
                        const int32_t px = gx + col, py = gy + row;
                        if (px >= 0 && py >= 0 && px < int32_t(image.width) && py < int32_t(image.height))
                        {
                            uint32_t& t = image.argb[size_t(py) * image.width + size_t(px)];
                            t = Blend(t, ink, cover);
                        }
                        continue;
                    }
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx)
                        {
                            const int32_t px = gx + col + dx, py = gy + row + dy;
                            if (px < 0 || py < 0 || px >= int32_t(image.width) || py >= int32_t(image.height))
                                continue;
                            uint32_t& t = image.argb[size_t(py) * image.width + size_t(px)];
                            // The rim pass spreads each covered pixel over its 3x3 neighbourhood
                            // at three quarters of the coverage. It runs over the whole text
                            // before the ink pass, so ink always lands on top.
                            t = Blend(t, rim, cover * 3 / 4);
                        }
                }
            pen += g.advance;
        }
    }
}

bool Lettering::Draw(Image& image, const TextRoom& room, const std::string& text, uint32_t ink, uint32_t rim,
                     int32_t maxHeight)
{
    const int32_t h = FitHeight(text, room.w, room.h, maxHeight);
    if (h == 0)
        return false;
    const int32_t w = TextWidth(text, h);
    int32_t top = 0, bottom = 0;
    InkRows(text, h, top, bottom);
    // Subtracting top centres the ink box rather than the cell: for room height 30 and ink rows
    // 2..18, y is room.y + 7 - 2.
    DrawAt(image, room.x + (room.w - w) / 2, room.y + (room.h - (bottom - top)) / 2 - top, text, h, ink, rim);
    return true;
}

} // namespace mkdata
