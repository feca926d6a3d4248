#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The frames a web page paints, as the engine's shared-memory buffers hold them.
namespace platform
{

// Shared-memory pixel layouts (the Wayland numbers): 32-bit words 0xAARRGGBB, alpha used or not.
constexpr uint32_t kWebFrameArgb8888 = 0;
constexpr uint32_t kWebFrameXrgb8888 = 1;

// Copies a painted frame (`height` rows of `stride` bytes, `size` bytes in all, rows of `width`
// pixels in one of the layouts above) into `out`: outWidth x outHeight words 0xAARRGGBB, top row
// first, every pixel opaque (the page stands where a browser window stood). What the frame does not
// cover is white; what lies beyond out's size is cut off. False, with `out` untouched, for a layout
// it does not know, an empty or negative size, a stride shorter than a row or bytes that do not
// hold every row.
bool CopyWebFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                  uint32_t format, int32_t outWidth, int32_t outHeight, std::vector<uint32_t>& out);

} // namespace platform
