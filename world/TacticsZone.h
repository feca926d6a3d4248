#pragma once

#include <cstdint>

// A tactics zone: a quadrilateral of a map (x and z of the corners c0..c3 in order around its
// edge) that is an infinite vertical prism for the game rules; yMin and yMax only build its side
// planes.
struct TACTICSZONE_INFO
{
    uint8_t heightFlag = 0;
    uint8_t type = 1;
    uint8_t flag = 0;
    float corners[4][3] = {};
    float yMin = 0.0f;
    float yMax = 0.0f;
    uint16_t mapId = 65000;
    int32_t index = -1;
};

// True when (x, z) lies strictly inside the zone's four side planes (either winding).
bool TacticsZoneContains(const TACTICSZONE_INFO& zone, const float* position);
