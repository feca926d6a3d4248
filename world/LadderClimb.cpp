// Ladders: the own character is put on a ladder when it reaches one of its ends, climbs with the
// forward and backward keys while on it, and steps off at either end. On the ladder it neither
// collides nor falls.
#include <cmath>

#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"
#include "world/WorldVector.h"

namespace
{

// The body sits this far along the ladder from the end it enters at. Climbing this far above the
// head, or below the foot, steps it off.
constexpr float kLadderBodyLift = 0.9f;
constexpr float kStepOffDistance = 0.6f;
constexpr float kTopEntryEyeDistance = 5.0f;
constexpr float kLadderTargetLift = 0.5f;
constexpr uint32_t kClimbMotion = 18;
constexpr int kForwardBinding = 1;
constexpr int kBackwardBinding = 6;

// Units per second along the ladder by the move-speed class; other classes do not climb.
float ClimbSpeed(uint8_t moveSpeed)
{
    // Class 2 climbs 1.8 units a second, which is 0.03 units in a 1/60 s frame.
    static constexpr float speeds[] = {0.8f, 1.3f, 1.8f, 2.3f, 2.8f};
    return moveSpeed < 5 ? speeds[moveSpeed] : 0.0f;
}

Vec3 LadderUnit(const Vec3& v)
{
    // A zero-length vector gives zero rather than a division by 0, so a ladder whose ends coincide
    // moves nobody along it.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v / length : Vec3(0.0f);
}

void PlaceAt(CCharacter& c, const Vec3& p)
{
    c.Position[0] = p.x;
    c.Position[1] = p.y;
    c.Position[2] = p.z;
}

// Leaving the ladder: the body goes to p, the motion is reset to 0 and the state becomes Moving.
void StepOff(CCharacter& c, const Vec3& p)
{
    c.OnLadder = 0;
    PlaceAt(c, p);
    c.SetMotion(0);
    c.ActionState = CharacterAction::Moving;
}

} // namespace

void CWorldMgr::EnterLadder()
{
    CCharacter* own = OwnCharacter;
    // Needs an own character that is neither a corpse nor dead, standing at a ladder end;
    // FindLadderEnd picks the CurrentLadder and AtBottom that the rest reads.
    if (!own || own->CorpseState != 0 || own->DeathState != 0)
        return;
    if (!Ladders.FindLadderEnd(own->Position[0], own->Position[1], own->Position[2]))
        return;
    const SEntSadari& ladder = *Ladders.CurrentLadder;
    // The position is sent from where the character stood, before the body is moved onto the
    // ladder.
    SendPlayerPosition();
    MovingFlag = 2;
    own->OnLadder = 1;
    const Vec3 up = LadderUnit(ladder.head - ladder.foot);
    const Vec3 place =
        Ladders.AtBottom ? ladder.foot + up * kLadderBodyLift : ladder.head - up * kLadderBodyLift;
    PlaceAt(*own, place);
    const Vec3 facing = -ladder.direction;
    own->Facing[0] = facing.x;
    own->Facing[1] = facing.y;
    own->Facing[2] = facing.z;
    // Entering from the top puts the eye kTopEntryEyeDistance behind the body along its new
    // facing.
    if (!Ladders.AtBottom)
        TheRenderer.eye = place - facing * kTopEntryEyeDistance;
    // Straight into the climbing pose, without a blend.
    own->Motion = kClimbMotion;
    own->AnimTime = 0.0f;
    own->NextMotion = 0;
    own->MotionChangePending = 0;
    own->BlendTime = 0.0f;
}

// Runs each frame on a ladder. Climbing needs KeyGuard, and forward wins when both keys are held.
void CWorldMgr::ProcessLadderKeys()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const SEntSadari* ladder = Ladders.CurrentLadder;
    // With no current ladder, or when dead, the character is taken off the ladder.
    if (!ladder || own->DeathState != 0)
    {
        own->OnLadder = 0;
        return;
    }
    RunScreenshotKeys();
    const float speed = ClimbSpeed(own->MoveSpeed);
    const Vec3 p0 = VecOf(own->Position);
    const Vec3 along = LadderUnit(ladder->head - ladder->foot);
    const Vec3 back = ladder->direction;
    if (controlkeys::KeyGuard())
    {
        if (controlkeys::Held(KeyBindings[kForwardBinding]))
        {
            MovingFlag = 1;
            own->StepAnimation(true);
            const Vec3 p = p0 + along * speed * FrameElapsed;
            PlaceAt(*own, p);
            // Past the top, the body steps off onto the head, kStepOffDistance forward along its
            // facing.
            if (p.y > ladder->head.y + kLadderBodyLift)
                StepOff(*own, ladder->head + Vec3(0.0f, kLadderBodyLift, 0.0f) - back * kStepOffDistance);
        }
        else if (controlkeys::Held(KeyBindings[kBackwardBinding]))
        {
            MovingFlag = 1;
            own->StepAnimation(false);
            const Vec3 p = p0 - along * speed * FrameElapsed;
            PlaceAt(*own, p);
            // Below the foot, the body steps off kStepOffDistance backward from its facing.
            if (p.y < ladder->foot.y + kLadderBodyLift)
                StepOff(*own, ladder->foot + Vec3(0.0f, kLadderBodyLift, 0.0f) + back * kStepOffDistance);
        }
    }
    const Vec3 position = VecOf(own->Position);
    TheRenderer.target = position + Vec3(0.0f, kLadderTargetLift, 0.0f);
    // The eye shifts by as much as the body moved, so the view keeps its offset.
    TheRenderer.eye += position - p0;
    UpdateCamera(true);
}
