// Skill outcomes and hits on characters (0x050F, 0x0512 to 0x0515) and on monsters (0x0518 to
// 0x051B): the weapon-skill attack with six values, the hit with its projectile or impact
// effect, the hits that wear armour and the bare hits.
#include "net/handlers/CNetWork.h"

#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/SkillEffectTables.h"
#include "net/handlers/SkillSteps.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace sk = skillsteps;

namespace
{

// Turns skill outcome messages into changes to the vitals of characters and the energy of
// monsters, effects, motions and message texts. Each character/monster pair of handlers passes an
// onMonster flag into the shared WeaponSkillAttack or SkillHit. Both look up the attacker and
// target, fall back to plain damage when the attacker is unknown, treat the NPC skill level on its
// own path, then use the skill record to set names, attach effects and apply the hp/sp/mp values
// in that index order. Hit texts read the MsgArgV and MsgArgHp globals, so these are set before
// each sk::Show. A damaging hit usually ends with the target's Die and the attacker's PlayLevelUp.
constexpr uint8_t kScriptedDeath = 100;

// Returns null when the monster has no record, so its name is left out of the text.
const char* MonsterNameOf(const CMonster& m)
{
    const MONSTER_INFO* record = m.Record();
    return record ? record->Name : nullptr;
}

// The first value off a monster's health, with a hit text (and optional message) for every value.
void MonsterLoses(CMonster& m, const sk::Values& v, uint32_t attackerId, bool withMessages)
{
    // Only the first value lowers the monster's energy, but every nonzero value gets a text and a
    // hit render.
    sk::SubtractEnergy(m, v.d[0]);
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        if (withMessages)
        {
            MsgArgV = int32_t(v.d[i]);
            MsgArgHp = uint8_t(i);
            // The message depends on the attacker: the own character, a party member, or 0 for
            // anyone else.
            sk::Show(sk::IsOwnId(attackerId) ? 1105 : sk::InParty(attackerId) ? 1202 : 0);
        }
        if (TheWorldMgr)
            TheWorldMgr->AddHitRender(m.Position, m.Height, uint16_t(v.d[i]), 0, uint8_t(i), nullptr);
    }
}

void NpcOutcome(CCharacter& a, CCharacter* t, const char* monsterName, uint32_t result)
{
    const bool ownA = sk::IsOwnId(a.Id), ownT = t && sk::IsOwnId(t->Id);
    const bool partyA = sk::InParty(a.Id), partyT = t && sk::InParty(t->Id);
    // With no character target (a monster), the attacker and target always count as different.
    const bool differ = !t || t != &a;
    sk::SetNames(nullptr, a.Name, t ? t->Name : monsterName);
    sk::Show(ownA ? 1100 : ownT ? 1300 : (differ && partyA) ? 1300 : 0);
    // Results 0 and 1 count as success; only a character target plays the motion.
    const bool success = result <= 1;
    if (success && t)
        t->StartMotion114();
    if (ownA)
        sk::Show(success ? 1106 : 1108);
    else if (ownT)
        sk::Show(success ? 1305 : 1307);
    else if (partyA || partyT)
        sk::Show(success ? 1207 : 1208);
}

} // namespace

void CNetWork::OnSkill_050F(uint32_t targetId, uint32_t skillId, uint32_t level, uint32_t hpDamage,
                            uint32_t spDamage, uint32_t mpDamage)
{
    CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(targetId) : nullptr;
    if (!c)
        return;
    // The NPC level starts the motion before the record lookup, so it plays even when no record is
    // found.
    if (level == sk::kNpcLevel)
        c->StartMotion114();
    const SKILL_INFO* record = sk::Record(uint16_t(skillId), uint8_t(level));
    if (!record)
        return;
    const sk::Values v = sk::Values{{hpDamage, spDamage, mpDamage}};
    // A TargetKind of 4 turns all three values into healing instead of damage.
    const bool heal = record->TargetKind == 4;
    sk::SetNames(record->Name, c->Name, nullptr);
    for (int32_t i = 0; i < 3; ++i)
    {
        if (heal)
            sk::AddVital(*c, i, v.d[i]);
        else
            sk::SubtractVital(*c, i, v.d[i]);
    }
    const bool own = sk::IsOwnId(c->Id), party = sk::InParty(c->Id);
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        MsgArgV = int32_t(v.d[i]);
        MsgArgHp = uint8_t(i);
        sk::Show(own ? (heal ? 1103 : 1308) : party ? (heal ? 1206 : 1211) : 0);
        // The render kind is 3+i for healing and i for damage, so healing sp (i = 1) uses kind 4.
        TheWorldMgr->AddHitRender(c->Position, -1.0f, uint16_t(v.d[i]), 0, uint8_t(heal ? 3 + i : i),
                                  nullptr);
    }
    if (heal)
        return;
    // Only damage reaches this point; the KillerKind is set before Die.
    c->KillerKind = kScriptedDeath;
    c->Die();
}

void CNetWork::OnSkill_0512(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                            uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage,
                            uint32_t extra1, uint32_t extra2, uint32_t extra3)
{
    WeaponSkillAttack(false, result, attackerId, targetId, skillId, level,
                      {hpDamage, spDamage, mpDamage, extra1, extra2, extra3});
}

void CNetWork::OnSkill_0518(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                            uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage,
                            uint32_t extra1, uint32_t extra2, uint32_t extra3)
{
    WeaponSkillAttack(true, result, attackerId, targetId, skillId, level,
                      {hpDamage, spDamage, mpDamage, extra1, extra2, extra3});
}

void CNetWork::WeaponSkillAttack(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId,
                                 uint32_t skillId, uint32_t level, const uint32_t (&values)[6])
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    const uint16_t s = uint16_t(skillId);
    const uint8_t l = uint8_t(level);
    const sk::Values v = sk::ValuesOf(values);
    if (onMonster)
    {
        // The monster-only steps run before the attacker lookup, so they happen even when the
        // attacker is unknown.
        sk::RevolverStep(attackerId, s, result);
        sk::BattleMusic(attackerId);
        if (result <= 4)
            pd->WearWeapon(int32_t(result), attackerId);
    }
    CCharacter* a = TheWorldMgr->GetCharacter(attackerId);
    CCharacter* t = onMonster ? nullptr : TheWorldMgr->GetCharacter(targetId);
    CMonster* m = onMonster ? TheWorldMgr->GetMonster(targetId) : nullptr;
    // With no attacker, a character target takes plain damage and a monster target takes nothing.
    if (!a)
    {
        if (t)
            sk::PlainDamage(*t, v, result);
        return;
    }
    if (onMonster && (!m || !m->Record()))
        return;
    // The attacker's action target is set even if a character target is then missing.
    a->ActionTargetKind = onMonster ? sk::kMonsterMode : sk::kCharacterMode;
    a->ActionTargetId = int32_t(targetId);
    if (!onMonster && !t)
        return;
    if (!onMonster && result <= 4)
    {
        pd->WearWeapon(int32_t(result), attackerId);
        pd->WearArmor(int32_t(result), targetId);
    }
    // An NPC-level skill shows only the outcome texts and applies no values.
    if (l == sk::kNpcLevel)
    {
        if (const SKILL_INFO* npc = sk::Record(s, l))
        {
            SetMsgArg(MsgArgS, npc->Name);
            NpcOutcome(*a, t, m ? MonsterNameOf(*m) : nullptr, result);
        }
        return;
    }
    const SKILL_INFO* rec = sk::Record(s, l);
    if (!rec)
        return;
    // For the own character, the skill use ends and its cooldown restarts.
    if (sk::IsOwnId(attackerId))
    {
        sk::EndOwnSkillUse();
        sk::RestartCooldown(s, l, false);
    }
    // t is non-null here because the character case has already returned when the target was
    // missing.
    const float* to = m ? m->Position : t->Position;
    sk::SetNames(rec->Name, a->Name, m ? MonsterNameOf(*m) : t->Name);
    if (result <= 4)
        sk::Show(sk::IsOwnId(attackerId) ? 1100 : sk::InParty(attackerId) ? 1300 : 0);
    ShowSkillFailText(uint8_t(result), s, l);
    float dir[3];
    sk::FaceTarget(*a, t, to, false, dir);
    sk::Spawn(GetSkillCastEffectRow(s), 0, a->Position, dir, sk::kSpellCastRate);
    const int32_t targetRow = GetSkillTargetEffectRow(s);
    if (m)
        sk::Attach(*m, targetRow, sk::Variant(l));
    else
        sk::Attach(*t, targetRow, sk::Variant(l), 0.0f);
    PlaySkillImpactSound(1, targetRow, to);
    // Any delivery other than 1 plays only a special motion, chosen by the animation code (90 or
    // 87).
    if (rec->Delivery != 1)
    {
        sk::RequestMotion(*a, rec->AnimationCode == 1 ? 90 : 87, CharacterAction::SpecialMotion);
        return;
    }
    sk::Spawn(GetWeaponSkillCastEffectRow(s), sk::Variant(l), a->Position, dir, sk::AttackSpeedClass(*a));
    // Delivery 1 stores the hit to be applied later and marks the result as pending, instead of
    // changing vitals now.
    a->ApplyHitResult();
    sk::StorePendingHit(*a, targetId, !onMonster, v, result);
    a->ResultPending = 2;
    a->SetEffectSourceName(rec->Name ? rec->Name : "");
    // The last three message values become the attacker's restore amounts, each kept to 16 bits.
    a->RestoreHp = uint16_t(values[3]);
    a->RestoreSp = uint16_t(values[4]);
    a->RestoreMp = uint16_t(values[5]);
    a->ActionState = CharacterAction::Attacking;
    a->ApproachTargetKind = 0;
    // Kind 0 with id 0xFFFFFFFF means no approach target, unless the check below sets one.
    a->ApproachTargetId = 0xFFFFFFFFu;
    const bool ranged = CPlayerData::IsRangedWeaponType(a->ItemType[CCharacter::WeaponSlot]);
    // A melee attacker moves toward its target, unless the target is the attacker itself.
    if (!ranged && (m || t != a))
    {
        a->ApproachTargetKind = m ? sk::kSwingAtMonster : sk::kSwingAtCharacter;
        a->ApproachTargetId = targetId;
    }
    const uint32_t motion = sk::SkillAttackMotion(*a, rec->AnimationCode);
    // A mounted attacker plays an attack motion on the mount, randomly MotionAttack or the one
    // after it, instead of its own motion.
    if (a->VehicleModel)
    {
        CMonster& mount = *a->VehicleModel;
        mount.NextMotion = CMonster::MotionAttack + uint32_t(platform::Rand() % 2);
        mount.BlendTime = 0.0f;
        mount.MotionChangePending = 1;
    }
    else
        sk::RequestMotion(*a, motion, CharacterAction::Attacking);
    a->CombatTime = platform::GetTickCount();
}

void CNetWork::OnSkill_0513(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                            uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    SkillHit(false, result, attackerId, targetId, skillId, level, {hpDamage, spDamage, mpDamage});
}

void CNetWork::OnSkill_0519(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                            uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    SkillHit(true, result, attackerId, targetId, skillId, level, {hpDamage, spDamage, mpDamage});
}

void CNetWork::SkillHit(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId,
                        uint32_t skillId, uint32_t level, const uint32_t (&values)[3])
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    const uint16_t s = uint16_t(skillId);
    const uint8_t l = uint8_t(level);
    const sk::Values v = sk::ValuesOf(values);
    CCharacter* a = TheWorldMgr->GetCharacter(attackerId);
    CCharacter* t = onMonster ? nullptr : TheWorldMgr->GetCharacter(targetId);
    CMonster* m = onMonster ? TheWorldMgr->GetMonster(targetId) : nullptr;
    if (!a)
    {
        if (t)
            sk::PlainDamage(*t, v, result);
        return;
    }
    // A monster without a record, or a missing character target, stops before any effect is shown.
    if (onMonster ? (!m || !m->Record()) : !t)
        return;
    if (l == sk::kNpcLevel)
    {
        // A monster target takes nothing from an NPC skill hit.
        if (onMonster)
            return;
        if (result <= 1)
            t->StartMotion114();
        if (sk::Record(s, l))
            sk::PlainDamage(*t, v, result);
        return;
    }
    const SKILL_INFO* rec = sk::Record(s, l);
    if (!rec)
        return;
    // Only TargetKind 1 hits with a result below 5 wear the target's armour.
    if (!onMonster && rec->TargetKind == 1 && result < 5)
        pd->WearArmor(int32_t(result), targetId);
    const int32_t targetRow = GetSkillTargetEffectRow(s);
    const int32_t projectileRow = GetSkillProjectileRow(s);
    sk::Shot shot;
    shot.ImpactVariant = sk::Variant(l);
    shot.From = a->Position;
    shot.ShooterId = attackerId;
    shot.Route = onMonster ? 0 : 1;
    shot.TargetId = targetId;
    shot.V = v;
    shot.Result = result;
    // Delivery 2 with kind 22 launches a kind-4 projectile, which carries the values; style 7 uses
    // the area effect row and its parameter.
    if (rec->Delivery == 2 && rec->SkillKind == 22)
    {
        const bool area = rec->EffectStyle == 7;
        shot.Index = projectileRow;
        shot.ImpactRow = area ? GetSkillAreaEffectRow(s) : targetRow;
        shot.Kind = 4;
        shot.Param = area ? rec->EffectParam : 0;
        sk::StorePendingHit(*a, targetId, !onMonster, v, result);
        sk::Launch(shot);
        return;
    }
    if (s == 415)
    {
        // The projectile delivers the values; the steps below would apply them a second time.
        if (projectileRow < 0)
            return;
        if (!onMonster)
            a->ApplyHitResult();
        sk::StorePendingHit(*a, targetId, !onMonster, v, result);
        shot.Index = projectileRow;
        shot.ImpactRow = targetRow;
        sk::Launch(shot);
        return;
    }
    // Support kinds 2 to 4 show the skill's own target effect; any other kind shows the attribute
    // effect.
    const bool support = rec->TargetKind == 2 || rec->TargetKind == 3 || rec->TargetKind == 4;
    if (m)
    {
        if (support)
            sk::Attach(*m, targetRow, sk::Variant(l));
        else
            sk::Attach(*m, sk::kAttributeEffectRow, GetAttributeEffectIndex(rec));
    }
    else if (support)
        sk::Attach(*t, targetRow, sk::Variant(l), 1.0f);
    else
        sk::Attach(*t, sk::kAttributeEffectRow, GetAttributeEffectIndex(rec), 0.0f);
    // A result above 1 shows the failure text after the effect is already attached.
    if (result > 1)
    {
        ShowSkillFailText(uint8_t(result), s, l);
        return;
    }
    sk::SetNames(rec->Name, a->Name, m ? MonsterNameOf(*m) : t->Name);
    if (m)
    {
        // TargetKind 2 heals a monster: the first value is added to its energy, with a report for
        // each nonzero value and no Die.
        if (rec->TargetKind == 2)
        {
            sk::AddEnergy(*m, v.d[0]);
            for (int32_t i = 0; i < 3; ++i)
                if (v.d[i])
                    sk::MonsterHealReport(attackerId, *m, result, i, v.d[i]);
            return;
        }
        // Damage lowers energy by the first value, reports each nonzero value, then calls Die and
        // the attacker's PlayLevelUp.
        sk::SubtractEnergy(*m, v.d[0]);
        for (int32_t i = 0; i < 3; ++i)
            if (v.d[i])
                sk::MonsterDamageReport(attackerId, *m, result, i, v.d[i], m->Height);
        m->Die();
        a->PlayLevelUp();
        return;
    }
    if (rec->TargetKind == 2)
    {
        for (int32_t i = 0; i < 3; ++i)
            sk::AddVital(*t, i, v.d[i]);
        for (int32_t i = 0; i < 3; ++i)
            if (v.d[i])
                sk::HealReport(a, *t, result, i, v.d[i]);
        return;
    }
    for (int32_t i = 0; i < 3; ++i)
        sk::SubtractVital(*t, i, v.d[i]);
    // Control states are applied after the vitals drop and before the reports.
    sk::ApplyControlStates(rec->SkillKind, *a, *t, attackerId);
    for (int32_t i = 0; i < 3; ++i)
        if (v.d[i])
            sk::DamageReport(a, *t, result, i, v.d[i]);
    t->Die();
    a->PlayLevelUp();
}

void CNetWork::OnSkill_0514(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                            uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    if (!TheWorldMgr)
        return;
    // The target's armour is worn before any lookup, even if the target turns out to be unknown.
    ThePlayerData->WearArmor(0, targetId);
    const sk::Values v = sk::Values{{hpDamage, spDamage, mpDamage}};
    CCharacter* a = TheWorldMgr->GetCharacter(attackerId);
    CCharacter* t = TheWorldMgr->GetCharacter(targetId);
    if (!t)
        return;
    if (!a)
    {
        sk::PlainDamage(*t, v, 0);
        return;
    }
    if (level == sk::kNpcLevel)
    {
        t->StartMotion114();
        return;
    }
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), uint8_t(level));
    if (!rec)
        return;
    for (int32_t i = 0; i < 3; ++i)
        sk::SubtractVital(*t, i, v.d[i]);
    sk::SetNames(rec->Name, a->Name, t->Name);
    const bool ownA = sk::IsOwnId(a->Id), ownT = sk::IsOwnId(t->Id);
    // Party texts need two different characters, one of them in the party.
    const bool party = a != t && (sk::InParty(a->Id) || sk::InParty(t->Id));
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        MsgArgV = int32_t(v.d[i]);
        MsgArgHp = uint8_t(i);
        // A self-hit by the own character has its own text, checked before the attacker-only and
        // target-only cases.
        sk::Show(ownA && ownT ? 1310 : ownA ? 1105 : ownT ? 1304 : party ? 1202 : 0);
        TheWorldMgr->AddHitRender(t->Position, -1.0f, uint16_t(v.d[i]), 0, uint8_t(i), nullptr);
    }
    t->Die();
    a->PlayLevelUp();
}

void CNetWork::OnSkill_051A(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                            uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    // An NPC-level hit on a monster is ignored completely.
    if (!TheWorldMgr || level == sk::kNpcLevel)
        return;
    CCharacter* a = TheWorldMgr->GetCharacter(attackerId);
    CMonster* m = TheWorldMgr->GetMonster(targetId);
    const SKILL_INFO* rec = sk::Record(uint16_t(skillId), uint8_t(level));
    if (!a || !m || !m->Record() || !rec)
        return;
    sk::SetNames(rec->Name, a->Name, MonsterNameOf(*m));
    MonsterLoses(*m, sk::Values{{hpDamage, spDamage, mpDamage}}, attackerId, true);
    m->Die();
    a->PlayLevelUp();
}

void CNetWork::OnSkill_0515(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                            uint32_t mpDamage)
{
    if (!TheWorldMgr)
        return;
    ThePlayerData->WearArmor(0, targetId);
    CCharacter* t = TheWorldMgr->GetCharacter(targetId);
    if (!t)
        return;
    // A bare hit needs no skill record, and the attacker is optional here.
    sk::LoseEachVital(*t, sk::Values{{hpDamage, spDamage, mpDamage}});
    t->Die();
    if (CCharacter* a = TheWorldMgr->GetCharacter(attackerId))
        a->PlayLevelUp();
}

void CNetWork::OnSkill_051B(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                            uint32_t mpDamage)
{
    if (!TheWorldMgr)
        return;
    CCharacter* a = TheWorldMgr->GetCharacter(attackerId);
    CMonster* m = TheWorldMgr->GetMonster(targetId);
    if (!a || !m || !m->Record())
        return;
    // The same loss as the skill version, but without texts: only the hit renders.
    MonsterLoses(*m, sk::Values{{hpDamage, spDamage, mpDamage}}, attackerId, false);
    m->Die();
    a->PlayLevelUp();
}
