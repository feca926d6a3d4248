#pragma once

#include <cstdint>
#include <string>

#include "render/CImageQuad.h"

// One shared interface image of data/interface, owned by the sprite cache and counted by the
// controls that hold it.
class CResSprite
{
public:
    CResSprite() = default;
    virtual ~CResSprite() = default;
    CResSprite(const CResSprite&) = delete;
    CResSprite& operator=(const CResSprite&) = delete;

    CImageQuad image;
    std::string name; // the cache key
    int32_t refCount = 0;
    uint32_t id = 0; // never given to another sprite of the same cache generation
};

// What a control keeps of a shared image: the sprite's id and the cache generation it came from.
// The cache never hands the same pair out again, so a handle that outlived its sprite (a release
// to zero, or a Clear) matches nothing: it is neither drawn nor released.
struct ResSpriteHandle
{
    uint32_t id = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return id != 0; }
};
