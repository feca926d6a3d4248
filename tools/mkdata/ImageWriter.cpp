#include "tools/mkdata/ImageWriter.h"

#include <stdexcept>

namespace mkdata
{

// TGA: its own function, apart from any other format written here.
std::string EncodeTga(int32_t width, int32_t height, const std::vector<uint32_t>& argbTopDown)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        argbTopDown.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("TGA size does not match its pixels");
    std::string out(18, '\0');
    out[2] = 2; // uncompressed true colour
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = 32;
    out[17] = 8; // eight alpha bits, bottom row first
    out.reserve(out.size() + argbTopDown.size() * 4);
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t c = argbTopDown[size_t(y) * size_t(width) + size_t(x)];
            out += char(c & 0xFF);
            out += char((c >> 8) & 0xFF);
            out += char((c >> 16) & 0xFF);
            out += char(c >> 24);
        }
    return out;
}

} // namespace mkdata
