/*
 * DecodeImage recognises a file by its leading bytes and hands it to the DDS, JPEG or PNG reader,
 * or to ReadStb for BMP and TGA, after clamping the caller's limit to kImageMaxDimension. ReadStb
 * checks the dimensions and a lower bound on pixel bytes before stb_image decodes, then converts
 * the channels to B, G, R, A. ImageToBgra decompresses DXT levels in place; ResizeBgra and
 * HalveBgra resample B, G, R, A buffers.
 */
#include "platform/image/Image.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>

namespace
{
bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

ImageFileType DetectImageFileType(const uint8_t* d, size_t n)
{
    // The fixed signatures are tested first; the TGA test below only checks plausible header
    // values, so it comes last.
    if (n >= 4 && std::memcmp(d, "DDS ", 4) == 0)
        return ImageFileType::Dds;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFileType::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return ImageFileType::Jpeg;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return ImageFileType::Bmp;
    // TGA has no signature: a plausible header (colour-map type 0 or 1, a known image type).
    if (n >= 18 && d[1] <= 1 &&
        (d[2] == 1 || d[2] == 2 || d[2] == 3 || d[2] == 9 || d[2] == 10 || d[2] == 11))
        return ImageFileType::Tga;
    return ImageFileType::Unknown;
}

namespace
{

uint32_t Le16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

// The fewest bytes of pixel data a TGA or BMP file of the announced size must hold, or 0 when the
// header is too short to tell (the decoder refuses those).
uint64_t LeastPixelBytes(ImageFileType type, const uint8_t* d, size_t n, uint64_t w, uint64_t h,
                         size_t& start)
{
    if (type == ImageFileType::Tga)
    {
        // TGA: pixel depth in bits is at byte 16. Data starts after the 18-byte header, the ID
        // field of d[0] bytes and the colour map, whose entry count is at bytes 5-6 and entry size
        // in bits at byte 7.
        const uint64_t bytesPerPixel = (uint64_t(d[16]) + 7) / 8;
        start = 18 + d[0] + size_t(Le16(d + 5)) * ((d[7] + 7u) / 8);
        // Image types 9 to 11 are run-length coded. Example: 256 x 256 at 32 bits needs at least
        // 512 packets of 5 bytes, 2560 bytes, against 262144 uncompressed.
        const bool rle = d[2] >= 9;
        // A run-length packet is a header byte and one pixel for at most 128 pixels.
        return rle ? (w * h + 127) / 128 * (1 + bytesPerPixel) : w * h * bytesPerPixel;
    }
    // For a BMP header too short to hold the bit count, start stays 0 and 0 is returned, so the
    // check in ReadStb passes and stb_image decides.
    if (n < 30)
        return 0;
    start = Le32(d + 10);
    // The pixel offset is at byte 10. A 12-byte info header is the core layout, with the bit count
    // at byte 24; longer headers keep it at byte 28.
    const bool core = Le32(d + 14) == 12;
    const uint64_t bits = core ? Le16(d + 24) : Le16(d + 28);
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72 + 31) / 32 * 4 = 12 bytes per row.
    return (w * bits + 31) / 32 * 4 * h;
}

// BMP and TGA through stb_image, in the file's own channels, converted once into the level.
bool ReadStb(const uint8_t* data, size_t size, ImageFileType type, Image& out, std::string* error,
             uint32_t maxDimension)
{
    if (size > size_t(INT32_MAX))
        return Fail(error, "file too large");
    int w = 0, h = 0, comp = 0;
    // Reads only the header, so the sides are checked before stb_image allocates any pixels.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp))
        return Fail(error, std::string("bad image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || uint32_t(w) > maxDimension || uint32_t(h) > maxDimension)
        return Fail(error, "image size out of range");
    size_t start = 0;
    const uint64_t least = LeastPixelBytes(type, data, size, uint64_t(w), uint64_t(h), start);
    // start is tested first so size - start cannot wrap; the 64-bit least cannot overflow with
    // sides of at most 8192.
    if (start > size || least > size - start)
        return Fail(error, "image data too short for its size");
    // Zero requested channels keeps the file's own count: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &comp, 0);
    if (!px)
        return Fail(error, std::string("bad image: ") + stbi_failure_reason());
    ImageLevel level;
    level.width = uint32_t(w);
    level.height = uint32_t(h);
    level.bytes.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i)
    {
        const stbi_uc* s = px + i * comp;
        uint8_t* d = &level.bytes[i * 4];
        if (comp <= 2)
            d[0] = d[1] = d[2] = s[0];
        else
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
        d[3] = comp == 2 ? s[1] : comp == 4 ? s[3] : 255;
    }
    stbi_image_free(px);
    out.format = ImageFormat::Bgra8;
    out.fileType = type;
    out.hasAlpha = comp == 2 || comp == 4;
    out.levels.push_back(std::move(level));
    return true;
}

} // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error, uint32_t maxDimension)
{
    out = Image{};
    if (!data || size == 0)
        return Fail(error, "empty file");
    maxDimension = std::min(maxDimension, kImageMaxDimension);
    switch (ImageFileType type = DetectImageFileType(data, size))
    {
    case ImageFileType::Dds:
        return ReadDds(data, size, out, error, maxDimension);
    case ImageFileType::Jpeg:
        return ReadJpeg(data, size, out, error, maxDimension);
    case ImageFileType::Png:
        return ReadPng(data, size, out, error, maxDimension);
    case ImageFileType::Bmp:
    case ImageFileType::Tga:
        return ReadStb(data, size, type, out, error, maxDimension);
    default:
        return Fail(error, "unknown image format");
    }
}

void ImageToBgra(Image& image)
{
    // Any other format is a DXT kind; each level is decompressed into a fresh buffer, and the
    // format is switched once all levels are done.
    if (image.format == ImageFormat::Bgra8)
        return;
    for (ImageLevel& l : image.levels)
    {
        std::vector<uint8_t> px(size_t(l.width) * l.height * 4);
        DecompressDxt(image.format, l.bytes.data(), l.width, l.height, px.data());
        l.bytes = std::move(px);
    }
    image.format = ImageFormat::Bgra8;
}

std::vector<uint8_t> ResizeBgra(const uint8_t* src, uint32_t sw, uint32_t sh, uint32_t dw, uint32_t dh)
{
    std::vector<uint8_t> dst(size_t(dw) * dh * 4);
    if (sw == dw && sh == dh)
    {
        std::memcpy(dst.data(), src, dst.size());
        return dst;
    }
    for (uint32_t y = 0; y < dh; ++y)
        for (uint32_t x = 0; x < dw; ++x)
        {
            float acc[4] = {0, 0, 0, 0};
            // Source footprint of the destination pixel.
            float fx0 = float(x) * sw / dw, fx1 = float(x + 1) * sw / dw;
            float fy0 = float(y) * sh / dh, fy1 = float(y + 1) * sh / dh;
            // The box path needs a footprint of at least one source pixel on both axes; shrinking
            // along one axis only takes the bilinear branch.
            if (fx1 - fx0 >= 1.0f && fy1 - fy0 >= 1.0f)
            {
                // Shrinking: average the covered source pixels.
                uint32_t x0 = uint32_t(fx0), x1 = std::min(sw, std::max(x0 + 1, uint32_t(fx1 + 0.999f)));
                // Footprints are rounded outward (+0.999 as a ceiling), kept at least one pixel
                // wide and kept inside the source. Example: 4 to 2 wide, destination x 0 covers
                // source 0 to 2 and averages columns 0 and 1.
                uint32_t y0 = uint32_t(fy0), y1 = std::min(sh, std::max(y0 + 1, uint32_t(fy1 + 0.999f)));
                float n = 0;
                for (uint32_t yy = y0; yy < y1; ++yy)
                    for (uint32_t xx = x0; xx < x1; ++xx)
                    {
                        const uint8_t* p = src + (size_t(yy) * sw + xx) * 4;
                        for (int c = 0; c < 4; ++c)
                            acc[c] += p[c];
                        n += 1;
                    }
                for (float& a : acc)
                    a /= n;
            }
            else
            {
                // Growing: bilinear between the nearest source centres.
                float sx = (x + 0.5f) * sw / dw - 0.5f, sy = (y + 0.5f) * sh / dh - 0.5f;
                // Pixel centres are aligned and clamped to the edges. Example: 2 to 4 wide, x 1
                // maps to 0.25, three quarters of column 0 and one quarter of column 1; x 0 maps
                // to -0.25 and clamps to column 0.
                sx = std::clamp(sx, 0.0f, float(sw - 1));
                sy = std::clamp(sy, 0.0f, float(sh - 1));
                uint32_t x0 = uint32_t(sx), y0 = uint32_t(sy);
                uint32_t x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
                float tx = sx - x0, ty = sy - y0;
                const uint8_t* p00 = src + (size_t(y0) * sw + x0) * 4;
                const uint8_t* p10 = src + (size_t(y0) * sw + x1) * 4;
                const uint8_t* p01 = src + (size_t(y1) * sw + x0) * 4;
                const uint8_t* p11 = src + (size_t(y1) * sw + x1) * 4;
                for (int c = 0; c < 4; ++c)
                    acc[c] =
                        (p00[c] * (1 - tx) + p10[c] * tx) * (1 - ty) + (p01[c] * (1 - tx) + p11[c] * tx) * ty;
            }
            uint8_t* d = dst.data() + (size_t(y) * dw + x) * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = uint8_t(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
        }
    return dst;
}

std::vector<uint8_t> HalveBgra(const uint8_t* src, uint32_t w, uint32_t h, uint32_t& ow, uint32_t& oh)
{
    // Each side halves with a floor of 1, and an odd last row or column is dropped: 5 wide gives 2
    // columns built from source columns 0 to 3.
    ow = std::max(1u, w / 2);
    oh = std::max(1u, h / 2);
    std::vector<uint8_t> dst(size_t(ow) * oh * 4);
    for (uint32_t y = 0; y < oh; ++y)
        for (uint32_t x = 0; x < ow; ++x)
        {
            // The clamping makes a side of 1 sample its only column or row twice.
            uint32_t x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            uint32_t y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
            for (int c = 0; c < 4; ++c)
            {
                uint32_t s = src[(size_t(y0) * w + x0) * 4 + c] + src[(size_t(y0) * w + x1) * 4 + c] +
                             src[(size_t(y1) * w + x0) * 4 + c] + src[(size_t(y1) * w + x1) * 4 + c];
                dst[(size_t(y) * ow + x) * 4 + c] = uint8_t((s + 2) / 4);
            }
        }
    return dst;
}
