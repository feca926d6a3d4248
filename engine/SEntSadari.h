#pragma once

// A ladder: a static prop with the foot and head points the world manager climbs between.

#include "engine/SEntStatic.h"

class SEntSadari : public SEntStatic
{
public:
    // The points of the bound model, (centre x, box min y, box min z) and (centre x, box max y,
    // box min z), placed by the world matrix. Nothing without a model.
    void SetClimbPoints();

    Vec3 foot{0, 0, 0};
    Vec3 head{0, 0, 0};
};
