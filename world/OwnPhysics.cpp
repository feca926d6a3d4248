// The physics of the own character's frame: the jump take-off, gravity, the slide down steep
// ground, the collision of the frame's movement, landing, water, the map's bounds, the camera
// that follows and the position reports of landings.
#include <algorithm>
#include <cmath>

#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "world/CCamera.h"
#include "world/COwnMovement.h"
#include "world/CWorldMgr.h"
#include "world/WorldVector.h"

namespace
{

// The vertical speed every landing resets to. Each frame gravity grows it geometrically from here,
// so a fall starts at this speed and not at zero.
constexpr float kRestingFall = -2.98f;
constexpr float kFastestFall = -20.0f;
constexpr float kFallGrowth = 2.8f;
constexpr float kBodyHeight = 0.9f;
constexpr float kSteepest = 0.5f;    // a ground normal's y below this is too steep to stand on
// The fall speed is clamped at this value. Because std::max compares negative speeds, the speed
// never drops below -20.
constexpr float kNormalProbe = 0.1f; // the three ground points around the character
// Horizontal moves shorter than this are not applied as they come. AccumulateSmallMove saves them
// until their sum reaches this length.
constexpr float kLeastMove = 0.005f;
// Once the height moves more than this from LandingHeight, the character no longer counts as
// standing on an object.
constexpr float kStepOffObject = 0.3f;
// In dungeons LandOnGround uses this fixed floor instead of the terrain height. There only
// collisions stop a fall.
constexpr float kDungeonFloor = -1000.0f;
// Heights at or below this are clamped up to it, and the character is marked InWater.
constexpr float kWaterSurface = -0.4f;
constexpr float kFollowLift = 0.5f, kSeatedLift = -0.2f;
constexpr float kHeadHeight = 0.8f;
constexpr float kEyeAboveGround = 0.5f, kDungeonEyeCeiling = 3.0f;
constexpr float kMovingFollowRate = 10.0f, kSittingFollowRate = 1.5f;
// A fall counts as a landing only if it ends more than this far from the last landed height.
constexpr float kLandingChange = 0.1f;
// Landing position reports are sent at most once per this many milliseconds.
constexpr uint32_t kLandingReportMs = 500;
constexpr uint32_t kJumpMotion = 8;

// How hard steep ground pushes down by the y of its normal.
float SlopeFactor(float ny)
{
    // The push grows faster on steeper ground. For example, ny 0.05 gives 0.95*5 = 4.75, ny 0.2
    // gives 0.8*3 = 2.4 and ny 0.4 gives 0.6.
    if (ny < 0.1f)
        return (1.0f - ny) * 5.0f;
    if (ny < 0.3f)
        return (1.0f - ny) * 3.0f;
    return 1.0f - ny;
}

} // namespace

// The steps run in this order: take-off, gravity, slope slide, gathering of small moves,
// collision, standing and landing, water, map bounds, camera, report. The camera and the report
// read the state the earlier steps leave.
void COwnMovement::RunPhysics(CWorldMgr& world, CCharacter& own)
{
    // The position is captured before anything moves. FollowWithCamera shifts the eye by the
    // difference between this and the final position.
    const Vec3 before = VecOf(own.Position);
    // A requested jump waits until the jump motion is playing and its animation has started. Only
    // then does it take off and send the position and the motion.
    if (JumpRequested && own.Motion == kJumpMotion && own.AnimTime > 0.0f)
    {
        Jumping = 1;
        JumpRequested = 0;
        world.SendPlayerPosition();
        SendChar_Motion(2);
    }
    Vec3 movement = world.Movement;
    // A MoveSpeed of 255 cancels horizontal movement, but gravity and jumping still act.
    if (own.MoveSpeed == 255)
        movement.x = movement.z = 0.0f;

    // The speed is multiplied by (1 + 2.8*dt). For example, with dt 0.1 the speed goes from -2.98
    // to -3.81, and the -20 clamp stops further growth.
    VerticalSpeed = std::max(VerticalSpeed + VerticalSpeed * kFallGrowth * FrameElapsed, kFastestFall);
    float dy = VerticalSpeed * FrameElapsed;
    // The jump speed is added on top of gravity every frame until a landing clears Jumping.
    if (Jumping)
        dy += JumpSpeed * FrameElapsed;

    // Slope sliding applies only outside dungeons.
    if (!world.Dungeon)
        movement += SlopeSlide(world, own, dy);
    movement = AccumulateSmallMove(movement);

    // Only horizontal movement lets the collision slide along walls.
    const bool slide = movement.x != 0.0f || movement.z != 0.0f;
    // CollidePlayer gets the horizontal movement and the vertical step dy.
    StoreVec(own.Position, world.CollidePlayer(before, Vec3(movement.x, dy, movement.z), slide));
    world.Movement = movement;

    // This runs before the collision check, so a contact found this frame sets StandsOnObject
    // again.
    if (std::fabs(LandingHeight - own.Position[1]) > kStepOffObject)
        own.StandsOnObject = 0;
    // The flag comes from CollidePlayer's vertical pass, which runs last. Any vertical contact, up
    // or down, therefore resets the fall and ends the jump.
    if (world.Collision.foundCollision)
    {
        own.StandsOnObject = 1;
        VerticalSpeed = kRestingFall;
        LandingHeight = own.Position[1];
        Jumping = 0;
        AboveTerrain = 1;
    }
    else
        AboveTerrain = Jumping == 0;
    // LandOnGround may still find the terrain and clear AboveTerrain.
    LandOnGround(world, own);

    if (own.Position[1] <= kWaterSurface)
    {
        own.InWater = 1;
        own.Position[1] = kWaterSurface;
    }
    else
        own.InWater = 0;
    // The position is kept one unit inside the map edge. For example, a MapSize of 256 keeps x and
    // z in [1, 255].
    const float far = static_cast<float>(world.MapSize) - 1.0f;
    own.Position[0] = std::clamp(own.Position[0], 1.0f, far);
    own.Position[2] = std::clamp(own.Position[2], 1.0f, far);

    FollowWithCamera(world, own, before);
    ReportLanding(world, own);
}

// The ground normal comes from three points around the character. The slide is gravity along that
// slope, growing with each consecutive sliding frame.
Vec3 COwnMovement::SlopeSlide(CWorldMgr& world, const CCharacter& own, float dy)
{
    const float x = own.Position[0], y = own.Position[1], z = own.Position[2];
    Vec3 n(0.0f, 1.0f, 0.0f);
    world.Terrain.GroundNormal(&n, x - kNormalProbe, z + kNormalProbe, x + kNormalProbe, z + kNormalProbe, x,
                               z - kNormalProbe);
    // Gentle ground, heights at or below zero, or standing on an object stop the slide. They also
    // reset its growth to 1.
    if (n.y >= kSteepest || y <= 0.0f || own.StandsOnObject)
    {
        SlideCount = 1;
        return Vec3(0.0f);
    }
    // A character still more than the body height above the terrain after this frame's fall does
    // not slide. SlideCount is kept as it is.
    if (y + dy > world.GetHeight(x, z) + kBodyHeight)
        return Vec3(0.0f);
    // The first sliding frame does not grow the count. Later frames grow it by 1 each, so the
    // slide speeds up.
    if (HasSlid)
        ++SlideCount;
    // For a unit normal this is straight-down gravity projected onto the slope plane. Its
    // horizontal part points downhill.
    const Vec3 downhill(n.x * n.y, -(n.x * n.x + n.z * n.z), n.z * n.y);
    HasSlid = 1;
    // For example, on the third sliding frame with dt 0.02 and ny 0.4 the scale is 3*0.02*0.6 =
    // 0.036.
    return downhill * (static_cast<float>(SlideCount) * FrameElapsed * SlopeFactor(n.y));
}

// Short moves are summed until the sum reaches kLeastMove and are then released at once. For
// example, three 0.002 moves along x return zero, zero, then 0.006. A long move passes through and
// leaves the saved sum as it is.
Vec3 COwnMovement::AccumulateSmallMove(const Vec3& movement)
{
    if (Length(movement) >= kLeastMove)
        return movement;
    SmallMove += movement;
    if (Length(SmallMove) < kLeastMove)
        return Vec3(0.0f);
    const Vec3 gathered = SmallMove;
    SmallMove = Vec3(0.0f);
    return gathered;
}

// The ground is the terrain height plus the body height, or the fixed floor in dungeons. A
// character at or below it is put back on it and its fall is reset.
void COwnMovement::LandOnGround(CWorldMgr& world, CCharacter& own)
{
    const float x = own.Position[0], y = own.Position[1], z = own.Position[2];
    const float ground = world.Dungeon ? kDungeonFloor : world.GetHeight(x, z) + kBodyHeight;
    if (y > ground)
    {
        AboveTerrain = Jumping == 0;
        return;
    }
    // This compares world.Movement.y, which RunPhysics stored, against the ground height.
    if (world.Movement.y > ground)
        own.Position[1] = ground;
    else
    {
        // The lift up to the ground is run as a vertical collision pass without sliding, so an
        // object in the way stops it. That contact then counts as standing on the object.
        StoreVec(own.Position, world.CollidePlayer(VecOf(own.Position), Vec3(0.0f, ground - y, 0.0f), false));
        if (world.Collision.foundCollision)
        {
            own.StandsOnObject = 1;
            LandingHeight = own.Position[1];
        }
    }
    VerticalSpeed = kRestingFall;
    Jumping = 0;
    AboveTerrain = 0;
}

// View mode 0 keeps the eye's offset by moving the eye with the character and points the target
// above it. Other modes put the eye at head height and keep the look direction. In both cases the
// eye is then held above the ground.
void COwnMovement::FollowWithCamera(CWorldMgr& world, const CCharacter& own, const Vec3& before)
{
    const Vec3 position = VecOf(own.Position);
    const CharacterAction s = own.ActionState;
    if (TheGameCamera->ViewMode == 0)
    {
        const float lift =
            (s == CharacterAction::Seated || s == CharacterAction::SittingDown) ? kSeatedLift : kFollowLift;
        TheRenderer.target = position + Vec3(0.0f, lift, 0.0f);
        // FollowRate changes only for these action states. Other states keep the rate already set.
        if (s == CharacterAction::Moving || s == CharacterAction::Jumping)
            TheGameCamera->FollowRate = kMovingFollowRate;
        else if (s == CharacterAction::SittingDown || s == CharacterAction::StandingUp)
            TheGameCamera->FollowRate = kSittingFollowRate;
        TheRenderer.eye += position - before;
    }
    else
    {
        const Vec3 look = TheRenderer.target - TheRenderer.eye;
        TheRenderer.eye = position + Vec3(0.0f, kHeadHeight, 0.0f);
        TheRenderer.target = TheRenderer.eye + look;
    }
    Vec3& eye = TheRenderer.eye;
    // The eye stays at least kEyeAboveGround above the height under it. In dungeons that bound is
    // capped at three units above the character.
    float lowest = world.GetHeightAt(eye.x, position.y, eye.z) + kEyeAboveGround;
    if (world.Dungeon)
        lowest = std::min(lowest, position.y + kDungeonEyeCeiling);
    eye.y = std::max(eye.y, lowest);
}

// This compares this frame's jump and terrain flags with last frame's, which it stores at the end.
// It must therefore run once per frame, after the flags are final.
void COwnMovement::ReportLanding(CWorldMgr& world, const CCharacter& own)
{
    const float y = own.Position[1];
    const bool jumpEnded = WasJumping && !Jumping;
    const bool fellOnGround =
        WasAboveTerrain && !AboveTerrain && !Jumping && std::fabs(y - LastLandedHeight) > kLandingChange;
    if (jumpEnded || fellOnGround)
    {
        // The landed height is updated even when the report is held back by the interval or by
        // water.
        LastLandedHeight = y;
        const uint32_t now = platform::GetTickCount();
        // The unsigned subtraction still gives the elapsed time when the tick counter wraps
        // around.
        if (!own.InWater && now - world.Control.LastReportTime >= kLandingReportMs)
        {
            world.SendPlayerPosition();
            world.Control.LastReportTime = now;
        }
    }
    WasAboveTerrain = AboveTerrain;
    WasJumping = Jumping;
}
