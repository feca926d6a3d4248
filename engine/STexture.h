#pragma once

// The engine's texture: a texture of the data archive loaded under a folder and a file name, at
// the size the texture-quality option sets for the whole engine.

#include "platform/gfx/GfxDevice.h"

// "data\entity\texture": where models, animated models and indoor scenes find their textures.
const char* GetTextureFolder();
// -1 keeps each file's own size; the texture-quality option sets 64, 128 or -1.
void SetTextureSize(int32_t size);
int32_t GetTextureSize();

class STexture
{
public:
    STexture() = default;
    virtual ~STexture();
    STexture(const STexture&) = delete;
    STexture& operator=(const STexture&) = delete;

    // Loads folder "\" name on the device of SGraphic at the texture size; on success stores name
    // and path. A name or path longer than 255 characters is refused.
    bool Load(const char* folder, const char* name);
    // As Load, one size step finer: 128 loads at 256, 64 at 128, other sizes unchanged.
    bool LoadDetail(const char* folder, const char* name);
    // Releases the texture and empties name and path; the object can be loaded again.
    void Release();
    // Sets the texture, or no texture when none is loaded, on a stage of the device of SGraphic.
    void SetToStage(uint32_t stage) const;

    GfxTexture* Texture() const { return texture.Get(); }

    char name[256] = {};
    char path[256] = {};
    GfxRef<GfxTexture> texture;

private:
    bool LoadAtSize(const char* folder, const char* name, int32_t size, const char* function);
};
