#include "actors/CClothListData.h"

#include <vector>

#include "engine/SAFile.h"

int32_t CClothListData::LoadModel(const char* folder, const char* name)
{
    if (loaded)
        return 1;
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    std::vector<uint8_t> bytes;
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    loaded = 1;
    return 1;
}

void CClothListData::Release()
{
    entries.clear();
    clothFiles.clear();
    meshes.clear();
    entryCount = 0;
    loaded = 0;
}

const CLOTH_ENTRY* CClothListData::GetEntry(int32_t index) const
{
    if (index < 0 || index >= entryCount || index >= static_cast<int32_t>(entries.size()))
        return nullptr;
    return &entries[static_cast<size_t>(index)];
}

const char* CClothListData::GetClothFileName(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(clothFiles.size()))
        return nullptr;
    return clothFiles[static_cast<size_t>(index)].c_str();
}

C3DCMesh* CClothListData::GetMesh(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(meshes.size()))
        return nullptr;
    return meshes[static_cast<size_t>(index)].get();
}
