#pragma once

#include "engine/SWater.h"

// The water plane drawn blended over the scene (source alpha over inverse source alpha).
class SSeaScene : public SWater
{
public:
    virtual ~SSeaScene() = default;
    // Sets the blend states (left set afterwards), then draws the plane; the caller sets the world
    // transform.
    void Render(int32_t elapsedMs);
};
