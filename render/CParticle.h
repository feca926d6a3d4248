#pragma once

// One live particle of a particle system. A freshly taken pool slot is all zeros.

#include <cstdint>

class CParticle
{
public:
    virtual ~CParticle() = default;

    float ModelTime = 0;
    float Life = 0;
    float Age = 0;
    float Size = 0;
    float VelocityScale = 0;
    float Spin = 0;
    float SpinSpeed = 0;
    float Angle = 0;
    float Colour[4] = {0, 0, 0, 0};
    float ColourRate[4] = {0, 0, 0, 0};
    uint32_t ColourKey = 0;
    float VelocityScaleRate = 0;
    uint32_t VelocityScaleKey = 0;
    float SizeTarget = 0;
    float SizeRate = 0;
    uint32_t SizeKey = 0;
    float Position[3] = {0, 0, 0};
    float Velocity[3] = {0, 0, 0}; // per second; for the orbit motions the offset from Position
    int32_t Slot = 0;
};
