#include "ui/framework/CResSpriteCache.h"

namespace
{
constexpr const char* kInterfaceFolder = "data/interface";

// The process-wide cache and the last generation a cache of it used. The holder makes every cache
// and keeps the count across them, so a handle kept past a destroyed cache matches nothing in the
// next one.
struct CacheHolder
{
    std::unique_ptr<CResSpriteCache> cache;
    uint32_t lastGeneration = 0;
};
CacheHolder Cache;
} // namespace

CResSpriteCache::CResSpriteCache(uint32_t lastGeneration) : m_generation(lastGeneration)
{
    NewGeneration();
}

void CResSpriteCache::NewGeneration()
{
    if (++m_generation == 0)
        m_generation = 1;
}

CResSpriteCache::~CResSpriteCache()
{
    Clear();
}

ResSpriteHandle CResSpriteCache::Acquire(const char* name, float width, float height)
{
    if (!name)
        return {};
    if (CResSprite* found = Find(name))
    {
        ++found->refCount;
        return HandleOf(*found);
    }
    auto sprite = std::make_unique<CResSprite>();
    ++m_loadCount;
    if (!sprite->image.Load(kInterfaceFolder, name, width, height))
        return {};
    sprite->refCount = 1;
    return Insert(name, std::move(sprite));
}

void CResSpriteCache::Release(ResSpriteHandle& handle)
{
    CResSprite* sprite = Get(handle);
    handle = {};
    if (!sprite)
        return;
    if (--sprite->refCount > 0)
        return;
    sprite->refCount = 0;
    m_byId.erase(sprite->id);
    m_sprites.erase(sprite->name); // frees the texture with the sprite
}

CResSprite* CResSpriteCache::Get(ResSpriteHandle handle) const
{
    if (!handle || handle.generation != m_generation)
        return nullptr;
    auto it = m_byId.find(handle.id);
    return it == m_byId.end() ? nullptr : it->second;
}

CResSprite* CResSpriteCache::Find(const std::string& name) const
{
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : it->second.get();
}

ResSpriteHandle CResSpriteCache::Insert(const std::string& name, std::unique_ptr<CResSprite> sprite)
{
    if (!sprite || m_sprites.count(name))
        return {};
    // Ids are never reused within a generation; on wrap-around the generation moves on instead.
    if (m_nextId == 0)
    {
        Clear();
        m_nextId = 1;
    }
    sprite->id = m_nextId++;
    sprite->name = name;
    CResSprite* raw = sprite.get();
    m_byId[raw->id] = raw;
    m_sprites.emplace(name, std::move(sprite));
    return HandleOf(*raw);
}

void CResSpriteCache::Clear()
{
    m_byId.clear();
    m_sprites.clear();
    NewGeneration();
}

CResSpriteCache* ResSpriteCache()
{
    return Cache.cache.get();
}

void CreateResSpriteCache()
{
    DestroyResSpriteCache();
    Cache.cache = std::make_unique<CResSpriteCache>(Cache.lastGeneration);
}

void DestroyResSpriteCache()
{
    if (!Cache.cache)
        return;
    Cache.cache->Shutdown();
    Cache.lastGeneration = Cache.cache->Generation();
    Cache.cache.reset();
}
