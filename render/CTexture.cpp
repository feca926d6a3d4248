/*
 * Holds one CTexture's device texture, loaded at the configured size or at full size, with a
 * reference count whose first reference loads the texture and whose last releases it; also binds
 * the texture to a stage.
 */
#include "render/CTexture.h"

#include <cstdio>

#include "engine/SAFTexture.h"
#include "render/CRenderer.h"
#include "render/UseCount.h"
#include "shell/ConfigIni.h"

uint32_t LoadSizeForLimit(int32_t limit)
{
    if (limit == 128)
        return 256;
    if (limit == 64)
        return 128;
    return 0;
}

CTexture::~CTexture()
{
    ReleaseTexture();
}

void CTexture::ReleaseTexture()
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

bool CTexture::SetPath(const char* folder, const char* name)
{
    ReleaseTexture();
    std::snprintf(path, sizeof(path), "%s/%s", folder ? folder : "", name ? name : "");
    return true;
}

bool CTexture::Load(const char* file)
{
    ReleaseTexture();
    uint32_t size = LoadSizeForLimit(TextureSizeLimit);
    // Width and height get the same size; with no limit, both stay at the file's size.
    uint32_t w = size ? size : GFX_DEFAULT;
    return GfxSucceeded(SAFCreateTextureFromFileEx(TheRenderer.Device(), file, w, w, GFX_DEFAULT, 0,
                                                   GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT,
                                                   GFX_DEFAULT, 0, nullptr, nullptr, &texture));
}

bool CTexture::LoadFullSize(const char* file)
{
    ReleaseTexture();
    return GfxSucceeded(SAFCreateTextureFromFileEx(TheRenderer.Device(), file, GFX_DEFAULT, GFX_DEFAULT,
                                                   GFX_DEFAULT, 0, GFX_FMT_UNKNOWN, GFX_POOL_MANAGED,
                                                   GFX_DEFAULT, GFX_DEFAULT, 0, nullptr, nullptr, &texture));
}

CTexture* CTexture::AddRef()
{
    usecount::Add(refs, [this] { Load(path); });
    return this;
}

bool CTexture::AddRefFullSize(const char* file)
{
    uint16_t before = refs;
    // The count saturates at 0xFFFF, and only the step up from 0 loads.
    if (refs < 0xFFFF)
        ++refs;
    if (before != 0)
        return true;
    // Comparing pointers avoids copying path onto itself when the caller passes this texture's own
    // path.
    if (file != path)
        std::snprintf(path, sizeof(path), "%s", file ? file : "");
    return LoadFullSize(path);
}

uint32_t CTexture::Release()
{
    return usecount::Drop(refs, [this] { ReleaseTexture(); });
}

bool CTexture::DecRef()
{
    // A count already at 0 stays 0 and reports that none is left.
    if (refs == 0)
        return true;
    return --refs == 0;
}

void CTexture::SetToStage0()
{
    SetToStage(0);
}

void CTexture::SetToStage(uint32_t stage)
{
    // Without a device, nothing is bound.
    if (TheRenderer.Device())
        TheRenderer.Device()->SetTexture(stage, texture);
}
