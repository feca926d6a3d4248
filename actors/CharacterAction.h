#pragma once

#include <cstdint>

// What a character is doing: the value of CCharacter::ActionState and PreviousState.
enum class CharacterAction : uint32_t
{
    Idle = 0,
    Moving = 1,
    Attacking = 2,
    Jumping = 3, // also while dodging
    Dead = 4,
    SittingDown = 5,
    StandingUp = 6,
    Seated = 7,
    Channelling = 8,   // on a target
    SpecialMotion = 9, // the dash (motion 101), the knock-backs (13..15) and motion 102
};

// Whether a character in this state may use only the few kinds of item that are free in every
// state: while channelling or in a special motion, and while attacking where the strict rule is on.
inline bool ActionLimitsItemUse(CharacterAction state, bool attackingLimits)
{
    return state == CharacterAction::Channelling || state == CharacterAction::SpecialMotion ||
           (attackingLimits && state == CharacterAction::Attacking);
}
