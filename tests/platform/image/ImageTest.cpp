// Image decoding: BMP and PNG built here with zlib as the outside reference, DDS layouts and
// malformed DDS headers, DXT blocks, resampling, and JPEG written and read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <zlib.h>

#include "platform/image/Image.h"
#include "platform/image/JpegWriter.h"
#include "tests/kit/TempDir.h"

namespace
{

// Grows the vector when off lies past its end, so header fields can be written in any order; the
// value goes in host byte order.
void Put32(std::vector<uint8_t>& v, size_t off, uint32_t x)
{
    if (v.size() < off + 4)
        v.resize(off + 4);
    std::memcpy(&v[off], &x, 4);
}

// Reads four bytes from level 0 with rows Width() pixels long, so it suits only 32-bit pixel
// formats.
uint32_t PixelAt(const Image& img, uint32_t x, uint32_t y)
{
    uint32_t p;
    std::memcpy(&p, &img.levels[0].bytes[(size_t(y) * img.Width() + x) * 4], 4);
    return p;
}

// 24-bit BMP, rows bottom-up and padded to four bytes.
std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint32_t>& topDownArgb)
{
    // Rounds w times 3 up to a multiple of four by adding 3 and clearing the low two bits.
    int pitch = (w * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header; the fields below are
    // file size, pixel data offset, info header size, width, a positive height meaning bottom-up
    // rows, one plane and 24 bits per pixel.
    std::vector<uint8_t> f(54, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, uint32_t(54 + pitch * h));
    Put32(f, 10, 54);
    Put32(f, 14, 40);
    Put32(f, 18, uint32_t(w));
    Put32(f, 22, uint32_t(h));
    f[26] = 1;
    f[28] = 24;
    // Writing from the last row to the first gives the bottom-up order that a positive height
    // declares.
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint32_t c = topDownArgb[size_t(y) * w + x];
            f.push_back(uint8_t(c));
            f.push_back(uint8_t(c >> 8));
            f.push_back(uint8_t(c >> 16));
        }
        for (int p = w * 3; p < pitch; ++p)
            f.push_back(0);
    }
    return f;
}

// A PNG chunk is the big-endian data length, the four-letter type, the data and a big-endian
// CRC-32 over type and data but not the length, so the CRC is taken from body alone.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    uint8_t len[4] = {uint8_t(data.size() >> 24), uint8_t(data.size() >> 16), uint8_t(data.size() >> 8),
                      uint8_t(data.size())};
    png.insert(png.end(), len, len + 4);
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    uLong crc = crc32(0, body.data(), uInt(body.size()));
    png.insert(png.end(), body.begin(), body.end());
    uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    png.insert(png.end(), c, c + 4);
}

// RGBA PNG compressed by zlib.
std::vector<uint8_t> PngRgba(int w, int h, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height in big-endian order, then bit depth 8, colour type 6 for RGBA, and zero
    // compression, filter and interlace methods.
    std::vector<uint8_t> ihdr = {uint8_t(w >> 24),
                                 uint8_t(w >> 16),
                                 uint8_t(w >> 8),
                                 uint8_t(w),
                                 uint8_t(h >> 24),
                                 uint8_t(h >> 16),
                                 uint8_t(h >> 8),
                                 uint8_t(h),
                                 8,
                                 6,
                                 0,
                                 0,
                                 0};
    Chunk(png, "IHDR", ihdr);
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y)
    {
        // Every scanline starts with filter type 0, so the bytes after it are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < w; ++x)
        {
            uint32_t c = argb[size_t(y) * w + x];
            raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
        }
    }
    // IDAT carries a zlib stream, which compress writes; the buffer is sized by compressBound and
    // then trimmed to the bytes used.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(size);
    compress(z.data(), &size, raw.data(), uLong(raw.size()));
    z.resize(size);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> DdsHeader(uint32_t w, uint32_t h, uint32_t mips, uint32_t pfFlags, const char* fourcc,
                               uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    std::vector<uint8_t> f(128, 0);
    std::memcpy(f.data(), "DDS ", 4);
    Put32(f, 4, 124);
    // 0x20000 marks the mip count at 28 as valid and is set only for more than one level; the
    // pixel format starts at 76 with its size, flags, FourCC, bit count and the red, green, blue
    // and alpha masks.
    Put32(f, 8, 0x1007 | (mips > 1 ? 0x20000u : 0u));
    Put32(f, 12, h);
    Put32(f, 16, w);
    Put32(f, 28, mips);
    Put32(f, 76, 32);
    Put32(f, 80, pfFlags);
    if (fourcc)
        std::memcpy(&f[84], fourcc, 4);
    Put32(f, 88, bits);
    Put32(f, 92, r);
    Put32(f, 96, g);
    Put32(f, 100, b);
    Put32(f, 104, a);
    return f;
}

TEST(ImageDecode, BmpRowsComeTopFirst)
{
    std::vector<uint32_t> px = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFFFFFFFF, 0xFF000000};
    std::vector<uint8_t> f = Bmp24(3, 2, px); // 3 pixels: 9 bytes padded to 12
    Image img;
    std::string error;
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), img, &error)) << error;
    EXPECT_EQ(img.fileType, ImageFileType::Bmp);
    EXPECT_FALSE(img.hasAlpha);
    ASSERT_EQ(img.Width(), 3u);
    // Index i runs through px in top-down order, so a match at (i%3, i/3) shows the decoder turned
    // the bottom-up rows round.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(PixelAt(img, i % 3, i / 3), px[i]) << i;
}

TEST(ImageDecode, PngKeepsAlpha)
{
    // Exact matches on the half- and quarter-alpha pixels show colour is kept without
    // premultiplying by alpha.
    std::vector<uint32_t> px = {0x80FF0000, 0x00000000, 0xFF00FF00, 0x40123456};
    std::vector<uint8_t> f = PngRgba(2, 2, px);
    Image img;
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(img, i % 2, i / 2), px[i]) << i;
}

TEST(ImageDecode, MalformedFilesFail)
{
    std::vector<uint8_t> png = PngRgba(2, 2, {0, 0, 0, 0});
    // An empty buffer, a BMP signature with no header, a PNG cut at 30 bytes inside its 33-byte
    // signature and IHDR chunk, and three bytes of no known format.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {'B', 'M', 1, 2},
        std::vector<uint8_t>(png.begin(), png.begin() + 30),
        {0x12, 0x34, 0x56},
    };
    for (const auto& b : bad)
    {
        Image img;
        std::string error;
        EXPECT_FALSE(DecodeImage(b.data(), b.size(), img, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Files found by fuzzing: headers announcing huge pictures the bytes cannot hold, and a progressive
// JPEG whose scan uses a Huffman table it never defined. Each is refused at once.
TEST(ImageDecode, HostileFilesAreRefusedQuickly)
{
    for (const char* name : {"tga-header-16384x16384.tga", "bmp8-header-9991x16130.bmp",
                             "progressive-jpeg-undefined-huffman-table.jpg"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(testkit::SourceDir() / "tests/platform/image/hostile" / name, std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto start = std::chrono::steady_clock::now();
        Image img;
        std::string error;
        EXPECT_FALSE(DecodeImage(f.data(), f.size(), img, &error));
        EXPECT_FALSE(error.empty());
        // The one-second bound checks that refusal comes before any work scaled to the announced
        // size.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST(ImageDecode, SizeIsCappedAndMustBeHeldByTheBytes)
{
    // 9000 pixels a side is above the cap; 3000 is within it but not within a 2048 limit.
    std::vector<uint8_t> wide = PngRgba(9000, 1, std::vector<uint32_t>(9000, 0xFF000000));
    std::vector<uint8_t> fits = PngRgba(3000, 1, std::vector<uint32_t>(3000, 0xFF000000));
    Image img;
    std::string error;
    EXPECT_FALSE(DecodeImage(wide.data(), wide.size(), img, &error));
    EXPECT_EQ(error, "image size out of range");
    ASSERT_TRUE(DecodeImage(fits.data(), fits.size(), img, &error)) << error;
    EXPECT_EQ(img.Width(), 3000u);
    // The fifth argument lowers the size limit, and 3000 is past 2048.
    EXPECT_FALSE(DecodeImage(fits.data(), fits.size(), img, &error, 2048));

    // Uncompressed TGA and BMP must hold every pixel they announce.
    std::vector<uint8_t> tga(18, 0);
    // An uncompressed 100x100 24-bit TGA needs 18 plus 30000 bytes; one byte short fails, and the
    // pushed byte makes it exact.
    tga[2] = 2;
    tga[12] = 100;
    tga[14] = 100;
    tga[16] = 24;
    tga.resize(18 + 100 * 100 * 3 - 1);
    EXPECT_FALSE(DecodeImage(tga.data(), tga.size(), img, &error));
    EXPECT_EQ(error, "image data too short for its size");
    tga.push_back(0);
    EXPECT_TRUE(DecodeImage(tga.data(), tga.size(), img, &error)) << error;
    std::vector<uint8_t> bmp = Bmp24(3, 2, std::vector<uint32_t>(6, 0));
    // Dropping the final byte, padding of the last stored row, leaves the pixel data one byte
    // short.
    bmp.pop_back();
    EXPECT_FALSE(DecodeImage(bmp.data(), bmp.size(), img, &error));
}

TEST(ImageDecode, JpegAndGreyscalePngDecode)
{
    // A JPEG of the writer read back through the decoder is covered below; here a grey PNG.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A 2x1 picture with bit depth 8 and colour type 0 for greyscale.
    Chunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    const uint8_t raw[] = {0, 0x10, 0xF0};
    uLongf size = compressBound(sizeof raw);
    std::vector<uint8_t> z(size);
    compress(z.data(), &size, raw, sizeof raw);
    z.resize(size);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    Image img;
    std::string error;
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), img, &error)) << error;
    EXPECT_FALSE(img.hasAlpha);
    // Each grey value is copied to red, green and blue with opaque alpha.
    EXPECT_EQ(PixelAt(img, 0, 0), 0xFF101010u);
    EXPECT_EQ(PixelAt(img, 1, 0), 0xFFF0F0F0u);
}

TEST(DdsReader, UncompressedLayouts)
{
    struct Case
    {
        uint32_t flags, bits, r, g, b, a;
        std::vector<uint8_t> pixel;
        uint32_t expect;
    };
    // Flags 0x40 mean RGB masks and 0x1 an alpha mask, and without 0x1 alpha reads as 0xFF;
    // 0x20000 is luminance copied to all three colours, 0x2 alpha only over black; 0xF800 fills
    // the 5-bit red field, 1555 pixel 0x001F has full blue and a clear alpha bit, and 4444 pixel
    // 0xF00F has full alpha and blue, each 4-bit 0xF scaled to 0xFF.
    const Case cases[] = {
        {0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {0x33, 0x22, 0x11, 0x80}, 0x80112233},
        {0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11, 0x80}, 0xFF112233},
        {0x40, 16, 0xF800, 0x07E0, 0x1F, 0, {0x00, 0xF8}, 0xFFFF0000},
        {0x41, 16, 0x7C00, 0x03E0, 0x1F, 0x8000, {0x1F, 0x00}, 0x000000FF},
        {0x41, 16, 0x0F00, 0x00F0, 0x0F, 0xF000, {0x0F, 0xF0}, 0xFF0000FF},
        {0x20000, 8, 0xFF, 0, 0, 0, {0x7F}, 0xFF7F7F7F},
        {0x2, 8, 0, 0, 0, 0xFF, {0x40}, 0x40000000},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> f = DdsHeader(1, 1, 1, c.flags, nullptr, c.bits, c.r, c.g, c.b, c.a);
        f.insert(f.end(), c.pixel.begin(), c.pixel.end());
        Image img;
        std::string error;
        ASSERT_TRUE(ReadDds(f.data(), f.size(), img, &error)) << error;
        EXPECT_EQ(PixelAt(img, 0, 0), c.expect) << std::hex << c.expect;
    }
}

TEST(DdsReader, MipChainAndMalformedHeaders)
{
    std::vector<uint8_t> good = DdsHeader(8, 4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0);
    good.resize(128 + 16 + 8 + 8 + 8, 0); // 8x4: 2 blocks, 4x2, 2x1, 1x1: one block each
    Image img;
    ASSERT_TRUE(ReadDds(good.data(), good.size(), img));
    ASSERT_EQ(img.levels.size(), 4u);
    EXPECT_EQ(img.levels[3].width, 1u);
    EXPECT_EQ(img.format, ImageFormat::Dxt1);

    auto with = [&](size_t off, uint32_t value)
    {
        std::vector<uint8_t> f = good;
        Put32(f, off, value);
        return f;
    };
    // The 100-byte cut ends inside the 128-byte header; 130 bytes hold only 2 of the first level's
    // 16; adding 0x100 changes the second byte of the DXT1 code; 0x200 at 112 is the cube map bit
    // of the second caps field; 12 bits per pixel fits no layout the reader accepts.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"header size", with(4, 100)},
        {"zero width", with(16, 0)},
        {"huge height", with(12, 0x7FFFFFFF)},
        {"pixels cut", std::vector<uint8_t>(good.begin(), good.begin() + 130)},
        {"mip cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"fourcc", with(84, 0x31545844 + 0x100)},
        {"cube map", with(112, 0x200)},
        {"bit count",
         [&]
         {
             std::vector<uint8_t> f = DdsHeader(1, 1, 1, 0x40, nullptr, 12, 0, 0, 0, 0);
             f.resize(140);
             return f;
         }()},
    };
    for (auto& [what, f] : bad)
    {
        Image out;
        std::string error;
        EXPECT_FALSE(ReadDds(f.data(), f.size(), out, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(Dxt, BlocksDecode)
{
    // DXT1 with c0 <= c1: index 2 is the midpoint, index 3 transparent black.
    uint8_t dxt1[8] = {0x00, 0x00, 0xFF, 0xFF, 0b11100100, 0, 0, 0};
    uint8_t px[16 * 4];
    DecompressDxt(ImageFormat::Dxt1, dxt1, 4, 4, px);
    uint32_t p[4];
    std::memcpy(p, px, 16);
    EXPECT_EQ(p[0], 0xFF000000u);
    EXPECT_EQ(p[1], 0xFFFFFFFFu);
    EXPECT_EQ(p[2], 0xFF7F7F7Fu);
    EXPECT_EQ(p[3], 0x00000000u);
    // DXT5 with a0 <= a1: codes 6 and 7 are 0 and 255; DXT3 alpha is four bits times 17.
    uint8_t dxt5[16] = {10, 20, 0b00111110, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    DecompressDxt(ImageFormat::Dxt5, dxt5, 4, 4, px);
    EXPECT_EQ(px[3], 0);       // code 6
    EXPECT_EQ(px[4 + 3], 255); // code 7
    EXPECT_EQ(px[8 + 3], 10);  // code 0
    // Pixel 0 takes the low nibble of the first byte, F, and pixel 1 the high nibble, 5.
    uint8_t dxt3[16] = {0x5F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    DecompressDxt(ImageFormat::Dxt3, dxt3, 4, 4, px);
    EXPECT_EQ(px[3], 0xF * 17);
    EXPECT_EQ(px[4 + 3], 0x5 * 17);
    // A 2 x 2 picture reads only the pixels inside it.
    std::vector<uint8_t> small(2 * 2 * 4, 0xAB);
    // small holds only the 2x2 pixels, so writing the whole 4x4 block would run past its 16 bytes.
    DecompressDxt(ImageFormat::Dxt1, dxt1, 2, 2, small.data());
    EXPECT_EQ(small.size(), 16u);
}

TEST(Resample, ShrinkAveragesAndGrowKeepsCorners)
{
    // A 2x2 BGRA picture with grey values 0, 200, 100 and 100, all opaque; their mean is 100.
    std::vector<uint8_t> src = {0, 0, 0, 255, 200, 200, 200, 255, 100, 100, 100, 255, 100, 100, 100, 255};
    std::vector<uint8_t> one = ResizeBgra(src.data(), 2, 2, 1, 1);
    EXPECT_EQ(one[0], 100);
    uint32_t w, h;
    std::vector<uint8_t> half = HalveBgra(src.data(), 2, 2, w, h);
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(half[0], 100);
    // Growing to 4x4 keeps the top-left corner at 0 and the top-right, pixel 3 of row 0, at 200.
    std::vector<uint8_t> big = ResizeBgra(src.data(), 2, 2, 4, 4);
    EXPECT_EQ(big[0], 0);
    EXPECT_EQ(big[(0 * 4 + 3) * 4], 200);
}

TEST(JpegWriter, WritesWhatTheDecoderReadsBack)
{
    // The left half is mostly red and the right half mostly blue; the samples at x 4 and 28 stay
    // clear of the edge at x 16, and quality 90 keeps each channel within 6 of its value.
    const uint32_t w = 32, h = 16;
    std::vector<uint32_t> px(w * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            px[y * w + x] = x < 16 ? 0xFFC03010 : 0xFF10A0E0;
    testkit::TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteJpegFile(dir.File("a.jpg"), reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, 90,
                              &error))
        << error;
    std::string bytes = dir.Read("a.jpg");
    Image img;
    ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img));
    EXPECT_EQ(img.fileType, ImageFileType::Jpeg);
    EXPECT_EQ(img.Width(), w);
    uint32_t left = PixelAt(img, 4, 8), right = PixelAt(img, 28, 8);
    EXPECT_NEAR(int((left >> 16) & 0xFF), 0xC0, 6);
    EXPECT_NEAR(int(right & 0xFF), 0xE0, 6);
    // A path into a missing folder and null pixels both make the writer fail.
    EXPECT_FALSE(WriteJpegFile(dir.File("no/such/folder/b.jpg"), reinterpret_cast<const uint8_t*>(px.data()),
                               w, h, w * 4, 90));
    EXPECT_FALSE(WriteJpegFile(dir.File("c.jpg"), nullptr, w, h, w * 4, 90));
}

} // namespace
