#pragma once

// Pictures decoded from files in memory: JPEG through libjpeg-turbo, PNG through libpng, BMP and TGA
// through stb_image, DDS (DXT1, DXT3, DXT5 and the common uncompressed layouts) by our own reader. Pixels are
// 32-bit B, G, R, A bytes (the 0xAARRGGBB word of a little-endian machine); DDS blocks stay compressed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ImageFormat
{
    Bgra8,
    Dxt1,
    Dxt3,
    Dxt5,
};

enum class ImageFileType
{
    Unknown,
    Bmp,
    Tga,
    Jpeg,
    Png,
    Dds,
};

struct ImageLevel
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

struct Image
{
    ImageFormat format = ImageFormat::Bgra8;
    ImageFileType fileType = ImageFileType::Unknown;
    bool hasAlpha = false;          // the file has an alpha channel
    std::vector<ImageLevel> levels; // level 0 first; DDS files may carry their mip chain

    uint32_t Width() const { return levels.empty() ? 0 : levels[0].width; }
    uint32_t Height() const { return levels.empty() ? 0 : levels[0].height; }
};

// Limits on what a file may ask for, so that a corrupt header cannot make us allocate gigabytes:
// no side above kImageMaxDimension (nor above the maxDimension a caller gives, such as the largest
// texture its device takes), and no size the bytes present cannot hold.
constexpr uint32_t kImageMaxDimension = 8192;

// Decodes a whole file held in memory. False with a reason on anything malformed or unsupported.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr,
                 uint32_t maxDimension = kImageMaxDimension);
// The readers of single formats.
bool ReadDds(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr,
             uint32_t maxDimension = kImageMaxDimension);
bool ReadJpeg(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr,
              uint32_t maxDimension = kImageMaxDimension);
bool ReadPng(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr,
             uint32_t maxDimension = kImageMaxDimension);
ImageFileType DetectImageFileType(const uint8_t* data, size_t size);

// Bytes of a DXT level of the given size.
size_t DxtLevelSize(ImageFormat format, uint32_t width, uint32_t height);
// Decompresses DXT blocks into B, G, R, A pixels (width x height x 4 bytes).
void DecompressDxt(ImageFormat format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* bgra);
// Turns every level into B, G, R, A pixels.
void ImageToBgra(Image& image);
// Resamples B, G, R, A pixels to a new size (box filter when shrinking, bilinear when growing).
std::vector<uint8_t> ResizeBgra(const uint8_t* src, uint32_t srcWidth, uint32_t srcHeight, uint32_t dstWidth,
                                uint32_t dstHeight);
// Halves a B, G, R, A level (2 x 2 box), for mip chains.
std::vector<uint8_t> HalveBgra(const uint8_t* src, uint32_t width, uint32_t height, uint32_t& outWidth,
                               uint32_t& outHeight);
