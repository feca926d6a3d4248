#pragma once

// Words drawn into the sample's images: DejaVu Sans Bold through FreeType (platform/font), fitted
// to a room, centred, with a one-pixel dark or light rim so that they stay readable on any ground.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/mkdata/ImageWriter.h"

class FontFace;

namespace mkdata
{

struct TextRoom
{
    int32_t x = 0, y = 0, w = 0, h = 0;
};

class Lettering
{
public:
    Lettering();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // The largest cell height (at most maxHeight) at which text fits room with a pixel to spare on
    // each side; 0 when it does not fit even at the smallest readable height.
    int32_t FitHeight(const std::string& text, int32_t roomW, int32_t roomH, int32_t maxHeight = 22);
    // Width and height in pixels of the text's ink box at a cell height (rim included).
    int32_t TextWidth(const std::string& text, int32_t height);

    // Draws text centred in room at the fitted height, in `ink` with a rim of `rim`; false when
    // it does not fit.
    bool Draw(Image& image, const TextRoom& room, const std::string& text, uint32_t ink, uint32_t rim,
              int32_t maxHeight = 22);
    // Draws text with its left edge at x and its cell's top at y (no fitting, no centring).
    void DrawAt(Image& image, int32_t x, int32_t y, const std::string& text, int32_t height, uint32_t ink,
                uint32_t rim);

    static constexpr int32_t kSmallestHeight = 9;

private:
    FontFace* Face(int32_t height);
    // The first and past-the-last rows the text's ink (rim included) covers, from the cell's top.
    void InkRows(const std::string& text, int32_t height, int32_t& top, int32_t& bottom);
    std::map<int32_t, std::unique_ptr<FontFace>> m_faces;
};

// Relative luminance contrast (WCAG) between two opaque colours, 1 to 21.
double ContrastRatio(uint32_t a, uint32_t b);
// White or near-black, whichever stands out more against the ground.
uint32_t InkFor(uint32_t ground);
// The ground, darkened or lightened as little as needed for InkFor(ground) to reach `ratio`.
uint32_t GroundFor(uint32_t ground, double ratio);
// Blends src over dst with coverage 0..255 (dst keeps its alpha, or takes src's where it is clear).
uint32_t Blend(uint32_t dst, uint32_t src, uint32_t coverage);

} // namespace mkdata
