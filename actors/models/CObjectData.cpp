/*
 * Reads ITM item model lists: the mesh and texture name lists, then entries that pick a mesh and
 * texture by index and may carry a trail block. Every Load clears and re-reads. Decode makes the
 * objects under the list's 3DO and DDS folders only after every entry has been read. The accessors
 * answer null outside the counts, and ItemModelLists holds one list per item type.
 */
#include "actors/models/CObjectData.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "shell/GlobalDefine.h"

CObjectData ItemModelLists[kItemModelListCount];

namespace
{

// Entry bytes without the trail block. The trail block's fields (reserved, three colour bytes, a
// reserved byte, base, tip) add 16: an entry with a trail is 40 bytes.
constexpr uint64_t kPlainEntryBytes = 24;

bool ReadItemEntry(SByteReader& in, ITM_ENTRY& e)
{
    // Reset first, so an entry without a trail keeps the default trail fields.
    e = ITM_ENTRY{};
    if (!in.I32(e.meshIndex) || !in.I32(e.textureIndex) || !in.I32(e.glowKind) || !in.I32(e.trailKind) ||
        !in.I32(e.hasTrail))
        return false;
    // The trail block is read only when hasTrail is non-zero; solid always comes last, after the
    // block or right after the flag.
    if (e.hasTrail != 0 && (!in.I32(e.reserved) || !in.Bytes(e.trailColour, 3) ||
                            !in.Bytes(&e.reservedByte, 1) || !in.F32(e.trailBase) || !in.F32(e.trailTip)))
        return false;
    return in.I32(e.solid);
}

} // namespace

CObjectData::~CObjectData()
{
    Clear();
}

int32_t CObjectData::Load(const char* folder, const char* name)
{
    // A list already read is not kept: each Load replaces it.
    Clear();
    std::vector<uint8_t> bytes;
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size(), folder);
}

int32_t CObjectData::Decode(const uint8_t* data, size_t size, const char* folder)
{
    Clear();
    SByteReader in(data, size);
    char magic[4] = {};
    std::vector<std::string> meshNames, textureNames;
    int32_t n = 0;
    // The zeroed 4-byte magic buffer terminates the three bytes read for strcmp.
    if (!in.Bytes(magic, 3) || std::strcmp(magic, "ITM") != 0 || !ReadListNames(in, meshNames, true) ||
        !ReadListNames(in, textureNames, true) || !in.Count(n, kPlainEntryBytes))
        return 0;
    std::vector<ITM_ENTRY> read(static_cast<size_t>(n));
    for (ITM_ENTRY& e : read)
        if (!ReadItemEntry(in, e))
            return 0;

    const std::string base(folder ? folder : "");
    const std::string meshFolder = base + "/3DO", textureFolder = base + "/DDS";
    // Stored so that Clear releases references only when the objects were made holding them.
    m_holding = FeatureDefined(Feature::CharacterSetsPerFaction);
    meshes = MakeListObjects<C3DOMesh>(meshNames, meshFolder, m_holding);
    textures = MakeListObjects<CTexture>(textureNames, textureFolder, m_holding);
    entries = std::move(read);
    meshCount = int32_t(meshes.size());
    textureCount = int32_t(textures.size());
    entryCount = n;
    return 1;
}

void CObjectData::Clear()
{
    // Released only when held; clearing the owners below deletes the objects either way.
    if (m_holding)
    {
        for (auto& mesh : meshes)
            mesh->Release();
        for (auto& texture : textures)
            texture->Release();
    }
    meshes.clear();
    textures.clear();
    entries.clear();
    meshCount = textureCount = entryCount = 0;
    m_holding = false;
}

const ITM_ENTRY* CObjectData::Entry(int32_t index) const
{
    // Bounded by entryCount, e.g. entryCount 3 answers 0..2 and null for 3 or -1.
    return index >= 0 && index < entryCount ? &entries[size_t(index)] : nullptr;
}

C3DOMesh* CObjectData::Mesh(int32_t index) const
{
    return index >= 0 && index < meshCount ? meshes[size_t(index)].get() : nullptr;
}

CTexture* CObjectData::Texture(int32_t index) const
{
    return index >= 0 && index < textureCount ? textures[size_t(index)].get() : nullptr;
}

CObjectData* ItemModelList(int32_t type)
{
    return type >= 0 && type < kItemModelListCount ? &ItemModelLists[type] : nullptr;
}

int32_t LoadItemModelLists()
{
    // Seventeen types, 1..15, 19 and 34; other slots stay empty.
    static const int32_t kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 34};
    for (int32_t type : kTypes)
    {
        char name[16];
        // Two-digit name: type 5 reads 05.ITM and type 34 reads 34.ITM.
        std::snprintf(name, sizeof(name), "%02d.ITM", type);
        // The first failure stops the load; lists read before it stay filled.
        if (!ItemModelLists[type].Load("data/Item", name))
            return 0;
    }
    return 1;
}

void FreeItemModelLists()
{
    // Clears every slot, including those never loaded.
    for (CObjectData& list : ItemModelLists)
        list.Clear();
}
