// Skills of monsters on characters (0x060B to 0x060F) and skill values on monsters (0x0607): the
// monster's attack motion and sound, the effects of the player skill its skill borrows, and the
// values, delivered at once, by the attack motion or by a projectile.
#include "net/handlers/CNetWork.h"

#include "actors/models/CMonsterModel.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/SkillEffectTables.h"
#include "net/handlers/SkillSteps.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace sk = skillsteps;

namespace
{

// The effect variant used for the attachments and projectile impacts in this file; only the
// result-4 effects and the projectile that starts at the target take their variant from
// sk::Variant(level) instead.
constexpr int32_t kMonsterVariant = 2;
// The skill id that OnMob_Skill060D compares against skillId: that skill's projectile starts at
// the target's position with Route 0, not at the monster.
constexpr uint16_t kTargetStartsProjectile = 415;

// The visual ids taken from the skill record and checked here: in EffectOnly they drop meteors
// around the target, and in 060D they stop the area effect when no target-effect row exists.
bool IsMeteorSkill(uint16_t v)
{
    return v == 53 || v == 68 || v == 71;
}

// The attack index of variant k from the record's attack-motion bytes; 0 outside 0..2.
uint32_t AttackIndex(const MONSTER_INFO& info, uint32_t variant)
{
    // Values21 holds attack numbers that count from 1, at bytes 2, 4 and 6 for variants 0, 1 and
    // 2. For example, variant 1 reads Values21[4], and a byte of 3 gives index 2. A byte of 0
    // gives -1, and a byte above 3 gives 3 or more, so both fall back to 0.
    const int32_t f = variant <= 2 ? int32_t(info.Values21[2 + 2 * variant]) - 1 : 0;
    return f >= 0 && f <= 2 ? uint32_t(f) : 0;
}

// The monster starts its attack motion; its sound plays once its model is loaded.
void StartAttack(CMonster& m, const MONSTER_INFO& info, uint32_t variant)
{
    // f stays 0 when the model is missing or not ready: the effect and the attack motion still use
    // index 0, but no sound plays.
    uint32_t f = 0;
    CMonsterModel* model = m.Model();
    if (model && model->IsReady())
    {
        f = AttackIndex(info, variant);
        // A model that lacks the chosen animation plays attack 0 instead, so the sound, the effect
        // and the motion below all agree on one index.
        if (!model->GetAnimation(int32_t(f)))
            f = 0;
        sk::PlayKeyedSet(m.ModelIndex + sk::kMonsterKeyedBase, int32_t(f), m.Position, sk::kNearbyHears);
    }
    m.AttachModelEffect(int32_t(f));
    m.BlendTime = 0.0f;
    m.Action = CMonster::ActionAttacking;
    // The next motion is offset by the attack index: index 2 gives MotionAttack + 2.
    // MotionChangePending marks that a switch is due.
    m.NextMotion = CMonster::MotionAttack + f;
    m.MotionChangePending = 1;
}

// Keeps the values on the monster so that its attack motion delivers them later. Only values[0..3]
// are stored. HP, SP and MP are narrowed to int16_t, so numbers above 32767 wrap.
void StorePendingAttack(CMonster& m, uint32_t targetId, const uint32_t (&values)[6], uint32_t result)
{
    m.ResultPending = 1;
    m.ResultTargetId = targetId;
    m.DamageHp = int16_t(values[0]);
    m.DamageSp = int16_t(values[1]);
    m.DamageMp = int16_t(values[2]);
    m.RestoreEnergy = uint16_t(values[3]);
    m.ResultKind = uint8_t(result);
}

// Builds a projectile from the monster's position toward targetId. The projectile carries the
// values and the result, and its impact row and the monster variant come from the visual skill id.
void LaunchFromMonster(const CMonster& m, uint32_t mobId, uint16_t visual, uint32_t targetId,
                       const sk::Values& v, uint32_t result)
{
    sk::Shot shot;
    shot.Index = GetSkillProjectileRow(visual);
    shot.ImpactRow = GetSkillTargetEffectRow(visual);
    shot.ImpactVariant = kMonsterVariant;
    shot.From = m.Position;
    shot.Kind = 2;
    shot.ShooterId = mobId;
    shot.Route = 2;
    shot.TargetId = targetId;
    shot.V = v;
    shot.Result = result;
    sk::Launch(shot);
}

// Result 4: the effects of the skill without its values.
void EffectOnly(CMonster& m, const SKILL_INFO& rec, uint16_t visual, int32_t var, CCharacter* t)
{
    if (rec.SkillKind == 23)
    {
        m.Energy = 0;
        m.StartDeath();
        m.Dead = 1;
    }
    const int32_t targetRow = GetSkillTargetEffectRow(visual);
    if (rec.EffectStyle == 7)
    {
        if (IsMeteorSkill(visual) && t)
        {
            const int32_t areaRow = GetSkillAreaEffectRow(visual);
            // The meteors centre on the target lowered by kFeetDrop, and the sound plays at the
            // unlowered position.
            const float centre[3] = {t->Position[0], t->Position[1] - sk::kFeetDrop, t->Position[2]};
            sk::Meteor(centre, m.Facing, rec.EffectParam, areaRow);
            PlaySkillImpactSound(0, areaRow, t->Position);
        }
    }
    else if (rec.EffectStyle == 2 || rec.EffectStyle == 6)
    {
        sk::Attach(m, targetRow, var);
        sk::Attach(m, GetSkillSelfEffectRow(visual), var);
        PlaySkillImpactSound(1, targetRow, m.Position);
    }
    else if (t)
    {
        sk::Attach(*t, targetRow, var, 0.0f);
        PlaySkillImpactSound(1, targetRow, t->Position);
    }
}

// Points the monster along the flat heading to t. Facing and PredictedFacing get the same vector,
// so they agree afterwards. When FlatHeading returns false, both keep their old values.
void TurnToward(CMonster& m, const CCharacter& t)
{
    float d[3];
    if (!sk::FlatHeading(m.Position, t.Position, d))
        return;
    for (int i = 0; i < 3; ++i)
        m.Facing[i] = m.PredictedFacing[i] = d[i];
}

// TargetKind 2 or 4 marks skills that land on the casting monster. For these, the impact and the
// three-value heal go to the monster, not to the character.
bool WorksOnMonster(const SKILL_INFO& rec)
{
    return rec.TargetKind == 2 || rec.TargetKind == 4;
}

// The impact effect and its sound go to the monster for monster-side skills, and to the target
// character otherwise.
void AttachImpact(CMonster& m, CCharacter& t, const SKILL_INFO& rec, uint16_t visual)
{
    const int32_t targetRow = GetSkillTargetEffectRow(visual);
    if (WorksOnMonster(rec))
    {
        sk::Attach(m, targetRow, kMonsterVariant);
        PlaySkillImpactSound(1, targetRow, m.Position);
        return;
    }
    sk::Attach(t, targetRow, kMonsterVariant, 0.0f);
    PlaySkillImpactSound(1, targetRow, t.Position);
}

// Adds only the first value to the monster's energy. The hit texts use style 3, where the damage
// path in OnMob_State passes 0.
void HealMonster(CMonster& m, const sk::Values& v, uint32_t result)
{
    sk::AddEnergy(m, v.d[0]);
    sk::MonsterHitTexts(m, v, result, 3);
}

} // namespace

void CNetWork::OnMob_Skill060B(uint32_t result, uint32_t mobId, uint32_t targetId, uint32_t variant,
                               uint32_t skillId, uint32_t level, uint32_t hpDamage, uint32_t spDamage,
                               uint32_t mpDamage)
{
    // Packet 0x060B carries three values; the last three slots are zero and sixValues is false.
    MonsterSkill(false, result, mobId, targetId, variant, skillId, level,
                 {hpDamage, spDamage, mpDamage, 0, 0, 0});
}

void CNetWork::OnMob_Skill060C(uint32_t result, uint32_t mobId, uint32_t targetId, uint32_t variant,
                               uint32_t skillId, uint32_t level, uint32_t hpDamage, uint32_t spDamage,
                               uint32_t mpDamage, uint32_t extra1, uint32_t extra2, uint32_t extra3)
{
    // Packet 0x060C carries six values. With sixValues true, the heal, the self-kill and the plain
    // damage paths below are skipped.
    MonsterSkill(true, result, mobId, targetId, variant, skillId, level,
                 {hpDamage, spDamage, mpDamage, extra1, extra2, extra3});
}

// The handling order is: plain damage without a monster, the record lookup, armor wear, the attack
// motion, the heal of monster-side skills, the result-4 effects, the messages and the turn, and
// then delivery by projectile, by a pending weapon hit, or at once.
void CNetWork::MonsterSkill(bool sixValues, uint32_t result, uint32_t mobId, uint32_t targetId,
                            uint32_t variant, uint32_t skillId, uint32_t level, const uint32_t (&values)[6])
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    const sk::Values v = sk::ValuesOf(values);
    CMonster* m = TheWorldMgr->GetMonster(mobId);
    CCharacter* t = TheWorldMgr->GetCharacter(targetId);
    // If the monster is not known here, the values still reach the target as plain damage.
    if (!m)
    {
        if (t)
            sk::PlainDamage(*t, v, result);
        return;
    }
    if (level == sk::kNpcLevel && result <= 1 && t)
        t->StartMotion114();
    // The record is always read at kNpcLevel; the packet's level only picks the result-4 effect
    // variant and the motion-114 case.
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), sk::kNpcLevel);
    if (!rec)
        return;
    if (rec->TargetKind == 1 || rec->TargetKind == 3)
        pd->WearArmor(int32_t(result), targetId);
    const MONSTER_INFO* info = m->Record();
    if (!info)
        return;
    // The attack motion starts before any branch below, so every path past this point shows it,
    // including results 2 to 4.
    StartAttack(*m, *info, variant);
    const uint16_t visual = rec->VisualSkillId;
    const int32_t targetRow = GetSkillTargetEffectRow(visual);
    // A three-value monster-side skill heals the monster and returns before any target is needed.
    if (!sixValues && WorksOnMonster(*rec))
    {
        HealMonster(*m, v, result);
        sk::Attach(*m, targetRow, kMonsterVariant);
        PlaySkillImpactSound(1, targetRow, m->Position);
        return;
    }
    if (result == 4)
        EffectOnly(*m, *rec, visual, sk::Variant(uint8_t(level)), t);
    if (!t)
        return;
    sk::SetNames(rec->Name, info->Name, t->Name);
    const bool own = sk::IsOwnId(t->Id), party = sk::InParty(t->Id);
    // The line chosen depends on whether the target is the own character, a party member, or
    // neither, in which case 0 is passed.
    if (result <= 4)
        sk::Show(own ? 1300 : party ? 1213 : 0);
    if (!m->FixedFacing)
        TurnToward(*m, *t);
    // Results 2 and 3 show a line and return without applying any values. Monster-side skills and
    // TargetKind 3 use the support line ids.
    if (result == 2 || result == 3)
    {
        const bool support = WorksOnMonster(*rec) || rec->TargetKind == 3;
        sk::Show(own ? (support ? 1307 : 1306) : party ? (support ? 1208 : 1203) : 0);
        return;
    }
    if (result > 3)
        return;
    // From here the result is 0 or 1. SkillKind 23 costs the monster its life and takes only the
    // HP value from the target.
    if (!sixValues && rec->SkillKind == 23)
    {
        m->Energy = 0;
        m->StartDeath();
        sk::SubtractVital(*t, 0, v.d[0]);
        if (v.d[0])
            sk::MonsterHitReport(*t, result, 0, v.d[0]);
        t->Die();
        return;
    }
    if (!sixValues && rec->SkillKind == 88)
    {
        m->SpecialMotion = 1;
        m->SpecialMotionTime = 0.0f;
    }
    if (rec->SkillKind == 76 && own)
        sk::ControlStateC(m->Position, t->Position);
    if (GetSkillProjectileRow(visual) >= 0)
    {
        // The projectile carries the values; a pending attack left on the monster would be
        // delivered a second time by its attack motion.
        m->ApplyAttackResult();
        LaunchFromMonster(*m, mobId, visual, targetId, v, result);
        return;
    }
    AttachImpact(*m, *t, *rec, visual);
    // Weapon delivery holds the values until the monster's attack motion lands. ApplyAttackResult
    // first delivers any earlier pending result, because StorePendingAttack overwrites it.
    const bool weapon =
        (rec->TargetKind == 1 || rec->TargetKind == 3) && (rec->Delivery == 1 || rec->Delivery == 2);
    if (weapon)
    {
        m->ApplyAttackResult();
        StorePendingAttack(*m, targetId, values, result);
        return;
    }
    // Six-value packets without a projectile or weapon delivery apply no values here.
    if (sixValues)
        return;
    if (rec->TargetKind == 2)
    {
        HealMonster(*m, v, result);
        return;
    }
    // Only HP is subtracted, but a report is shown for each nonzero value of the three.
    sk::SubtractVital(*t, 0, v.d[0]);
    for (int32_t i = 0; i < 3; ++i)
        if (v.d[i])
            sk::MonsterHitReport(*t, result, i, v.d[i]);
    t->Die();
}

// Unlike MonsterSkill, this starts no attack motion. Armor wear happens for results below 5 before
// the records are checked, and monster-side skills heal no matter which result came.
void CNetWork::OnMob_Skill060D(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                               uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    const sk::Values v = sk::Values{{hpDamage, spDamage, mpDamage}};
    CMonster* m = TheWorldMgr->GetMonster(attackerId);
    CCharacter* t = TheWorldMgr->GetCharacter(targetId);
    if (!m)
    {
        if (t)
            sk::PlainDamage(*t, v, result);
        return;
    }
    if (result < 5)
        pd->WearArmor(int32_t(result), targetId);
    if (level == sk::kNpcLevel && result <= 1 && t)
        t->StartMotion114();
    const MONSTER_INFO* info = m->Record();
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), sk::kNpcLevel);
    if (!info || !rec)
        return;
    const uint16_t visual = rec->VisualSkillId;
    const int32_t targetRow = GetSkillTargetEffectRow(visual);
    if (WorksOnMonster(*rec))
    {
        HealMonster(*m, v, result);
        sk::Attach(*m, targetRow, kMonsterVariant);
        PlaySkillImpactSound(1, targetRow, m->Position);
        return;
    }
    if (!t)
        return;
    const bool own = sk::IsOwnId(t->Id);
    if (rec->SkillKind == 76 && own)
        sk::ControlStateC(m->Position, t->Position);
    if (skillId == kTargetStartsProjectile)
    {
        // This skill's projectile starts at the target itself.
        const int32_t projectileRow = GetSkillProjectileRow(visual);
        if (projectileRow >= 0)
        {
            // The hit is held on the target, and the shot launched from the target's own position
            // also carries the values and the result.
            sk::StorePendingHit(*t, targetId, false, v, result);
            sk::Shot shot;
            shot.Index = projectileRow;
            shot.ImpactRow = targetRow;
            shot.ImpactVariant = sk::Variant(uint8_t(level));
            shot.From = t->Position;
            shot.ShooterId = attackerId;
            shot.Route = 0;
            shot.TargetId = targetId;
            shot.V = v;
            shot.Result = result;
            sk::Launch(shot);
        }
    }
    else if (rec->TargetKind == 3)
    {
        // TargetKind 3 attaches with 1.0f where the other paths pass 0.0f.
        sk::Attach(*t, targetRow, kMonsterVariant, 1.0f);
        PlaySkillImpactSound(1, targetRow, t->Position);
    }
    else
    {
        // A negative target row falls back to the area-effect row, except for meteor visuals. The
        // attribute effect below is attached either way.
        if (targetRow >= 0)
        {
            sk::Attach(*t, targetRow, kMonsterVariant, 0.0f);
            PlaySkillImpactSound(1, targetRow, t->Position);
        }
        else if (!IsMeteorSkill(visual))
        {
            const int32_t areaRow = GetSkillAreaEffectRow(visual);
            sk::Attach(*t, areaRow, kMonsterVariant, 0.0f);
            PlaySkillImpactSound(0, areaRow, t->Position);
        }
        sk::Attach(*t, sk::kAttributeEffectRow, GetAttributeEffectIndex(rec), 0.0f);
    }
    const bool party = sk::InParty(t->Id);
    if (result == 2 || result == 3)
    {
        sk::Show(own ? 1307 : party ? 1208 : 0);
        return;
    }
    if (result > 3)
        return;
    // Each of HP, SP and MP is subtracted before the names are set for the reports; Die comes
    // last.
    for (int32_t i = 0; i < 3; ++i)
        sk::SubtractVital(*t, i, v.d[i]);
    sk::SetNames(rec->Name, info->Name, t->Name);
    for (int32_t i = 0; i < 3; ++i)
        if (v.d[i])
            sk::MonsterHitReport(*t, result, i, v.d[i]);
    t->Die();
}

// This packet has no result, so plain damage uses result 0, and motion 114 starts whenever the
// level is kNpcLevel.
void CNetWork::OnMob_Skill060E(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                               uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    if (!TheWorldMgr)
        return;
    const sk::Values v = sk::Values{{hpDamage, spDamage, mpDamage}};
    CMonster* m = TheWorldMgr->GetMonster(attackerId);
    CCharacter* t = TheWorldMgr->GetCharacter(targetId);
    if (!m)
    {
        if (t)
            sk::PlainDamage(*t, v, 0);
        return;
    }
    if (level == sk::kNpcLevel && t)
        t->StartMotion114();
    const MONSTER_INFO* info = m->Record();
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), sk::kNpcLevel);
    if (!t || !info || !rec)
        return;
    for (int32_t i = 0; i < 3; ++i)
        sk::SubtractVital(*t, i, v.d[i]);
    sk::SetNames(rec->Name, info->Name, t->Name);
    const bool own = sk::IsOwnId(t->Id), party = sk::InParty(t->Id);
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        // MsgArgV and MsgArgHp are set before Show so that each line reads this value and its
        // vital index.
        MsgArgV = int32_t(v.d[i]);
        MsgArgHp = uint8_t(i);
        sk::Show(own ? 1304 : party ? 1202 : 0);
        // The floating number is narrowed to uint16_t, so 70000 would show as 4464.
        TheWorldMgr->AddHitRender(t->Position, -1.0f, uint16_t(v.d[i]), 0, uint8_t(i), nullptr);
    }
    t->Die();
}

// Applies the three values to the target without any attacker lookup or effect.
void CNetWork::OnMob_Skill060F(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                               uint32_t mpDamage)
{
    (void)attackerId;
    CCharacter* t = TheWorldMgr ? TheWorldMgr->GetCharacter(targetId) : nullptr;
    if (!t)
        return;
    sk::LoseEachVital(*t, sk::Values{{hpDamage, spDamage, mpDamage}});
    t->Die();
}

// The record is read at the packet's own level. Only TargetKind 4 adds HP here; every other kind,
// TargetKind 2 included, subtracts it and then calls Die.
void CNetWork::OnMob_State(uint32_t mobId, uint32_t skillId, uint32_t level, uint32_t hpAmount,
                           uint32_t spAmount, uint32_t mpAmount)
{
    CMonster* m = TheWorldMgr ? TheWorldMgr->GetMonster(mobId) : nullptr;
    if (!m)
        return;
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), uint8_t(level));
    if (!rec || !m->Record())
        return;
    const sk::Values v = sk::Values{{hpAmount, spAmount, mpAmount}};
    if (rec->TargetKind == 4)
    {
        sk::AddEnergy(*m, v.d[0]);
        sk::MonsterHitTexts(*m, v, 0, 3);
        return;
    }
    sk::SubtractEnergy(*m, v.d[0]);
    sk::MonsterHitTexts(*m, v, 0, 0);
    m->Die();
}
