/*
 * Copies a frame from the engine's shared buffer into a view's pixel vector, after checking that
 * the buffer holds every row it claims.
 */
#include "platform/web/WebFrame.h"

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

bool CopyWebFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                  uint32_t format, int32_t outWidth, int32_t outHeight, std::vector<uint32_t>& out)
{
    if (!data || (format != kWebFrameArgb8888 && format != kWebFrameXrgb8888) || width <= 0 || height <= 0 ||
        stride <= 0 || outWidth <= 0 || outHeight <= 0)
        return false;
    const uint64_t rowBytes = uint64_t(width) * 4;
    // Checked in 64 bits so large sizes cannot wrap. Example: width 100, height 50, stride 416
    // needs 416*49 + 400 = 20784 bytes, since the last row needs only its pixels, not its padding.
    if (uint64_t(stride) < rowBytes || uint64_t(stride) * uint64_t(height - 1) + rowBytes > size)
        return false;
    out.assign(size_t(outWidth) * size_t(outHeight), kWhite);
    const int32_t rows = std::min(height, outHeight), columns = std::min(width, outWidth);
    for (int32_t y = 0; y < rows; ++y)
    {
        const uint8_t* row = data + size_t(y) * size_t(stride);
        uint32_t* target = out.data() + size_t(y) * size_t(outWidth);
        std::memcpy(target, row, size_t(columns) * 4);
        // Forces alpha to 0xFF, so ARGB and XRGB frames both show opaque whatever their alpha byte
        // holds.
        for (int32_t x = 0; x < columns; ++x)
            target[x] |= kOpaque;
    }
    return true;
}

} // namespace platform
