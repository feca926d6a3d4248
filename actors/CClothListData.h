#pragma once

// A cape cloth list (.pc): for one set code and cloak variant, the cloak meshes and the cloth
// entries a cloak item's model index picks. This holder opens its file and keeps no entry yet,
// so a cloak finds nothing to build.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/models/C3DCMesh.h"

struct CLOTH_ENTRY
{
    int32_t meshIndex = -1; // -1: no mesh
    int32_t fileIndex = 0;
    int32_t textureIndex = 0;
};

class CClothListData
{
public:
    CClothListData() = default;
    virtual ~CClothListData() = default;
    CClothListData(const CClothListData&) = delete;
    CClothListData& operator=(const CClothListData&) = delete;

    // Opens folder/name; 1 at once when loaded, 0 when the file cannot be read.
    int32_t LoadModel(const char* folder, const char* name);
    void Release();
    // The entry at index, null outside 0..entryCount-1.
    const CLOTH_ENTRY* GetEntry(int32_t index) const;
    // The cloth data file name at index, null outside the names.
    const char* GetClothFileName(int32_t index) const;
    // The mesh at index, null outside the meshes.
    C3DCMesh* GetMesh(int32_t index) const;

    int32_t loaded = 0;
    int32_t entryCount = 0;
    std::vector<CLOTH_ENTRY> entries;
    std::vector<std::string> clothFiles;
    std::vector<std::unique_ptr<C3DCMesh>> meshes;
};
