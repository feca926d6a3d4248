/*
 * Applies server state codes and target swaps to the world's characters by looking each character
 * up by id. SetCharacterState first tries a fixed set of codes, then the table of skill-model
 * transformations, and then falls through to SetCharacterAction's vehicle rows. Codes below
 * kFirstActionCode are also stored in the character's state byte. A character missing from the
 * world makes most calls do nothing.
 */
#include "world/PlayerCharacterState.h"

#include "gamedata/CPlayerData.h"
#include "world/CWorldMgr.h"

#include <iterator>

namespace
{

// Codes from 0 up to this value are stored as the character's state byte. The vehicle rows use
// this code and higher ones.
constexpr int32_t kFirstActionCode = 14;
// The target kind that means a character, in both the player data and its target slots.
constexpr int32_t kCharacterTarget = 2;
// Code 13 hides the character unless the player's AdminLevel is below this and the character is
// not the own one.
constexpr uint8_t kGmAdminLevelBelow = 11;

// clang-format off
constexpr VehicleActionRow kVehicleRows[] = {
    {14, 1, 0, 0, 0},  {15, 2, 1, 0, 1},  {16, 1, 2, 0, 0},  {17, 2, 3, 0, 1},
    {24, 2, 4, 0, 1},  {25, 2, 5, 0, 1},  {26, 1, 6, 1, 1},  {27, 1, 7, 0, 1},
    {29, 2, 8, 0, 1},  {30, 1, 9, 1, 1},  {32, 1, 11, 1, 0}, {33, 1, 11, 1, 1},
    {34, 1, 10, 0, 0}, {35, 1, 10, 0, 1}, {36, 1, 12, 0, 1}, {37, 1, 13, 0, 1},
};

// State codes that transform into the model of a skill level: code, skill, level.
struct SkillModelRow
{
    int32_t code;
    uint16_t skill;
    uint8_t level;
};
constexpr SkillModelRow kSkillModels[] = {
    {7, 97, 1},   {101, 97, 1}, {8, 97, 2},   {9, 97, 3},   {10, 127, 1}, {11, 127, 2}, {12, 127, 3},
    {18, 274, 1}, {19, 274, 2}, {20, 274, 3}, {21, 275, 1}, {22, 275, 2}, {23, 275, 3},
};
// clang-format on

CCharacter* FindCharacter(uint32_t id)
{
    // Returns null when there is no world manager. Callers treat a null result as a character that
    // is not in the world.
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

// Back to the own look, off the vehicle, out of the transformation, visible.
void EndTransformationOf(CCharacter& c)
{
    c.RestoreAppearance();
    c.LeaveVehicle();
    c.EndTransformation();
    c.Stealth = 0;
}

void TransformIntoSkillModel(CCharacter& c, uint16_t skill, uint8_t level)
{
    // When there is no skill record nothing changes, yet SetCharacterState still returns 1.
    const SKILL_INFO* record = ThePlayerData->GameTables.GetSkillInfo(skill, level);
    if (record)
        c.BeginTransformation(0, record->Value114);
}

void Hide(CCharacter& c)
{
    c.Stealth = 1;
    // The own character drops a character target that has just vanished.
    CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    // The own character's selection is cleared only when it points at this character and the
    // player's target kind is a character.
    if (own && own->SelectedTarget == c.Id && ThePlayerData->TargetKind == kCharacterTarget)
        own->SelectedTarget = 0xFFFFFFFFu;
}

} // namespace

const VehicleActionRow* VehicleActionRows(int32_t& count)
{
    count = static_cast<int32_t>(std::size(kVehicleRows));
    return kVehicleRows;
}

int32_t SetCharacterAction(uint32_t charId, int32_t code)
{
    CCharacter* c = FindCharacter(charId);
    // The first row with this code wins. A matching code returns 0 even when the character is
    // missing; 1 means no row has this code.
    for (const VehicleActionRow& row : kVehicleRows)
    {
        if (row.code != code)
            continue;
        if (c)
            c->MountVehicle(row.kind, row.model, true, row.altPose, row.speedClass);
        return 0;
    }
    return 1;
}

int32_t SetCharacterState(uint32_t charId, int32_t code)
{
    CCharacter* c = FindCharacter(charId);
    if (!c)
        return 0;
    // This runs before the switch, so the low codes handled later through the skill table also set
    // the state byte.
    if (code >= 0 && code < kFirstActionCode)
        c->StateCode = static_cast<uint8_t>(code);
    switch (code)
    {
    case 0:
        EndTransformationOf(*c);
        return 1;
    case 1:
    case 2:
    case 3:
        c->SaveAppearance(static_cast<uint8_t>(code));
        return 1;
    case 4:
        c->BeginTransformation(1, 2);
        return 1;
    case 5:
        c->BeginTransformation(1, 1);
        return 1;
    case 6:
        c->BeginTransformation(1, 4);
        return 1;
    case 13:
    {
        const CPlayerData* pd = ThePlayerData;
        const bool otherSeenByGm =
            pd->AdminLevel < kGmAdminLevelBelow && TheWorldMgr && c != TheWorldMgr->OwnCharacter;
        if (!otherSeenByGm)
            Hide(*c);
        return 1;
    }
    case 103:
        Hide(*c);
        return 1;
    default:
        break;
    }
    for (const SkillModelRow& row : kSkillModels)
    {
        if (row.code == code)
        {
            TransformIntoSkillModel(*c, row.skill, row.level);
            return 1;
        }
    }
    // For example, code 15 mounts its vehicle row and returns 0, as a missing character at the
    // start also does. Code 50 returns 1.
    return SetCharacterAction(charId, code);
}

void SetCharacterMotionState(uint32_t charId, int32_t code, int32_t value)
{
    CCharacter* c = FindCharacter(charId);
    if (!c)
        return;
    if (code >= 0 && code < kFirstActionCode)
        c->StateCode = static_cast<uint8_t>(code);
    if (code == 0)
        EndTransformationOf(*c);
    else if (code == 102)
        c->BeginTransformation(0, static_cast<uint32_t>(value));
}

// Targets[0] and [1] hold the current kind and id; [2] and [3] hold the previous ones. For
// example, current (2, 50) and previous (1, 7) return (1, 7) and leave {1, 7, 2, 50}.
void SwapTargets(int32_t* kind, int32_t* id)
{
    CPlayerData* pd = ThePlayerData;
    if (pd->Targets[2] == kCharacterTarget)
    {
        const CCharacter* previous = FindCharacter(static_cast<uint32_t>(pd->Targets[3]));
        if (previous && (previous->Stealth || previous->ActionState == CharacterAction::Dead))
            pd->Targets[3] = -1;
    }
    const int32_t newKind = pd->Targets[2], newId = pd->Targets[3];
    if (kind)
        *kind = newKind;
    if (id)
        *id = newId;
    pd->Targets[2] = pd->Targets[0];
    pd->Targets[3] = pd->Targets[1];
    pd->Targets[0] = newKind;
    pd->Targets[1] = newId;
}
