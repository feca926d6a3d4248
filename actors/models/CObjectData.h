#pragma once

// An item model list (.ITM): for one item type, the static meshes and textures its models use
// and one entry per model number pairing a mesh with a texture, with the weapon trail and glow
// the model shows. Read on the main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/models/C3DOMesh.h"
#include "render/CTexture.h"

struct ITM_ENTRY
{
    int32_t meshIndex;
    int32_t textureIndex;
    int32_t reserved;
    float trailBase; // along the weapon bone's y axis
    float trailTip;
    uint8_t reservedByte;
    uint8_t trailColour[3]; // in stored order
    int32_t trailKind;
    int32_t hasTrail;
    int32_t glowKind; // 0..3: the item glow lists; anything else: none
    int32_t solid;    // non-zero: no alpha testing, the vertex-shader path allowed
};
static_assert(sizeof(ITM_ENTRY) == 40);

class CObjectData
{
public:
    CObjectData() = default;
    virtual ~CObjectData();
    CObjectData(const CObjectData&) = delete;
    CObjectData& operator=(const CObjectData&) = delete;

    // Reads folder/name, replacing the list; meshes are then found in folder/3DO, textures in
    // folder/DDS. Refused (0, list left empty): a missing file, another magic than "ITM", a short
    // file, a count the bytes cannot hold, a name over 260 bytes or one that is not a plain file
    // name. With feature 21 on every mesh and texture is loaded at once and held.
    int32_t Load(const char* folder, const char* name);
    int32_t Decode(const uint8_t* data, size_t size, const char* folder);
    void Clear();

    // Null outside the counts.
    const ITM_ENTRY* Entry(int32_t index) const;
    C3DOMesh* Mesh(int32_t index) const;
    CTexture* Texture(int32_t index) const;

    int32_t meshCount = 0;
    int32_t textureCount = 0;
    int32_t entryCount = 0;
    std::vector<std::unique_ptr<C3DOMesh>> meshes;
    std::vector<std::unique_ptr<CTexture>> textures;
    std::vector<ITM_ENTRY> entries;

private:
    bool m_holding = false; // the list took a reference on each mesh and texture
};

// The item model table: one list per item type (index = type), of which types 1..15, 19 and 34
// are read at start-up.
constexpr int32_t kItemModelListCount = 40;
extern CObjectData ItemModelLists[kItemModelListCount];

// The list of an item type; null outside the table.
CObjectData* ItemModelList(int32_t type);
// Reads "01.ITM" .. "15.ITM", "19.ITM" and "34.ITM" of data/Item; 0 at the first that fails.
int32_t LoadItemModelLists();
// Empties every list (at exit, before the device goes).
void FreeItemModelLists();
