#pragma once

// Image files of the sample data: uncompressed BMP (24-bit), TGA (32-bit) and DDS (A8R8G8B8)
// from 0xAARRGGBB pixels, top row first.
//
// The engine base brings its own DDS writer to this tool; the two are meant to be one source.

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

struct Image
{
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels; // width x height, top row first
};

std::string EncodeBmp24(const Image& image);
std::string EncodeTga32(const Image& image);
std::string EncodeDdsArgb(const Image& image);

} // namespace mkdata
