#pragma once

#include <cstdint>
#include <vector>

#include "engine/ArrayPair.h"
#include "engine/SGeometry.h"

// The records of the world file's objects section. Every box is its min and max corner with an
// angle about the vertical axis; its eight corners turn about the min corner (MakeTurnedCorners).

// An invisible box that stops the player.
struct ObstacleBox
{
    Box box;
    float angle = 0.0f;
    ArrayPair mesh; // the twelve triangles over the eight corners
    Sphere sphere;  // of the unturned box
};

// A box that sends the player to another map.
struct PortalArea
{
    int32_t index = 0; // position in the section; its low byte is the portal id sent to the server
    Box box;
    float angle = 0.0f;
    char name[256] = {};
    char text[248] = {};
    int32_t values[6] = {};
    Vec3 corners[8];

    int32_t DestinationMap() const { return values[2]; }
};

struct PolygonEntry
{
    Box box;
    float angle = 0.0f;
    int32_t values[2] = {};
};

struct PolygonGroup
{
    std::vector<PolygonEntry> entries;
    Vec3 corners[8]; // of the first entry's box
};

// A clickable area (kind 0) or an area entered by walking that shows the area banner (kind 2).
struct NamedArea
{
    static constexpr int32_t Clickable = 0;
    static constexpr int32_t WalkIn = 2;

    Vec3 centre{0, 0, 0}; // the mean of the corners
    Box box;
    float angle = 0.0f;
    char name[256] = {};
    char text[256] = {};
    int32_t kind = 0;
    int32_t index = 0;
    Vec3 corners[8];
};

// Where an NPC of the zone stands, with the points of its path.
struct WorldMarker
{
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 1};
    int32_t npcType = 0; // low byte used
    int32_t npcId = 0;   // low 16 bits used
    std::vector<Vec3> points;
};

// A quest mark of the map board and the minimap.
struct QuestMark
{
    float x = 0.0f;
    float z = 0.0f;
    uint8_t takeHere = 0; // 1: a quest can be taken there; 0: one can be handed in
};

// The eight corners of a box turned by angle about its min corner.
void MakeTurnedCorners(Vec3 corners[8], const Box& box, float angle);
