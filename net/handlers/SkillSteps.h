#pragma once

#include <cstdint>

#include "actors/CharacterAction.h"

class CCharacter;
class CMonster;
struct SKILL_INFO;

// The steps every skill and combat handler shares: the vital-change reports with their messages,
// the pending hit, facing, the attack speed class, keyed sounds, cooldowns and the control states.
namespace skillsteps
{

// The three values of a skill message for vitals 0 (health), 1 and 2.
struct Values
{
    uint32_t d[3] = {};
};

// The three values starting at `first`.
Values ValuesOf(const uint32_t* first);

constexpr uint8_t kNpcLevel = 100;
constexpr int32_t kReportType = 5;
constexpr float kEveryoneHears = 1000.0f;
constexpr float kNearbyHears = 10.0f;
constexpr uint8_t kSpellCastRate = 5;
// Motions of the skill steps.
constexpr uint32_t kSkillDeathMotion = 9;
// Attack modes (the kind of an attack target) and swing-target kinds.
constexpr int32_t kCharacterMode = 2, kMonsterMode = 0;
constexpr int32_t kSwingAtCharacter = 1, kSwingAtMonster = 2;
// Meteors and impacts start this far below a character's position (its feet).
constexpr float kFeetDrop = 0.9f;
// The effect row whose variant the skill's attribute picks.
constexpr int32_t kAttributeEffectRow = 103;
// Monster sound sets start at this keyed-sound type.
constexpr int32_t kMonsterKeyedBase = 255;

bool IsOwnId(uint32_t id);
bool InParty(uint32_t id);
// The record of a skill level; level 100 is the NPC-skill table at level 1.
const SKILL_INFO* Record(uint16_t skillId, uint8_t level);
// The variant of an effect row for a skill level: level - 1, never below 0.
int32_t Variant(uint8_t level);
bool IsHostile(const SKILL_INFO& record);
// A system message of the report type.
void Show(int32_t message);
// The skill, attacker and target names of the messages (null leaves a name as it was; an empty
// character name empties it, so that no earlier message's name stays).
void SetNames(const char* skill, const char* attacker, const char* target);

// Vitals never wrap: a subtraction stops at 0, an addition at the 32-bit limit. A monster's health
// may go below 0 and saturates at the signed 32-bit limits.
void SubtractVital(CCharacter& c, int32_t vital, uint32_t amount);
void AddVital(CCharacter& c, int32_t vital, uint32_t amount);
void SubtractEnergy(CMonster& m, uint32_t amount);
void AddEnergy(CMonster& m, uint32_t amount);

// Reports of a value on a character by a character (attacker may be null for none).
void DamageReport(const CCharacter* attacker, const CCharacter& target, uint32_t result, int32_t vital,
                  uint32_t value);
void HealReport(const CCharacter* attacker, const CCharacter& target, uint32_t result, int32_t vital,
                uint32_t value);
// Reports of a character's value on a monster; the hit text stands at height.
void MonsterDamageReport(uint32_t attackerId, const CMonster& m, uint32_t result, int32_t vital,
                         uint32_t value, float height);
void MonsterHealReport(uint32_t attackerId, const CMonster& m, uint32_t result, int32_t vital,
                       uint32_t value);
// A monster's value on a character: 1302/1301 for the own character, 1201/1200 for a party member.
void MonsterHitReport(const CCharacter& target, uint32_t result, int32_t vital, uint32_t value);
// The damage of an attacker out of view: every non-zero value off its vital with a hit text
// (stat 0 for all three), then the death check.
void PlainDamage(CCharacter& target, const Values& v, uint32_t result);
// A bare hit: every non-zero value off its vital with a hit text of its stat (hit kind 0).
void LoseEachVital(CCharacter& target, const Values& v);
// Hit texts of every non-zero value at a monster with its name-plate height (stat offset 0, or 3
// for a heal).
void MonsterHitTexts(const CMonster& m, const Values& v, uint32_t result, uint8_t statOffset);

// The pending hit an attacker delivers later: toCharacter picks the route.
void StorePendingHit(CCharacter& a, uint32_t targetId, bool toCharacter, const Values& v, uint32_t result);
// The horizontal unit vector from a point toward another; false when they share x and z.
bool FlatHeading(const float* from, const float* to, float* out);
// The effect direction toward the target; turn also turns the attacker's target facing.
void FaceTarget(CCharacter& a, const CCharacter* t, const float* to, bool turn, float* direction);
uint8_t AttackSpeedClass(const CCharacter& a);
void PlayKeyed(int32_t number, const float* at, float range);
void PlayKeyedSet(int32_t type, int32_t number, const float* at, float range);
// A requested motion with its state, blended in from motion time 0.
void RequestMotion(CCharacter& c, uint32_t motion, CharacterAction state);
// The attack motion of an animation code (100..110 used directly, others the weapon's) and its
// swing sound.
uint32_t SkillAttackMotion(const CCharacter& a, uint8_t animationCode);

// Own character: the combat flag and the cast bar's active flag end (whole clears the cast bar).
void EndOwnCast(bool whole);
// The answer to the own character's skill use (0x0511, 0x0512, 0x0517, 0x0518): its cast ends and
// the skill request no longer waits, so the slot bars take skills again.
void EndOwnSkillUse();
// Restarts the first learned entry of (skill, level); withReduction takes the cooldown reduction
// off (and skips a cooldown that does not exceed it).
void RestartCooldown(uint16_t skillId, uint8_t level, bool withReduction);
// The revolver: the own character's reply for the revolver skill with r 4 or less advances it.
void RevolverStep(uint32_t attackerId, uint16_t skillId, uint32_t result);
// Battle music for the own attacker outside a quiet tactics zone.
void BattleMusic(uint32_t attackerId);
// Skill kinds 74, 75 and 76 on the own character set the control-state block; 126 selects the
// attacker as target.
void ApplyControlStates(uint16_t skillKind, const CCharacter& a, const CCharacter& t, uint32_t attackerId);
// Control state C with a vector from a position toward the own character.
void ControlStateC(const float* from, const float* to);

// Effects that skip the rows of no effect (-1).
void Attach(CCharacter& c, int32_t row, int32_t variant, float delay);
void Attach(CMonster& m, int32_t row, int32_t variant);
void Spawn(int32_t row, int32_t variant, const float* at, const float* direction, uint8_t rateClass);
void AreaOnMonsters(const CCharacter& a, const float* centre, float range, int32_t row, int32_t variant);
void Meteor(const float* centre, const float* direction, int32_t spread, int32_t row);

// A projectile of the world manager: kind 2..4 carry effect rows, 11 and 59 a bow's arrow.
struct Shot
{
    int32_t Index = -1, ImpactRow = -1, ImpactVariant = 0;
    const float* From = nullptr;
    int32_t Kind = 2, Param = 0;
    uint32_t ShooterId = 0;
    int32_t Route = 1; // 1 character target, 0 monster target, 2 shot by a monster
    uint32_t TargetId = 0;
    Values V;
    uint32_t Result = 0;
};
void Launch(const Shot& shot);

} // namespace skillsteps
