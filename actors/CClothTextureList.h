#pragma once

// The cape textures of the four races, in the order DeathEater, Elf, Human, Vile, read from one
// texture list (.CTL) per race at start-up: a count, then that many 256-byte names.

#include <cstddef>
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
    static constexpr size_t NameSize = 256;

    CClothTextureList() = default;
    virtual ~CClothTextureList();
    CClothTextureList(const CClothTextureList&) = delete;
    CClothTextureList& operator=(const CClothTextureList&) = delete;

    // The four lists in the order DE, EL, HU, VI; 0 at the first that fails.
    int32_t LoadAll();
    int32_t LoadDeathEater() { return Load(DeathEater); }
    int32_t LoadElf() { return Load(Elf); }
    int32_t LoadHuman() { return Load(Human); }
    int32_t LoadVile() { return Load(Vile); }
    // One race's list from bytes in memory: refused (0, list left empty) for a count below 1, a
    // count the bytes cannot hold or a name that is not a plain file name.
    int32_t Decode(int32_t race, const uint8_t* data, size_t size);
    // Drops every texture of the four lists.
    void Free();

    // The entry of that race's array; null when the index is negative or not below the count.
    CTexture* GetDeathEaterTexture(int32_t index) const { return Get(DeathEater, index); }
    CTexture* GetElfTexture(int32_t index) const { return Get(Elf, index); }
    CTexture* GetHumanTexture(int32_t index) const { return Get(Human, index); }
    CTexture* GetVileTexture(int32_t index) const { return Get(Vile, index); }
    // The array of a character race (0 Human, 1 Elf, 2 Vile, 3 DeathEater); null for another.
    CTexture* GetForRace(int32_t race, int32_t index) const;

    // The list file and texture folder of each array.
    static const char* ListFile(int32_t race);
    static const char* TextureFolder(int32_t race);

    std::vector<std::unique_ptr<CTexture>> Textures[RaceCount];

private:
    int32_t Load(int32_t race);
    void FreeRace(int32_t race);
    CTexture* Get(int32_t array, int32_t index) const;

    bool m_holding[RaceCount] = {};
};
