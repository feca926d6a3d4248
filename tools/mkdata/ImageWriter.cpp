/*
 * Turns images held as rows of 0xAARRGGBB words into the bytes of image files, and reads one kind
 * back. The generators (solid, checker, triangle, panel and state-cell images) build an Image, and
 * an encoder turns it into a DDS, 24-bit BMP, 32-bit TGA or JPEG held in a std::string. EncodeDds
 * gathers the mip levels with HalveImage and writes the header. It then passes each level to
 * EncodeLevel, which for DXT1 cuts the level into 4 x 4 blocks for EncodeDxt1Block. DecodeTga32
 * reverses EncodeTga32, so pixels can be edited and written back.
 */
#include "tools/mkdata/ImageWriter.h"

#include "platform/image/JpegWriter.h"

#include <stdexcept>

#include "tools/mkdata/ByteWriter.h"
#include <algorithm>

namespace mkdata
{

namespace
{

// Rounds each 8-bit channel to the nearest 5- or 6-bit step and packs red into bits 11 to 15,
// green into 5 to 10 and blue into 0 to 4. For example, red 128 gives (128 * 31 + 127) / 255 = 16.
uint16_t To565(uint32_t argb)
{
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

// Widens each channel back to 8 bits by repeating its top bits in the low bits, so 0 stays 0 and
// 31 becomes 255. For example, red 16 becomes 128 | 4 = 132.
void From565(uint16_t c, int rgb[3])
{
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// A weighted sum 2R + 4G + B, used only to order pixels and ignoring alpha. For example,
// 0xFF102030 gives 32 + 128 + 48 = 208.
int Brightness(uint32_t argb)
{
    return int((argb >> 16) & 0xFF) * 2 + int((argb >> 8) & 0xFF) * 4 + int(argb & 0xFF);
}

// Header flag bits; EncodeDds sets the linear-size flag for DXT1 and the pitch flag for the other
// formats.
constexpr uint32_t kDdsCaps = 0x1, kDdsHeight = 0x2, kDdsWidth = 0x4, kDdsPitch = 0x8,
                   kDdsPixelFormat = 0x1000, kDdsMipCount = 0x20000, kDdsLinearSize = 0x80000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;

// Appends one level's pixels after whatever is already in out, with no padding between rows or
// between levels.
void EncodeLevel(const Image& img, DdsFormat format, std::string& out)
{
    if (format == DdsFormat::A8R8G8B8)
    {
        out.reserve(out.size() + img.argb.size() * 4);
        for (uint32_t v : img.argb)
            PutU32(out, v);
        return;
    }
    if (format == DdsFormat::L8)
    {
        for (uint32_t v : img.argb)
            out.push_back(char((v >> 8) & 0xFF));
        return;
    }
    // DXT1 writes blocks row by row, 8 bytes each. A 2 x 1 level still yields one block, whose
    // columns 2 and 3 copy column 1 and whose rows 1 to 3 copy row 0.
    for (uint32_t by = 0; by < img.height; by += 4)
        for (uint32_t bx = 0; bx < img.width; bx += 4)
        {
            uint32_t px[16];
            // Blocks past the edge of a small level repeat its last row and column.
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    px[y * 4 + x] = img.At(std::min(bx + x, img.width - 1), std::min(by + y, img.height - 1));
            uint8_t block[8];
            EncodeDxt1Block(px, block);
            out.append(reinterpret_cast<const char*>(block), 8);
        }
}

} // namespace

Image SolidImage(uint32_t width, uint32_t height, uint32_t argb)
{
    // The pixel count is multiplied in size_t, so large sides do not wrap in 32 bits.
    return Image{width, height, std::vector<uint32_t>(size_t(width) * height, argb)};
}

Image CheckerImage(uint32_t width, uint32_t height, uint32_t cell, uint32_t a, uint32_t b)
{
    Image img = SolidImage(width, height, a);
    // With cell 2, pixel (3, 1) gives 3 / 2 + 1 / 2 = 1, which is odd, so it takes b.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            img.argb[size_t(y) * width + x] = ((x / cell + y / cell) & 1) ? b : a;
    return img;
}

Image HalveImage(const Image& image)
{
    // Each side is halved but never below 1, so a 5 x 1 image gives 2 x 1. The clamped reads make
    // a one-pixel-high image average its row with itself.
    Image out = SolidImage(std::max(1u, image.width / 2), std::max(1u, image.height / 2), 0);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
        {
            uint32_t sum[4] = {};
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx)
                {
                    uint32_t v = image.At(std::min(2 * x + dx, image.width - 1),
                                          std::min(2 * y + dy, image.height - 1));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (v >> (8 * c)) & 0xFF;
                }
            uint32_t v = 0;
            // All four bytes, alpha included, are averaged with halves rounded up. For example, 0,
            // 0, 255 and 255 give (510 + 2) / 4 = 128.
            for (int c = 0; c < 4; ++c)
                v |= ((sum[c] + 2) / 4) << (8 * c);
            out.argb[size_t(y) * out.width + x] = v;
        }
    return out;
}

void EncodeDxt1Block(const uint32_t pixels[16], uint8_t out[8])
{
    // On ties in Brightness, the earliest such pixel stays the endpoint.
    uint32_t hi = pixels[0], lo = pixels[0];
    for (int i = 1; i < 16; ++i)
    {
        if (Brightness(pixels[i]) > Brightness(hi))
            hi = pixels[i];
        if (Brightness(pixels[i]) < Brightness(lo))
            lo = pixels[i];
    }
    uint16_t c0 = To565(hi), c1 = To565(lo);
    // Keeping c0 above c1 selects DXT1's four-colour mode; only equal endpoints are left as they
    // are.
    if (c0 < c1)
        std::swap(c0, c1);
    int pal[4][3];
    From565(c0, pal[0]);
    From565(c1, pal[1]);
    for (int c = 0; c < 3; ++c)
    {
        // The two in-between colours lie at one third and two thirds of the way from colour 0 to
        // colour 1, truncated.
        pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
        pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
    }
    uint32_t bits = 0;
    if (c0 != c1) // equal endpoints: every pixel takes colour 0
        for (int i = 0; i < 16; ++i)
        {
            int rgb[3] = {int((pixels[i] >> 16) & 0xFF), int((pixels[i] >> 8) & 0xFF), int(pixels[i] & 0xFF)};
            // Picks the palette entry nearest by squared RGB distance, ignoring alpha; on a tie
            // the lower index wins.
            int best = 0, bestError = 1 << 30;
            for (int p = 0; p < 4; ++p)
            {
                int e = 0;
                for (int c = 0; c < 3; ++c)
                    e += (rgb[c] - pal[p][c]) * (rgb[c] - pal[p][c]);
                if (e < bestError)
                {
                    bestError = e;
                    best = p;
                }
            }
            // Two bits per pixel, with pixel 0 in the lowest bits.
            bits |= uint32_t(best) << (2 * i);
        }
    // Both endpoints and then the 32 index bits are stored low byte first.
    out[0] = uint8_t(c0);
    out[1] = uint8_t(c0 >> 8);
    out[2] = uint8_t(c1);
    out[3] = uint8_t(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(bits >> (8 * i));
}

std::string EncodeDds(const Image& image, DdsFormat format, bool mipChain)
{
    // The first level is a copy of the image. With mipChain, an 8 x 2 image gives 8 x 2, 4 x 1, 2
    // x 1 and 1 x 1: four levels.
    std::vector<Image> levels{image};
    while (mipChain && (levels.back().width > 1 || levels.back().height > 1))
        levels.push_back(HalveImage(levels.back()));

    const bool dxt = format == DdsFormat::DXT1;
    uint32_t flags = kDdsCaps | kDdsHeight | kDdsWidth | kDdsPixelFormat | (dxt ? kDdsLinearSize : kDdsPitch);
    if (mipChain)
        flags |= kDdsMipCount;
    // For DXT1 this is the top level's byte size; for example, 10 x 6 gives 3 * 2 blocks * 8 = 48.
    // Otherwise it is one row's bytes, so a width of 10 in A8R8G8B8 gives 40.
    uint32_t pitchOrSize =
        dxt ? std::max(1u, (image.width + 3) / 4) * std::max(1u, (image.height + 3) / 4) * 8
            : image.width * (format == DdsFormat::L8 ? 1 : 4);

    std::string out = "DDS ";
    PutU32(out, 124);
    PutU32(out, flags);
    PutU32(out, image.height);
    PutU32(out, image.width);
    PutU32(out, pitchOrSize);
    PutU32(out, 0); // depth
    // Written as 0 for a single level, which goes with the mip-count flag being left off.
    PutU32(out, mipChain ? uint32_t(levels.size()) : 0);
    // Eleven reserved words follow, then the pixel format block.
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    // Pixel format.
    PutU32(out, 32);
    if (format == DdsFormat::A8R8G8B8)
    {
        // RGB with alpha, 32 bits per pixel, and masks matching the 0xAARRGGBB words.
        PutU32(out, kPfRgb | kPfAlphaPixels);
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0x00FF0000);
        PutU32(out, 0x0000FF00);
        PutU32(out, 0x000000FF);
        PutU32(out, 0xFF000000);
    }
    else if (format == DdsFormat::L8)
    {
        PutU32(out, kPfLuminance);
        PutU32(out, 0);
        PutU32(out, 8);
        PutU32(out, 0xFF);
        PutU32(out, 0);
        PutU32(out, 0);
        PutU32(out, 0);
    }
    else
    {
        PutU32(out, kPfFourCC);
        // The four characters are the format code; five zero words then fill the bit count and the
        // four masks.
        out += "DXT1";
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
    }
    // Caps: texture, plus complex and mipmap for a chain.
    PutU32(out, 0x1000 | (mipChain ? 0x400008 : 0));
    // The remaining caps words and the final reserved word.
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    // Pixel data follows the header, largest level first.
    for (const Image& level : levels)
        EncodeLevel(level, format, out);
    return out;
}

std::string EncodeBmp24(const Image& image)
{
    // Rows are padded to a multiple of 4 bytes; for example, width 5 gives 15 bytes, padded to 16.
    uint32_t rowBytes = (image.width * 3 + 3) & ~3u;
    uint32_t dataSize = rowBytes * image.height;
    std::string s = "BM";
    // File size, reserved, pixel offset 54 (the 14-byte file header plus the 40-byte info header),
    // info header size, width, and a positive height, which marks the rows as stored bottom-up.
    for (uint32_t v : {54 + dataSize, 0u, 54u, 40u, image.width, image.height})
        PutU32(s, v);
    s.push_back(1); // planes
    s.push_back(0);
    s.push_back(24); // bits per pixel
    s.push_back(0);
    // No compression, the pixel data size, 2835 pixels per metre on both axes, and no palette
    // counts.
    for (uint32_t v : {0u, dataSize, 2835u, 2835u, 0u, 0u})
        PutU32(s, v);
    // Stores the image's bottom row first, each pixel as blue, green, red.
    for (uint32_t y = image.height; y-- > 0;)
    {
        std::string row;
        for (uint32_t x = 0; x < image.width; ++x)
        {
            uint32_t c = image.At(x, y);
            row.push_back(char(c & 0xFF));
            row.push_back(char((c >> 8) & 0xFF));
            row.push_back(char((c >> 16) & 0xFF));
        }
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

Image UpwardTriangle(uint32_t width, uint32_t height, uint32_t argb)
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        // Half the filled width at this row's centre. With width 8 and height 4, row 0 gives 0.5,
        // so centres 3.5 and 4.5 (x = 3 and 4) lie in [3.5, 4.5]; row 3 gives 3.5, which fills x =
        // 0 to 7.
        const float half = (float(y) + 0.5f) / float(height) * float(width) / 2.0f;
        for (uint32_t x = 0; x < width; ++x)
            if (float(x) + 0.5f >= float(width) / 2.0f - half &&
                float(x) + 0.5f <= float(width) / 2.0f + half)
                image.argb[size_t(y) * width + x] = argb;
    }
    return image;
}

std::string EncodeFlatTga(uint32_t width, uint32_t height, uint32_t argb)
{
    return EncodeTga32(SolidImage(width, height, argb));
}

std::string EncodePanelTga(uint32_t textureWidth, uint32_t textureHeight, uint32_t w, uint32_t h,
                           uint32_t argb)
{
    Image image = SolidImage(textureWidth, textureHeight, 0);
    // The coloured part is clipped to the texture; everything outside it stays 0, which is clear.
    for (uint32_t y = 0; y < h && y < textureHeight; ++y)
        for (uint32_t x = 0; x < w && x < textureWidth; ++x)
            image.argb[size_t(y) * textureWidth + x] = argb;
    return EncodeTga32(image);
}

Image StateCells(uint32_t textureWidth, uint32_t textureHeight, uint32_t columns, uint32_t rows, uint32_t w,
                 uint32_t h, const std::vector<uint32_t>& colours)
{
    Image image = SolidImage(textureWidth, textureHeight, 0);
    // Integer cell sizes. For example, 128 x 128 with 1 column and 4 rows gives 128 x 32 cells,
    // and cell 2 starts at top = 64.
    const uint32_t cellWidth = textureWidth / columns, cellHeight = textureHeight / rows;
    // Colours past the last cell are ignored, and cells without a colour stay clear.
    for (size_t i = 0; i < colours.size() && i < size_t(columns) * rows; ++i)
    {
        const uint32_t left = uint32_t(i % columns) * cellWidth, top = uint32_t(i / columns) * cellHeight;
        for (uint32_t y = top; y < top + std::min(h, cellHeight); ++y)
            for (uint32_t x = left; x < left + std::min(w, cellWidth); ++x)
                image.argb[size_t(y) * textureWidth + x] = colours[i];
    }
    return image;
}

std::string EncodeTga32(const Image& image)
{
    // Zero-filled, so the ID length is 0 and there is no colour map.
    std::string s(18, '\0');
    s[2] = 2; // uncompressed true colour
    // Width and height are stored low byte first in 16 bits.
    s[12] = char(image.width & 0xFF);
    s[13] = char(image.width >> 8);
    s[14] = char(image.height & 0xFF);
    s[15] = char(image.height >> 8);
    s[16] = 32;
    s[17] = 0x28; // eight alpha bits, top row first
    // Sized once and written in place: the test fixtures build these images for every test, and a
    // byte-by-byte append dominated their time under the sanitizers.
    s.resize(18 + image.argb.size() * 4);
    char* out = s.data() + 18;
    for (uint32_t c : image.argb)
    {
        out[0] = char(c); // B, G, R, A
        out[1] = char(c >> 8);
        out[2] = char(c >> 16);
        out[3] = char(c >> 24);
        out += 4;
    }
    return s;
}

bool DecodeTga32(const std::string& bytes, Image& image)
{
    // Rejects short data, a colour map, any type but uncompressed true colour, and any depth but
    // 32 bits.
    if (bytes.size() < 18 || bytes[1] != 0 || bytes[2] != 2 || uint8_t(bytes[16]) != 32)
        return false;
    const uint32_t w = uint8_t(bytes[12]) | uint32_t(uint8_t(bytes[13])) << 8;
    const uint32_t h = uint8_t(bytes[14]) | uint32_t(uint8_t(bytes[15])) << 8;
    // Skips the image ID field, whose length is byte 0.
    const size_t start = 18 + uint8_t(bytes[0]);
    if (bytes.size() < start + size_t(w) * h * 4)
        return false;
    // Bit 0x20 of the descriptor marks top row first. Without it, the first stored row is the
    // bottom one, so row 0 goes to y = h - 1.
    const bool topFirst = (uint8_t(bytes[17]) & 0x20) != 0;
    image = SolidImage(w, h, 0);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes.data()) + start;
    for (uint32_t row = 0; row < h; ++row)
    {
        const uint32_t y = topFirst ? row : h - 1 - row;
        for (uint32_t x = 0; x < w; ++x, in += 4)
            image.argb[size_t(y) * w + x] =
                uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
    }
    return true;
}

// The pixels are 0xAARRGGBB words, which on a little-endian machine are the B, G, R, A bytes the
// JPEG writer takes.
std::string EncodeJpeg(const Image& image)
{
    // Rows are passed as w * 4 bytes with no padding.
    const uint32_t w = image.width, h = image.height;
    std::vector<uint8_t> bgra;
    bgra.reserve(image.argb.size() * 4);
    for (uint32_t argb : image.argb)
        for (int shift : {0, 8, 16, 24})
            bgra.push_back(uint8_t(argb >> shift));
    std::vector<uint8_t> out;
    std::string error;
    // Quality 95. The writer's error text is carried in the exception after "JPEG: ".
    if (!WriteJpegToMemory(bgra.data(), w, h, w * 4, 95, out, &error))
        throw std::runtime_error("JPEG: " + error);
    return std::string(out.begin(), out.end());
}

std::string EncodeFlatJpeg(uint32_t w, uint32_t h, uint32_t colour)
{
    return EncodeJpeg(SolidImage(w, h, colour));
}

} // namespace mkdata
