// Casts and skill uses of characters on characters (0x0510, 0x0516, 0x0511) and on monsters
// (0x0517): the caster's motion, sounds and effects, the cooldown and cast bar of the own
// character, and the values, delivered at once, by the swing or by a projectile.
#include "net/handlers/CNetWork.h"

#include "engine/CSoundManager.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/SkillEffectTables.h"
#include "net/handlers/SkillSteps.h"
#include "platform/sys/Clock.h"
#include "world/CWorldMgr.h"

namespace sk = skillsteps;

namespace
{

// Cast bar time unit: StartCast multiplies the record's CastTime by it, so a CastTime of 6 gives a
// bar of 6 x 250 = 1500 ms.
constexpr uint32_t kCastUnitMs = 250;

// Who takes part in a skill use, for the choice of its messages.
struct Parties
{
    // OwnA and OwnT mean the attacker or the target is the own character, and PartyA and PartyT
    // mean they are in the party. Differ means the target is not the attacker. On a monster use,
    // PartiesOf leaves OwnT and PartyT false and Differ true.
    bool OwnA = false, OwnT = false, PartyA = false, PartyT = false, Differ = true;
};

// The use message: the own attacker, the own target, or a party attacker on another target.
int32_t UseMessage(const Parties& w)
{
    // The checks run in order and the first that matches wins. An own attacker always gets 1100,
    // even when it targets itself. A party attacker only gets 1300 when it hits someone other than
    // itself. Otherwise the result is 0.
    return w.OwnA ? 1100 : w.OwnT ? 1300 : (w.Differ && w.PartyA) ? 1300 : 0;
}

// The outcome of an NPC skill: success (r 0 or 1) or not.
int32_t NpcOutcomeMessage(const Parties& w, bool success)
{
    // The own attacker is checked before the own target, so an own character using an NPC skill on
    // itself gets 1106 or 1108. Either party member gets 1207 or 1208.
    if (w.OwnA)
        return success ? 1106 : 1108;
    if (w.OwnT)
        return success ? 1305 : 1307;
    return (w.PartyA || w.PartyT) ? (success ? 1207 : 1208) : 0;
}

// The outcome messages of results 2 and 3 by the target kind.
int32_t MissMessage(const Parties& w, uint8_t targetKind)
{
    // Target kinds 2, 3 and 4 count as support. They choose 1307 and 1208 where other kinds give
    // 1306 and 1203. An own attacker gets 1108 for every kind.
    const bool support = targetKind == 2 || targetKind == 3 || targetKind == 4;
    if (w.OwnA)
        return 1108;
    if (w.OwnT)
        return support ? 1307 : 1306;
    return (w.Differ && w.PartyA) ? (support ? 1208 : 1203) : 0;
}

bool IsSpinSkill(uint16_t s, bool onMonster)
{
    // Skill 341 counts as a spin only on characters. On a monster it takes the normal swing path
    // in WeaponSkill.
    return s == 38 || s == 156 || (s == 341 && !onMonster);
}

bool IsMeteorSpell(uint16_t s)
{
    // These spells only matter with effect style 7 in SpellEffectOnly, where they drop a meteor
    // instead of area effects on monsters.
    return s == 53 || s == 68 || s == 71;
}

// One skill use in progress: the message's values and the actors it names.
struct SkillUse
{
    // R, A and T hold the message's result, attacker id and target id, in the order UseSkill's
    // aggregate initialiser fills them. S and L hold the skill id and level, cut there to 16 and 8
    // bits.
    uint32_t R, A, T;
    uint16_t S;
    uint8_t L;
    // V.d holds the three values in the handler's order, hp, sp and mp, which UseSkill copies in
    // after construction.
    sk::Values V;
    CCharacter* Attacker = nullptr;
    // After UseSkill's lookups, a character use always has Target set, falling back to the
    // attacker itself when the id is unknown. A monster use always has Monster set.
    CCharacter* Target = nullptr; // character uses
    CMonster* Monster = nullptr;  // uses on monsters
    const SKILL_INFO* Rec = nullptr;
    // Passed to sk::FaceTarget and used as the heading of every effect, meteor and spawn of this
    // use.
    float Direction[3] = {0.0f, 0.0f, 1.0f};

    int32_t Var() const { return sk::Variant(L); }
    // The monster wins when set. Otherwise Target must be non-null, which UseSkill's fallback to
    // the attacker provides.
    const float* TargetPosition() const { return Monster ? Monster->Position : Target->Position; }
    // Where a meteor starts: a character's feet, a monster's own position.
    void MeteorCentre(float* out) const
    {
        const float* p = TargetPosition();
        out[0] = p[0];
        // A character's y is lowered by kFeetDrop, while a monster's position is taken as it is.
        // WeaponSkill does the opposite shift, raising a monster's y for skill 56.
        out[1] = Monster ? p[1] : p[1] - sk::kFeetDrop;
        out[2] = p[2];
    }
    // The delay only reaches character attachments: the monster overload takes none, so a monster
    // ignores it.
    void AttachToTarget(int32_t row, float delay) const
    {
        if (Monster)
            sk::Attach(*Monster, row, Var());
        else
            sk::Attach(*Target, row, Var(), delay);
    }
};

// The effects of a skill by its effect style on the caster, the target or the monsters around
// the target. A weapon skill of kind 101 shows nothing for style 1.
void StyleEffects(const SkillUse& u, bool weaponSkill)
{
    CCharacter& a = *u.Attacker;
    const int32_t targetRow = GetSkillTargetEffectRow(u.S);
    // Styles 2 and 6 play on the caster and style 7 plays on monsters within EffectParam of the
    // target. Style 1 spawns free effects at the caster along Direction. Every other style
    // attaches to the target with a delay of 1.0.
    switch (u.Rec->EffectStyle)
    {
    case 2:
    case 6:
        sk::Attach(a, targetRow, u.Var(), 0.0f);
        sk::Attach(a, GetSkillSelfEffectRow(u.S), u.Var(), 0.0f);
        PlaySkillImpactSound(1, targetRow, a.Position);
        break;
    case 7:
    {
        const int32_t areaRow = GetSkillAreaEffectRow(u.S);
        // The target row and the area row are both applied to the same monsters, with EffectParam
        // as the radius.
        sk::AreaOnMonsters(a, u.TargetPosition(), float(u.Rec->EffectParam), targetRow, u.Var());
        sk::AreaOnMonsters(a, u.TargetPosition(), float(u.Rec->EffectParam), areaRow, u.Var());
        PlaySkillImpactSound(0, areaRow, u.TargetPosition());
        break;
    }
    case 1:
    {
        if (weaponSkill && u.Rec->SkillKind == 101)
            break;
        const int32_t areaRow = GetSkillAreaEffectRow(u.S);
        sk::Spawn(targetRow, u.Var(), a.Position, u.Direction, sk::kSpellCastRate);
        sk::Spawn(areaRow, u.Var(), a.Position, u.Direction, sk::kSpellCastRate);
        PlaySkillImpactSound(1, targetRow, a.Position);
        PlaySkillImpactSound(0, areaRow, a.Position);
        break;
    }
    default:
        u.AttachToTarget(targetRow, 1.0f);
        PlaySkillImpactSound(1, targetRow, u.TargetPosition());
        break;
    }
}

// Skill kind 23: the caster gives its life for the blow.
void SelfSacrifice(const SkillUse& u)
{
    CCharacter& a = *u.Attacker;
    // The cast effect uses variant 0, while the target effect uses the level's variant.
    sk::Spawn(GetSkillCastEffectRow(u.S), 0, a.Position, u.Direction, sk::kSpellCastRate);
    const int32_t targetRow = GetSkillTargetEffectRow(u.S);
    sk::Attach(a, targetRow, u.Var(), 0.0f);
    PlaySkillImpactSound(1, targetRow, a.Position);
    // The caster dies before the target is touched: its Hp, state and death motion are set
    // whatever the target outcome.
    a.Hp = 0;
    a.ActionState = CharacterAction::Dead;
    a.SetMotion(sk::kSkillDeathMotion);
    if (u.Monster)
    {
        CMonster& m = *u.Monster;
        // Only d[0] is used here; sp and mp values are ignored. The report is skipped for a zero
        // value and passes -1.0 as the height.
        sk::SubtractEnergy(m, u.V.d[0]);
        if (u.V.d[0])
            sk::MonsterDamageReport(u.A, m, u.R, 0, u.V.d[0], -1.0f);
        // The dead state and death motion are set only when energy has reached zero, but Die is
        // called either way.
        if (m.Energy <= 0)
        {
            m.Action = CMonster::ActionDead;
            m.SetMotion(sk::kSkillDeathMotion);
        }
        m.Die();
    }
    else
    {
        sk::SubtractVital(*u.Target, 0, u.V.d[0]);
        if (u.V.d[0])
            sk::DamageReport(&a, *u.Target, u.R, 0, u.V.d[0]);
        u.Target->Die();
    }
    a.PlayLevelUp();
}

// Used for result 4, showing a spell's effects with no values applied. The effect styles match
// StyleEffects, but here the target effect has no delay and style 7 may become a meteor.
void SpellEffectOnly(const SkillUse& u)
{
    CCharacter& a = *u.Attacker;
    const int32_t targetRow = GetSkillTargetEffectRow(u.S);
    const uint8_t style = u.Rec->EffectStyle;
    if (style == 7)
    {
        const int32_t areaRow = GetSkillAreaEffectRow(u.S);
        if (IsMeteorSpell(u.S))
        {
            float centre[3];
            u.MeteorCentre(centre);
            sk::Meteor(centre, u.Direction, u.Rec->EffectParam, areaRow);
        }
        else
            sk::AreaOnMonsters(a, u.TargetPosition(), float(u.Rec->EffectParam), areaRow, u.Var());
        PlaySkillImpactSound(0, areaRow, u.TargetPosition());
    }
    else if (style == 2 || style == 6)
    {
        sk::Attach(a, targetRow, u.Var(), 0.0f);
        sk::Attach(a, GetSkillSelfEffectRow(u.S), u.Var(), 0.0f);
        PlaySkillImpactSound(1, targetRow, a.Position);
    }
    else
    {
        u.AttachToTarget(targetRow, 0.0f);
        PlaySkillImpactSound(1, targetRow, u.TargetPosition());
    }
}

void SpellHitsAtOnce(const SkillUse& u)
{
    const int32_t targetRow = GetSkillTargetEffectRow(u.S);
    // For a monster only d[0] is subtracted from energy, yet each nonzero value of the three is
    // reported at the monster's height.
    if (u.Monster)
    {
        CMonster& m = *u.Monster;
        sk::SubtractEnergy(m, u.V.d[0]);
        for (int32_t i = 0; i < 3; ++i)
            if (u.V.d[i])
                sk::MonsterDamageReport(u.A, m, u.R, i, u.V.d[i], m.Height);
        m.Die();
        u.Attacker->PlayLevelUp();
        sk::Attach(m, targetRow, u.Var());
        PlaySkillImpactSound(1, targetRow, m.Position);
        return;
    }
    CCharacter& t = *u.Target;
    // A hit on the own character ends its running cast before the target is reset to motion 0 and
    // Idle.
    if (sk::IsOwnId(t.Id))
        sk::EndOwnCast(true);
    t.SetMotion(0);
    t.ActionState = CharacterAction::Idle;
    // All three vitals are subtracted before any report, so the reports show the final state. Zero
    // values are not reported.
    for (int32_t i = 0; i < 3; ++i)
        sk::SubtractVital(t, i, u.V.d[i]);
    for (int32_t i = 0; i < 3; ++i)
        if (u.V.d[i])
            sk::DamageReport(u.Attacker, t, u.R, i, u.V.d[i]);
    t.Die();
    u.Attacker->PlayLevelUp();
    // The impact effect attaches only after Die and PlayLevelUp have run.
    sk::Attach(t, targetRow, u.Var(), 0.0f);
    PlaySkillImpactSound(1, targetRow, t.Position);
}

// A projectile of the skill use from a point: its values, attacker, route and target.
sk::Shot ShotOf(const SkillUse& u, const float* from)
{
    sk::Shot shot;
    shot.ImpactVariant = u.Var();
    shot.From = from;
    shot.ShooterId = u.A;
    // Route 0 is used for monster targets and 1 for character targets. The caller still sets
    // Index, ImpactRow, Kind and, for weapon shots, Param.
    shot.Route = u.Monster ? 0 : 1;
    shot.TargetId = u.T;
    shot.V = u.V;
    shot.Result = u.R;
    return shot;
}

void Spell(const SkillUse& u)
{
    CCharacter& a = *u.Attacker;
    // The cast effect always plays. The style-1 effects below are the only style effects a hostile
    // spell shows before its values arrive.
    sk::Spawn(GetSkillCastEffectRow(u.S), 0, a.Position, u.Direction, sk::kSpellCastRate);
    if (u.Rec->EffectStyle == 1)
    {
        const int32_t targetRow = GetSkillTargetEffectRow(u.S), areaRow = GetSkillAreaEffectRow(u.S);
        sk::Spawn(targetRow, u.Var(), a.Position, u.Direction, sk::kSpellCastRate);
        sk::Spawn(areaRow, u.Var(), a.Position, u.Direction, sk::kSpellCastRate);
        PlaySkillImpactSound(1, targetRow, a.Position);
        PlaySkillImpactSound(0, areaRow, a.Position);
    }
    a.ActionState = CharacterAction::SpecialMotion;
    const bool codeOne = u.Rec->AnimationCode == 1;
    // AnimationCode 1 chooses motion 90 and sound 36. Any other code uses motion 87 with sound 34,
    // except result 4 of skill 184, which plays its area impact sound instead.
    sk::RequestMotion(a, codeOne ? 90 : 87, CharacterAction::SpecialMotion);
    if (codeOne)
        sk::PlayKeyed(36, a.Position, sk::kEveryoneHears);
    else if (u.R == 4 && u.S == 184)
        PlaySkillImpactSound(0, GetSkillAreaEffectRow(u.S), a.Position);
    else
        sk::PlayKeyed(34, a.Position, sk::kEveryoneHears);
    // Result 4 shows effects only: no pending hit is stored and no values are subtracted.
    if (u.R == 4)
    {
        SpellEffectOnly(u);
        return;
    }
    const int32_t projectileRow = GetSkillProjectileRow(u.S);
    // A skill with a projectile row stores the values as a pending hit and sends them on a shot of
    // kind 2. Without one, the values land at once.
    if (projectileRow >= 0)
    {
        a.ApplyHitResult();
        sk::StorePendingHit(a, u.T, !u.Monster, u.V, u.R);
        sk::Shot shot = ShotOf(u, a.Position);
        shot.Index = projectileRow;
        shot.ImpactRow = GetSkillTargetEffectRow(u.S);
        shot.Kind = 2;
        sk::Launch(shot);
        return;
    }
    SpellHitsAtOnce(u);
}

// The projectile or arrow a weapon skill sends after the swing's start.
bool LaunchWeaponShot(const SkillUse& u, const float* start, uint32_t& motion)
{
    CCharacter& a = *u.Attacker;
    const uint8_t type = a.ItemType[CCharacter::WeaponSlot];
    // Only these item types take this path. Any other weapon returns false so WeaponSkill goes on
    // to its effect styles.
    const bool magic = type == 13 || type == 62 || type == 63;
    const bool staff = type == 14 || type == 64;
    const bool bow = type == 11 || type == 59;
    if (!magic && !staff && !bow)
        return false;
    sk::PlayKeyed(46, a.Position, sk::kNearbyHears);
    // Only AnimationCode 0 changes the motion: 31 for magic weapons, 56 for staffs and bows. The
    // caller stores it as NextMotion.
    if (u.Rec->AnimationCode == 0)
        motion = magic ? 31 : 56;
    // Kind 22 plays the sound and may change the motion, but launches nothing; WeaponSkill also
    // stores no pending hit for it.
    if (u.Rec->SkillKind == 22)
        return true;
    const bool area = u.Rec->EffectStyle == 7;
    sk::Shot shot = ShotOf(u, start);
    // A bow shoots the weapon's own item type id as the projectile, with the item type as the
    // kind. Magic weapons and staffs shoot the skill's projectile row as kind 4.
    shot.Index = bow ? a.ItemTypeId[CCharacter::WeaponSlot] : GetSkillProjectileRow(u.S);
    // Style 7 turns the impact into an area effect whose radius is EffectParam. Other styles hit
    // only the target, with Param 0.
    shot.ImpactRow = area ? GetSkillAreaEffectRow(u.S) : GetSkillTargetEffectRow(u.S);
    shot.Kind = bow ? type : 4;
    shot.Param = area ? u.Rec->EffectParam : 0;
    sk::Launch(shot);
    return true;
}

void WeaponSkill(const SkillUse& u)
{
    CCharacter& a = *u.Attacker;
    // The swing effect starts 1.0 higher for skill 154; the shot start point uses the same height.
    float start[3] = {a.Position[0], a.Position[1] + (u.S == 154 ? 1.0f : 0.0f), a.Position[2]};
    const bool ranged = CPlayerData::IsRangedWeaponType(a.ItemType[CCharacter::WeaponSlot]);
    // Ranged weapons show the plain cast effect at the caster's position at spell rate. Melee
    // weapons show the weapon cast effect with the level's variant, at a rate set by the
    // attacker's attack speed.
    if (ranged)
        sk::Spawn(GetSkillCastEffectRow(u.S), 0, a.Position, u.Direction, sk::kSpellCastRate);
    else
        sk::Spawn(GetWeaponSkillCastEffectRow(u.S), u.Var(), start, u.Direction, sk::AttackSpeedClass(a));
    // A spin returns before ApplyHitResult and StorePendingHit, so it stores no pending hit.
    if (IsSpinSkill(u.S, u.Monster != nullptr))
    {
        if (TheSoundManager)
            TheSoundManager->PlaySound3D("ef_in_spin01.wav",
                                         SoundVec{a.Position[0], a.Position[1], a.Position[2]},
                                         sk::kNearbyHears, false);
        a.StartMotion102();
        return;
    }
    a.ApplyHitResult();
    if (u.Rec->SkillKind != 22)
        sk::StorePendingHit(a, u.T, !u.Monster, u.V, u.R);
    if (u.S == 56)
    {
        const float* p = u.TargetPosition();
        // Skill 56 runs motion 101 toward the target, with a monster's y raised by kFeetDrop.
        const float to[3] = {p[0], p[1] + (u.Monster ? sk::kFeetDrop : 0.0f), p[2]};
        a.StartMotion101(to);
        return;
    }
    uint32_t motion = sk::SkillAttackMotion(a, u.Rec->AnimationCode);
    sk::RequestMotion(a, motion, CharacterAction::Attacking);
    // The approach target is first cleared to kind 0 and id 0xFFFFFFFF. It is only set for melee
    // swings at a monster or at another character, so a ranged shot or a use on oneself leaves it
    // cleared.
    a.ApproachTargetKind = 0;
    a.ApproachTargetId = 0xFFFFFFFFu;
    if (!ranged && (u.Monster || u.Target != &a))
    {
        a.ApproachTargetKind = u.Monster ? sk::kSwingAtMonster : sk::kSwingAtCharacter;
        a.ApproachTargetId = u.T;
    }
    // Skills 162 and 163 drop a meteor and return, so they launch no weapon shot and show no style
    // effects.
    if (u.S == 162 || u.S == 163)
    {
        const int32_t areaRow = GetSkillAreaEffectRow(u.S);
        float centre[3];
        u.MeteorCentre(centre);
        sk::Meteor(centre, u.Direction, u.Rec->EffectParam, areaRow);
        PlaySkillImpactSound(0, areaRow, u.TargetPosition());
        return;
    }
    // RequestMotion has already started the skill motion. A weapon shot's changed motion only goes
    // into NextMotion.
    if (LaunchWeaponShot(u, start, motion))
    {
        a.NextMotion = motion;
        return;
    }
    // On a monster, styles other than 1, 2, 6 and 7 attach the target effect directly. Everything
    // else goes through StyleEffects, where a kind-101 skill with style 1 shows nothing.
    if (u.Monster && u.Rec->EffectStyle != 1 && u.Rec->EffectStyle != 2 && u.Rec->EffectStyle != 6 &&
        u.Rec->EffectStyle != 7)
    {
        const int32_t targetRow = GetSkillTargetEffectRow(u.S);
        sk::Attach(*u.Monster, targetRow, u.Var());
        PlaySkillImpactSound(1, targetRow, u.Monster->Position);
        return;
    }
    StyleEffects(u, true);
}

void SupportSkill(const SkillUse& u)
{
    CCharacter& a = *u.Attacker;
    sk::Spawn(GetSkillCastEffectRow(u.S), 0, a.Position, u.Direction, sk::kSpellCastRate);
    StyleEffects(u, false);
    sk::PlayKeyed(38, a.Position, sk::kEveryoneHears);
    sk::RequestMotion(a, 93, CharacterAction::SpecialMotion);
    // Values apply only to results 0 and 1 and to target kind 2. Other uses end after the effects,
    // sound and motion 93.
    if (u.R > 1 || u.Rec->TargetKind != 2)
        return;
    sk::PlayKeyed(47, u.TargetPosition(), sk::kNearbyHears);
    if (u.Monster)
    {
        // A monster gains energy only from d[0], but each nonzero value of the three is reported.
        sk::AddEnergy(*u.Monster, u.V.d[0]);
        for (int32_t i = 0; i < 3; ++i)
            if (u.V.d[i])
                sk::MonsterHealReport(u.A, *u.Monster, u.R, i, u.V.d[i]);
        return;
    }
    // All three vitals are raised before any report, and zero values are not reported.
    for (int32_t i = 0; i < 3; ++i)
        sk::AddVital(*u.Target, i, u.V.d[i]);
    for (int32_t i = 0; i < 3; ++i)
        if (u.V.d[i])
            sk::HealReport(&a, *u.Target, u.R, i, u.V.d[i]);
}

Parties PartiesOf(const SkillUse& u)
{
    // With no character target the defaults stay: OwnT and PartyT false, Differ true.
    Parties w;
    w.OwnA = sk::IsOwnId(u.A);
    w.PartyA = sk::InParty(u.A);
    if (u.Target)
    {
        w.OwnT = sk::IsOwnId(u.Target->Id);
        w.PartyT = sk::InParty(u.Target->Id);
        w.Differ = u.Target != u.Attacker;
    }
    return w;
}

const char* MonsterName(const CMonster& m)
{
    const MONSTER_INFO* record = m.Record();
    // Returns nullptr when the monster has no record. UseSkill rejects such monsters before
    // reaching any caller.
    return record ? record->Name : nullptr;
}

// The NPC skill of a character (level 100): messages, and the target's motion 114 on success.
void NpcSkillUse(const SkillUse& u)
{
    // The record is looked up at kNpcLevel rather than u.Rec, which is still null on this path.
    const SKILL_INFO* record = sk::Record(u.S, sk::kNpcLevel);
    if (!record)
        return;
    sk::SetNames(record->Name, u.Attacker->Name, u.Monster ? MonsterName(*u.Monster) : u.Target->Name);
    const Parties w = PartiesOf(u);
    sk::Show(UseMessage(w));
    // Results 0 and 1 count as success. Motion 114 only plays on character targets, since Target
    // is null for monster uses.
    const bool success = u.R <= 1;
    if (success && u.Target)
        u.Target->StartMotion114();
    sk::Show(NpcOutcomeMessage(w, success));
}

} // namespace

void CNetWork::OnSkill_Use(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                           uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    // The three values arrive as hp, sp and mp and become V.d[0], d[1] and d[2].
    UseSkill(false, result, attackerId, targetId, skillId, level, {hpDamage, spDamage, mpDamage});
}

void CNetWork::OnSkill_UseOnMob(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                                uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    UseSkill(true, result, attackerId, targetId, skillId, level, {hpDamage, spDamage, mpDamage});
}

void CNetWork::UseSkill(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId,
                        uint32_t skillId, uint32_t level, const uint32_t (&values)[3])
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    // Battle music and the revolver step run for every message, before the attacker is known.
    if (onMonster)
        sk::BattleMusic(attackerId);
    SkillUse u{result, attackerId, targetId, uint16_t(skillId), uint8_t(level), {}};
    for (int i = 0; i < 3; ++i)
        u.V.d[i] = values[i];
    sk::RevolverStep(u.A, u.S, u.R);
    u.Attacker = TheWorldMgr->GetCharacter(u.A);
    // With an unknown attacker, a character target still takes plain damage. A monster target gets
    // nothing.
    if (!u.Attacker)
    {
        if (CCharacter* t = onMonster ? nullptr : TheWorldMgr->GetCharacter(u.T))
            sk::PlainDamage(*t, u.V, u.R);
        return;
    }
    CCharacter& a = *u.Attacker;
    if (onMonster)
    {
        u.Monster = TheWorldMgr->GetMonster(u.T);
        if (!u.Monster || !u.Monster->Record())
            return;
    }
    else
    {
        // For character uses the action target is set before any check. For monster uses it is set
        // later, only when the result is 0 to 4 and a skill record exists.
        a.ActionTargetKind = sk::kCharacterMode;
        a.ActionTargetId = int32_t(u.T);
        u.Target = TheWorldMgr->GetCharacter(u.T);
        if (!u.Target)
            u.Target = &a;
    }
    // NPC-level uses skip the result, record and cooldown handling below.
    if (u.L == sk::kNpcLevel)
    {
        NpcSkillUse(u);
        return;
    }
    // Results above 4 are failures: the own caster's skill use ends and a fail text replaces every
    // effect.
    if (u.R > 4)
    {
        if (sk::IsOwnId(u.A))
            sk::EndOwnSkillUse();
        ShowSkillFailText(uint8_t(u.R), u.S, u.L);
        return;
    }
    pd->WearWeapon(int32_t(u.R), u.A);
    u.Rec = sk::Record(u.S, u.L);
    if (!u.Rec)
        return;
    // Armor is only updated on character uses whose target kind is 1 or 3.
    if (!onMonster && (u.Rec->TargetKind == 1 || u.Rec->TargetKind == 3))
        pd->WearArmor(int32_t(u.R), u.T);
    // Only the own attacker's skill use ends and its cooldown restarts, and only for results 0 to
    // 4.
    if (sk::IsOwnId(u.A))
    {
        sk::EndOwnSkillUse();
        sk::RestartCooldown(u.S, u.L, true);
    }
    if (onMonster)
    {
        a.ActionTargetKind = sk::kMonsterMode;
        a.ActionTargetId = int32_t(u.T);
    }
    sk::FaceTarget(a, u.Target, u.TargetPosition(), true, u.Direction);
    // Skills 38 and 39 on a monster light the monster's position.
    if (onMonster && (u.S == 38 || u.S == 39))
        TheWorldMgr->SetFlashLight(200, 200, 255, u.Monster->Position, 5, 3000);
    sk::SetNames(u.Rec->Name, a.Name, onMonster ? MonsterName(*u.Monster) : u.Target->Name);
    const Parties w = PartiesOf(u);
    sk::Show(UseMessage(w));
    // Results 2 and 3 add a second message chosen by the skill's target kind.
    if (u.R == 2 || u.R == 3)
        sk::Show(MissMessage(w, u.Rec->TargetKind));
    // Kind 23 returns before control states and dispatch: the sacrifice delivers its own values.
    if (u.Rec->SkillKind == 23)
    {
        SelfSacrifice(u);
        return;
    }
    if (!onMonster)
        sk::ApplyControlStates(u.Rec->SkillKind, a, *u.Target, u.A);
    // Hostile skills with delivery 1 or 2 are weapon skills, and hostile skills with delivery 3 or
    // more are spells. Non-hostile skills, and hostile ones with delivery 0, take the support
    // path.
    if (sk::IsHostile(*u.Rec) && (u.Rec->Delivery == 1 || u.Rec->Delivery == 2))
        WeaponSkill(u);
    else if (sk::IsHostile(*u.Rec) && u.Rec->Delivery >= 3)
        Spell(u);
    else
        SupportSkill(u);
}

void CNetWork::StartCast(bool atMonster, uint32_t casterId, uint32_t targetId, uint32_t skillId,
                         uint32_t level)
{
    if (!TheWorldMgr)
        return;
    CCharacter* a = TheWorldMgr->GetCharacter(casterId);
    if (!a)
        return;
    // The action target is set even when the skill record is missing and the function returns
    // early.
    a->ActionTargetKind = atMonster ? sk::kMonsterMode : sk::kCharacterMode;
    a->ActionTargetId = int32_t(targetId);
    const SKILL_INFO* record = sk::Record(uint16_t(skillId), uint8_t(level));
    if (!record)
        return;
    const float* to = nullptr;
    if (atMonster)
    {
        if (CMonster* m = TheWorldMgr->GetMonster(targetId))
            to = m->Position;
    }
    else if (CCharacter* t = TheWorldMgr->GetCharacter(targetId))
        to = t->Position;
    float d[3];
    // The facing only changes when the target exists and FlatHeading accepts the two positions;
    // otherwise ServerFacing keeps its value.
    if (to && sk::FlatHeading(a->Position, to, d))
        std::copy(d, d + 3, a->ServerFacing);
    // AnimationCode 1 uses motion 88 and sound 35. Otherwise target kind 1 uses 85 and 33, and
    // every other kind uses 91 and 37.
    const uint32_t motion = record->AnimationCode == 1 ? 88 : record->TargetKind == 1 ? 85 : 91;
    const int32_t sound = record->AnimationCode == 1 ? 35 : record->TargetKind == 1 ? 33 : 37;
    sk::RequestMotion(*a, motion, CharacterAction::Channelling);
    sk::PlayKeyed(sound, a->Position, sk::kEveryoneHears);
    a->AttachBodyEffect(GetSkillCastEffectRow(uint16_t(skillId)), 1);
    if (sk::IsOwnId(casterId))
    {
        // Cast bar entries: 1 marks it active, then the total ms, the start tick, and the total
        // again. A CastTime of 4 gives 1000 ms in both time fields.
        const uint32_t duration = uint32_t(record->CastTime) * kCastUnitMs;
        uint32_t* bar = ThePlayerData->CastState;
        bar[0] = 1;
        bar[1] = duration;
        bar[2] = platform::GetTickCount();
        bar[3] = duration;
    }
}

void CNetWork::OnSkill_0510(uint32_t sourceId, uint32_t targetId, uint32_t skillId, uint32_t level)
{
    // Cast start on a character target.
    StartCast(false, sourceId, targetId, skillId, level);
}

void CNetWork::OnSkill_0516(uint32_t casterId, uint32_t mobId, uint32_t skillId, uint32_t level)
{
    // Cast start on a monster target.
    StartCast(true, casterId, mobId, skillId, level);
}
