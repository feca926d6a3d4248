// The web page's painted frames as the engine's shared-memory buffers hold them, copied into the
// pixels the game draws: padded rows, the two layouts, frames larger and smaller than the page, and
// buffers that do not hold what their header says.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/web/WebFrame.h"

namespace
{

// A buffer of `height` rows of `stride` bytes; pixel (x, y) is 0x00RRGGBB made of x and y, padding
// bytes 0xEE.
std::vector<uint8_t> Buffer(int32_t width, int32_t height, int32_t stride)
{
    std::vector<uint8_t> bytes(size_t(stride) * size_t(height), 0xEE);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = uint32_t(x) << 8 | uint32_t(y) | 0x00400000u;
            std::memcpy(bytes.data() + size_t(y) * size_t(stride) + size_t(x) * 4, &pixel, 4);
        }
    return bytes;
}

uint32_t Expected(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y) | 0x00400000u;
}

TEST(WebFrame, CopiesRowsOpaqueAndFillsOrCutsToThePageSize)
{
    struct Case
    {
        const char* what;
        int32_t width, height, stride;
        uint32_t format;
        int32_t outWidth, outHeight;
    };
    const Case cases[] = {
        {"same size, padded rows", 5, 4, 24, 0, 5, 4},
        {"no alpha channel", 5, 4, 20, 1, 5, 4},
        {"larger than the page: cut", 7, 6, 28, 0, 5, 4},
        {"smaller than the page: white beyond", 3, 2, 16, 0, 5, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = Buffer(c.width, c.height, c.stride);
        std::vector<uint32_t> out;
        ASSERT_TRUE(platform::CopyWebFrame(bytes.data(), bytes.size(), c.width, c.height, c.stride, c.format,
                                           c.outWidth, c.outHeight, out));
        ASSERT_EQ(out.size(), size_t(c.outWidth) * size_t(c.outHeight));
        for (int32_t y = 0; y < c.outHeight; ++y)
            for (int32_t x = 0; x < c.outWidth; ++x)
                EXPECT_EQ(out[size_t(y) * size_t(c.outWidth) + size_t(x)],
                          x < c.width && y < c.height ? Expected(x, y) : 0xFFFFFFFFu)
                    << x << "," << y;
    }
}

TEST(WebFrame, RefusesWhatTheBufferDoesNotHold)
{
    struct Case
    {
        const char* what;
        size_t size;
        int32_t width, height, stride;
        uint32_t format;
    };
    const std::vector<uint8_t> bytes = Buffer(4, 4, 16);
    const Case cases[] = {
        {"the last row cut short", 16 * 3 + 15, 4, 4, 16, 0},
        {"a stride shorter than a row", 64, 4, 4, 15, 0},
        {"a layout it does not know", 64, 4, 4, 16, 0x34325258},
        {"no width", 64, 0, 4, 16, 0},
        {"a negative height", 64, 4, -1, 16, 0},
        {"a negative stride", 64, 4, 4, -16, 0},
        {"rows past the bytes, the product past 32 bits", 64, 4, 0x7FFFFFFF, 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> out{1, 2, 3};
        EXPECT_FALSE(
            platform::CopyWebFrame(bytes.data(), c.size, c.width, c.height, c.stride, c.format, 4, 4, out));
        EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 3})) << "untouched";
    }
    std::vector<uint32_t> out;
    EXPECT_FALSE(platform::CopyWebFrame(nullptr, 64, 4, 4, 16, 0, 4, 4, out));
    EXPECT_FALSE(platform::CopyWebFrame(bytes.data(), 64, 4, 4, 16, 0, 0, 4, out));
}

} // namespace
