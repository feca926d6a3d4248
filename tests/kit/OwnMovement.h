#pragma once

// Moves the own character the way the control step's movement will, for tests and drivers until
// own movement exists: a step along the ground turns the facing toward it and marks the frame as
// moving; a zero step marks it still. Header only: the caller links the world.

#include <cmath>

#include "world/CWorldMgr.h"

namespace testkit
{

inline void MoveOwnCharacter(CWorldMgr& world, float dx, float dz)
{
    CCharacter* own = world.OwnCharacter;
    if (!own)
        return;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f))
    {
        world.MovingFlag = 0;
        return;
    }
    own->Position[0] += dx;
    own->Position[2] += dz;
    own->Facing[0] = dx / length;
    own->Facing[1] = 0.0f;
    own->Facing[2] = dz / length;
    world.MovingFlag = 1;
}

} // namespace testkit
