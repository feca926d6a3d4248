#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/framework/CResSprite.h"

// The shared interface images, one per file name (exact, case-sensitive), each loaded once and kept
// while some control holds it. Main thread only.
class CResSpriteCache
{
public:
    // Starts at the generation after `lastGeneration`: the one its maker's previous cache ended
    // with, so that no handle of that cache matches this one.
    explicit CResSpriteCache(uint32_t lastGeneration = 0);
    virtual ~CResSpriteCache();
    CResSpriteCache(const CResSpriteCache&) = delete;
    CResSpriteCache& operator=(const CResSpriteCache&) = delete;

    // The sprite of "data/interface/<name>" with one more user; width and height 0 take the
    // texture's size. A null name or a failed load gives an empty handle and caches nothing, so
    // the next request tries again.
    ResSpriteHandle Acquire(const char* name, float width = 0.0f, float height = 0.0f);
    // One user less; the sprite is freed when none is left. The handle is emptied. An empty or
    // stale handle does nothing.
    void Release(ResSpriteHandle& handle);
    // The live sprite of a handle, or null when the handle is empty or stale.
    CResSprite* Get(ResSpriteHandle handle) const;
    // The sprite cached under the name, or null, without counting.
    CResSprite* Find(const std::string& name) const;
    // Adds a sprite under a name with the count it has; an empty handle (sprite dropped) when the
    // name is taken or the sprite is null.
    ResSpriteHandle Insert(const std::string& name, std::unique_ptr<CResSprite> sprite);
    // Frees every sprite whatever its count. Every handle given out so far becomes stale.
    void Clear();
    // Clear at process exit.
    void Shutdown() { Clear(); }

    size_t Size() const { return m_sprites.size(); }
    // The generation of the handles given out now (never 0).
    uint32_t Generation() const { return m_generation; }
    // How many times a file was loaded (or tried): once per name while its sprite is cached.
    uint32_t LoadCount() const { return m_loadCount; }

private:
    ResSpriteHandle HandleOf(const CResSprite& sprite) const { return {sprite.id, m_generation}; }
    void NewGeneration();

    std::map<std::string, std::unique_ptr<CResSprite>> m_sprites;
    std::unordered_map<uint32_t, CResSprite*> m_byId;
    uint32_t m_generation = 0;
    uint32_t m_nextId = 1;
    uint32_t m_loadCount = 0;
};

// The process-wide cache, made and destroyed explicitly (GameInit and GameExit; tests make their
// own). Null outside that span: controls then load nothing and draw nothing. A cache made again
// goes on from the generation the last one ended with.
CResSpriteCache* ResSpriteCache();
void CreateResSpriteCache();
void DestroyResSpriteCache();
