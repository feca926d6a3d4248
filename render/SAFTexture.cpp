/*
 * Turns a file path into a texture in two steps. The file is read whole through the renderer's
 * hook or the archive, and the bytes are then decoded by the device's in-memory loader. The short
 * form passes defaults and a managed pool to the extended one.
 */
#include "render/SAFTexture.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SAFile.h"
#include "render/CRenderer.h"

bool RenderReadFile(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!path)
        return false;
    // When set, the hook replaces the archive read entirely; its result is returned unchanged.
    if (TheRenderer.settings.readFile)
        return TheRenderer.settings.readFile(path, bytes);
    return SAFReadWholeFile(path, bytes, nullptr) == 0;
}

GfxResult SAFCreateTextureFromFile(GfxDevice* device, const char* path, GfxTexture** texture)
{
    return SAFCreateTextureFromFileEx(device, path, GFX_DEFAULT, GFX_DEFAULT, GFX_DEFAULT, 0, GFX_FMT_UNKNOWN,
                                      GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0, nullptr, nullptr, texture);
}

GfxResult SAFCreateTextureFromFileEx(GfxDevice* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t mipLevels, uint32_t usage, GfxFormat format, GfxPool pool,
                                     uint32_t filter, uint32_t mipFilter, GfxColour colourKey, GfxImageInfo* info,
                                     void* /*palette*/, GfxTexture** texture)
{
    // Clearing the output first means every failure path leaves the caller a null texture.
    if (texture)
        *texture = nullptr;
    std::vector<uint8_t> bytes;
    // An empty file is refused here, before decoding, and logs the same message as a decoding
    // failure.
    if (!device || !texture || !RenderReadFile(path, bytes) || bytes.empty())
    {
        DefaultLogger.Print(TQLOG_ERROR, "Load Texture Failed! BYTE [%s]", path ? path : "");
        return GFX_FAIL;
    }
    GfxResult r = GfxCreateTextureFromMemoryEx(device, bytes.data(), bytes.size(), width, height, mipLevels, usage,
                                               format, pool, filter, mipFilter, colourKey, info, texture);
    if (GfxFailed(r))
        DefaultLogger.Print(TQLOG_ERROR, "Load Texture Failed! BYTE [%s]", path ? path : "");
    return r;
}
