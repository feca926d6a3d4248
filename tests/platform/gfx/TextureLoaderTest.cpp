// Textures from files in memory on the recording backend: size, mip and format rules.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/GfxTextureLoader.h"
#include "platform/gfx/RecordingDevice.h"

namespace
{

// 32-bit top-down TGA of one colour, with one differing pixel at the top left.
std::vector<uint8_t> Tga(int w, int h, uint32_t argb, uint32_t first, bool alphaBits = true)
{
    // Byte 2 set to 2 selects uncompressed true colour; width and height are little-endian at 12
    // and 14; bit 0x20 of the descriptor at 17 puts the origin at the top left and its low bits 8
    // announce the alpha bits, so pixel 0 is the top-left one.
    std::vector<uint8_t> f(18, 0);
    f[2] = 2;
    f[12] = uint8_t(w);
    f[13] = uint8_t(w >> 8);
    f[14] = uint8_t(h);
    f[15] = uint8_t(h >> 8);
    f[16] = alphaBits ? 32 : 24;
    f[17] = alphaBits ? 0x28 : 0x20;
    for (int i = 0; i < w * h; ++i)
    {
        uint32_t c = i == 0 ? first : argb;
        // Each ARGB value goes out low byte first, as B, G, R and then A.
        f.push_back(uint8_t(c));
        f.push_back(uint8_t(c >> 8));
        f.push_back(uint8_t(c >> 16));
        if (alphaBits)
            f.push_back(uint8_t(c >> 24));
    }
    return f;
}

std::vector<uint8_t> Dxt1Dds(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> f(128, 0);
    std::memcpy(f.data(), "DDS ", 4);
    uint32_t v;
    // Writes x as four bytes in host byte order, going through v so memcpy has an address to copy
    // from.
    auto put = [&](size_t off, uint32_t x) { std::memcpy(&f[off], &(v = x), 4); };
    put(4, 124);
    put(8, 0x1007);
    put(12, h);
    put(16, w);
    put(76, 32);
    put(80, 4);
    std::memcpy(&f[84], "DXT1", 4);
    // DXT1 stores 8 bytes per 4x4 block, with sizes rounded up to whole blocks: 8x8 is 2 by 2
    // blocks, 32 bytes, left zero.
    f.resize(128 + ((w + 3) / 4) * ((h + 3) / 4) * 8, 0);
    return f;
}

TEST(TextureLoader, SizeMipsAndFormat)
{
    GfxRecordingDevice d;
    struct Case
    {
        std::vector<uint8_t> file;
        uint32_t width, height, mips;
        GfxFormat format;
        uint32_t wantW, wantH, wantLevels;
        GfxFormat wantFormat;
    };
    // 30x12 with default sizes rounds up to 32x16, whose full chain 32, 16, 8, 4, 2, 1 has 6
    // levels; the 24-bit file gives X8R8G8B8 instead of A8R8G8B8; NONPOW2 keeps 30x12; a 256x256
    // request gets the 9 levels from 256 down to 1 in the format asked for.
    const Case cases[] = {
        {Tga(30, 12, 0xFF000000, 0xFF000000), GFX_DEFAULT, GFX_DEFAULT, GFX_DEFAULT, GFX_FMT_UNKNOWN, 32, 16,
         6, GFX_FMT_A8R8G8B8},
        {Tga(30, 12, 0xFF000000, 0xFF000000, false), 0, 0, 1, GFX_FMT_UNKNOWN, 32, 16, 1, GFX_FMT_X8R8G8B8},
        {Tga(30, 12, 0xFF000000, 0xFF000000), GFX_DEFAULT_NONPOW2, GFX_DEFAULT_NONPOW2, 1, GFX_FMT_UNKNOWN,
         30, 12, 1, GFX_FMT_A8R8G8B8},
        {Tga(30, 12, 0xFF000000, 0xFF000000), 256, 256, GFX_DEFAULT, GFX_FMT_R5G6B5, 256, 256, 9,
         GFX_FMT_R5G6B5},
        {Dxt1Dds(8, 8), GFX_DEFAULT, GFX_DEFAULT, 1, GFX_FMT_UNKNOWN, 8, 8, 1, GFX_FMT_DXT1},
        // A compressed file that has to change size is decoded to pixels.
        {Dxt1Dds(8, 8), 16, 16, 1, GFX_FMT_UNKNOWN, 16, 16, 1, GFX_FMT_A8R8G8B8},
    };
    for (const Case& c : cases)
    {
        GfxTexture* t = nullptr;
        GfxImageInfo info;
        ASSERT_EQ(GfxCreateTextureFromMemoryEx(&d, c.file.data(), c.file.size(), c.width, c.height, c.mips, 0,
                                               c.format, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0, &info,
                                               &t),
                  GFX_OK);
        EXPECT_EQ(t->Width(), c.wantW);
        EXPECT_EQ(t->Height(), c.wantH);
        EXPECT_EQ(t->GetLevelCount(), c.wantLevels);
        EXPECT_EQ(t->Format(), c.wantFormat);
        EXPECT_GT(info.width, 0u);
        t->Release();
    }
}

TEST(TextureLoader, ColourKeyAndPixels)
{
    GfxRecordingDevice d;
    // A 4x4 green picture whose top-left pixel is magenta, the same value passed as the colour key
    // below.
    std::vector<uint8_t> f = Tga(4, 4, 0xFF00FF00, 0xFFFF00FF);
    GfxTexture* t = nullptr;
    ASSERT_EQ(GfxCreateTextureFromMemoryEx(&d, f.data(), f.size(), GFX_DEFAULT, GFX_DEFAULT, 1, 0,
                                           GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT,
                                           0xFFFF00FF, nullptr, &t),
              GFX_OK);
    uint32_t first, second;
    std::memcpy(&first, t->GetLevel(0).bytes.data(), 4);
    std::memcpy(&second, t->GetLevel(0).bytes.data() + 4, 4);
    EXPECT_EQ(first, 0u); // the key colour became transparent black
    EXPECT_EQ(second, 0xFF00FF00u);
    t->Release();
}

TEST(TextureLoader, FilesAreLimitedToTheDevicesLargestTexture)
{
    GfxRecordingDevice device;
    device.MutableCaps().maxTextureWidth = device.MutableCaps().maxTextureHeight = 2048;
    // 1500 rounds up to 2048 and 2048 stays as it is; 2049 would round up to 4096, past the 2048
    // cap, and is refused.
    for (int width : {1500, 2048, 2049})
    {
        SCOPED_TRACE(width);
        std::vector<uint8_t> f = Tga(width, 1, 0xFF000000, 0xFF000000, false);
        GfxTexture* t = nullptr;
        GfxResult r = GfxCreateTextureFromMemory(&device, f.data(), f.size(), &t);
        if (width > 2048)
        {
            EXPECT_TRUE(GfxFailed(r));
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_EQ(r, GFX_OK);
        EXPECT_EQ(t->GetLevel(0).width, 2048u); // rounded up to a power of two, never past the device
        t->Release();
    }
}

TEST(TextureLoader, BadFilesGiveNoTexture)
{
    GfxRecordingDevice d;
    // t starts non-null so the test can see that a failed load writes null back.
    GfxTexture* t = reinterpret_cast<GfxTexture*>(0x1);
    uint8_t junk[40] = {1, 2, 3};
    EXPECT_LT(GfxCreateTextureFromMemory(&d, junk, sizeof(junk), &t), 0);
    EXPECT_EQ(t, nullptr);
    std::vector<uint8_t> dds = Dxt1Dds(8, 8);
    // Cutting 4 bytes leaves 28 of the 32 data bytes the 8x8 DXT1 header announces.
    dds.resize(dds.size() - 4);
    EXPECT_LT(GfxCreateTextureFromMemory(&d, dds.data(), dds.size(), &t), 0);
    // Neither failed load leaves a texture alive on the device.
    EXPECT_EQ(d.LiveResourceCount(), 0u);
}

} // namespace
