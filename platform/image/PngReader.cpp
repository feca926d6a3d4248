#include "platform/image/Image.h"

#include <png.h>

bool ReadPng(const uint8_t* data, size_t size, Image& out, std::string* error, uint32_t maxDimension)
{
    out = Image{};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        if (error)
            *error = std::string("bad image: ") + png.message;
        return false;
    }
    const uint32_t w = png.width, h = png.height;
    const char* refused = nullptr;
    if (w == 0 || h == 0 || w > maxDimension || h > maxDimension)
        refused = "image size out of range";
    // The rows take at least one bit a pixel and a filter byte each; deflate expands at most about
    // 1032:1. A header announcing more than the file can hold is refused before any allocation.
    else if (uint64_t(h) * (1 + (uint64_t(w) + 7) / 8) > uint64_t(size) * 1032 + 1024)
        refused = "image data too short for its size";
    if (refused)
    {
        png_image_free(&png);
        if (error)
            *error = refused;
        return false;
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_BGRA;
    ImageLevel level;
    level.width = w;
    level.height = h;
    level.bytes.resize(size_t(w) * h * 4);
    if (!png_image_finish_read(&png, nullptr, level.bytes.data(), 0, nullptr))
    {
        if (error)
            *error = std::string("bad image: ") + png.message;
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    out.format = ImageFormat::Bgra8;
    out.fileType = ImageFileType::Png;
    out.hasAlpha = alpha;
    out.levels.push_back(std::move(level));
    return true;
}
