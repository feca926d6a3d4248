/*
 * Turns race, sex, job group, body part and cloak variant into indices of the fixed model tables,
 * and builds cloak folder and file names from the same codes. Anything out of range gives -1 or
 * null, so callers never index past a table. One function-local static owns the tables, and
 * ClearAll tears them all down.
 */
#include "actors/CCharacterModelSets.h"

#include "actors/models/ModelNames.h"

namespace
{

bool InLook(int32_t race, int32_t sex, int32_t jobGroup)
{
    // The single range check shared by every index: race 0..3, sex 0..1, job group 0..1.
    return race >= 0 && race <= 3 && sex >= 0 && sex <= 1 && jobGroup >= 0 && jobGroup <= 1;
}

} // namespace

int32_t CCharacterModelSets::SetCode(int32_t race, int32_t sex, int32_t jobGroup)
{
    // Example: race 2, sex 1, job group 0 gives 2 x 4 + 1 x 2 + 0 = 10.
    return InLook(race, sex, jobGroup) ? race * 4 + sex * 2 + jobGroup : -1;
}

int32_t CCharacterModelSets::BodyIndex(int32_t race, int32_t sex, int32_t part, int32_t jobGroup)
{
    if (!InLook(race, sex, jobGroup) || part < 0 || part >= BodyPartCount)
        return -1;
    // The largest index, race 3, sex 1, part 5, job group 1, is 7 x 12 + 10 + 1 = 95, the last of
    // the 96 body lists.
    return (race * 2 + sex) * 12 + part * 2 + jobGroup;
}

int32_t CCharacterModelSets::ClothIndex(int32_t code, int32_t variant)
{
    if (code < 0 || code >= SetCount || variant < 0 || variant >= VariantCount)
        return -1;
    return code * VariantCount + variant;
}

const char* CCharacterModelSets::ClothFolder(int32_t race)
{
    static const char* const kFolders[4] = {"data/cloak/Character/Human", "data/cloak/Character/Elf",
                                            "data/cloak/Character/Vile", "data/cloak/Character/DeathEater"};
    return race >= 0 && race <= 3 ? kFolders[race] : nullptr;
}

std::string CCharacterModelSets::ClothFileName(int32_t code, int32_t variant)
{
    if (code < 0 || code >= SetCount || variant < 1 || variant > VariantCount)
        return std::string();
    // The code is split back into its parts: code 10 gives race 10 / 4 = 2, sex (10 / 2) % 2 = 1
    // and job group 10 % 2 = 0.
    return std::to_string(variant) + "_" + CharacterCode(code / 4, (code / 2) % 2, code % 2) + ".pc";
}

CAniListData* CCharacterModelSets::Action(int32_t race, int32_t sex, int32_t jobGroup)
{
    const int32_t code = SetCode(race, sex, jobGroup);
    return code < 0 ? nullptr : &ActionTable[code];
}

CCharListData* CCharacterModelSets::Helmet(int32_t race, int32_t sex, int32_t jobGroup)
{
    const int32_t code = SetCode(race, sex, jobGroup);
    return code < 0 ? nullptr : &HelmetTable[code];
}

CCharListData* CCharacterModelSets::Body(int32_t race, int32_t sex, int32_t part, int32_t jobGroup)
{
    const int32_t index = BodyIndex(race, sex, part, jobGroup);
    return index < 0 ? nullptr : &BodyTable[index];
}

CClothListData* CCharacterModelSets::Cloth(int32_t race, int32_t sex, int32_t jobGroup, int32_t variant)
{
    const int32_t index = ClothIndex(SetCode(race, sex, jobGroup), variant);
    return index < 0 ? nullptr : &ClothTable[index];
}

void CCharacterModelSets::ClearAll()
{
    // Every action list's loader is waited for before any action list is cleared.
    for (CAniListData& list : ActionTable)
        list.WaitForLoader();
    for (CAniListData& list : ActionTable)
        list.Clear();
    for (CCharListData& list : HelmetTable)
        list.Clear();
    for (CCharListData& list : BodyTable)
        list.Clear();
    for (CClothListData& list : ClothTable)
        list.Release();
    TheProjectionShadow.FreeMeshes();
}

CCharacterModelSets& CharacterModels()
{
    // Built on the first call and shared from then on.
    static CCharacterModelSets sets;
    return sets;
}
