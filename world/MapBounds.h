#pragma once

// Where the world holds things: x and z within the map's square (0 to its side), y within a band
// far beyond any ground, sea or floor. A place from the server outside it is refused, or brought
// inside for the own character, before anything stands there: the camera, the labels and the
// picking ray would otherwise work with distances of billions of units.

#include <cstdint>

// The terrain holds maps below this side: the square of a map not loaded yet lies within it.
constexpr int32_t kLargestMapSize = 3072;
// Heights above and below 0 beyond which nothing stands.
constexpr float kHeightBand = 10000.0f;

// True when x and z lie within 0..mapSize and y within the height band; false for a coordinate that
// is not a number.
bool InsideMap(uint32_t mapSize, float x, float y, float z);
// Holds x and z within 0..mapSize and y within the height band (the coordinates are numbers).
void ClampIntoMap(uint32_t mapSize, float& x, float& y, float& z);
