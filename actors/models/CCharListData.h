#pragma once

// A character part list (.MLT): for one race, sex, job group and body part (or helmet), the
// skinned meshes and textures of that part and the entries that pair them. An equipped item or a
// face or hair number picks an entry by index. Read on the main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "render/CTexture.h"

struct PART_ENTRY
{
    int32_t meshIndex;
    int32_t textureIndex;
    int32_t opaque; // non-zero: drawn without alpha testing
};
static_assert(sizeof(PART_ENTRY) == 12);

class CCharListData
{
public:
    CCharListData() = default;
    virtual ~CCharListData();
    CCharListData(const CCharListData&) = delete;
    CCharListData& operator=(const CCharListData&) = delete;

    // Reads folder/name; 1 at once when loaded. Refused: a missing file, another magic than
    // "ML2", a short file, a count the bytes cannot hold, a name over 260 bytes or one that is not
    // a plain file name. With feature 21 on every mesh and texture is loaded at once and held.
    int32_t Load(const char* folder, const char* name);
    int32_t Decode(const uint8_t* data, size_t size, const char* folder);
    // The list of a race (0..3), sex, job group and part (0..5 or 255 for the helmet); 1 without
    // loading anything for a race or part outside those.
    int32_t LoadPart(int32_t race, int32_t sex, int32_t jobGroup, int32_t part);
    void Clear();

    int32_t meshCount = 0;
    int32_t textureCount = 0;
    int32_t entryCount = 0;
    int32_t loaded = 0;
    std::vector<std::unique_ptr<C3DCMesh>> meshes;
    std::vector<std::unique_ptr<CTexture>> textures;
    std::vector<PART_ENTRY> entries;

private:
    bool m_holding = false; // the list took a reference on each mesh and texture
};

// "upper", "hand", "lower", "foot", "face", "hair" for parts 0..5, "helmet" for 255; null else.
const char* PartName(int32_t part);
