#pragma once

// A particle-system definition of an effect list: how fast and how long particles are emitted,
// how they move, recolour, resize and spin over their life, and how they are drawn.

#include <cstdint>
#include <vector>

struct ParticleColourKey
{
    float colour[4]; // red, green, blue, alpha
    float time;
};

struct ParticleValueKey
{
    float value;
    float time;
};

struct ParticleSizeKey
{
    float minimum, maximum;
    float time;
};

class CParticleData
{
public:
    CParticleData() = default;
    virtual ~CParticleData() = default;
    CParticleData(const CParticleData&) = delete;
    CParticleData& operator=(const CParticleData&) = delete;

    // Empties the four lists.
    virtual void Clear();
    // Copies what an effect-list file gives a definition (every field of the record and the
    // four lists); not Extent, the placement, Row, StartDelay, ModelTime or SpeedType.
    void CopyFileFields(const CParticleData& from);

    float Extent = 0;
    float LifeMin = 1, LifeMax = 1;
    float OrbitSpeed = 10;
    float Gravity[3] = {0, 0, 0};
    float Origin[3] = {0, 0, 0};
    // Placement of the system; owners set all three before the first draw. The defaults leave
    // a system that is never placed at the origin, unrotated.
    float Position[3] = {0, 0, 0};
    float Direction[3] = {0, 0, -1};
    float Up[3] = {0, 1, 0};
    float EmitRateMin = 30, EmitRateMax = 30;
    float VelocityMin[3] = {-1, -1, -1};
    float VelocityMax[3] = {1, 1, 1};
    float SpawnBox[3] = {0, 0, 0};
    float EmitFraction = 0;
    int32_t SrcBlend = 4, DestBlend = 1;
    float EmitTime = 0;
    int32_t Loop = 0;
    int32_t MotionType = 0;
    int32_t Reserved = 0;
    int32_t JitterX = 0, JitterY = 0, JitterZ = 0;
    std::vector<int32_t> Frames;
    int32_t ModelIndex = -1;
    int32_t AnimLoop = 0;
    int32_t Row = 0;
    int32_t BillboardMode = 0;
    int32_t GravityOn = 0, AttractorOn = 0;
    float AttractorPoint[3] = {0, 0, 0};
    float AttractorStrength = 1;
    int32_t RandomSpin = 0, SpinOn = 0;
    float SpinSpeed = 1;
    int32_t SpinAxis = 3;
    std::vector<ParticleColourKey> ColourKeys;
    std::vector<ParticleValueKey> VelocityScaleKeys;
    std::vector<ParticleSizeKey> SizeKeys;
    int32_t MirrorTexture = 0;
    int32_t AngleAxis = 1;
    int32_t AngleMin = 0, AngleMax = 0;
    float StartDelay = 0;
    float ModelTime = 0;
    int32_t ModelIsEmitter = 0;
    uint8_t SpeedType = 5;
    float FrameInterval = 1;
};
