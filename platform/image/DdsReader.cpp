/*
 * Parses a DDS file held in memory into an Image, and decodes DXT1, DXT3 and DXT5 blocks into B,
 * G, R, A pixels. ReadDds checks the header, picks a format from the pixel-format flags and clamps
 * the mip count. It then walks the levels in file order: compressed levels are copied as stored
 * blocks, and uncompressed ones are expanded through Channel into 4 bytes a pixel. DecompressDxt
 * and DxtLevelSize also serve ImageToBgra.
 */
#include <algorithm>
#include <cstring>

#include "platform/image/Image.h"

namespace
{

// Always returns false so readers can write return DdsFail(...); the reason is stored only when
// the caller passed an error string.
bool DdsFail(std::string* error, const std::string& why)
{
    if (error)
        *error = "DDS: " + why;
    return false;
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kCaps2CubeOrVolume = 0x200 | 0x200000;

uint32_t FourCC(const char* s)
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Value of a masked channel scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // A zero mask means the channel is absent; returning 0 also keeps the shift loop below from
    // running forever.
    if (mask == 0)
        return 0;
    uint32_t shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1))
        ++bits;
    // Example: mask 0xF800 gives shift 11 and 5 bits, so max is 31; a field of 16 scales to (16 *
    // 255 + 15) / 31 = 132, and 31 scales to 255.
    uint32_t v = (pixel & mask) >> shift;
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return uint8_t((uint64_t(v) * 255 + max / 2) / max);
}

void Colour565(uint16_t c, uint8_t out[4])
{
    // Red is in the top 5 bits, green in the middle 6 and blue in the low 5; each is widened by
    // repeating its high bits (31 becomes 255, 0 stays 0) and stored in B, G, R, A order.
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = uint8_t((b << 3) | (b >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((r << 3) | (r >> 2));
    out[3] = 255;
}

// One 4 x 4 colour block into a 16-pixel B, G, R, A array.
void DecodeColourBlock(const uint8_t* b, bool allowTransparent, uint8_t px[16][4])
{
    uint16_t c0 = uint16_t(b[0] | b[1] << 8), c1 = uint16_t(b[2] | b[3] << 8);
    uint8_t pal[4][4];
    Colour565(c0, pal[0]);
    Colour565(c1, pal[1]);
    // c0 > c1 selects four opaque colours at thirds between the endpoints; otherwise, for DXT1
    // only, a midpoint and a transparent black. DXT3 and DXT5 pass false and always get four
    // colours. Example: endpoints 255 and 0 give 170 and 85.
    if (c0 > c1 || !allowTransparent)
        for (int c = 0; c < 3; ++c)
        {
            pal[2][c] = uint8_t((2 * pal[0][c] + pal[1][c]) / 3);
            pal[3][c] = uint8_t((pal[0][c] + 2 * pal[1][c]) / 3);
        }
    else
        for (int c = 0; c < 3; ++c)
        {
            pal[2][c] = uint8_t((pal[0][c] + pal[1][c]) / 2);
            pal[3][c] = 0;
        }
    pal[2][3] = 255;
    pal[3][3] = (c0 > c1 || !allowTransparent) ? 255 : 0;
    // Two index bits per pixel, pixel i at bits 2i and 2i+1, in row-major order within the block.
    uint32_t idx = U32(b + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(px[i], pal[(idx >> (2 * i)) & 3], 4);
}

} // namespace

size_t DxtLevelSize(ImageFormat format, uint32_t width, uint32_t height)
{
    // Blocks are 4 x 4 pixels rounded up, at least one per side: 5 x 3 in DXT1 is 2 x 1 blocks of
    // 8 bytes, 16 bytes; DXT3 and DXT5 use 16-byte blocks.
    size_t bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
    return bw * bh * (format == ImageFormat::Dxt1 ? 8 : 16);
}

void DecompressDxt(ImageFormat format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* bgra)
{
    uint32_t bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
    size_t blockSize = format == ImageFormat::Dxt1 ? 8 : 16;
    for (uint32_t by = 0; by < bh; ++by)
        for (uint32_t bx = 0; bx < bw; ++bx)
        {
            const uint8_t* b = blocks + (size_t(by) * bw + bx) * blockSize;
            uint8_t px[16][4];
            if (format == ImageFormat::Dxt1)
                DecodeColourBlock(b, true, px);
            else
            {
                // DXT3 and DXT5 blocks store 8 alpha bytes first and the colour block after them.
                DecodeColourBlock(b + 8, false, px);
                if (format == ImageFormat::Dxt3)
                    for (int i = 0; i < 16; ++i)
                    {
                        // Four bits of alpha per pixel, low nibble first; times 17 maps 15 to 255.
                        uint32_t a = (b[i / 2] >> ((i & 1) * 4)) & 0xF;
                        px[i][3] = uint8_t(a * 17);
                    }
                else
                {
                    uint32_t a0 = b[0], a1 = b[1];
                    uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1)};
                    // Two endpoints plus 3-bit indices: with a0 > a1 there are eight values in
                    // sevenths, e.g. 255 and 0 give alpha[2] = 218; otherwise six values in
                    // fifths, plus 0 and 255.
                    if (a0 > a1)
                        for (int i = 2; i < 8; ++i)
                            alpha[i] = uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
                    else
                    {
                        for (int i = 2; i < 6; ++i)
                            alpha[i] = uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
                        alpha[6] = 0;
                        alpha[7] = 255;
                    }
                    uint64_t bits = 0;
                    for (int i = 0; i < 6; ++i)
                        bits |= uint64_t(b[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i)
                        px[i][3] = alpha[(bits >> (3 * i)) & 7];
                }
            }
            for (int i = 0; i < 16; ++i)
            {
                uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Partial blocks at the right and bottom edges are decoded fully, and their pixels
                // outside the image are discarded.
                if (x < width && y < height)
                    std::memcpy(bgra + (size_t(y) * width + x) * 4, px[i], 4);
            }
        }
}

bool ReadDds(const uint8_t* d, size_t n, Image& out, std::string* error, uint32_t maxDimension)
{
    out = Image{};
    // The four magic bytes plus the 124-byte header must be present before any field is read.
    if (n < 4 + kHeaderSize || std::memcmp(d, "DDS ", 4) != 0)
        return DdsFail(error, "no header");
    const uint8_t* h = d + 4;
    if (U32(h) != kHeaderSize)
        return DdsFail(error, "bad header size");
    uint32_t flags = U32(h + 4), height = U32(h + 8), width = U32(h + 12);
    uint32_t mipCount = U32(h + 24);
    // The pixel-format block inside the header holds flags, FourCC and bit count, then the R, G, B
    // and A masks.
    const uint8_t* pf = h + 72;
    uint32_t pfFlags = U32(pf + 4), fourcc = U32(pf + 8), bitCount = U32(pf + 12);
    uint32_t rMask = U32(pf + 16), gMask = U32(pf + 20), bMask = U32(pf + 24), aMask = U32(pf + 28);
    uint32_t caps2 = U32(h + 108);
    if (width == 0 || height == 0 || width > std::min(maxDimension, kImageMaxDimension) ||
        height > std::min(maxDimension, kImageMaxDimension))
        return DdsFail(error, "size out of range");
    if (caps2 & kCaps2CubeOrVolume)
        return DdsFail(error, "cube and volume textures are not supported");
    // The mip count is trusted only when its flag is set, and then capped at the full chain: 8 x 2
    // halves through 4 x 1 and 2 x 1 to 1 x 1, four levels.
    uint32_t levels = (flags & kFlagMipCount) && mipCount > 1 ? mipCount : 1;
    uint32_t maxLevels = 1;
    for (uint32_t w = width, hh = height; w > 1 || hh > 1; w = std::max(1u, w / 2), hh = std::max(1u, hh / 2))
        ++maxLevels;
    levels = std::min(levels, maxLevels);

    bool compressed = (pfFlags & kPfFourCC) != 0;
    uint32_t bytesPerPixel = 0;
    if (compressed)
    {
        if (fourcc == FourCC("DXT1"))
            out.format = ImageFormat::Dxt1;
        else if (fourcc == FourCC("DXT2") || fourcc == FourCC("DXT3"))
            out.format = ImageFormat::Dxt3;
        else if (fourcc == FourCC("DXT4") || fourcc == FourCC("DXT5"))
            out.format = ImageFormat::Dxt5;
        else
            return DdsFail(error, "unsupported compression");
        // Block formats always report alpha, including DXT1, whose alpha is only 0 or 255.
        out.hasAlpha = true;
    }
    else
    {
        if (!(pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)))
            return DdsFail(error, "unsupported pixel format");
        if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return DdsFail(error, "unsupported bit count");
        bytesPerPixel = bitCount / 8;
        out.format = ImageFormat::Bgra8;
        out.hasAlpha = (pfFlags & (kPfAlphaPixels | kPfAlpha)) && aMask != 0;
    }
    out.fileType = ImageFileType::Dds;
    size_t pos = 4 + kHeaderSize;
    uint32_t w = width, hh = height;
    for (uint32_t i = 0; i < levels; ++i)
    {
        ImageLevel level;
        level.width = w;
        level.height = hh;
        size_t bytes = compressed ? DxtLevelSize(out.format, w, hh) : size_t(w) * hh * bytesPerPixel;
        // Compared as bytes > n - pos rather than pos + bytes > n; pos never exceeds n, so the
        // subtraction cannot wrap.
        if (bytes > n - pos)
            return DdsFail(error, i == 0 ? "pixel data truncated" : "mip level truncated");
        const uint8_t* src = d + pos;
        if (compressed)
            level.bytes.assign(src, src + bytes);
        else
        {
            level.bytes.resize(size_t(w) * hh * 4);
            bool luminance = (pfFlags & kPfLuminance) != 0;
            // Alpha-only files give black pixels carrying the alpha channel. A zero alpha mask
            // falls back to the low byte, as a zero red mask does for luminance.
            bool alphaOnly = (pfFlags & kPfAlpha) && !(pfFlags & (kPfRgb | kPfLuminance));
            for (size_t p = 0; p < size_t(w) * hh; ++p)
            {
                uint32_t v = 0;
                std::memcpy(&v, src + p * bytesPerPixel, bytesPerPixel);
                uint8_t* o = level.bytes.data() + p * 4;
                if (alphaOnly)
                {
                    o[0] = o[1] = o[2] = 0;
                    o[3] = Channel(v, aMask ? aMask : 0xFF);
                    continue;
                }
                if (luminance)
                    o[0] = o[1] = o[2] = Channel(v, rMask ? rMask : 0xFF);
                else
                {
                    o[0] = Channel(v, bMask);
                    o[1] = Channel(v, gMask);
                    o[2] = Channel(v, rMask);
                }
                o[3] = out.hasAlpha ? Channel(v, aMask) : 255;
            }
        }
        pos += bytes;
        out.levels.push_back(std::move(level));
        // Each level halves with a floor of 1, the same sequence that bounded maxLevels.
        w = std::max(1u, w / 2);
        hh = std::max(1u, hh / 2);
    }
    return true;
}
