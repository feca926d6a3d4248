/*
 * Places entities in a loose quadtree and answers culling, ray and collision queries over it.
 * SetBounds sizes the root and fills per-depth child offsets and padded half-sizes. Build sends
 * each entity through Insert to the deepest child whose padded square holds its bounding sphere,
 * widening the y range of every node on the way. Cull prunes nodes by frustum class, RayPick and
 * Collide by overlap with a query box, and Cull reads the one fade record that SGraphic keeps for
 * every tree.
 */
#include "engine/EntityQuadTree.h"

#include <algorithm>

#include "engine/SEntity.h"
#include "engine/SGraphic.h"
#include "engine/SceneMath.h"

namespace
{

// An inverted y range: the first Widen sets both ends, and until then Overlaps fails for any query
// below y 99999, so empty nodes are skipped.
constexpr float kEmptyMinY = 99999.0f;
constexpr float kEmptyMaxY = -99999.0f;

SGraphic::EntityFade& Fade()
{
    return SGraphic::GetInstance().entityFade;
}

Box SpanBox(const Vec3& a, const Vec3& b)
{
    return Box{glm::min(a, b), glm::max(a, b)};
}

// The render list key: signed distance of the bounding centre from the first frustum plane.
float NearKey(const Frustum& frustum, const SEntity& entity)
{
    return frustum.planes[0].SignedDistance(entity.boundingCentre);
}

} // namespace

void SetEntityFade(bool on)
{
    Fade().on = on;
}

void SetEntityFadeStep(float step)
{
    Fade().step = step;
}

void SetEntityFarDistance(float distance)
{
    // TestEntity fades out beyond distance minus 50 plus the radius, so with this floor that range
    // is never under 50 plus the radius.
    Fade().distance = std::max(distance, 100.0f);
}

void SetEntityViewPosition(const Vec3& point)
{
    Fade().view = point;
}

bool GetEntityFade()
{
    return Fade().on;
}

float GetEntityFadeStep()
{
    return Fade().step;
}

float GetEntityFarDistance()
{
    return Fade().distance;
}

EntityQuadNode::EntityQuadNode(float x, float z, float half) : centreX(x), centreZ(z)
{
    box.min = Vec3(x - half, kEmptyMinY, z - half);
    box.max = Vec3(x + half, kEmptyMaxY, z + half);
}

void EntityQuadNode::Widen(const Vec3& centre, float radius)
{
    box.min.y = std::min(box.min.y, centre.y - radius);
    box.max.y = std::max(box.max.y, centre.y + radius);
}

bool EntityQuadNode::Overlaps(const Box& query) const
{
    return box.min.x <= query.max.x && box.max.x >= query.min.x && box.min.y <= query.max.y &&
           box.max.y >= query.min.y && box.min.z <= query.max.z && box.max.z >= query.min.z;
}

EntityQuadTree::EntityQuadTree()
{
    Init();
}

void EntityQuadTree::Init()
{
    // The depth limit is still 0 here, so until SetBounds runs, Insert keeps every entity in this
    // root.
    m_root = std::make_unique<EntityQuadNode>(0.0f, 0.0f, 0.0f);
}

void EntityQuadTree::SetBounds(float a, float b, float size, int32_t limit)
{
    valueA = a;
    valueB = b;
    mapSize = size;
    // The per-level tables hold six levels.
    depthLimit = std::clamp(limit, 1, kQuadTreeMaxDepth);
    Free();
    m_root = std::make_unique<EntityQuadNode>(size / 2, size / 2, 0.0f);
    m_root->box.min.x = m_root->box.min.z = -size / 2;
    m_root->box.max.x = m_root->box.max.z = 1.5f * size;
    // Offsets halve per depth and each child square is padded by 10: for size 1000, depth 0
    // children sit 250 from the root centre with half-size 260, so the child at 750 covers
    // 490..1010 and overlaps its sibling by 20.
    float offset = size / 4;
    // Only the first depthLimit entries are filled; Insert reads at most entry depthLimit-2.
    for (int32_t i = 0; i < depthLimit; ++i, offset /= 2)
    {
        childOffset[i] = offset;
        childHalfSize[i] = offset + 10.0f;
    }
}

void EntityQuadTree::Build(SEntity* entity)
{
    if (entity)
        Insert(entity, *m_root, 0);
}

void EntityQuadTree::Insert(SEntity* entity, EntityQuadNode& node, int32_t depth)
{
    const Vec3& c = entity->boundingCentre;
    const float r = entity->boundingRadius;
    // Nodes at depth depthLimit-1 are leaves: with limit 6 depths run 0..5, with limit 1
    // everything stays in the root.
    if (depth + 1 >= depthLimit)
    {
        node.entities.Add(entity);
        node.Widen(c, r);
        return;
    }
    // A centre exactly on the node centre goes to the low side.
    const bool highX = c.x > node.centreX;
    const bool highZ = c.z > node.centreZ;
    const int quadrant = (highX ? 2 : 0) + (highZ ? 1 : 0);
    const float half = childHalfSize[depth];
    const float x = node.centreX + (highX ? childOffset[depth] : -childOffset[depth]);
    const float z = node.centreZ + (highZ ? childOffset[depth] : -childOffset[depth]);
    // Example: size 1000, entity at (520, 700) with radius 30 goes to the child at (750, 750),
    // whose square 490..1010 holds 490..550 and 670..730.
    const bool fits =
        c.x - r >= x - half && c.x + r <= x + half && c.z - r >= z - half && c.z + r <= z + half;
    if (!fits)
    {
        node.entities.Add(entity);
        node.Widen(c, r);
        return;
    }
    // Widened before descending so each node's y range covers every entity below it, which all
    // three box tests rely on.
    node.Widen(c, r);
    std::unique_ptr<EntityQuadNode>& child = node.children[quadrant];
    if (!child)
        child = std::make_unique<EntityQuadNode>(x, z, half);
    Insert(entity, *child, depth + 1);
}

void EntityQuadTree::Cull(EntityRenderList& list, const Frustum& frustum)
{
    CullNode(*m_root, list, frustum, false);
    list.Sort();
}

void EntityQuadTree::CullNode(EntityQuadNode& node, EntityRenderList& list, const Frustum& frustum,
                              bool accept)
{
    // Class 0 skips the subtree; class 1 accepts it whole, so nothing below is classified again;
    // any other class keeps testing.
    if (!accept)
    {
        Vec3 corners[8];
        MakeBoxCorners(corners, node.box.min, node.box.max);
        const int where = frustum.ClassifyCorners(corners);
        if (where == 0)
            return;
        accept = where == 1;
    }
    for (auto& child : node.children)
        if (child)
            CullNode(*child, list, frustum, accept);
    // Accepted entities skip the sphere test and fade step, so their visible flag and fadeAlpha
    // keep earlier values.
    if (accept)
        node.entities.ForEach([&](SEntity* e) { list.Insert(NearKey(frustum, *e), e); });
    else
        node.entities.ForEach([&](SEntity* e) { TestEntity(e, list, frustum); });
}

void EntityQuadTree::TestEntity(SEntity* e, EntityRenderList& list, const Frustum& frustum)
{
    const SGraphic::EntityFade& fade = Fade();
    const bool inside = IsSphereInFrustum(frustum.planes, e->BoundingSphere());
    e->visible = inside ? 1 : 0;
    if (!fade.on)
    {
        if (inside)
        {
            e->fadeAlpha = 1.0f;
            list.Insert(NearKey(frustum, *e), e);
        }
        return;
    }
    // Alpha moves one step per test, even out of view: with far distance 500 and radius 20 the
    // range is 470, and with step 0.1 an entity inside it goes from 0 to 1 in ten tests.
    if (Distance(fade.view, e->position) < fade.distance - 50.0f + e->boundingRadius)
        e->fadeAlpha = std::min(e->fadeAlpha + fade.step, 1.0f);
    else
        e->fadeAlpha = std::max(e->fadeAlpha - fade.step, 0.0f);
    if (e->fadeAlpha > 0.0f && inside)
        list.Insert(NearKey(frustum, *e), e);
}

bool EntityQuadTree::RayPick(const Segment& segment, float& distance, Vec3& hit, float radius)
{
    distance = kNoHitDistance;
    // Every node the segment's box overlaps is visited; each entity's SweepSphere gets the running
    // distance and hit.
    PickNode(*m_root, SpanBox(segment.start, segment.end), segment, distance, hit, radius);
    return distance < kHitFound;
}

bool EntityQuadTree::PickNode(EntityQuadNode& node, const Box& query, const Segment& segment, float& distance,
                              Vec3& hit, float radius)
{
    if (!node.Overlaps(query))
        return false;
    for (auto& child : node.children)
        if (child)
            PickNode(*child, query, segment, distance, hit, radius);
    node.entities.ForEach([&](SEntity* e) { e->SweepSphere(segment, distance, hit, radius); });
    return false;
}

bool EntityQuadTree::Collide(CollisionPacket& packet)
{
    // Widened by the ellipsoid's largest radius: a path that passes just outside a node's box can
    // still bring the ellipsoid into contact with the entities in it.
    Box query = SpanBox(packet.position, packet.position + packet.movement);
    const float reach = std::max({packet.eRadius.x, packet.eRadius.y, packet.eRadius.z, 0.0f});
    query.min -= Vec3(reach);
    query.max += Vec3(reach);
    CollideNode(*m_root, query, packet);
    return false;
}

bool EntityQuadTree::CollideNode(EntityQuadNode& node, const Box& query, CollisionPacket& packet)
{
    if (!node.Overlaps(query))
        return false;
    for (auto& child : node.children)
        if (child && CollideNode(*child, query, packet))
            return true;
    // The first entity reporting a contact ends the whole walk.
    for (auto* n = node.entities.First(); !node.entities.IsEnd(n); n = n->next)
        if (n->payload->CollideSphere(packet))
            return true;
    return false;
}

void EntityQuadTree::Free()
{
    // Resetting the children frees their subtrees; the root keeps its x and z square.
    for (auto& child : m_root->children)
        child.reset();
    m_root->entities.RemoveAll();
    m_root->box.min.y = kEmptyMinY;
    m_root->box.max.y = kEmptyMaxY;
}
