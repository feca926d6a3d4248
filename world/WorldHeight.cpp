/*
 * Routes height queries to the dungeon scene while Dungeon is set, and to the terrain otherwise.
 */
#include "engine/SGeometry.h"
#include "world/CWorldMgr.h"

float CWorldMgr::GetHeight(float x, float z)
{
    return Dungeon ? DungeonScene.GetHeight(x, z) : Terrain.GetHeight(x, z);
}

float CWorldMgr::GetHeightAt(float x, float y, float z)
{
    if (Dungeon)
        return DungeonScene.GetHeightAt(Vec3(x, y, z));
    return Terrain.GetHeight(x, z);
}
