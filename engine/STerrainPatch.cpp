/*
 * Holds one patch's two root triangles and the data derived from its slice of the block grid. Init
 * points the patch at its first sample, links the roots across their shared diagonal and clears
 * the neighbour links. ComputeHeightBounds and ComputeVariance read the raw heights.
 * ComputeVariance also refreshes the layer flags, which read the four neighbour pointers, so those
 * must be set before it for margin layers to be marked. Tessellate and MergeAll reshape the trees
 * each update, FreeTrees returns their nodes to the pool, and ResetVertexCache clears the vertex
 * slots the renderer fills during a build.
 */
#include "engine/STerrainPatch.h"

#include <algorithm>

#include "engine/STerrainParams.h"

STerrainPatch::~STerrainPatch()
{
    for (STriNode* root : {&rootA, &rootB})
    {
        STriNode::FreeSubtree(root);
    }
}

void STerrainPatch::Init(uint16_t* h, uint8_t* l, int32_t s, int column, int row)
{
    heights = h;
    layers = l;
    stride = s;
    c0 = column;
    r0 = row;
    rootA.Clear();
    rootB.Clear();
    // Root A (apex at local (0,0)) and root B (apex at (16,16)) share the diagonal from (0,16) to
    // (16,0), so each is the other's base neighbour.
    rootA.baseNeighbor = &rootB;
    rootB.baseNeighbor = &rootA;
    left = up = right = down = nullptr;
}

void STerrainPatch::SetPosition(float x0, float z0, float x1, float z1)
{
    bounds.min.x = x0;
    bounds.min.z = z0;
    bounds.max.x = x1;
    bounds.max.z = z1;
}

// Scans the 17 x 17 samples, far row and column included, then maps raw to world height; with the
// defaults raw 10000 gives 0.02 x 10000 - 200 = 0.
void STerrainPatch::ComputeHeightBounds()
{
    uint16_t lo = 65535, hi = 0;
    for (int z = 0; z <= kPatchSamples; ++z)
        for (int x = 0; x <= kPatchSamples; ++x)
        {
            lo = std::min(lo, Raw(x, z));
            hi = std::max(hi, Raw(x, z));
        }
    const STerrainParams& p = TerrainParams();
    bounds.min.y = p.heightScale * lo + p.heightOffset;
    bounds.max.y = p.heightScale * hi + p.heightOffset;
}

void STerrainPatch::ComputeVariance()
{
    const int s = kPatchSamples;
    // Corners go in as left, right, apex, the same order Tessellate and RayPick use for each root.
    STriNode::ComputeVariance(varianceA, heights, stride, 0, s, Raw(0, s), s, 0, Raw(s, 0), 0, 0, Raw(0, 0),
                              1);
    STriNode::ComputeVariance(varianceB, heights, stride, s, 0, Raw(s, 0), 0, s, Raw(0, s), s, s, Raw(s, s),
                              1);
    ComputeLayerFlags();
}

namespace
{

// Marks layers seen at the even samples of a neighbour, x in [x0, x1], z in [z0, z1], with flag 2
// where the patch does not use them itself.
void MarkMargin(uint8_t flags[8], const STerrainPatch* other, int x0, int x1, int z0, int z1)
{
    if (!other)
        return;
    for (int z = z0; z <= z1; z += 2)
        for (int x = x0; x <= x1; x += 2)
        {
            const uint8_t b = other->LayerByte(x, z);
            // Bytes of 8 and above (255 in an unfilled grid) are skipped, and a layer the patch
            // uses itself keeps flag 1.
            if (b < 8 && flags[b] == 0)
                flags[b] = 2;
        }
}

} // namespace

void STerrainPatch::ComputeLayerFlags()
{
    std::fill(layerFlags, layerFlags + 8, uint8_t(0));
    // Only even samples 0..14 are read, 64 of them; sample 16 is the next patch's 0. Neighbours
    // add a two-sample strip along each edge, and a 2 x 2 block from each diagonal patch reached
    // through an edge neighbour.
    for (int z = 0; z <= 14; z += 2)
        for (int x = 0; x <= 14; x += 2)
        {
            const uint8_t b = LayerByte(x, z);
            if (b < 8)
                layerFlags[b] = 1;
        }
    MarkMargin(layerFlags, left, 12, 14, 0, 14);
    MarkMargin(layerFlags, up, 0, 14, 12, 14);
    MarkMargin(layerFlags, right, 0, 2, 0, 14);
    MarkMargin(layerFlags, down, 0, 14, 0, 2);
    MarkMargin(layerFlags, left ? left->up : nullptr, 12, 14, 12, 14);
    MarkMargin(layerFlags, up ? up->right : nullptr, 0, 2, 12, 14);
    MarkMargin(layerFlags, right ? right->down : nullptr, 0, 2, 0, 2);
    MarkMargin(layerFlags, down ? down->left : nullptr, 12, 14, 0, 2);
}

void STerrainPatch::Tessellate()
{
    // A hidden patch is merged back to its two roots rather than split.
    if (!visible)
    {
        MergeAll();
        return;
    }
    const int s = kPatchSamples;
    STriNode::Tessellate(&rootA, c0, r0 + s, c0 + s, r0, c0, r0, 1, 1, varianceA);
    STriNode::Tessellate(&rootB, c0 + s, r0, c0, r0 + s, c0 + s, r0 + s, 1, 1, varianceB);
}

void STerrainPatch::MergeAll()
{
    STriNode::MergeUp(&rootA);
    STriNode::MergeUp(&rootB);
}

void STerrainPatch::FreeTrees()
{
    for (STriNode* root : {&rootA, &rootB})
    {
        // Roots are members, not pool nodes: only their two children go back to the pool, counted
        // here, while deeper nodes are left to FreeChildren.
        if (!root->leftChild)
            continue;
        STriNode::FreeChildren(root->leftChild);
        STriNode::FreeChildren(root->rightChild);
        STriNodePool::Get().Put(root->leftChild);
        STriNodePool::Get().Put(root->rightChild);
        TerrainParams().nodesInUse -= 2;
    }
    rootA.leftChild = rootA.rightChild = nullptr;
    rootB.leftChild = rootB.rightChild = nullptr;
}

void STerrainPatch::RayPick(const Ray& gridRay, float& nearest) const
{
    const int s = kPatchSamples;
    STriNode::RayPick(&rootA, gridRay, heights, stride, c0, r0, 0, s, s, 0, 0, 0, nearest);
    STriNode::RayPick(&rootB, gridRay, heights, stride, c0, r0, s, 0, 0, s, s, s, nearest);
}

namespace
{

void ResetNode(STriNode* node)
{
    // -1 marks an empty slot, which AppendTriangle fills with a new vertex; children are walked as
    // a pair whenever leftChild is set.
    node->centreBase = -1;
    std::fill(node->centreLayer, node->centreLayer + 8, int16_t(-1));
    if (node->leftChild)
    {
        ResetNode(node->leftChild);
        ResetNode(node->rightChild);
    }
}

} // namespace

void STerrainPatch::ResetVertexCache()
{
    ResetNode(&rootA);
    ResetNode(&rootB);
    std::fill(cornerBase, cornerBase + 4, int16_t(-1));
    for (auto& corner : cornerLayer)
        std::fill(corner, corner + 8, int16_t(-1));
}
