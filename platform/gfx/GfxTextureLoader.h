#pragma once

// Textures from image files held in memory, with the rules of the classic extended loader: a
// requested size of GFX_DEFAULT takes the file's size rounded up to powers of two, a mip count of
// 0 or GFX_DEFAULT builds the full chain, GFX_FMT_UNKNOWN keeps the file's format (DXT stays
// compressed; other files become A8R8G8B8 with alpha, X8R8G8B8 without), and a non-zero colour
// key turns the pixels of that exact colour transparent black.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/GfxDevice.h"

constexpr uint32_t GFX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t GFX_DEFAULT_NONPOW2 = 0xFFFFFFFEu; // the file's size as it is
constexpr uint32_t GFX_FROM_FILE = 0xFFFFFFFDu;       // mip levels: what the file has

struct GfxImageInfo
{
    uint32_t width = 0, height = 0, mipLevels = 0;
    GfxFormat format = GFX_FMT_UNKNOWN;
    int fileType = 0; // ImageFileType
};

GfxResult GfxCreateTextureFromMemoryEx(GfxDevice* device, const void* data, size_t size, uint32_t width,
                                       uint32_t height, uint32_t mipLevels, uint32_t usage, GfxFormat format,
                                       GfxPool pool, uint32_t filter, uint32_t mipFilter, GfxColour colourKey,
                                       GfxImageInfo* info, GfxTexture** texture);
// Defaults throughout: size and format of the file, full mip chain, managed pool.
GfxResult GfxCreateTextureFromMemory(GfxDevice* device, const void* data, size_t size, GfxTexture** texture);
// Facts about a file without making a texture.
GfxResult GfxGetImageInfoFromMemory(const void* data, size_t size, GfxImageInfo* info);
