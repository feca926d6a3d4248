/*
 * Loads textures through the SGraphic device at the engine-wide size kept on SGraphic, and binds
 * them to device stages. Load and LoadDetail only pick the size and a name for error reports.
 * LoadAtSize drops any held texture first and stores name and path only after the device load
 * succeeds. Release empties the object so it can be loaded again.
 */
#include "engine/STexture.h"

#include <cstring>
#include <string>

#include "engine/SAFTexture.h"
#include "engine/SAReport.h"
#include "engine/SGraphic.h"

const char* GetTextureFolder()
{
    return "data\\entity\\texture";
}

void SetTextureSize(int32_t size)
{
    SGraphic::GetInstance().textureSize = size;
}

int32_t GetTextureSize()
{
    return SGraphic::GetInstance().textureSize;
}

STexture::~STexture() = default;

bool STexture::Load(const char* folder, const char* fileName)
{
    return LoadAtSize(folder, fileName, GetTextureSize(), "STexture::Load");
}

bool STexture::LoadDetail(const char* folder, const char* fileName)
{
    int32_t size = GetTextureSize();
    // Example: a size of 128 becomes 256; -1 and any other size pass through unchanged.
    if (size == 128)
        size = 256;
    else if (size == 64)
        size = 128;
    return LoadAtSize(folder, fileName, size, "STexture::LoadDetail");
}

bool STexture::LoadAtSize(const char* folder, const char* fileName, int32_t size, const char* function)
{
    // Dropped before any check, so every failure leaves no texture, while name and path keep what
    // an earlier load stored.
    texture.Reset();
    std::string joined = std::string(folder ? folder : "") + "\\" + (fileName ? fileName : "");
    // The name and path fields hold 255 characters; a longer text is refused rather than cut.
    if (!fileName || std::strlen(fileName) >= sizeof(name) || joined.size() >= sizeof(path))
    {
        SAReport(function, "STexture", __LINE__, "Load False %s", joined.c_str());
        return false;
    }
    GfxDevice* device = SGraphic::GetInstance().device;
    const uint32_t side = static_cast<uint32_t>(size); // -1 is the loader's "size of the file"
    GfxResult r = GFX_FAIL;
    // Without a device r stays GFX_FAIL and the load is reported as failed.
    if (device)
        r = SAFCreateTextureFromFileExInSGraphic(device, joined.c_str(), side, side, GFX_DEFAULT, 0,
                                                 GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT,
                                                 0, nullptr, nullptr, texture.Out());
    if (r < 0)
    {
        texture.Reset();
        SAReport(function, "STexture", __LINE__, "Load False %s", joined.c_str());
        return false;
    }
    // Both lengths were checked below 256 above, so the copies with their terminators fit.
    std::memcpy(name, fileName, std::strlen(fileName) + 1);
    std::memcpy(path, joined.c_str(), joined.size() + 1);
    return true;
}

void STexture::Release()
{
    texture.Reset();
    name[0] = 0;
    path[0] = 0;
}

void STexture::SetToStage(uint32_t stage) const
{
    if (GfxDevice* device = SGraphic::GetInstance().device)
        device->SetTexture(stage, texture.Get());
}
