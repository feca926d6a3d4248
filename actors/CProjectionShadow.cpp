#include "actors/CProjectionShadow.h"

#include <string>

#include "actors/models/ModelNames.h"

bool CProjectionShadow::LoadMeshes(int32_t factionSet)
{
    for (int32_t race = 0; race < 4; ++race)
    {
        const bool firstFaction = race < 2;
        if ((factionSet == 0 && !firstFaction) || (factionSet == 1 && firstFaction))
            continue;
        for (int32_t sex = 0; sex < 2; ++sex)
            for (int32_t jobGroup = 0; jobGroup < 2; ++jobGroup)
                if (!LoadRaceMesh(race, sex, jobGroup))
                    return false;
    }
    return true;
}

bool CProjectionShadow::LoadRaceMesh(int32_t race, int32_t sex, int32_t jobGroup)
{
    const char* folder = CharacterFolder(race);
    const char* code = CharacterCode(race, sex, jobGroup);
    if (!folder || !code)
        return true;
    const std::string file = std::string(folder) + "/3DC/" + code + "_shadow.3DC";
    return Meshes[race * 4 + sex * 2 + jobGroup].Load(file.c_str()) != 0;
}

void CProjectionShadow::FreeMeshes()
{
    for (C3DCMesh& mesh : Meshes)
        mesh.Free();
}

C3DCMesh* CProjectionShadow::GetMesh(int32_t code)
{
    if (code < 0 || code >= MeshCount || Meshes[code].IsEmpty())
        return nullptr;
    return &Meshes[code];
}
