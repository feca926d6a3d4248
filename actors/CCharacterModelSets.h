#pragma once

// The sixteen character model sets, one per race, sex and job group: action lists, helmet and
// body-part lists, cape cloth lists and cloak textures (TheProjectionShadow holds the shadow
// meshes). The world manager decides what is preloaded and released; characters index the tables
// and load what they miss.
//
// Set code = race x 4 + sex x 2 + job group (race 0 Human, 1 Elf, 2 Vile, 3 DeathEater).

#include <cstdint>
#include <string>

#include "actors/CClothListData.h"
#include "actors/CClothTextureList.h"
#include "actors/CProjectionShadow.h"
#include "actors/models/CAniListData.h"
#include "actors/models/CCharListData.h"

class CCharacterModelSets
{
public:
    static constexpr int32_t SetCount = 16;
    static constexpr int32_t BodyPartCount = 6; // upper, hand, lower, foot, face, hair
    static constexpr int32_t BodyListCount = 96;
    static constexpr int32_t VariantCount = 8; // cloak variants 1..8
    static constexpr int32_t ClothListCount = SetCount * VariantCount;

    // -1 outside race 0..3, sex 0..1, job group 0..1.
    static int32_t SetCode(int32_t race, int32_t sex, int32_t jobGroup);
    // (race x 2 + sex) x 12 + part x 2 + job group; -1 outside the ranges.
    static int32_t BodyIndex(int32_t race, int32_t sex, int32_t part, int32_t jobGroup);
    // code x 8 + variant (0..7); -1 outside the ranges.
    static int32_t ClothIndex(int32_t code, int32_t variant);

    // "data/cloak/Character/Human" ... for a race 0..3; null else.
    static const char* ClothFolder(int32_t race);
    // "%d_humf.pc" with the set code's prefix, for variant 1..8; empty outside.
    static std::string ClothFileName(int32_t code, int32_t variant);

    // Null outside the ranges.
    CAniListData* Action(int32_t race, int32_t sex, int32_t jobGroup);
    CCharListData* Helmet(int32_t race, int32_t sex, int32_t jobGroup);
    CCharListData* Body(int32_t race, int32_t sex, int32_t part, int32_t jobGroup);
    CClothListData* Cloth(int32_t race, int32_t sex, int32_t jobGroup, int32_t variant);

    // Waits for every loader thread, then empties every list (the exit release).
    void ClearAll();

    CAniListData ActionTable[SetCount];
    CCharListData HelmetTable[SetCount];
    CCharListData BodyTable[BodyListCount];
    CClothListData ClothTable[ClothListCount];
    CClothTextureList ClothTextures;
};

// The one set of tables of the process.
CCharacterModelSets& CharacterModels();
