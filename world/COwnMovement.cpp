// The own character's speeds, facing turn, control-loss effects, movement keys and motion choice.
// The physics that applies the frame's movement is in OwnPhysics.cpp.
#include "world/COwnMovement.h"

#include <cmath>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/KeyCapture.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"
#include "world/TargetRules.h"
#include "world/WorldVector.h"

namespace
{

// The [OPTION] bindings read here.
enum MoveBinding
{
    // Indices into KeyBindings; index 4 is not read here.
    TurnLeftKey = 0,
    ForwardKey = 1,
    StrafeLeftKey = 2,
    WalkRunKey = 3,
    TurnRightKey = 5,
    BackKey = 6,
    StrafeRightKey = 7,
    AutoRunKey = 8,
    JumpKey = 9,
};
// Checked directly rather than through the bindings, and only while key capture is off.
constexpr uint8_t kLightKey = 0x26;
// A second release counts as a double tap when it comes less than 301 ms after the recorded one,
// that is within 300 ms.
constexpr uint32_t kDoubleTapMs = 301;
constexpr float kRidingRunSpeed = 7.0f, kFastRidingRunSpeed = 8.0f;
constexpr float kRidingExtra = 2.0f;
constexpr float kSideDodgeSpeed = 3.0f, kBackDodgeSpeed = 2.5f;
// While a dodge motion's AnimTime is below this, the fixed dodge speed replaces the class speed.
constexpr float kDodgeFrames = 15.0f;
constexpr float kTurnDegreesPerStep = 15.0f;
constexpr float kDegree = 0.017453292f;
// When the remaining facing gap is within this of the turn step, MeasureSpeedsAndTurn snaps
// straight to the wanted facing.
constexpr float kFacingSnap = 0.005f;
// Following stops when the leader is closer than this plus one step.
constexpr float kFollowStop = 0.5f;
// Within 10 s of the last combat time, the idle motion is the weapon stance.
constexpr uint32_t kStanceMs = 10001;
constexpr uint8_t kWalkRunCode = 2;

enum MovementKinds : int32_t
{
    KindNone = 0,
    KindForward = 1,
    KindBackward = 2,
    KindLeft = 3,
    KindRight = 4,
    KindSlowWalk = 5,
};

bool IsRiding(const CCharacter& own)
{
    return own.VehicleKind != 0;
}

// The state of one movement binding this poll, under the key guard.
class MoveKeys
{
public:
    // The guard is read once, when the object is made; with it off, every query reports false.
    MoveKeys() : m_guard(controlkeys::KeyGuard()) {}
    bool Held(int binding) const { return m_guard && controlkeys::Held(KeyBindings[binding]); }
    bool Pressed(int binding) const { return m_guard && controlkeys::Pressed(KeyBindings[binding]); }
    bool Released(int binding) const { return m_guard && controlkeys::Released(KeyBindings[binding]); }

private:
    bool m_guard = false;
};

// The camera's look direction along the ground; false (and nothing written) when the camera looks
// straight down and the direction has no horizontal part.
bool GroundLookDirection(Vec3& out)
{
    Vec3 look = TheRenderer.target - TheRenderer.eye;
    look.y = 0.0f;
    const float length = Length(look);
    // The negated test also rejects NaN lengths.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    out = look / length;
    return true;
}

void SetServerFacing(CCharacter& own, const Vec3& facing)
{
    StoreVec(own.ServerFacing, facing);
}

// (x, z) turned by a radians about the vertical.
Vec3 TurnedAboutVertical(const Vec3& v, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    // Example: (0, 0, 1) turned by 90 degrees gives (-1, 0, 0).
    return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

float WordAsFloat(uint32_t word)
{
    float f = 0.0f;
    // A bit copy: the control-state block keeps direction floats as raw 32-bit words, and the
    // round trip leaves their bits unchanged.
    std::memcpy(&f, &word, sizeof f);
    return f;
}

uint32_t FloatAsWord(float f)
{
    uint32_t word = 0;
    std::memcpy(&word, &f, sizeof word);
    return word;
}

Vec3 DirectionInWords(const uint32_t* words)
{
    return Vec3(WordAsFloat(words[0]), WordAsFloat(words[1]), WordAsFloat(words[2]));
}

} // namespace

COwnMovement::COwnMovement()
{
    const uint32_t now = platform::GetTickCount();
    // Because the tap clocks start now, a first release within 301 ms of construction already
    // counts as a double tap.
    TapTimeLeft = TapTimeRight = TapTimeBack = TapTimeAutoRun = now;
}

float COwnMovement::RunSpeedOf(const CCharacter& own, float baseRunSpeed)
{
    if (IsRiding(own))
        return own.VehicleSpeedClass == 1 ? kFastRidingRunSpeed : kRidingRunSpeed;
    // Otherwise the speed is base plus MoveSpeed minus 2: base 5 with MoveSpeed 3 gives 6, and
    // MoveSpeed above 4 gives 0.
    if (own.MoveSpeed > 4)
        return 0.0f;
    return baseRunSpeed + static_cast<float>(static_cast<int32_t>(own.MoveSpeed) - 2);
}

float COwnMovement::ClassSpeedOf(uint8_t moveSpeed)
{
    // 0.5 per level plus one: 0 gives 0.5, 4 gives 2.5, and anything above 4 gives 0.
    return moveSpeed <= 4 ? 0.5f * static_cast<float>(moveSpeed + 1) : 0.0f;
}

void COwnMovement::MeasureSpeedsAndTurn(CCharacter& own)
{
    RunSpeed = RunSpeedOf(own, BaseRunSpeed);
    WalkSpeed = RunSpeed * 0.5f;
    // This frame's distance: run speed when RunMode is set, half of it otherwise.
    StepLength = (own.RunMode != 0 ? RunSpeed : WalkSpeed) * FrameElapsed;

    const Vec3 facing = VecOf(own.Facing);
    const Vec3 wanted = VecOf(own.ServerFacing);
    const Vec3 towards = wanted - facing;
    const float gap = Length(towards);
    Vec3 next = wanted;
    if (gap > 0.0f)
    {
        // The facing moves along the straight line towards ServerFacing by WalkSpeed times the
        // frame time. Example: walk speed 3 at 0.02 s gives a 0.06 step, so a gap of 0.05 snaps to
        // the wanted facing.
        const Vec3 turn = towards / gap * (WalkSpeed * FrameElapsed);
        if (gap - kFacingSnap > Length(turn))
            next = facing + turn;
    }
    own.Facing[0] = next.x;
    // The facing is kept level; its height part is always 0.
    own.Facing[1] = 0.0f;
    own.Facing[2] = next.z;
}

void COwnMovement::StepAlong(CWorldMgr& world, const Vec3& direction, float length, int32_t kind)
{
    world.Movement += direction * length;
    // KindNone leaves the frame's movement kind as it was, so a jumping character keeps the kind
    // it had.
    if (kind != KindNone)
        world.MovementKind = kind;
    world.MovingFlag = 1;
}

void COwnMovement::AutoRunWhileTyping(CWorldMgr& world, CCharacter& own)
{
    // Runs only while text entry holds the keys and auto-run is on, and only from the idle, moving
    // or jumping state.
    if (!TheInput->textEntryActive || !world.Control.AutoRun)
        return;
    if (own.ActionState != CharacterAction::Idle && own.ActionState != CharacterAction::Moving &&
        own.ActionState != CharacterAction::Jumping)
        return;
    world.Control.ActionMode = ActionNone;
    Vec3 look(0.0f);
    if (GroundLookDirection(look))
        SetServerFacing(own, look);
    // Assigns rather than adds, so this replaces any movement gathered earlier in the frame.
    world.Movement = VecOf(own.ServerFacing) * StepLength;
    world.MovingFlag = 1;
    world.MovementKind = KindForward;
}

void COwnMovement::RunControlLoss(CWorldMgr& world, CCharacter& own)
{
    uint32_t* block = ThePlayerData->ControlStateBlock;
    // Every forced mode cancels auto-attack, auto-run and the pending action before it moves the
    // character.
    const auto loseControl = [&world]
    {
        StopAutoAttack(world);
        world.Control.AutoRun = 0;
        world.Control.ActionMode = ActionNone;
    };
    // The three block modes are checked independently, in this order, and all can add movement in
    // one frame; the last active one sets the final ServerFacing.
    if (block[0] != 0)
    {
        loseControl();
        const CCharacter* leader = world.GetCharacter(block[1]);
        // When the character named by block[1] is not found, the target is a point 0.1 ahead along
        // z.
        Vec3 destination = VecOf(own.Position) + Vec3(0.0f, 0.0f, 0.1f);
        if (leader)
            destination = VecOf(leader->Position);
        StoreVec(own.ServerPosition, destination);
        Vec3 towards = destination - VecOf(own.Position);
        towards.y = 0.0f;
        const float distance = Length(towards);
        if (distance > 0.0f)
            SetServerFacing(own, towards / distance);
        // Example: 0.6 from the target with a 0.15 step gives 0.1, within the step, so the
        // character stops. ServerPosition is reset to its own position, while MovingFlag still
        // marks it as moving.
        if (distance - kFollowStop <= StepLength)
        {
            world.MovingFlag = 1;
            StoreVec(own.ServerPosition, VecOf(own.Position));
        }
        else
            StepAlong(world, towards / distance, StepLength,
                      own.ActionState == CharacterAction::Jumping ? KindNone : KindForward);
    }
    if (block[6] != 0)
    {
        loseControl();
        // block[10] is a millisecond countdown kept across frames. When it runs out, a random
        // level direction is stored as float bits in block[7..9] and a new countdown of 1000 to
        // 4999 ms starts.
        int32_t countdown = static_cast<int32_t>(block[10]);
        countdown -= static_cast<int32_t>(FrameElapsed * 1000.0f);
        if (countdown < 0)
        {
            const float angle = static_cast<float>(platform::Rand() % 360) * kDegree;
            Vec3 direction = TurnedAboutVertical(Vec3(0.0f, 0.0f, 1.0f), angle);
            Vec3Normalize(direction);
            block[7] = FloatAsWord(direction.x);
            block[8] = FloatAsWord(direction.y);
            block[9] = FloatAsWord(direction.z);
            countdown = platform::Rand() % 4000 + 1000;
        }
        block[10] = static_cast<uint32_t>(countdown);
        const Vec3 direction = DirectionInWords(block + 7);
        SetServerFacing(own, direction);
        StepAlong(world, direction, StepLength, KindForward);
    }
    if (block[2] != 0)
    {
        loseControl();
        // The forced direction is read from block[3..5] as float bits.
        const Vec3 direction = DirectionInWords(block + 3);
        SetServerFacing(own, direction);
        StepAlong(world, direction, StepLength, KindForward);
    }
}

void COwnMovement::RunKeys(CWorldMgr& world, CCharacter& own)
{
    RunToggles(own);
    bool sideStep = false;
    // In water there is no diagonal step, strafe or jump.
    if (!own.InWater)
    {
        sideStep = RunDiagonal(world, own);
        if (!sideStep)
        {
            const bool left = RunSide(world, own, true);
            const bool right = RunSide(world, own, false);
            // Both sides are evaluated, not short-circuited, so each keeps its tap timing up to
            // date.
            sideStep = left || right;
        }
        RunJump(world, own);
    }
    // A strafe or diagonal step replaces forward, back and turning for this frame.
    if (sideStep)
        return;
    RunForwardAndBack(world, own);
    RunTurns(world, own);
}

void COwnMovement::RunToggles(CCharacter& own)
{
    const MoveKeys keys;
    // Quick code 2 acts like the walk-run key and is cleared, so the request is sent once.
    const bool asked = controlkeys::QuickCode() == kWalkRunCode;
    if (asked)
        controlkeys::ClearQuickCode();
    if (keys.Pressed(WalkRunKey) || asked)
        SendChar_MoveMode();
    if (!KeyCaptureActive && controlkeys::Pressed(kLightKey))
        own.LightOn = own.LightOn ? 0 : 1;
}

bool COwnMovement::RunDiagonal(CWorldMgr& world, CCharacter& own)
{
    const MoveKeys keys;
    const bool forward = keys.Held(ForwardKey);
    // Left wins when both strafe keys are held with forward.
    const bool left = forward && keys.Held(StrafeLeftKey);
    const bool right = !left && forward && keys.Held(StrafeRightKey);
    if (!left && !right)
    {
        DiagonalLatch = 0;
        return false;
    }
    // The facing is latched when the diagonal starts, so the direction does not drift as
    // ServerFacing changes each frame; releasing the keys clears the latch.
    if (!DiagonalLatch)
    {
        DiagonalFacing = VecOf(own.Facing);
        DiagonalLatch = 1;
    }
    const Vec3 up = VecOf(own.Up);
    const Vec3 side = left ? Cross(DiagonalFacing, up) : Cross(up, DiagonalFacing);
    // Two unit vectors at right angles, summed and normalised, point 45 degrees between the
    // latched facing and its side.
    const Vec3 wanted = Normalized(DiagonalFacing + side);
    SetServerFacing(own, wanted);
    world.Control.ActionMode = ActionNone;
    StepAlong(world, wanted, StepLength, KindForward);
    return true;
}

bool COwnMovement::RunSide(CWorldMgr& world, CCharacter& own, bool left)
{
    const MoveKeys keys;
    const int key = left ? StrafeLeftKey : StrafeRightKey;
    int32_t& dodge = left ? DodgeLeft : DodgeRight;
    uint32_t& tapTime = left ? TapTimeLeft : TapTimeRight;
    if (keys.Released(key) && own.ActionState != CharacterAction::Jumping)
    {
        world.Control.AutoRun = 0;
        const uint32_t now = platform::GetTickCount();
        // A second release within the double-tap window starts a dodge and, unless the character
        // is riding, the jumping state; otherwise this release becomes the new tap time.
        if (now - tapTime < kDoubleTapMs)
        {
            dodge = 1;
            if (!IsRiding(own))
                own.ActionState = CharacterAction::Jumping;
        }
        else
        {
            dodge = 0;
            tapTime = now;
        }
    }
    // A dodge continues only while the state stays jumping. While riding, the state is not changed
    // above, so the dodge flag alone does not make dodging true.
    const bool dodging = dodge && own.ActionState == CharacterAction::Jumping;
    if (!dodging && !(keys.Held(key) && own.ActionState != CharacterAction::Jumping))
        return false;
    const uint32_t dodgeMotion = left ? 14 : 15;
    if (dodging)
    {
        // The motion is sent only when SetMotion reports that it took.
        if (own.SetMotion(dodgeMotion))
            SendChar_Motion(left ? 10 : 11);
    }
    else
    {
        world.MovementKind = left ? KindLeft : KindRight;
        own.ActionState = CharacterAction::Moving;
    }
    world.MovingFlag = 1;
    world.Control.ActionMode = ActionNone;
    // Starting a side move clears the back dodge and the other side's dodge.
    DodgeBack = 0;
    (left ? DodgeRight : DodgeLeft) = 0;
    const Vec3 facing = VecOf(own.ServerFacing);
    const Vec3 up = VecOf(own.Up);
    const Vec3 side = Normalized(left ? Cross(facing, up) : Cross(up, facing));
    // A facing parallel to up, or zero, gives a NaN side; the move still counts but adds no
    // distance.
    if (!std::isfinite(side.x))
        return true;
    const bool quick = own.Motion == dodgeMotion && own.AnimTime < kDodgeFrames;
    world.Movement += side * ((quick ? kSideDodgeSpeed : ClassSpeedOf(own.MoveSpeed)) * FrameElapsed);
    if (IsRiding(own))
    {
        StoreVec(own.Facing, side);
        // Riding also turns the facing to the side and adds 2 units per second.
        world.Movement += side * (kRidingExtra * FrameElapsed);
    }
    return true;
}

void COwnMovement::RunJump(CWorldMgr& world, CCharacter& own)
{
    const MoveKeys keys;
    const CharacterAction s = own.ActionState;
    // A jump is refused while attacking, jumping or in a special motion.
    if (!keys.Pressed(JumpKey) || s == CharacterAction::Attacking || s == CharacterAction::Jumping ||
        s == CharacterAction::SpecialMotion)
    {
        JumpLatch = 0;
        return;
    }
    // The latch allows one jump per press; it clears on any frame where the press is absent or
    // refused.
    if (JumpLatch)
        return;
    JumpLatch = 1;
    JumpSpeed = 9.0f;
    DodgeBack = DodgeLeft = DodgeRight = 0;
    JumpRequested = 1;
    // Without a vehicle model, the jump starts locally from the first frame of motion 8. When
    // riding, the state changes at once and the position and motion are sent, with JumpRequested
    // cleared. With a vehicle model but VehicleKind 0, only the request fields change.
    if (!own.VehicleModel)
    {
        own.ActionState = CharacterAction::Jumping;
        own.MotionChangePending = 0;
        own.NextMotion = 0;
        own.BlendTime = 0.0f;
        own.AnimTime = 0.0f;
        own.Motion = 8;
    }
    else if (IsRiding(own))
    {
        own.ActionState = CharacterAction::Jumping;
        Jumping = 1;
        JumpRequested = 0;
        world.SendPlayerPosition();
        SendChar_Motion(2);
    }
}

void COwnMovement::RunForwardAndBack(CWorldMgr& world, CCharacter& own)
{
    const MoveKeys keys;
    CWorldControl& control = world.Control;
    // Auto-run and the back double tap are read only when no action is pending; any pending action
    // cancels auto-run.
    if (control.ActionMode == ActionNone)
    {
        const uint32_t now = platform::GetTickCount();
        if (keys.Released(AutoRunKey))
        {
            // Double-tapping the auto-run key turns it on; a single tap turns it off.
            if (now - TapTimeAutoRun < kDoubleTapMs)
                control.AutoRun = 1;
            else
            {
                control.AutoRun = 0;
                TapTimeAutoRun = now;
            }
        }
        if (keys.Released(BackKey) && own.ActionState != CharacterAction::Jumping)
        {
            control.AutoRun = 0;
            if (now - TapTimeBack < kDoubleTapMs)
            {
                DodgeBack = 1;
                if (!IsRiding(own))
                    own.ActionState = CharacterAction::Jumping;
            }
            else
                TapTimeBack = now;
        }
    }
    else
        control.AutoRun = 0;

    const bool backDodge = DodgeBack && own.ActionState == CharacterAction::Jumping;
    if (keys.Held(BackKey) || backDodge)
    {
        if (backDodge)
        {
            if (own.SetMotion(13))
                SendChar_Motion(3);
        }
        else
            world.MovementKind = KindBackward;
        control.ActionMode = ActionNone;
        DodgeLeft = DodgeRight = 0;
        Vec3 look(0.0f);
        if (GroundLookDirection(look))
            SetServerFacing(own, look);
        // Backing up does not use StepLength: it uses the class speed, or 2.5 while motion 13
        // plays. Example: MoveSpeed 2 backs off at 1.5 per second.
        const float speed = own.Motion == 13 ? kBackDodgeSpeed : ClassSpeedOf(own.MoveSpeed);
        world.Movement -= VecOf(own.ServerFacing) * (speed * FrameElapsed);
        if (IsRiding(own))
            world.Movement -= VecOf(own.ServerFacing) * (kRidingExtra * FrameElapsed);
        world.MovingFlag = 1;
    }
    else if (keys.Held(ForwardKey) || control.AutoRun)
    {
        control.ActionMode = ActionNone;
        Vec3 look(0.0f);
        if (GroundLookDirection(look))
            SetServerFacing(own, look);
        // Forward uses StepLength, so run mode applies here but not to backing up.
        StepAlong(world, VecOf(own.ServerFacing), StepLength, KindForward);
    }
}

void COwnMovement::RunTurns(CWorldMgr& world, CCharacter& own)
{
    const MoveKeys keys;
    // The turn scales with the frame's step: a 0.1 step turns 1.5 degrees, about 0.026 radians.
    const float angle = StepLength * kTurnDegreesPerStep * kDegree;
    for (const auto& [key, sign] : {std::pair{TurnLeftKey, 1.0f}, std::pair{TurnRightKey, -1.0f}})
    {
        if (!keys.Held(key))
            continue;
        const float a = sign * angle;
        StoreVec(own.ServerFacing, TurnedAboutVertical(VecOf(own.ServerFacing), a));
        // The eye is turned about the target by the same angle, so the camera swings with the
        // character. Holding both keys cancels the turn but still marks movement.
        TheRenderer.eye = TheRenderer.target + TurnedAboutVertical(TheRenderer.eye - TheRenderer.target, a);
        world.Control.ActionMode = ActionNone;
        if (own.ActionState != CharacterAction::Jumping)
            own.ActionState = CharacterAction::Moving;
        world.MovingFlag = 1;
        world.TurnedByKeys = true;
    }
}

void COwnMovement::SelectMotion(CWorldMgr& world, CCharacter& own)
{
    const CharacterAction s = own.ActionState;
    // MoveSpeed 255 is treated as standing still.
    if (world.MovementKind == KindNone || own.MoveSpeed == 255)
    {
        if (own.AttackSpeed == 255)
            own.ApplyHitResult();
        // Idle animations and busy states keep their current motion.
        if (own.IdleAnimation || s == CharacterAction::Channelling || s == CharacterAction::Attacking ||
            s == CharacterAction::Jumping || s == CharacterAction::SpecialMotion)
            return;
        if (s == CharacterAction::Seated)
        {
            own.SetMotion(12);
            return;
        }
        // The idle motion is 6 in water, the weapon stance within 10 s of combat, and 0 otherwise.
        uint32_t motion = 0;
        if (own.InWater)
            motion = 6;
        else if (platform::GetTickCount() - own.CombatTime < kStanceMs)
            motion = static_cast<uint32_t>(
                CPlayerData::GetWeaponStanceMotion(own.ItemType[CCharacter::WeaponSlot]));
        own.SetMotion(motion);
        own.ActionState = CharacterAction::Idle;
        return;
    }
    if (s == CharacterAction::Attacking || s == CharacterAction::Jumping ||
        s == CharacterAction::SpecialMotion)
        return;
    if (own.InWater)
    {
        own.SetMotion(7);
        return;
    }
    switch (world.MovementKind)
    {
    case KindForward:
        if (own.RunMode == 0)
            own.SetMotion(1);
        else
            own.SetMotion(own.Disguise ? 2u
                                       : static_cast<uint32_t>(CPlayerData::GetWeaponMotionLast(
                                             own.ItemType[CCharacter::WeaponSlot])));
        own.ActionState = CharacterAction::Moving;
        break;
    case KindBackward:
        own.SetMotion(3);
        own.ActionState = CharacterAction::Moving;
        break;
    // The side motions leave the state alone; RunSide sets it when strafing.
    case KindLeft:
        own.SetMotion(4);
        break;
    case KindRight:
        own.SetMotion(5);
        break;
    case KindSlowWalk:
        own.SetMotion(1);
        own.ActionState = CharacterAction::Moving;
        break;
    default:
        break;
    }
}
