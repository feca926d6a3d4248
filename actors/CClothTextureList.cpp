/*
 * Loads the cape textures of the four races, each race from its own fixed list file into its own
 * vector of textures whose paths lie under that race's folder. Load reads the file and hands the
 * bytes to Decode. Decode empties the race's list first, so a refused list stays empty. When the
 * CharacterSetsPerFaction feature is defined, each texture takes a reference, and FreeRace drops
 * those references before it clears the list. GetForRace takes the character race numbering, which
 * runs in a different order from the arrays.
 */
#include "actors/CClothTextureList.h"

#include <string>

#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "shell/GlobalDefine.h"

CClothTextureList::~CClothTextureList()
{
    Free();
}

const char* CClothTextureList::ListFile(int32_t race)
{
    static const char* const kFiles[RaceCount] = {
        "data/cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", "data/cloak/clothTexture/CLOTH_TEXTHRE_EL.CTL",
        "data/cloak/clothTexture/CLOTH_TEXTHRE_HU.CTL", "data/cloak/clothTexture/CLOTH_TEXTHRE_VI.CTL"};
    // Indexed by the Race enum, in the order DeathEater, Elf, Human, Vile; any other value gives
    // null.
    return race >= 0 && race < RaceCount ? kFiles[race] : nullptr;
}

const char* CClothTextureList::TextureFolder(int32_t race)
{
    static const char* const kFolders[RaceCount] = {
        "data/cloak/clothtexture/de", "data/cloak/clothtexture/el", "data/cloak/clothtexture/hu",
        "data/cloak/clothtexture/vi"};
    return race >= 0 && race < RaceCount ? kFolders[race] : nullptr;
}

int32_t CClothTextureList::LoadAll()
{
    // The && stops at the first list that fails, so later races are not read and the lists loaded
    // before it stay.
    return LoadDeathEater() && LoadElf() && LoadHuman() && LoadVile() ? 1 : 0;
}

int32_t CClothTextureList::Load(int32_t race)
{
    std::vector<uint8_t> bytes;
    if (SAFReadWholeFile(ListFile(race), bytes, nullptr) != 0)
        return 0;
    return Decode(race, bytes.data(), bytes.size());
}

int32_t CClothTextureList::Decode(int32_t race, const uint8_t* data, size_t size)
{
    if (race < 0 || race >= RaceCount)
        return 0;
    // The old list is freed before parsing, so a refused list is left empty rather than holding
    // stale textures.
    FreeRace(race);
    std::vector<std::string> names;
    if (!ReadFixedNameList(data, size, NameSize, names))
        return 0;
    // The flag records whether references were taken, so FreeRace later releases exactly those.
    m_holding[race] = FeatureDefined(Feature::CharacterSetsPerFaction);
    for (const std::string& name : names)
    {
        auto texture = std::make_unique<CTexture>();
        texture->SetPath(TextureFolder(race), name.c_str());
        if (m_holding[race])
            texture->AddRef();
        Textures[race].push_back(std::move(texture));
    }
    return 1;
}

void CClothTextureList::FreeRace(int32_t race)
{
    // Releases only when Decode added a reference; clearing the vector then destroys the textures
    // themselves.
    if (m_holding[race])
        for (auto& texture : Textures[race])
            texture->Release();
    Textures[race].clear();
    m_holding[race] = false;
}

void CClothTextureList::Free()
{
    for (int32_t race = 0; race < RaceCount; ++race)
        FreeRace(race);
}

CTexture* CClothTextureList::Get(int32_t array, int32_t index) const
{
    const auto& list = Textures[array];
    // The index is checked against the list's own size, so an empty or unloaded list gives null
    // for every index.
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

CTexture* CClothTextureList::GetForRace(int32_t race, int32_t index) const
{
    // The character numbering maps onto the arrays as 0 Human, 1 Elf, 2 Vile, 3 DeathEater. So
    // race 3 reads the first array, not the fourth.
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
