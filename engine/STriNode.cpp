/*
 * Maintains the binary triangle trees of the terrain: nodes split and merge at the hypotenuse
 * midpoint, with left, right and base neighbour links kept consistent so that adjoining triangles
 * share edges. Nodes come from a process-wide pool and go back to it, and each split or merge
 * moves TerrainParams().nodesInUse by two. ComputeVariance fills a heap-ordered byte tree
 * (children of pos at 2pos and 2pos+1) from a height grid. Tessellate then walks that tree with
 * the camera position to split or merge nodes, and RayPick walks the resulting leaves in the same
 * corner order.
 */
#include "engine/STriNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/SIntersect.h"
#include "engine/STerrainParams.h"

STriNodePool& STriNodePool::Get()
{
    static STriNodePool pool;
    return pool;
}

// The list starts with one node and Take never hands out the last one, so head and tail always
// point at a valid node.
STriNodePool::STriNodePool() : head(new STriNode), tail(head) {}

STriNodePool::~STriNodePool()
{
    while (head)
    {
        STriNode* next = head->next;
        delete head;
        head = next;
    }
}

STriNode* STriNodePool::Take()
{
    // Only the last listed node is left, so a fresh node is allocated instead.
    if (!head->next)
        return new STriNode;
    STriNode* node = head;
    head = head->next;
    node->next = nullptr;
    return node;
}

void STriNodePool::Put(STriNode* node)
{
    tail->next = node;
    tail = node;
    node->next = nullptr;
}

void STriNodePool::Reserve(int count)
{
    // Taking count nodes allocates whatever the list lacks, and putting them all back leaves at
    // least count spare, so later Takes need no allocation.
    std::vector<STriNode*> taken;
    taken.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        taken.push_back(Take());
    for (STriNode* node : taken)
        Put(node);
}

int32_t STriNodePool::SpareCount() const
{
    int32_t count = 0;
    for (const STriNode* node = head; node->next; node = node->next)
        ++count;
    return count;
}

void STriNode::Clear()
{
    leftChild = rightChild = nullptr;
    baseNeighbor = leftNeighbor = rightNeighbor = parent = nullptr;
}

bool STriNode::HasLeafChildren(const STriNode* node)
{
    return node->leftChild && node->leftChild->IsLeaf() && node->rightChild->IsLeaf();
}

void STriNode::Split(STriNode* node)
{
    for (;;)
    {
        if (node->leftChild)
            return;
        // A base neighbour whose own base is not this node does not form a diamond with it;
        // splitting it first, recursively, makes it one.
        if (node->baseNeighbor && node->baseNeighbor->baseNeighbor != node)
            Split(node->baseNeighbor);
        STriNodePool& pool = STriNodePool::Get();
        STriNode* l = pool.Take();
        STriNode* r = pool.Take();
        TerrainParams().nodesInUse += 2;
        l->Clear();
        r->Clear();
        l->distance = r->distance = 0;
        l->parent = r->parent = node;
        node->leftChild = l;
        node->rightChild = r;
        l->baseNeighbor = node->leftNeighbor;
        l->leftNeighbor = r;
        r->baseNeighbor = node->rightNeighbor;
        r->rightNeighbor = l;
        if (STriNode* n = node->leftNeighbor)
        {
            if (n->baseNeighbor == node)
                n->baseNeighbor = l;
            else if (n->leftNeighbor == node)
                n->leftNeighbor = l;
            else if (n->rightNeighbor == node)
                n->rightNeighbor = l;
        }
        if (STriNode* m = node->rightNeighbor)
        {
            if (m->baseNeighbor == node)
                m->baseNeighbor = r;
            else if (m->rightNeighbor == node)
                m->rightNeighbor = r;
            else if (m->leftNeighbor == node)
                m->leftNeighbor = r;
        }
        // Without a base neighbour the hypotenuse lies on the tree's border and the outer links
        // stay null.
        STriNode* b = node->baseNeighbor;
        if (!b)
        {
            l->rightNeighbor = nullptr;
            r->leftNeighbor = nullptr;
            return;
        }
        // If the diamond partner is already split, the four children are cross-linked and the
        // split ends; otherwise the loop splits the partner, which links back to these children.
        if (b->leftChild && b->baseNeighbor == node)
        {
            b->leftChild->rightNeighbor = r;
            b->rightChild->leftNeighbor = l;
            l->rightNeighbor = b->rightChild;
            r->leftNeighbor = b->leftChild;
            return;
        }
        node = b;
    }
}

namespace
{

// Points every link of the child's base neighbour (and of that one's parent) that names the child
// back at the merged node.
void Relink(STriNode* node, STriNode* child, bool leftSide)
{
    STriNode* r = child->baseNeighbor;
    if (!r)
        return;
    if (r->leftNeighbor == child)
        r->leftNeighbor = node;
    if (r->rightNeighbor == child)
        r->rightNeighbor = node;
    if (r->baseNeighbor == child)
    {
        r->baseNeighbor = node;
        // The merged node's left link for the left child, or right link for the right child, is
        // moved down from r's parent to r.
        STriNode*& side = leftSide ? node->leftNeighbor : node->rightNeighbor;
        if (side == r->parent)
            side = r;
    }
    if (STriNode* a = r->parent)
    {
        if (a->leftNeighbor == child)
            a->leftNeighbor = node;
        if (a->rightNeighbor == child)
            a->rightNeighbor = node;
        if (a->baseNeighbor == child)
            a->baseNeighbor = node;
    }
}

} // namespace

void STriNode::Merge(STriNode* node)
{
    STriNode* l = node->leftChild;
    STriNode* r = node->rightChild;
    Relink(node, l, true);
    Relink(node, r, false);
    STriNodePool::Get().Put(l);
    STriNodePool::Get().Put(r);
    TerrainParams().nodesInUse -= 2;
    node->leftChild = nullptr;
}

void STriNode::MergeUp(STriNode* node)
{
    if (!node->leftChild)
        return;
    MergeUp(node->leftChild);
    MergeUp(node->rightChild);
    // Children merge first; a node merges only with two leaf children and a partner that also has
    // them, and both halves merge together so their shared edge stays matched.
    if (!HasLeafChildren(node))
        return;
    if (STriNode* b = node->baseNeighbor)
    {
        if (!HasLeafChildren(b))
            return;
        Merge(b);
    }
    Merge(node);
}

void STriNode::FreeChildren(STriNode* node)
{
    if (!node->leftChild)
        return;
    FreeChildren(node->leftChild);
    FreeChildren(node->rightChild);
    STriNodePool::Get().Put(node->leftChild);
    STriNodePool::Get().Put(node->rightChild);
    TerrainParams().nodesInUse -= 2;
    // Clear also drops the node's neighbour and parent links, not only its children.
    node->Clear();
}

void STriNode::FreeSubtree(STriNode* node)
{
    if (!node->leftChild)
        return;
    FreeSubtree(node->leftChild);
    FreeSubtree(node->rightChild);
    delete node->leftChild;
    delete node->rightChild;
    TerrainParams().nodesInUse -= 2;
    node->leftChild = node->rightChild = nullptr;
}

void STriNode::Tessellate(STriNode* node, int lx, int lz, int rx, int rz, int ax, int az, int pos, int depth,
                          const uint8_t* tree)
{
    const STerrainParams& p = TerrainParams();
    for (;;)
    {
        const int hx = (lx + rx) >> 1;
        const int hz = (lz + rz) >> 1;
        const float dx = static_cast<float>(hx) - p.cameraX;
        const float dz = static_cast<float>(hz) - p.cameraZ;
        // The +1 keeps the distance at least 1, so the divisions below never see zero.
        const float dist = std::sqrt(dx * dx + dz * dz) + 1.0f;
        node->distance = dist;
        float v = 0;
        if (pos < kVarianceTreeSize)
            v = static_cast<float>(tree[pos]) * p.detail / (dist * 0.7f);
        // Example with lodDistance 100 and maxDepth 10: 200/10 is 20; at dist 150, k is
        // (300-200)/20 = 5, so minDepth is 5; from dist 210 on, k exceeds 10 and minDepth is 0.
        const int k =
            static_cast<int>((2.0f * dist - 2.0f * p.lodDistance) / static_cast<float>(200 / p.maxDepth));
        const int minDepth = (k < 0 || k > p.maxDepth) ? 0 : p.maxDepth - k;
        // The node stays a leaf only when its scaled variance is low, it lies at least lodDistance
        // away and it is at least minDepth deep; any children it had are merged back.
        if (v <= p.splitThreshold && dist >= p.lodDistance && depth >= minDepth)
        {
            if (node->leftChild)
                MergeUp(node);
            return;
        }
        Split(node);
        if (!node->leftChild)
            return;
        node->leftChild->distance = dist;
        node->rightChild->distance = dist;
        if (std::abs(lx - rx) < 8 && std::abs(lz - rz) < 8)
            return;
        // The left child's legs end at the apex and left corner, the right child's (handled by the
        // loop, not recursion) at the right corner and apex; both take the midpoint as apex.
        Tessellate(node->leftChild, ax, az, lx, lz, hx, hz, 2 * pos, depth + 1, tree);
        node = node->rightChild;
        lx = rx;
        lz = rz;
        rx = ax;
        rz = az;
        ax = hx;
        az = hz;
        pos = 2 * pos + 1;
        ++depth;
    }
}

uint8_t STriNode::ComputeVariance(uint8_t* tree, const uint16_t* heights, int32_t stride, int lx, int lz,
                                  int lh, int rx, int rz, int rh, int ax, int az, int ah, int pos)
{
    const int hx = (lx + rx) >> 1;
    const int hz = (lz + rz) >> 1;
    const int hh = heights[size_t(hz) * size_t(stride) + size_t(hx)];
    // Example: ends at 100 and 120 and a midpoint at 130 give |130-110| >> 1 = 10 before
    // heightScale.
    const int diff = std::abs(hh - (lh + rh) / 2) >> 1;
    auto v = static_cast<uint8_t>(static_cast<int>(TerrainParams().heightScale * static_cast<float>(diff)));
    if (std::abs(lx - rx) > 4 || std::abs(lz - rz) > 4)
    {
        const uint8_t a = ComputeVariance(tree, heights, stride, ax, az, ah, lx, lz, lh, hx, hz, hh, 2 * pos);
        v = std::max(v, a);
        const uint8_t b =
            ComputeVariance(tree, heights, stride, rx, rz, rh, ax, az, ah, hx, hz, hh, 2 * pos + 1);
        v = std::max(v, b);
    }
    // Stored as v+1, the value Tessellate reads; positions beyond the tree still count toward
    // their parents but are not stored.
    if (pos < kVarianceTreeSize)
        tree[pos] = static_cast<uint8_t>(v + 1);
    return v;
}

void STriNode::RayPick(const STriNode* node, const Ray& ray, const uint16_t* heights, int32_t stride, int c0,
                       int r0, int lx, int lz, int rx, int rz, int ax, int az, float& nearest)
{
    const int hx = (lx + rx) >> 1;
    const int hz = (lz + rz) >> 1;
    if (node->leftChild)
    {
        RayPick(node->leftChild, ray, heights, stride, c0, r0, ax, az, lx, lz, hx, hz, nearest);
        RayPick(node->rightChild, ray, heights, stride, c0, r0, rx, rz, ax, az, hx, hz, nearest);
        return;
    }
    auto point = [&](int x, int z)
    {
        return Vec3(static_cast<float>(x + c0),
                    static_cast<float>(heights[size_t(z) * size_t(stride) + size_t(x)]),
                    static_cast<float>(z + r0));
    };
    // nearest is only lowered, so it must hold a limit or an earlier hit on entry; grid x and z
    // are offset by c0 and r0.
    float t = kNoHitDistance;
    if (RayTriangleHitDistance(ray, point(lx, lz), point(rx, rz), point(ax, az), t) && t < nearest)
        nearest = t;
}
