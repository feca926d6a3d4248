#pragma once

// A .MON model list: monsters, NPCs, card-game figures or the vehicles of one race, each a
// CMonsterModel that loads its heavy data only while referenced.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/models/CMonsterModel.h"

class CMonsterData
{
public:
    CMonsterData() = default;
    virtual ~CMonsterData() = default;
    CMonsterData(const CMonsterData&) = delete;
    CMonsterData& operator=(const CMonsterData&) = delete;

    // Reads folder/name, replacing the models. Refused (0): a missing file, another magic than
    // "MO2", a short file, a count the bytes cannot hold, a name over 260 bytes or not a plain file
    // name, a meshCount outside 0..10. Models read before the fault stay in the list.
    int32_t Load(const char* folder, const char* name);
    int32_t Decode(const uint8_t* data, size_t size);
    // The model at index, or null outside the list.
    CMonsterModel* Model(int32_t index) const;

    int32_t count = 0;
    uint8_t kind = 0; // 0 monster, 1 NPC, 2 card game, 3 vehicle; set before Load
    std::vector<std::unique_ptr<CMonsterModel>> models;
};

// The lists the world-entry load reads: monsters, NPCs, and the vehicles of races 0..3.
extern CMonsterData MonsterModels;
extern CMonsterData NpcModels;
extern CMonsterData CardGameModels;
extern CMonsterData VehicleModels[4];

// Reads Monster.MON, Npc.MON (kind 1) and the four vehicle lists (kind 3); 0 at the first list
// that fails.
int32_t LoadModelLists();
// Deletes every model of every list (waiting for loads in progress); at exit, before the device
// goes.
void FreeModelLists();
