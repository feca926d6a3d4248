#pragma once

// A list of loaded objects paired with an object pool of the same type: the texture list and the
// animated-model lists. Emptying it (ReleaseAll) releases every object's device resources and
// returns the object to the pool, where the next zone's loads find it.

#include <cstdint>
#include <string>

#include "engine/SNodeList.h"
#include "engine/SObjectPool.h"

template <typename T> class SResourceList
{
public:
    int32_t loadedCount = 0; // objects loaded through the list
    SNodeList<T> list;       // objects in use
    SObjectPool<T> pool;
    bool replaceExtension = false;
    std::string extension; // the replacement extension, e.g. "dds"

    SResourceList() = default;
    // Objects still in use go back to the pool first, which deletes them with itself.
    ~SResourceList() { ReleaseAll(); }
    SResourceList(const SResourceList&) = delete;
    SResourceList& operator=(const SResourceList&) = delete;

    void ReleaseAll()
    {
        list.ReleaseAll(pool);
        loadedCount = 0;
    }
};
