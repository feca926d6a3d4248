#pragma once

// Characters dressed from the sample model sets for the render tests and the world benchmark:
// the set's action list and the first entry of each of its six part lists, loaded through the
// model tables the way the appearance code fills a character.

#include <cstdint>
#include <string>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "actors/models/ModelNames.h"
#include "world/ICharacterListLoader.h"

namespace worldkit
{

inline const char* RaceFolder(int32_t race)
{
    static const char* const kFolders[4] = {"data/Character/Human", "data/Character/Elf",
                                            "data/Character/Vile", "data/Character/DeathEater"};
    return kFolders[race & 3];
}

// Gives the character the meshes, textures and action list of set `code` (race x 4 + sex x 2 +
// job group); false when a list does not load. The sample data must be in the archive.
inline bool Dress(CCharacter& c, int32_t code)
{
    const int32_t race = code / 4, sex = (code / 2) % 2, job = code % 2;
    const std::string prefix = CharacterCode(race, sex, job);
    ICharacterListLoader& loader = CharacterListLoader();
    if (!loader.LoadAction(code, RaceFolder(race), (prefix + "_action.ALT").c_str()))
        return false;
    CCharacterModelSets& sets = CharacterModels();
    static const char* const kParts[6] = {"upper", "hand", "lower", "foot", "face", "hair"};
    for (int32_t part = 0; part < CCharacter::PartCount; ++part)
    {
        const int32_t index = CCharacterModelSets::BodyIndex(race, sex, part, job);
        CCharListData& list = sets.BodyTable[index];
        if (!loader.LoadBody(index, RaceFolder(race), (prefix + "_" + kParts[part] + ".MLT").c_str()) ||
            list.entryCount < 1)
            return false;
        const PART_ENTRY& entry = list.entries[0];
        if (c.PartMesh[part] == nullptr)
            c.PartMesh[part] = list.meshes[size_t(entry.meshIndex)]->AddRef();
        if (c.PartTexture[part] == nullptr)
            c.PartTexture[part] = list.textures[size_t(entry.textureIndex)]->AddRef();
        c.PartShiny[part] = 0;
    }
    c.Actions = &sets.ActionTable[code];
    c.Race = uint8_t(race);
    c.Sex = uint8_t(sex);
    c.JobGroup = uint8_t(job);
    c.Loaded = 1;
    c.AppearanceState = 1;
    c.Visible = 1;
    return true;
}

} // namespace worldkit
