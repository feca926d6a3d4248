// The own character's body against the scene: collide-and-slide of its ellipsoid through the
// scene's colliders, and the line of sight of attacks and skills with the player's refusal
// messages.
#include <cmath>

#include "gamedata/CPlayerData.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"
#include "world/SightLine.h"

namespace
{

// Positions and velocities are divided by these radii. In the resulting space the body is a unit
// sphere.
const Vec3 kBodyRadii(0.3f, 0.9f, 0.3f);
// A move stops this far short of a contact, measured in ellipsoid units.
constexpr double kCloseDistance = 0.05;
// The most nested slide steps in one pass. The step at this depth returns its start point unmoved.
constexpr int32_t kMostSlides = 6;
// Below this a step has no direction: it would only feed NaN to the sweeps.
constexpr float kLeastStep = 1e-6f;
// Both ends of a sight line are raised by this amount before any test.
constexpr float kSightLift = 0.5f;
// These are message ids that SightBlocker returns for a terrain blocker and for an object blocker.
constexpr int32_t kTerrainBlocksMessage = 457;
constexpr int32_t kObjectBlocksMessage = 458;
constexpr int32_t kCollisionRefusalType = 17;
constexpr float kRefusalSoundRange = 1000.0f;

Vec3 Scaled(const Vec3& v, const Vec3& by)
{
    return Vec3(v.x * by.x, v.y * by.y, v.z * by.z);
}

Vec3 Divided(const Vec3& v, const Vec3& by)
{
    return Vec3(v.x / by.x, v.y / by.y, v.z / by.z);
}

void RefuseSight(int32_t message)
{
    PrintText(kCollisionRefusalType, GetMsg(message));
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound("ui_error001.wav", kRefusalSoundRange);
}

} // namespace

// The move runs in two passes: a horizontal one that may slide, then a vertical one from its end
// that never slides. CollisionNesting is reset before each pass. The colliders get the pass in
// world units through passPosition and passVelocity. For example, a fall of -0.09 becomes -0.1 in
// ellipsoid units.
Vec3 CWorldMgr::CollidePlayer(const Vec3& position, const Vec3& velocity, bool slide)
{
    CollisionPacket& record = Collision;
    record.eRadius = kBodyRadii;
    CollisionNesting = 0;
    record.passPosition = position;
    record.passVelocity = Vec3(velocity.x, 0.0f, velocity.z);
    const Vec3 start = Divided(position, kBodyRadii);
    Vec3 moved =
        CollideWithWorld(start, Vec3(velocity.x / kBodyRadii.x, 0.0f, velocity.z / kBodyRadii.z), slide);
    // A slide never lowers the character: the ceiling that would push it down cancels the pass.
    if (moved.y < start.y)
        moved = start;

    CollisionNesting = 0;
    record.passPosition = Scaled(moved, kBodyRadii);
    record.passVelocity = Vec3(0.0f, velocity.y, 0.0f);
    // The vertical pass runs last, so foundCollision afterwards describes it alone.
    const Vec3 landed = CollideWithWorld(moved, Vec3(0.0f, velocity.y / kBodyRadii.y, 0.0f), false);
    return Scaled(landed, kBodyRadii);
}

Vec3 CWorldMgr::CollideWithWorld(const Vec3& basePoint, const Vec3& velocity, bool slide)
{
    CollisionPacket& record = Collision;
    // At the depth limit the step returns its start point and leaves foundCollision as the
    // previous step set it.
    if (CollisionNesting >= kMostSlides)
        return basePoint;
    const float speed = Length(velocity);
    // This test also rejects a NaN speed.
    if (!(speed >= kLeastStep))
    {
        // Nothing moves, so nothing is met; the landing test reads this.
        record.foundCollision = 0;
        return basePoint;
    }
    record.velocity = record.sweepVelocity = velocity;
    record.basePoint = record.sweepBasePoint = basePoint;
    // The colliders get the step in world units as well as in ellipsoid units.
    record.movement = Scaled(velocity, record.eRadius);
    record.position = Scaled(basePoint, record.eRadius);
    record.normalizedVelocity = velocity / speed;
    record.foundCollision = 0;
    record.nearestDistance = 0.0;

    // Each collider in turn updates the same record: the dungeon scene, then five entity trees,
    // then the world's obstacles.
    DungeonScene.CollideSphere(record);
    for (const EntityTreeIndex tree : {BuildingTree, ShapeTree, TreeTree, AnimatedTree1, DungeonTree})
        EntityTrees[tree].Collide(record);
    WorldObjects.SweepObstacles(record);

    const Vec3 destination = basePoint + velocity;
    // Without any contact the full step is taken.
    if (!record.foundCollision)
        return destination;

    Vec3 next = basePoint;
    // The step moves up to kCloseDistance short of the contact. For example, a contact at 0.3
    // moves it 0.25 along the velocity. A nearer contact leaves it at its start point. The contact
    // point is pulled back by the same margin.
    if (record.nearestDistance >= kCloseDistance)
    {
        Vec3 reach = velocity;
        Vec3SetLength(reach, static_cast<float>(record.nearestDistance - kCloseDistance));
        const float reachLength = Length(reach);
        // Contact exactly at the margin: the character stays, and the pull-back has no direction.
        if (!(reachLength > 0.0f))
            return next;
        next = basePoint + reach;
        record.intersectionPoint -= static_cast<float>(kCloseDistance) * (reach / reachLength);
    }

    const Vec3 away = next - record.intersectionPoint;
    const float awayLength = Length(away);
    if (!(awayLength > 0.0f))
        return next;
    CollisionPlane slidePlane;
    // The slide plane passes through the contact point, with its normal pointing from there to the
    // new position.
    slidePlane.Set(record.intersectionPoint, away / awayLength);
    // The rest of the step is projected onto the slide plane and continues from the new position.
    // This stops when the remainder is shorter than kCloseDistance or when sliding is off.
    const Vec3 projected = destination - slidePlane.SignedDistance(destination) * slidePlane.normal;
    const Vec3 along = projected - record.intersectionPoint;
    if (Length(along) < static_cast<float>(kCloseDistance) || !slide)
        return next;
    ++CollisionNesting;
    return CollideWithWorld(next, along, slide);
}

// The terrain is tested first, and only a hit nearer than the far end blocks. Then the segment is
// tested against the dungeon scene and three entity trees. Once something blocks, the remaining
// trees are skipped. The terrain test is skipped when both points coincide.
int32_t SightBlocker(CWorldMgr& world, const Vec3& from, const Vec3& to)
{
    const Vec3 lift(0.0f, kSightLift, 0.0f);
    const Vec3 start = from + lift;
    const Vec3 end = to + lift;
    const float span = Length(end - start);
    if (span > 0.0f)
    {
        Ray ray;
        ray.Set(start, (end - start) / span);
        Vec3 hit(0.0f);
        if (world.Terrain.RayPick(&ray, &hit) && span > Length(hit - start))
            return kTerrainBlocksMessage;
    }
    const Segment segment{start, end};
    float distance = kNoHitDistance;
    Vec3 hit(0.0f);
    bool blocked = world.DungeonScene.RayPick(segment, distance, hit, 0.0f);
    for (const CWorldMgr::EntityTreeIndex tree :
         {CWorldMgr::BuildingTree, CWorldMgr::ShapeTree, CWorldMgr::DungeonTree})
        blocked = blocked || world.EntityTrees[tree].RayPick(segment, distance, hit, 0.0f);
    return blocked ? kObjectBlocksMessage : 0;
}

// Prints and sounds the refusal for a blocked line. LineOfSightClear gives the same answer
// silently.
bool CWorldMgr::CheckLineOfSight(const Vec3& from, const Vec3& to)
{
    const int32_t blocker = SightBlocker(*this, from, to);
    if (blocker != 0)
        RefuseSight(blocker);
    return blocker == 0;
}

bool LineOfSightClear(CWorldMgr& world, const Vec3& from, const Vec3& to)
{
    return SightBlocker(world, from, to) == 0;
}
