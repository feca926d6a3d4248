#include "engine/STextureList.h"

#include <cstring>
#include <string>

STexture* STextureList::Load(const char* folder, const char* name)
{
    if (!name)
        return nullptr;
    std::string fileName(name);
    if (replaceExtension && fileName.size() > 4)
        fileName = fileName.substr(0, fileName.size() - 3) + extension;
    std::string path = std::string(folder ? folder : "") + "\\" + fileName;

    for (list.cursor = list.First(); !list.IsEnd(list.cursor); list.cursor = list.cursor->next)
    {
        STexture* t = list.cursor->payload;
        if (path == t->path)
        {
            list.cursor = &list.sentinel;
            return t;
        }
    }
    list.cursor = &list.sentinel;

    // A failed load leaves the pool as large as it was: a pooled object goes back, a new one
    // made for this load is deleted.
    const bool pooled = pool.HasFree();
    STexture* texture = pool.Take();
    if (!texture)
        return nullptr;
    if (!texture->Load(folder, fileName.c_str()))
    {
        if (pooled)
            pool.Free(texture);
        else
            delete texture;
        return nullptr;
    }
    list.Add(texture);
    ++loadedCount;
    return texture;
}
