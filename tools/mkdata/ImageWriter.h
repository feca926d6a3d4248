#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files of the sample data.
namespace mkdata
{

// A 32-bit uncompressed TGA (rows stored bottom-up, eight alpha bits) of width x height pixels
// given top row first as 0xAARRGGBB. Throws std::invalid_argument when the sizes do not match.
std::string EncodeTga(int32_t width, int32_t height, const std::vector<uint32_t>& argbTopDown);

} // namespace mkdata
