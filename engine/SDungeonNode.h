#pragma once

// One node of an indoor scene's octree: its meshes grouped by texture, its collision mesh and up
// to eight children.

#include <cstdint>
#include <memory>

#include "engine/ArrayPair.h"
#include "engine/SDungeonMesh.h"
#include "engine/SGeometry.h"

class SDungeonNode
{
public:
    // Destroys the groups, the collision mesh and the children; the node is empty again.
    void Release();
    bool HasCollision() const
    {
        return collision.triangleCount > 0 && collision.vertices && collision.indices;
    }

    float unused[3] = {0, 0, 0};
    Box subtreeBox;
    Vec3 subtreeCorners[8];
    Box ownBox;
    Vec3 ownCorners[8];
    Sphere ownSphere;
    int32_t groupCount = 0;
    std::unique_ptr<SDungeonMeshGroup[]> groups;
    std::unique_ptr<SDungeonNode> children[8];
    int32_t triangles = 0;
    int32_t vertices = 0;
    ArrayPair collision;
    // Bounds of the collision positions of this node and every node below it, padded: a ray
    // line that misses them hits nothing in the subtree. Empty (min above max) without any.
    Box hitBounds{Vec3(1e30f), Vec3(-1e30f)};
};
