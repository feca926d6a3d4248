#pragma once

#include <cstdint>

// The reflecting water of the "WATER" option. It never becomes ready here: Init refuses, so the
// world render draws the sea plane (or the bump water) instead, and no water pass ever runs.
class CWater
{
public:
    bool Init() { return false; }
    bool IsReady() const { return Enabled != 0; }
    void Render() {}
    void SetClipPlane() {}
    void SetClipPlaneForScene() {}

    int32_t Enabled = 0;
    int32_t Mode = 0;   // 0 fixed-function bump, 1 shaders
    int32_t InPass = 0; // set while the water's passes draw the world
    int32_t ReflectionSide = 0;
};
