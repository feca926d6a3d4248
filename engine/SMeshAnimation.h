#pragma once

// The definition of a procedural motion (swing, orbit, spin, slide) that an animated prop applies
// to a static model. Angles are radians, times milliseconds; "step" values apply once per update
// step. The definition file holds exactly the 108 bytes of the parameters; the name is the
// file's name. A new definition holds the defaults.

#include <cstddef>
#include <cstdint>

#include "engine/SGeometry.h"

constexpr size_t kMeshAnimationFileSize = 108;

class SMeshAnimation
{
public:
    // Reads folder "/" name. A file shorter than 108 bytes is refused and the definition keeps
    // its values.
    bool Load(const char* folder, const char* name);
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* name);

    char name[256] = {};
    int32_t updateInterval = 33; // ms between steps
    int32_t swingOn = 1;
    Vec3 swingAxis{1, 0, 0};
    float swingLimit = 0; // angle
    float swingStep = 0;
    float unused = 1.0f;
    int32_t swingPause = 80; // ms at each end
    int32_t orbitOn = 1;
    Vec3 orbitAxis{1, 0, 0};
    float orbitStep = 0;
    float orbitRadius = 0;
    int32_t spinOn = 1;
    Vec3 spinAxis{0, 0, 1};
    float spinStep = -0.0174533f; // -1 degree
    uint16_t slideOn = 1;
    uint16_t slidePause = 500; // ms at each end
    Vec3 slideDirection{1, 0, 0};
    float slideStartSpeed = 0; // units per step
    float slideSpeedFactor = 1.01f;
    float slideDistance = 10.0f;
};
