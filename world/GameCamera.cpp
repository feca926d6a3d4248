// The game camera's follow: the desired eye and target each frame, the travel toward them, the
// wall and water rules and the sun test of the lens flare.
#include <cmath>

#include "engine/SRoamScene.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ShellUtil.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/WorldVector.h"

// The one game camera; null until CreateGameCamera and again after DestroyGameCamera.
CCamera* TheGameCamera = nullptr;

// Creates the camera only when none exists, so a repeated call keeps the first camera and its
// state.
void CreateGameCamera()
{
    if (!TheGameCamera)
        TheGameCamera = new CCamera();
}

void DestroyGameCamera()
{
    // The terrain keeps a pointer to the camera it was last given (the world's load hands it this
    // one): it must not keep one to a deleted camera.
    if (TheGameCamera && SRoamScene::GetCamera() == TheGameCamera)
        SRoamScene::SetCamera(nullptr);
    delete TheGameCamera;
    TheGameCamera = nullptr;
}

namespace
{

// The view SetCameraBehindPlayer builds: the eye kBehindDistance back along the facing and
// kBehindLift up, the target lifted by kTargetLift.
constexpr float kBehindDistance = 5.0f;
constexpr float kBehindLift = 1.5f;
constexpr float kTargetLift = 0.4999999403953552f;
constexpr float kJumpFollowRate = 10.0f;
// The sun test runs only when the dot of up with the unit vector from target to eye is below this,
// that is when the view tilts upward.
constexpr float kUpwardView = -0.1f;
const Vec3 kSunPoint{0.0f, 5000.0f, 10000.0f};

// A random offset within plus or minus ShakeAmplitude, or 0 while ScreenSwing is off; the random
// value is drawn either way.
float ShakeOffset()
{
    const float offset = RandomFloat(-CCamera::ShakeAmplitude, CCamera::ShakeAmplitude);
    return ScreenSwing ? offset : 0.0f;
}

} // namespace

// Sets the points the camera travels toward, and the deltas and distances that MoveEye and
// MoveTarget scale, measured from the eye and target as they are at this call.
void CCamera::SetEyeTarget(const Vec3& newEye, const Vec3& newTarget)
{
    if (ShakeTime == 0.0f)
    {
        DesiredEye = newEye;
        DesiredTarget = newTarget;
    }
    else
    {
        // Shake time runs down only in calls made while shaking and stops at 0, which sends later
        // calls to the plain branch.
        ShakeTime -= FrameElapsed;
        if (ShakeTime < 0.0f)
            ShakeTime = 0.0f;
        // One offset for both points: the view jitters without turning.
        const float ox = ShakeOffset();
        const float oy = ShakeOffset();
        const float oz = ShakeOffset();
        const Vec3 offset(ox, oy, oz);
        DesiredEye = newEye + offset;
        DesiredTarget = newTarget + offset;
    }
    EyeDelta = DesiredEye - eye;
    EyeDistance = Length(EyeDelta);
    TargetDelta = DesiredTarget - target;
    TargetDistance = Length(TargetDelta);
}

// Only lengthens the shake: a shorter request during a longer shake changes nothing.
void CCamera::Shake(float seconds)
{
    if (seconds > ShakeTime)
        ShakeTime = seconds;
}

// Without an own character nothing moves. A wall between anchor and eye wins over travel; then
// come water, target, the nearness rule (ViewMode 0 only) and the sun test.
void CCamera::Update()
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return;
    const Vec3 facing = VecOf(own->Facing);
    Vec3 anchor = VecOf(own->Position);
    // On a ladder the anchor sits one facing vector back from the body.
    if (own->OnLadder)
        anchor -= facing;
    if (!CollideEye(anchor))
        MoveEye();
    KeepOffWater();
    MoveTarget();
    if (ViewMode == 0)
        KeepEyeAway(anchor, facing);
    UpdateSunVisibility();
}

// Casts from the anchor to the renderer's eye. The dungeon scene, when it has a root, and then the
// four entity trees are asked in turn; the first to report a hit places the eye, and the rest are
// not asked.
bool CCamera::CollideEye(const Vec3& anchor)
{
    CWorldMgr& world = *TheWorldMgr;
    const Segment segment{anchor, TheRenderer.eye};
    float distance = 0.0f;
    Vec3 hit(0.0f);
    bool found = world.DungeonScene.root && world.DungeonScene.RayPick(segment, distance, hit, 0.0f);
    for (const int tree :
         {CWorldMgr::BuildingTree, CWorldMgr::TreeTree, CWorldMgr::ShapeTree, CWorldMgr::DungeonTree})
        found = found || world.EntityTrees[tree].RayPick(segment, distance, hit, 0.0f);
    if (found)
        eye = hit;
    return found;
}

void CCamera::MoveEye()
{
    // Each frame moves the fraction EyeRate times FrameElapsed of the whole delta; a rate of 2 at
    // 0.016 s moves 3.2% of it. A step that comes within SnapMargin of the distance set by
    // SetEyeTarget lands on DesiredEye.
    const Vec3 step = EyeDelta * EyeRate * FrameElapsed;
    if (Length(step) < EyeDistance - SnapMargin)
        eye += step;
    else
        eye = DesiredEye;
}

// The water surface lies at height 0: an eye just above or below it would cut the surface.
void CCamera::KeepOffWater()
{
    // An eye within WaterGap above or below height 0 is moved to WaterGap on the other side of the
    // surface; an eye at exactly 0, or outside that band, stays.
    float moved = eye.y;
    if (eye.y > 0.0f && eye.y < WaterGap)
        moved = -WaterGap;
    else if (eye.y > -WaterGap && eye.y < 0.0f)
        moved = WaterGap;
    if (moved == eye.y)
        return;
    eye.y = moved;
    TheRenderer.eye.y = moved;
    // Measures the deltas again from the moved eye.
    SetEyeTarget(eye, DesiredTarget);
}

void CCamera::MoveTarget()
{
    // The same travel as MoveEye at FollowRate. At SettlingRate, a target that would reach its end
    // stays where it is instead of snapping.
    const Vec3 step = TargetDelta * FollowRate * FrameElapsed;
    if (Length(step) < TargetDistance - SnapMargin)
        target += step;
    else if (FollowRate != SettlingRate)
        target = DesiredTarget;
}

void CCamera::KeepEyeAway(const Vec3& anchor, const Vec3& facing)
{
    // An eye nearer than NearestEye is put NearestEye facing-lengths behind the anchor.
    if (Distance(eye, anchor) < NearestEye)
        eye = anchor - facing * NearestEye;
}

void CCamera::UpdateSunVisibility()
{
    CWorldMgr& world = *TheWorldMgr;
    const float upward = Dot(TheRenderer.up, Normalized(TheRenderer.eye - TheRenderer.target));
    // IsDay is only ever cleared here. It stays set when it was set before, the view looks up, and
    // neither a building nor the terrain lies on the way to the sun point.
    if (upward >= kUpwardView || !world.Sky.IsDay)
        world.Sky.IsDay = 0;
    else
    {
        const Segment toSun{eye, kSunPoint};
        float distance = 0.0f;
        Vec3 hit(0.0f);
        const Ray ray{eye, kSunPoint - eye};
        if (world.EntityTrees[CWorldMgr::BuildingTree].RayPick(toSun, distance, hit, 0.0f) ||
            world.Terrain.RayPick(&ray, &hit))
            world.Sky.IsDay = 0;
    }
    // The fade aims at 1 only while IsDay is set and LensFlareAllowed is exactly 1.
    world.Sky.Lensflare.UpdateFade(world.Sky.IsDay != 0 && world.LensFlareAllowed == 1 ? 1 : 0);
}

void CWorldMgr::SetCameraBehindPlayer(bool copyToCamera)
{
    const CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const Vec3 position = VecOf(own->Position);
    // Example: position (100, 0, 200) facing (0, 0, 1) gives eye (100, 1.5, 195), and a target at
    // (100, 0, 200) raised by kTargetLift.
    TheRenderer.eye = position - VecOf(own->Facing) * kBehindDistance;
    TheRenderer.eye.y += kBehindLift;
    TheRenderer.target = position;
    TheRenderer.target.y += kTargetLift;
    if (!copyToCamera)
        return;
    TheGameCamera->eye = TheRenderer.eye;
    TheGameCamera->target = TheRenderer.target;
    TheGameCamera->up = TheRenderer.up;
    // A copied camera follows at kJumpFollowRate; without copyToCamera only the renderer's view
    // changes.
    TheGameCamera->FollowRate = kJumpFollowRate;
}
