#pragma once

// The reference-counted texture of the game side, and the cache keyed by file name that shares
// textures among the effect definitions (effect models: CEffectModelList.h).

#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/GfxDevice.h"
#include "render/NamedRefCache.h"

class CTexture
{
public:
    CTexture() = default;
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Releases a loaded texture and stores "folder/name"; does not load. Returns true.
    bool SetPath(const char* folder, const char* name);
    // Loads at the size the TEXTURE setting gives (see LoadSizeForLimit), full mip chain.
    bool Load(const char* path);
    // Loads at the file's size (rounded up to powers of two).
    bool LoadFullSize(const char* path);
    // Loads `path` when this is the first reference (a failed load still counts).
    CTexture* AddRef();
    // Counts a reference; the first one loads the file at full size and keeps the path.
    bool AddRefFullSize(const char* path);
    // 0 stays 0; the last reference releases the texture. Returns the references left.
    uint32_t Release();
    // Drops a reference without releasing; true when none is left (the caller deletes).
    bool DecRef();
    void SetToStage0();
    void SetToStage(uint32_t stage);

    GfxTexture* texture = nullptr;
    char path[260] = {};
    uint16_t refs = 0;

private:
    void ReleaseTexture();
};

// Load size of CTexture::Load for a texture size limit: -1 keeps the file's size (0 returned),
// 128 gives 256, 64 gives 128.
uint32_t LoadSizeForLimit(int32_t limit);

// The texture cache: textures at full size shared by file name.
class CTextureList : public NamedRefCache<CTexture, &CTexture::AddRefFullSize>
{
};

extern CTextureList TheTextureList;
