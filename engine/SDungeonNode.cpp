/*
 * Empties an octree node; destroying the children frees their whole subtrees.
 */
#include "engine/SDungeonNode.h"

void SDungeonNode::Release()
{
    groups.reset();
    groupCount = 0;
    for (auto& child : children)
        child.reset();
    collision.FreeArrays();
    collision.ResetCounts();
    triangles = vertices = 0;
    hitBounds = Box{Vec3(1e30f), Vec3(-1e30f)};
}
