#pragma once

// How near the own character walks before it attacks or casts on a target.

class CCharacter;
class CPlayerData;
struct SKILL_DATA;

// The range, in the ground plane, at which an action on a character (character = true) or a
// monster of the given pick width starts: the weapon's attack range (+ 0.5 for a character, + the
// width - 0.3 for a monster; 1.0 without a weapon record), the pending skill's range when larger,
// the ranged-attack bonus for a ranged weapon, and 1.5 for a friend when no skill is pending.
float TargetActionRange(const CCharacter& own, CPlayerData& pd, const SKILL_DATA* pendingSkill,
                        bool character, bool enemy, float monsterWidth);
