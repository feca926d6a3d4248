#pragma once

// A loose quadtree over the x/z plane holding one group of a zone's entities (not owned). Built
// once per zone, it answers per frame which entities are in view (with their distance fade),
// what a segment hits first and what a moving ellipsoid touches. An entity sits in the deepest
// node whose square fully holds its bounding sphere.

#include <cstdint>
#include <memory>

#include "engine/EntityRenderList.h"
#include "engine/SGeometry.h"
#include "engine/SNodeList.h"

class SEntity;

// The distance fade shared by every tree (kept by SGraphic).
void SetEntityFade(bool on);
void SetEntityFadeStep(float step);
// Values below 100 become 100.
void SetEntityFarDistance(float distance);
void SetEntityViewPosition(const Vec3& point);
bool GetEntityFade();
float GetEntityFadeStep();
float GetEntityFarDistance();

constexpr int32_t kQuadTreeMaxDepth = 6;

class EntityQuadNode
{
public:
    EntityQuadNode(float x, float z, float half);

    float centreX = 0;
    float centreZ = 0;
    Box box; // x and z from the square; y from the entities in and below the node
    SNodeList<SEntity> entities;
    std::unique_ptr<EntityQuadNode> children[4];

    void Widen(const Vec3& centre, float radius);
    bool Overlaps(const Box& query) const;
};

class EntityQuadTree
{
public:
    EntityQuadTree();

    // An empty root.
    void Init();
    // Prepares the root for a map of size x size units; a and b are kept and not used. The
    // depth limit is held to 1..6.
    void SetBounds(float a, float b, float size, int32_t depthLimit);
    // Inserts one bound entity (its bounding sphere final).
    void Build(SEntity* entity);
    // Updates visibility and fade of the tested entities and adds the drawable ones to the list,
    // which ends in drawing order.
    void Cull(EntityRenderList& list, const Frustum& frustum);
    // The nearest hit of the segment over the entities: true when one nearer than 900,000 was
    // found. distance starts at 999,999.
    bool RayPick(const Segment& segment, float& distance, Vec3& hit, float radius);
    // Lets every entity near the ellipsoid's path record its contact; false.
    bool Collide(CollisionPacket& packet);
    // Deletes all child nodes and empties the root (the entities are not deleted).
    void Free();

    EntityQuadNode& Root() { return *m_root; }
    int32_t depthLimit = 0;
    float valueA = 0, valueB = 0;
    float mapSize = 0;
    float childHalfSize[kQuadTreeMaxDepth] = {};
    float childOffset[kQuadTreeMaxDepth] = {};

private:
    void Insert(SEntity* entity, EntityQuadNode& node, int32_t depth);
    void CullNode(EntityQuadNode& node, EntityRenderList& list, const Frustum& frustum, bool accept);
    void TestEntity(SEntity* entity, EntityRenderList& list, const Frustum& frustum);
    bool PickNode(EntityQuadNode& node, const Box& query, const Segment& segment, float& distance, Vec3& hit,
                  float radius);
    bool CollideNode(EntityQuadNode& node, const Box& query, CollisionPacket& packet);

    std::unique_ptr<EntityQuadNode> m_root;
};
