#pragma once

// The ground height the emitter effects snap particles to. The world answers it from its terrain
// or dungeon floor; GameInit installs that answer in GroundHeight. An emitter given a ground of
// its own (CSeffEffect::UpdateAnchored) asks that one instead.
class IGroundHeight
{
public:
    virtual ~IGroundHeight() = default;
    virtual float GetHeight(float x, float z) = 0;
};

// Null: no ground is known and ground-snapping effects keep their spawn height.
extern IGroundHeight* GroundHeight;
