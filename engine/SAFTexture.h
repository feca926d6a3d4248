#pragma once

#include <cstdint>

#include "platform/gfx/GfxTextureLoader.h"

// Textures from files of the data archive (archive member first, then the loose file): the whole
// file is read and handed to the device's in-memory texture loader. Negative results on failure,
// reported to the log.

GfxResult SAFCreateTextureFromFile(GfxDevice* device, const char* path, GfxTexture** texture);

// The caller's values go to the loader unchanged. palette is accepted for the callers' sake and
// left untouched (no palettised formats here).
GfxResult SAFCreateTextureFromFileEx(GfxDevice* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t mipLevels, uint32_t usage, GfxFormat format, GfxPool pool,
                                     uint32_t filter, uint32_t mipFilter, GfxColour colourKey,
                                     GfxImageInfo* info, void* palette, GfxTexture** texture);

// As SAFCreateTextureFromFileEx, also reporting a file that cannot be opened (engine textures).
GfxResult SAFCreateTextureFromFileExInSGraphic(GfxDevice* device, const char* path, uint32_t width,
                                               uint32_t height, uint32_t mipLevels, uint32_t usage,
                                               GfxFormat format, GfxPool pool, uint32_t filter,
                                               uint32_t mipFilter, GfxColour colourKey, GfxImageInfo* info,
                                               void* palette, GfxTexture** texture);
