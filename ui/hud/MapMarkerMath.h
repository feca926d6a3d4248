#pragma once

#include <cstdint>

// Placement of map markers on the minimap and the war radar, in pixel space (the arrows turn with
// the map board's helpers, MapMarkers.h). World positions are (x, z) on a square zone of side `mapSize`; a
// marker whose pixel is not finite (a zone size of 0, a position of infinity or NaN) has no place and is not
// drawn, so no such value ever becomes an integer.

// The minimap's texture coordinate of the own position on one axis, in units of the 512-texel
// zone image: trunc(coordinate / mapSize x 512) / 512; 0 for a coordinate of exactly 0 and when
// there is no finite value.
float MinimapCentre(float coordinate, uint32_t mapSize);

// A marker's offset from the own position in minimap pixels at zoom k: dx = (x - ownX) / mapSize
// x 512 / k, dy the same with z (upwards on the screen). False when either is not finite.
bool MinimapOffset(float x, float z, float ownX, float ownZ, uint32_t mapSize, float zoom, float& dx,
                   float& dy);

// The radar pixel of a world position: x / mapSize x 192 and (mapSize - z) / mapSize x 192, a
// coordinate of exactly 0 giving 0 on its axis. False when either is not finite.
bool RadarPixel(float x, float z, uint32_t mapSize, float& px, float& py);

// A far marker on the minimap's rim: the unit direction (nx, ny) of the offset and the rim
// arrow's angle atan2(nx, ny). False when the offset has no finite length or none at all.
bool RimDirection(float dx, float dy, float& nx, float& ny, float& angle);
