#include "actors/CClothTextureList.h"

CTexture* CClothTextureList::Get(int32_t array, int32_t index) const
{
    const auto& list = Textures[array];
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

CTexture* CClothTextureList::GetForRace(int32_t race, int32_t index) const
{
    switch (race)
    {
    case 0:
        return GetHumanTexture(index);
    case 1:
        return GetElfTexture(index);
    case 2:
        return GetVileTexture(index);
    case 3:
        return GetDeathEaterTexture(index);
    default:
        return nullptr;
    }
}
