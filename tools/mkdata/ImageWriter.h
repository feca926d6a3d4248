#pragma once

// Image files of the sample data: DDS in the formats the data uses (A8R8G8B8, L8, DXT1), each
// with its full mip chain or a single level. The one place mkdata writes images; the terrain,
// effect and interface families add their formats here.

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

// Pixels as 0xAARRGGBB, top row first.
struct Image
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(uint32_t x, uint32_t y) const { return argb[size_t(y) * width + x]; }
};

enum class DdsFormat
{
    A8R8G8B8,
    L8,   // the green channel of each pixel
    DXT1, // opaque four-colour blocks
};

Image SolidImage(uint32_t width, uint32_t height, uint32_t argb);
// Squares of `cell` pixels alternating between two colours, starting with a at the top left.
Image CheckerImage(uint32_t width, uint32_t height, uint32_t cell, uint32_t a, uint32_t b);
// The next level of the mip chain: 2 x 2 box filter (a side of 1 stays 1).
Image HalveImage(const Image& image);

// A DDS file of the image; with mipChain every level down to 1 x 1 follows the first.
std::string EncodeDds(const Image& image, DdsFormat format, bool mipChain);

// A triangle of one colour pointing up (apex at the top centre, base along the bottom row) on a
// transparent rectangle: an arrow whose turn shows in a picture.
Image UpwardTriangle(uint32_t width, uint32_t height, uint32_t argb);

// Uncompressed 24-bit BMP (bottom-up rows; the alpha is dropped) and 32-bit TGA (top row first,
// eight alpha bits) files of the image.
std::string EncodeBmp24(const Image& image);
std::string EncodeTga32(const Image& image);
// The image of an uncompressed 32-bit TGA (either row order), as EncodeTga32 writes them; false for
// any other kind of file or a short one.
bool DecodeTga32(const std::string& bytes, Image& image);
// A TGA of one flat colour.
std::string EncodeFlatTga(uint32_t width, uint32_t height, uint32_t argb);
// A window's background: a texture of the given size whose top-left `w` x `h` (the window's own
// size) is the colour and the rest clear, since the windows draw the whole texture and a larger
// flat one would hide what lies beside them.
std::string EncodePanelTga(uint32_t textureWidth, uint32_t textureHeight, uint32_t w, uint32_t h,
                           uint32_t argb);
// A button's states: a texture of `columns` x `rows` equal cells, state i (row by row) in cell i,
// each drawn as `w` x `h` of its colour at the cell's top left and the rest of the cell clear. A
// button draws a whole cell but takes clicks on its hit area only; the art fills the hit area, so
// that a cell wider than its window's room shows nothing past the window's edge. A colour of 0
// leaves its cell clear.
Image StateCells(uint32_t textureWidth, uint32_t textureHeight, uint32_t columns, uint32_t rows, uint32_t w,
                 uint32_t h, const std::vector<uint32_t>& colours);
// A JPEG (quality 95) of the image (alpha dropped), or of one flat colour; throws
// std::runtime_error when the encoder fails.
std::string EncodeJpeg(const Image& image);
std::string EncodeFlatJpeg(uint32_t width, uint32_t height, uint32_t argb);

// One 4 x 4 block of DXT1 (8 bytes) for 16 pixels in rows; the endpoints are the block's
// brightest and darkest colours in 5:6:5, always in four-colour order.
void EncodeDxt1Block(const uint32_t pixels[16], uint8_t out[8]);

} // namespace mkdata
