#pragma once

// The projected character shadow's meshes: one whole-body .3DC per set code (race x 4 + sex x 2
// + job group), released and reloaded with the model sets. The shadow drawing itself belongs to
// the renderer's shadow pass.

#include <cstdint>

#include "actors/models/C3DCMesh.h"

class CProjectionShadow
{
public:
    static constexpr int32_t MeshCount = 16;

    // Loads the meshes of a faction set's races (0 Human and Elf, 1 Vile and DeathEater, 2 all);
    // false when one fails.
    bool LoadMeshes(int32_t factionSet);
    // One race's mesh, for example "data/Character/Human/3DC/humf_shadow.3DC"; true for a race
    // outside 0..3.
    bool LoadRaceMesh(int32_t race, int32_t sex, int32_t jobGroup);
    void FreeMeshes();
    // The mesh of a set code, null outside 0..15 or when not loaded.
    C3DCMesh* GetMesh(int32_t code);

    C3DCMesh Meshes[MeshCount];
};
