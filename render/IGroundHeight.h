#pragma once

// The terrain height the emitter effects snap particles to. The world installs the terrain's
// answer; tests use a flat ground.
class IGroundHeight
{
public:
    virtual ~IGroundHeight() = default;
    virtual float GetHeight(float x, float z) = 0;
};
