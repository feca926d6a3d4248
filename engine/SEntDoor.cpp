/*
 * Drives doors that slide or swing between closed and open, alone or as linked chains. Activate,
 * StartOpen and StartClose set the moving flag on a door and, through the partner links, on the
 * doors linked to it. Each Update then advances a moving door toward its limit and settles the
 * open and moving flags when it arrives. GetWorldMatrix turns the offset or angle into the drawn
 * placement.
 */
#include "engine/SEntDoor.h"

#include "engine/SModel.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GfxMath.h"

namespace
{

constexpr float kDegreesToRadians = 0.017453292f;

} // namespace

SEntDoor::~SEntDoor()
{
    Unlink();
}

void SEntDoor::Reset()
{
    Unlink();
    index = 0;
    type = 0;
    openAngle = 90.0f;
    slideDistance = 3.0f;
    slideSpeed = 1.0f;
    swingSpeed = 12.0f;
    autoClose = 1;
    autoCloseDelay = 30000;
    extra1 = extra2 = 0;
    swingAngle = 0;
    slideOffset = 0;
    open = 0;
    moving = 0;
    autoCloseTimer = 0;
}

void SEntDoor::LinkPair(SEntDoor* other)
{
    if (!other || other == this)
        return;
    // Unlinking a partner also clears its link back to this door, so after these calls this door
    // has neither partner.
    other->Unlink();
    if (prevPartner)
        prevPartner->Unlink();
    if (nextPartner)
        nextPartner->Unlink();
    nextPartner = other;
    other->prevPartner = this;
}

void SEntDoor::Unlink()
{
    if (prevPartner && prevPartner->nextPartner == this)
        prevPartner->nextPartner = nullptr;
    if (nextPartner && nextPartner->prevPartner == this)
        nextPartner->prevPartner = nullptr;
    prevPartner = nextPartner = nullptr;
}

bool SEntDoor::Activate()
{
    if (moving)
        return false;
    if (open)
        StartClose();
    else
        StartOpen();
    return true;
}

void SEntDoor::StartOpen()
{
    Start(1);
}

void SEntDoor::StartClose()
{
    Start(0);
}

void SEntDoor::Start(uint8_t targetOpen)
{
    // Walks back through the previous partners; the moving flag ends the walk on a ring.
    for (SEntDoor* door = this; door && !door->moving && door->open != targetOpen; door = door->prevPartner)
    {
        door->moving = 1;
        // With A linked to B, B.Start(1) marks B, then moves to A, marks it and calls B.Start
        // again, which stops at once because B is already moving.
        if (door->nextPartner)
            door->nextPartner->Start(targetOpen);
    }
}

void SEntDoor::Move(float& value, float step, float limit)
{
    // The direction comes from the open flag, not a target. A closed door grows toward the limit
    // and an open one shrinks toward 0.
    if (!open)
    {
        value += step;
        if (value >= limit)
        {
            value = limit;
            open = 1;
            moving = 0;
        }
        return;
    }
    value -= step;
    if (value <= 0.0f)
    {
        value = 0.0f;
        open = 0;
        moving = 0;
    }
}

void SEntDoor::Update(int32_t elapsedMs)
{
    if (moving)
    {
        // At swing speed 12, a 50 ms frame turns 6 degrees, so a 90 degree door opens in 15
        // frames. At 1 unit per second, a 3 unit slide takes 3 seconds.
        if (type >= 4 && type <= 7)
            Move(swingAngle, static_cast<float>(elapsedMs) / 100.0f * swingSpeed, openAngle);
        else if (type >= 0 && type <= 3)
            Move(slideOffset, static_cast<float>(elapsedMs) / 1000.0f * slideSpeed, slideDistance);
        return;
    }
    if (autoClose && open)
    {
        autoCloseTimer += elapsedMs;
        if (autoCloseTimer >= autoCloseDelay)
        {
            // Only this door is set moving here, not its partners, and Move then closes it because
            // it is open.
            moving = 1;
            autoCloseTimer = 0;
        }
    }
}

GfxMatrix SEntDoor::GetWorldMatrix() const
{
    const Vec3 side = Cross(direction, up);
    switch (type)
    {
    case 0:
        return PlacementMatrix(position + side * slideOffset, direction, up);
    case 1:
        return PlacementMatrix(position - side * slideOffset, direction, up);
    case 2:
        return PlacementMatrix(position + up * slideOffset, direction, up);
    case 3:
        return PlacementMatrix(position - up * slideOffset, direction, up);
    case 4:
    case 5:
    case 6:
    case 7:
    {
        const Vec3 axis = type <= 5 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        const float sign = (type == 4 || type == 6) ? -1.0f : 1.0f;
        return MatrixMultiply(AxisRotation(axis, sign * swingAngle * kDegreesToRadians), WorldMatrix());
    }
    default:
        // A door that never moves stays at its placement.
        return WorldMatrix();
    }
}

void SEntDoor::Render()
{
    if (model && SetWorldTransform(GetWorldMatrix()))
        model->Render();
}
