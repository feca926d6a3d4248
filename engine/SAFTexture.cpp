/*
 * Reads a whole texture file through safopen into memory and builds a graphics texture from those
 * bytes. The three entry points differ only in their TextureRequest: the plain one uses the short
 * creation call with the device's defaults, the Ex forms pass every parameter, and only the
 * SGraphic form reports a file that cannot be opened. Every form reports a failed creation; the
 * unnamed void* parameter is ignored.
 */
#include "engine/SAFTexture.h"

#include "engine/SAFile.h"
#include "engine/SAReport.h"

#include <memory>
#include <new>

namespace
{

struct TextureRequest
{
    uint32_t width = GFX_DEFAULT, height = GFX_DEFAULT, mipLevels = GFX_DEFAULT, usage = 0;
    GfxFormat format = GFX_FMT_UNKNOWN;
    GfxPool pool = GFX_POOL_MANAGED;
    uint32_t filter = GFX_DEFAULT, mipFilter = GFX_DEFAULT;
    GfxColour colourKey = 0;
    GfxImageInfo* info = nullptr;
    bool extended = false;     // the Ex variants report a failed allocation
    bool reportNoFile = false; // the engine variant reports a file that cannot be opened
};

GfxResult LoadTexture(GfxDevice* device, const char* path, const TextureRequest& r, GfxTexture** texture,
                      const char* function)
{
    SAFHANDLE h = safopen(path, "rb");
    if (!h)
    {
        if (r.reportNoFile)
            SAReport(function, "SAFile", __LINE__, "Load Texture Failed! [%s]", path);
        // Open and allocation failures return -1 without calling the device.
        return -1;
    }
    uint32_t size = safsize(h);
    // An empty file still gets a one-byte buffer; the read is skipped, so creation sees zero
    // bytes.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!bytes)
    {
        safclose(h);
        if (r.extended)
            SAReport(function, "SAFile", __LINE__, "Load Texture Failed! BYTE [%s]", path);
        return -1;
    }
    int got = size ? safread(bytes.get(), 1, size, h) : 0;
    GfxResult result = GFX_FAIL;
    // A negative read count leaves the result at GFX_FAIL with no creation call.
    if (got >= 0)
    {
        if (r.extended)
            result = GfxCreateTextureFromMemoryEx(device, bytes.get(), static_cast<size_t>(got), r.width,
                                                  r.height, r.mipLevels, r.usage, r.format, r.pool, r.filter,
                                                  r.mipFilter, r.colourKey, r.info, texture);
        else
            result = GfxCreateTextureFromMemory(device, bytes.get(), static_cast<size_t>(got), texture);
    }
    if (result < 0)
        SAReport(function, "SAFile", __LINE__, "Load Texture Failed! [%s]", path);
    // After a successful open the handle is closed on the allocation-failure path above and here
    // on every other.
    safclose(h);
    return result;
}

} // namespace

GfxResult SAFCreateTextureFromFile(GfxDevice* device, const char* path, GfxTexture** texture)
{
    return LoadTexture(device, path, TextureRequest{}, texture, "SAFCreateTextureFromFile");
}

GfxResult SAFCreateTextureFromFileEx(GfxDevice* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t mipLevels, uint32_t usage, GfxFormat format, GfxPool pool,
                                     uint32_t filter, uint32_t mipFilter, GfxColour colourKey,
                                     GfxImageInfo* info, void*, GfxTexture** texture)
{
    // Aggregate order follows the field order of TextureRequest: the last two are extended and
    // reportNoFile, so reordering those fields changes what these values mean.
    TextureRequest r{width,  height,    mipLevels, usage, format, pool,
                     filter, mipFilter, colourKey, info,  true,   false};
    return LoadTexture(device, path, r, texture, "SAFCreateTextureFromFileEx");
}

GfxResult SAFCreateTextureFromFileExInSGraphic(GfxDevice* device, const char* path, uint32_t width,
                                               uint32_t height, uint32_t mipLevels, uint32_t usage,
                                               GfxFormat format, GfxPool pool, uint32_t filter,
                                               uint32_t mipFilter, GfxColour colourKey, GfxImageInfo* info,
                                               void*, GfxTexture** texture)
{
    // As the Ex form, with reportNoFile set.
    TextureRequest r{width,  height,    mipLevels, usage, format, pool,
                     filter, mipFilter, colourKey, info,  true,   true};
    return LoadTexture(device, path, r, texture, "SAFCreateTextureFromFileExInSGraphic");
}
