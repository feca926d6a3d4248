#pragma once

// Objects under the mouse for the tests of the cursor and the clicks: the view and the world's
// mouse ray both look along +z at height 1.2, so whatever stands at x = 0 beyond z = -10 lies under
// the mouse (off the diagonal that splits a pick rectangle into its two triangles). Header only: the test
// links the world and the renderer.

#include <cstdint>
#include <memory>

#include "render/CRenderer.h"
#include "world/CWorldMgr.h"

namespace testkit
{

inline void AimMouseAlongZ(CWorldMgr& world)
{
    TheRenderer.eye = GfxVector3(0.0f, 1.2f, -12.0f);
    TheRenderer.target = GfxVector3(0.0f, 1.2f, 0.0f);
    world.MouseRay.Set(Vec3(0.0f, 1.2f, -10.0f), Vec3(0.0f, 0.0f, 1.0f));
    world.PickDistance = kNoHitDistance;
}

// Pickable monster, ground item and NPC standing on the mouse ray at distance z (at the heights
// given here, whatever ground the world would put them on).
inline CMonster* MonsterUnderMouse(CWorldMgr& world, uint32_t id, float z = 5.0f)
{
    auto m = std::make_unique<CMonster>();
    m->WorldId = id;
    m->Position[2] = z;
    m->Visible = 1;
    m->Height = 2.0f;
    CMonster* added = world.AddMonster(std::move(m));
    if (added)
        added->Position[1] = 0.0f;
    return added;
}

inline CItem* ItemUnderMouse(CWorldMgr& world, uint32_t id, float z = 5.0f)
{
    auto i = std::make_unique<CItem>();
    i->WorldId = id;
    i->Position[2] = z;
    CItem* added = world.AddItem(std::move(i));
    if (added)
        added->Position[1] = 0.5f;
    return added;
}

inline CNpc* NpcUnderMouse(CWorldMgr& world, uint32_t id, float z = 5.0f)
{
    auto n = std::make_unique<CNpc>();
    n->WorldId = id;
    n->Position[2] = z;
    n->Visible = 1;
    n->Height = 2.0f;
    return world.AddNpc(std::move(n));
}

} // namespace testkit
