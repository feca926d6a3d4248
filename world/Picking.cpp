// What lies under the mouse: the nearest pickable character, ground item, monster, NPC or own dead
// body along the mouse ray, in front of the terrain under the mouse.
#include "world/Picking.h"

#include <cmath>

#include "engine/SIntersect.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// Used by PickYaw to turn the arctangent of the view direction into a rotation angle.
constexpr float kHalfPi = 1.5707964f;
constexpr float kCharacterHalfWidth = 0.3f;
constexpr float kItemHalfWidth = 0.3f;
// Dead bodies are picked through a much wider rectangle than living characters.
constexpr float kBodyHalfWidth = 2.0f;
constexpr float kStandingHeight = 0.9f; // a character's position stands this far above its feet
constexpr float kItemHeight = 1.0f;

// This is a sphere of radius 1 centred one unit above the position. Items and bodies whose sphere
// lies outside the camera frustum cannot be picked.
Sphere RaisedSphere(const float position[3])
{
    return Sphere{Vec3(position[0], position[1] + 1.0f, position[2]), 1.0f};
}

PickRectangle StandingRectangle(const float position[3], float halfWidth)
{
    return PickRectangle{position[0], position[2], halfWidth, position[1] - kStandingHeight,
                         position[1] + kStandingHeight};
}

// The rectangle rises from the position by `height`, so its bottom is the position itself.
PickRectangle GroundRectangle(const float position[3], float halfWidth, float height)
{
    return PickRectangle{position[0], position[2], halfWidth, position[1], position[1] + height};
}

// Walks a table in id order; of equal hits the first one met stays.
template <typename T, typename Rect, typename Id>
int32_t PickNearest(CMap<uint32_t, T>& table, const Ray& ray, float pickDistance, Rect rectangleOf, Id idOf,
                    T** found = nullptr)
{
    // The yaw is computed once per table, so all of its rectangles face the same camera direction.
    const GfxMatrix yaw = PickYaw(TheRenderer.eye, TheRenderer.target);
    // Only hits nearer than pickDistance count. Each hit lowers the bound, so a later object must
    // be strictly nearer to replace it.
    float best = pickDistance;
    T* hit = nullptr;
    PickRectangle rect;
    for (table.First(); !table.AtEnd(); table.Next())
    {
        T* object = table.Current();
        float t = 0.0f;
        // rectangleOf runs for every non-null object before the hit test. A side effect in it,
        // such as PickItem clearing highlights, therefore reaches every object that passes its own
        // filter.
        if (object && rectangleOf(*object, rect) && PickRectangleHit(ray, yaw, rect, best, t))
        {
            best = t;
            hit = object;
        }
    }
    if (found)
        *found = hit;
    // Returns -1 when nothing is hit.
    return hit ? static_cast<int32_t>(idOf(*hit)) : -1;
}

} // namespace

// For example, a view along +x (dz 0) gives pi/2 and a view along -x gives -pi/2. A view along +z
// with dx 0 makes atan(+inf) = pi/2 and so gives 0.
GfxMatrix PickYaw(const Vec3& eye, const Vec3& target)
{
    const float dx = target.x - eye.x;
    const float dz = target.z - eye.z;
    const float angle = dx >= 0.0f ? kHalfPi - std::atan(dz / dx) : -std::atan(dz / dx) - kHalfPi;
    return MatrixRotationY(angle);
}

// The corners are built in the local plane z = 0 with the width along x. They are rotated by the
// yaw and moved to X and Z. Bottom and Top stay absolute because a rotation about the vertical
// axis keeps y. The second triangle must beat the first triangle's hit, and t is written only when
// one of them counts.
bool PickRectangleHit(const Ray& ray, const GfxMatrix& yaw, const PickRectangle& rect, float best, float& t)
{
    Vec3 corners[4] = {Vec3(-rect.HalfWidth, rect.Bottom, 0.0f), Vec3(-rect.HalfWidth, rect.Top, 0.0f),
                       Vec3(rect.HalfWidth, rect.Top, 0.0f), Vec3(rect.HalfWidth, rect.Bottom, 0.0f)};
    for (Vec3& corner : corners)
    {
        TransformPoint(yaw, corner);
        corner.x += rect.X;
        corner.z += rect.Z;
    }
    bool found = false;
    float u = 0.0f, v = 0.0f, hit = 0.0f;
    if (RayTriangleIntersect(ray, corners[0], corners[1], corners[2], hit, u, v) && hit < best)
    {
        best = hit;
        found = true;
    }
    if (RayTriangleIntersect(ray, corners[0], corners[2], corners[3], hit, u, v) && hit < best)
    {
        best = hit;
        found = true;
    }
    if (found)
        t = best;
    return found;
}

int32_t CWorldMgr::PickCharacter()
{
    const uint32_t ownId = OwnCharacter ? OwnCharacter->Id : 0;
    // Without an own character nobody is excluded. A character whose id equals the fallback 0 then
    // stays pickable.
    const bool hasOwn = OwnCharacter != nullptr;
    return PickNearest(
        m_characters, MouseRay, PickDistance,
        [&](const CCharacter& c, PickRectangle& rect)
        {
            // Hidden and stealthed characters, and the own character, are never picked.
            if (!c.Visible || c.Stealth || (hasOwn && c.Id == ownId))
                return false;
            rect = StandingRectangle(c.Position, kCharacterHalfWidth);
            return true;
        },
        [](const CCharacter& c) { return c.Id; });
}

int32_t CWorldMgr::PickItem()
{
    const Plane* planes = TheGameCamera->frustum.planes;
    CItem* found = nullptr;
    const int32_t id = PickNearest(
        m_items, MouseRay, PickDistance,
        [&](CItem& item, PickRectangle& rect)
        {
            // Items whose DropDelay has not reached zero, and items outside the frustum, are
            // skipped. Each item that passes has its highlight cleared, and only the picked one is
            // highlighted afterwards.
            if (item.DropDelay != 0.0f || !IsSphereInFrustum(planes, RaisedSphere(item.Position)))
                return false;
            item.PickHighlight = 0;
            rect = GroundRectangle(item.Position, kItemHalfWidth, kItemHeight);
            return true;
        },
        [](const CItem& item) { return item.WorldId; }, &found);
    if (found)
        found->PickHighlight = 1;
    return id;
}

int32_t CWorldMgr::PickMonster()
{
    return PickNearest(
        m_monsters, MouseRay, PickDistance,
        [](const CMonster& m, PickRectangle& rect)
        {
            // Dead, invisible and faded-out monsters are skipped. The rectangle is half the
            // monster's BodyWidth to each side and its Height tall.
            if (m.Dead || !m.Visible || m.IsFadedOut())
                return false;
            rect = GroundRectangle(m.Position, m.BodyWidth * 0.5f, m.Height);
            return true;
        },
        [](const CMonster& m) { return m.WorldId; });
}

int32_t CWorldMgr::PickNpc()
{
    return PickNearest(
        m_npcs, MouseRay, PickDistance,
        [](const CNpc& n, PickRectangle& rect)
        {
            if (!n.Visible)
                return false;
            rect = GroundRectangle(n.Position, n.PickHalfWidth, n.Height);
            return true;
        },
        [](const CNpc& n) { return n.WorldId; });
}

// Only bodies with the own character's id are tested, through the wide body rectangle. This is -1
// without an own character.
int32_t CWorldMgr::PickOwnBody()
{
    if (!OwnCharacter)
        return -1;
    const uint32_t ownId = OwnCharacter->Id;
    const Plane* planes = TheGameCamera->frustum.planes;
    return PickNearest(
        m_bodies, MouseRay, PickDistance,
        [&](const CCharacter& body, PickRectangle& rect)
        {
            if (body.Id != ownId || !IsSphereInFrustum(planes, RaisedSphere(body.Position)))
                return false;
            rect = StandingRectangle(body.Position, kBodyHalfWidth);
            return true;
        },
        [](const CCharacter& body) { return body.Id; });
}
