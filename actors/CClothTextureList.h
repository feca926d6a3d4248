#pragma once

// The cloak textures of the four races, in the order DeathEater, Elf, Human, Vile.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/CTexture.h"

class CClothTextureList
{
public:
    enum Race
    {
        DeathEater,
        Elf,
        Human,
        Vile,
        RaceCount
    };

    // The entry of that race's array; null when the index is negative or not below the count.
    CTexture* GetDeathEaterTexture(int32_t index) const { return Get(DeathEater, index); }
    CTexture* GetElfTexture(int32_t index) const { return Get(Elf, index); }
    CTexture* GetHumanTexture(int32_t index) const { return Get(Human, index); }
    CTexture* GetVileTexture(int32_t index) const { return Get(Vile, index); }
    // The array of a character race (0 Human, 1 Elf, 2 Vile, 3 DeathEater); null for another.
    CTexture* GetForRace(int32_t race, int32_t index) const;

    std::vector<std::unique_ptr<CTexture>> Textures[RaceCount];

private:
    CTexture* Get(int32_t array, int32_t index) const;
};
