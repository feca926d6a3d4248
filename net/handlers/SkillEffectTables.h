#pragma once

#include <cstdint>

struct SKILL_INFO;

// The effect rows, impact sounds and failure feedback of skills, keyed by skill id. A row indexes
// the 250 effect lists; -1 means no effect. With memory class 0 the tables fall back to a reduced
// set of rows so that fewer effect lists are loaded.

// The effect on the caster while it casts (default 37).
int32_t GetSkillCastEffectRow(uint16_t skillId);
// The casting effect of a skill used with a weapon that is not ranged (default -1).
int32_t GetWeaponSkillCastEffectRow(uint16_t skillId);
// The effect that flies with a projectile (default -1).
int32_t GetSkillProjectileRow(uint16_t skillId);
// The effect on the caster itself (default -1).
int32_t GetSkillSelfEffectRow(uint16_t skillId);
// The area effect (default -1). Skills 69 and 83 shake the camera (2.0 and 0.5 seconds).
int32_t GetSkillAreaEffectRow(uint16_t skillId);
// The impact effect on the target (default -1).
int32_t GetSkillTargetEffectRow(uint16_t skillId);
// The variant 0..4 of effect row 103 for the record's attribute; 0 without a record.
int32_t GetAttributeEffectIndex(const SKILL_INFO* record);
// The impact sound of a target row (selector 1) or an area row (any other selector); null when
// the row has none.
const char* SkillImpactSoundFile(int32_t selector, int32_t row);
// Plays that sound at the position (within 10 units), or nothing.
void PlaySkillImpactSound(int32_t selector, int32_t row, const float* position);
// The failure text and error sound of a skill-use result above 4; results 0..4 show nothing.
void ShowSkillFailText(uint8_t result, uint16_t skillId, uint8_t level);
// The pool a skill record costs, 1 or 2 (0 for anything else).
uint16_t SkillPoolCost(const SKILL_INFO& record, int32_t pool);
