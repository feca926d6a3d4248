#include "ui/framework/CResSpriteCache.h"

namespace
{
std::unique_ptr<CResSpriteCache> Cache;
constexpr const char* kInterfaceFolder = "data/interface";
// Generations are unique across every cache of the process, so a handle kept past a destroyed
// cache matches nothing in the next one.
uint32_t LastGeneration = 0;
} // namespace

CResSpriteCache::CResSpriteCache()
{
    NewGeneration();
}

void CResSpriteCache::NewGeneration()
{
    if (++LastGeneration == 0)
        LastGeneration = 1;
    m_generation = LastGeneration;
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
    return Cache.get();
}

void CreateResSpriteCache()
{
    Cache = std::make_unique<CResSpriteCache>();
}

void DestroyResSpriteCache()
{
    if (Cache)
        Cache->Shutdown();
    Cache.reset();
}
