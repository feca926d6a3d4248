// The seats of mounts and two-seat vehicles: the vehicle model drawn under its rider, the rider
// and passenger placed on its bones, and the passenger following its driver.
#include <cmath>

#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"

namespace
{

constexpr float kHalfTurn = 3.14159265f;
constexpr float kQuarterTurn = kHalfTurn * 0.5f;
constexpr float kThreeQuarterTurn = kHalfTurn * 1.5f;
constexpr float kSlopeLowest = -0.3f;
constexpr uint8_t kHuman = 0, kElf = 1, kVile = 2;

// A seat: the bone and what goes before the bone's matrix (the extra transform, then R).
struct Seat
{
    int32_t bone;
    GfxMatrix pre;
};

GfxMatrix TurnZ()
{
    return MatrixRotationZ(kThreeQuarterTurn);
}

// The bone pairs (rider, passenger) of the two-seat vehicles by model group and race.
// clang-format off
constexpr int32_t kTwoSeatBones[3][4][2] = {
    {{30, 32}, {28, 42}, {21, 23}, {21, 29}}, // model 4
    {{23, 25}, {34, 32}, {38, 40}, {20, 22}}, // models 5 and 8
    {{25, 27}, {32, 46}, {26, 28}, {18, 31}}, // the others
};
// clang-format on

Seat TwoSeat(uint8_t index, uint8_t race, bool passenger)
{
    const int32_t group = index == 4 ? 0 : index == 5 || index == 8 ? 1 : 2;
    return {kTwoSeatBones[group][race][passenger ? 1 : 0], TurnZ()};
}

Seat SingleSeat(uint8_t index, uint8_t race)
{
    const GfxMatrix r = TurnZ();
    const GfxMatrix flipped = MatrixMultiply(MatrixRotationY(kHalfTurn), r);
    const bool humanOrElf = race <= kElf;
    switch (index)
    {
    case 6:
    case 9:
    case 11:
        return {1, race == kHuman || race == kVile ? r : flipped};
    case 10:
        if (humanOrElf)
            return {30, MatrixMultiply(MatrixTranslation(0.0f, 0.4f, 0.0f), flipped)};
        return {26, flipped};
    case 12:
    case 13:
        return {29, humanOrElf ? r : MatrixMultiply(MatrixTranslation(0.0f, 0.0f, 0.2f), r)};
    case 7:
        return humanOrElf ? Seat{29, r} : Seat{26, flipped};
    default:
        if (humanOrElf)
            return {race == kHuman ? 25 : 20, r};
        return {race == kVile ? 20 : 34,
                MatrixMultiply(MatrixRotationZ(kQuarterTurn), MatrixRotationY(kHalfTurn))};
    }
}

// The seat's matrix on the posed model, or false when the model has no such bone.
bool SeatMatrix(const CMonster& model, const Seat& seat, GfxMatrix& out)
{
    const GfxMatrix* bone = model.GetBoneMatrix(seat.bone);
    if (!bone)
        return false;
    out = MatrixMultiply(MatrixMultiply(seat.pre, *bone), model.WorldMatrix());
    return true;
}

} // namespace

bool CCharacter::UpdateVehicleSeat()
{
    if (!VehicleModel)
        return VehicleKind != 0;
    CMonster& model = *VehicleModel;
    model.PitchAngle = 0.0f;
    if (VehicleKind != 0 && VehicleAltPose && Position[1] > kSlopeLowest && !StandsOnObject)
    {
        // The mount leans with the ground along its heading.
        const float length = std::sqrt(Facing[0] * Facing[0] + Facing[2] * Facing[2]);
        if (length > 0.0f)
        {
            const float dx = Facing[0] / length, dz = Facing[2] / length;
            const float rise = CharacterWorld->GetHeight(Position[0] + dx, Position[2] + dz) -
                               CharacterWorld->GetHeight(Position[0], Position[2]);
            model.PitchAngle = std::atan(rise);
        }
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        model.Position[i] = Position[i];
        model.Facing[i] = Facing[i];
        model.Up[i] = Up[i];
    }
    model.Fade = Fade;
    model.Render();
    if (VehicleKind == 0)
        return true;
    // A seat the model lacks, or a race outside the four, leaves the rider on the model's own
    // matrix (the model's draw has put the renderer back to identity).
    GfxMatrix rider = model.WorldMatrix();
    if (Race <= 3)
    {
        if (VehicleKind == 2)
        {
            SeatMatrix(model, TwoSeat(VehicleIndex, Race, false), rider);
            PassengerSeat = model.WorldMatrix();
            SeatMatrix(model, TwoSeat(VehicleIndex, Race, true), PassengerSeat);
        }
        else
            SeatMatrix(model, SingleSeat(VehicleIndex, Race), rider);
    }
    TheRenderer.SetWorld(rider);
    return false;
}

bool CCharacter::FollowDriver(const CCharacter* driver)
{
    if (DriverId == 0 || !driver)
        return false;
    const float before[3] = {Position[0], Position[1], Position[2]};
    for (int32_t i = 0; i < 3; ++i)
    {
        ServerPosition[i] = driver->ServerPosition[i];
        Position[i] = driver->Position[i];
        Facing[i] = driver->Facing[i];
        ServerFacing[i] = driver->Facing[i];
    }
    Position[1] += ReferenceHeight;
    ActionState = driver->ActionState;
    Motion = driver->Motion;
    AnimTime = driver->AnimTime;
    BlendTime = driver->BlendTime;
    NextMotion = driver->NextMotion;
    MotionChangePending = driver->MotionChangePending;
    if (CharacterWorld->IsOwnCharacter(*this))
        TheRenderer.eye +=
            GfxVector3(Position[0] - before[0], Position[1] - before[1], Position[2] - before[2]);
    TheRenderer.SetWorld(driver->PassengerSeat);
    return true;
}

void CCharacter::RenderPassenger()
{
    if (PassengerId == 0)
        return;
    CCharacter* passenger = CharacterWorld->GetCharacter(PassengerId);
    if (!passenger || passenger == this || !passenger->FollowDriver(this))
        return;
    // Drawn as a passenger: no vehicle step of its own, the seat already the world matrix.
    const uint32_t driver = passenger->DriverId;
    passenger->DriverId = 0;
    passenger->VehicleKind = 3;
    passenger->Render();
    passenger->DriverId = driver;
    passenger->VehicleKind = 2;
}
