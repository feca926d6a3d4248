#pragma once

// Textures from files: the whole file is read through the data archive (archive first, then the
// loose file) and decoded in memory.

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTextureLoader.h"

// Defaults throughout (size of the file rounded up to powers of two, full mip chain, the file's
// format, managed pool). Negative on failure.
GfxResult SAFCreateTextureFromFile(GfxDevice* device, const char* path, GfxTexture** texture);
// The extended form; a failure is logged as "Load Texture Failed! BYTE [%s]".
GfxResult SAFCreateTextureFromFileEx(GfxDevice* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t mipLevels, uint32_t usage, GfxFormat format, GfxPool pool,
                                     uint32_t filter, uint32_t mipFilter, GfxColour colourKey, GfxImageInfo* info,
                                     void* palette, GfxTexture** texture);
// Reads a whole file the way the loaders do: the renderer's readFile hook when set, else the
// archive.
bool RenderReadFile(const char* path, std::vector<uint8_t>& bytes);
