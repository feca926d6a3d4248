#pragma once

// The player data's character state codes and its two targets, applied to the characters of the
// world (the player data itself sits below the actors and cannot reach them).

#include <cstdint>

// Applies a server state code to a character: appearance saving, mounts, transformations into
// monster models, stealth. 0 when the character is not in the world, else 1 (or what
// SetCharacterAction answers for the action codes).
int32_t SetCharacterState(uint32_t charId, int32_t code);
// The vehicle codes 14 and above; 1 for a code without a vehicle.
int32_t SetCharacterAction(uint32_t charId, int32_t code);
// Codes below 14 go to the character's state byte; 0 ends a transformation as state code 0 does;
// 102 transforms into the monster numbered `value`.
void SetCharacterMotionState(uint32_t charId, int32_t code, int32_t value);
// Exchanges the player data's current and previous targets and returns the new current one. A
// previous character target that is hidden or dead comes back as id -1.
void SwapTargets(int32_t* kind, int32_t* id);

// One row of the vehicle codes: MountVehicle (kind, model, sound, alt pose, speed class).
struct VehicleActionRow
{
    int32_t code;
    uint8_t kind;
    uint8_t model;
    uint8_t altPose;
    uint8_t speedClass;
};
// The rows SetCharacterAction applies, for the tests that compare them with the vehicle table.
const VehicleActionRow* VehicleActionRows(int32_t& count);
