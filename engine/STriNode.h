#pragma once

// A triangle of a patch's binary triangle tree (ROAM): a right isosceles triangle split at the
// midpoint of its hypotenuse into a left and a right child. Neighbour links are kept so that every
// split also splits the triangle across the hypotenuse, which keeps the mesh free of cracks.

#include <cstdint>

#include "engine/SGeometry.h"

class STriNode
{
public:
    STriNode* next = nullptr; // pool link while free
    STriNode* leftChild = nullptr;
    STriNode* rightChild = nullptr;
    STriNode* baseNeighbor = nullptr;
    STriNode* leftNeighbor = nullptr;
    STriNode* rightNeighbor = nullptr;
    STriNode* parent = nullptr;
    int16_t centreBase = -1;
    int16_t centreLayer[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float distance = 0;

    bool IsLeaf() const { return leftChild == nullptr; }
    // Children and neighbours and parent null.
    void Clear();

    static void Split(STriNode* node);
    static void Merge(STriNode* node);
    static void MergeUp(STriNode* node);
    static bool HasLeafChildren(const STriNode* node);
    static void FreeChildren(STriNode* node);
    // Deletes the subtree below node instead of pooling it (exit).
    static void FreeSubtree(STriNode* node);

    // Refines or coarsens the tree below node by the split metric; coordinates in block samples.
    static void Tessellate(STriNode* node, int lx, int lz, int rx, int rz, int ax, int az, int pos, int depth,
                           const uint8_t* tree);
    // Fills a variance tree; returns the subtree's variance.
    static uint8_t ComputeVariance(uint8_t* tree, const uint16_t* heights, int32_t stride, int lx, int lz,
                                   int lh, int rx, int rz, int rh, int ax, int az, int ah, int pos);
    // The nearest hit among the leaves below node nearer than nearest (grid space); patch-relative
    // coordinates offset by (c0, r0).
    static void RayPick(const STriNode* node, const Ray& ray, const uint16_t* heights, int32_t stride, int c0,
                        int r0, int lx, int lz, int rx, int rz, int ax, int az, float& nearest);
};

// The process-wide FIFO free list of nodes; a sentinel is never handed out.
class STriNodePool
{
public:
    static STriNodePool& Get();
    ~STriNodePool();
    STriNode* Take();
    void Put(STriNode* node);
    // Takes count nodes and puts them back so that they are spare.
    void Reserve(int count);
    int32_t SpareCount() const;

private:
    STriNodePool();
    STriNode* head;
    STriNode* tail;
};
