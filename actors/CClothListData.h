#pragma once

// A cape cloth list (.pc): for one set code and cloak variant, the cloth data files and static
// cloak meshes of that body and the cloth entries a cloak item's model index picks: which cloth
// file and texture, the grid and cloth type, where the emblem sits and up to twenty pins.
//
// The format has no magic and no length of its own, so a short or padded file is caught only by
// checking every count against the bytes that are left.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/models/C3DCMesh.h"

// One pin of a cape's top to a skeleton bone.
struct CLOTH_PIN
{
    uint8_t enabled = 0; // 1: a pin; the list ends at the first other value
    int32_t particle = -1;
    int32_t bone = -1;
    float offset[3] = {};
};

struct CLOTH_ENTRY
{
    static constexpr int32_t PinCount = 20;
    int32_t clothFile = 0;
    int32_t textureIndex = 0;
    int32_t clothType = 0;
    int32_t staticMesh = -1; // -1: no static mesh
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t emblemCol = 0;
    int32_t emblemRow = 0;
    int32_t emblemHalfCols = 0;
    int32_t emblemHalfRows = 0;
    CLOTH_PIN pins[PinCount];
};

class CClothListData
{
public:
    // Bytes of a file-name record and of an entry in the file.
    static constexpr size_t FileRecordSize = 132;
    static constexpr size_t EntrySize = 524;

    CClothListData() = default;
    virtual ~CClothListData();
    CClothListData(const CClothListData&) = delete;
    CClothListData& operator=(const CClothListData&) = delete;

    // Reads folder/name; 1 at once when loaded, 0 when the file is missing or malformed.
    int32_t LoadModel(const char* folder, const char* name);
    // The same over bytes in memory; paths are made under folder.
    int32_t Decode(const uint8_t* data, size_t size, const char* folder);
    // The list of a race, sex, job group and variant (0..7); 1 without loading for a race above 3.
    int32_t LoadCharacterCloth(int32_t race, int32_t sex, int32_t jobGroup, int32_t variant);
    void Release();
    // The entry at index, null outside 0..entryCount-1.
    const CLOTH_ENTRY* GetEntry(int32_t index) const;
    // The full path of the cloth data file at index, null outside the records.
    const char* GetClothFileName(int32_t index) const;
    // The static mesh at index, null outside the meshes.
    C3DCMesh* GetMesh(int32_t index) const;

    int32_t loaded = 0;
    int32_t entryCount = 0;
    int32_t clothFileCount = 0;
    int32_t staticMeshCount = 0;
    std::vector<std::string> clothFiles; // full paths
    std::vector<CLOTH_ENTRY> entries;
    std::vector<std::unique_ptr<C3DCMesh>> staticMeshes;

private:
    bool m_holding = false; // the list holds a reference on each static mesh
};
