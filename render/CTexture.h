#pragma once

// The reference-counted texture of the game side, and the two caches keyed by file name that
// share textures and effect models among the effect definitions.

#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/GfxDevice.h"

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

class CTextureList
{
public:
    CTextureList() = default;
    virtual ~CTextureList();
    CTextureList(const CTextureList&) = delete;
    CTextureList& operator=(const CTextureList&) = delete;

    // The cached texture of this file name (the folder is not part of the key), or a new one
    // loaded from folder/name. Null when the file does not load.
    CTexture* Acquire(const char* folder, const char* name);
    void Release(CTexture* texture);
    void RemoveAll();
    size_t Count() const { return m_map.size(); }

private:
    std::map<std::string, CTexture*> m_map;
};

// The effect-model cache, for any model type with AddRef(path) -> bool (loads on the first
// reference), DecRef() -> bool (true when none is left) and Destroy().
template <typename Model> class CEffectModelCache
{
public:
    CEffectModelCache() = default;
    virtual ~CEffectModelCache() { RemoveAll(); }
    CEffectModelCache(const CEffectModelCache&) = delete;
    CEffectModelCache& operator=(const CEffectModelCache&) = delete;

    Model* Acquire(const char* folder, const char* name)
    {
        if (!folder || !name)
            return nullptr;
        std::string path = std::string(folder) + "/" + name;
        auto it = m_map.find(name);
        if (it != m_map.end())
        {
            it->second->AddRef(path.c_str());
            return it->second;
        }
        Model* m = new Model();
        if (!m->AddRef(path.c_str()))
        {
            m->Destroy();
            delete m;
            return nullptr;
        }
        m_map[name] = m;
        return m;
    }

    void Release(Model* model)
    {
        if (!model || !model->DecRef())
            return;
        for (auto it = m_map.begin(); it != m_map.end(); ++it)
            if (it->second == model)
            {
                m_map.erase(it);
                break;
            }
        model->Destroy();
        delete model;
    }

    void RemoveAll()
    {
        for (auto& e : m_map)
        {
            e.second->Destroy();
            delete e.second;
        }
        m_map.clear();
    }
    size_t Count() const { return m_map.size(); }

private:
    std::map<std::string, Model*> m_map;
};

extern CTextureList TheTextureList;
