// Basic attacks of characters, monsters and NPCs, their hits and the deaths that follow: the
// attacker starts its swing and keeps the result until the blow lands; an attacker out of view
// hurts its target at once.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cmath>

#include "actors/models/CMonsterModel.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/SkillSteps.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr uint32_t kFirstRefusal = 5;
constexpr uint32_t kRangedRefusal = 5;
constexpr int32_t kRefusalMessageType = 17;
constexpr float kCombatUiSoundDistance = 1000.0f;
constexpr uint8_t kQuietClassA = 4, kQuietClassB = 5;
constexpr uint16_t kAttackNearestRequest = 5;
constexpr uint8_t kNoBattleMusicZone = 3;
constexpr uint32_t kDeathMotion = 9;
constexpr int32_t kCharacterTargetKind = 2, kMonsterTargetKind = 0;
constexpr int32_t kAutoCharacter = 1, kAutoMonster = 2;
constexpr uint8_t kBowType = 11, kLongBowType = 59;
constexpr uint8_t kLowArcherRace = 1;
constexpr float kLowArcherDrop = 0.3f;
constexpr float kMonsterStandingHeight = 0.9f;
constexpr int32_t kMonsterSoundBase = 255, kNpcSoundBase = 240;
constexpr float kCombatSoundRange = 10.0f;
constexpr uint32_t kNpcAttackMotion = 2;
constexpr int32_t kArrowByKind = 1;

// The message of each refusal code from 6 on; 0 for none.
int32_t RefusalMessage(uint32_t result)
{
    static constexpr int32_t kMessages[] = {313, 314, 315, 215, 316, 317};
    return result >= 6 && result <= 11 ? kMessages[result - 6] : 0;
}

bool IsOwnCombatant(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

// A victim already at zero health dies at its death message; a killer's blow on it whose swing has
// not landed yet lands then too: its attack message came first, so its damage line comes before
// the kill, the experience and the level-up lines. The blow takes the victim into its death as a
// blow landing after the death message does. True when a blow landed. (A victim with health left
// dies when the blow lands with the swing; the experience line, told at once, comes first then.)
bool LandKillingBlow(uint32_t killerKind, uint32_t killerId, bool victimIsCharacter, uint32_t victimId)
{
    if (killerKind != CCharacter::KillerCharacter)
        return false;
    CCharacter* killer = TheWorldMgr->GetCharacter(killerId);
    if (!killer || !killer->ResultPending || (killer->ResultTargetIsCharacter != 0) != victimIsCharacter ||
        killer->ResultTargetId != victimId)
        return false;
    killer->ApplyHitResult();
    return true;
}

void FaceCharacter(CCharacter& c, const float* target)
{
    float d[3];
    if (!skillsteps::FlatHeading(c.Position, target, d))
        return;
    for (int i = 0; i < 3; ++i)
        c.Facing[i] = c.ServerFacing[i] = d[i];
}

// An actor that is walking keeps its walking direction.
template <typename Actor> void TurnStandingActor(Actor& a, const float* target)
{
    if (!a.Moving)
        skillsteps::FlatHeading(a.Position, target, a.PredictedFacing);
}

// An out-of-view attacker's blow lands at once: each non-zero damage comes off its pool (not
// below 0) with a floating number, then the death check runs.
void LoseVitals(CCharacter& target, uint32_t hp, uint32_t sp, uint32_t mp, uint32_t result)
{
    struct Pool
    {
        int32_t& value;
        uint32_t damage;
        uint8_t colourClass;
    };
    // The number types of the hit results: 1 the first further pool (MP), 2 the second (SP).
    const Pool pools[] = {{target.Hp, hp, 0}, {target.Sp, sp, 2}, {target.Mp, mp, 1}};
    for (const Pool& p : pools)
    {
        if (p.damage == 0)
            continue;
        p.value = std::max<int64_t>(0, int64_t(p.value) - p.damage);
        TheWorldMgr->AddHitRender(target.Position, -1.0f, uint16_t(p.damage), uint8_t(result), p.colourClass,
                                  nullptr);
    }
    target.Die();
}

void LoseEnergy(CMonster& target, uint32_t damage, uint32_t result)
{
    target.Energy = int32_t(std::max<int64_t>(INT32_MIN, int64_t(target.Energy) - damage));
    TheWorldMgr->AddHitRender(target.Position, target.Height, uint16_t(damage), uint8_t(result), 0, nullptr);
    target.Die();
}

// A monster the player strikes stands at least on the ground, so that the sight line and the
// blow meet its body.
void LiftStruckMonster(CMonster& m)
{
    const float ground = TheWorldMgr->GetHeight(m.Position[0], m.Position[2]) + kMonsterStandingHeight;
    m.Position[1] = std::max(ground, -0.5f * m.Height);
}

void StartCharacterSwing(CCharacter& c)
{
    c.ActionState = CharacterAction::Attacking;
    if (c.VehicleModel)
        c.VehicleModel->SetMotion(CMonster::MotionAttack + uint32_t(platform::Rand() % 2));
    else
    {
        const uint32_t swing =
            uint32_t(CPlayerData::GetWeaponAttackMotion(c.ItemType[CCharacter::WeaponSlot]));
        // Every blow swings anew: its result lands at the swing's hit frame and the attacking state
        // lasts until the swing ends. Refused because another change still blends in (the stance
        // after a walk or a flinch) or because the same swing is already past its hit frame, the blow
        // would never land, and in the first case the character would stay attacking in its stance
        // with no later blow or skill of its own starting. So the swing takes the place of that
        // change, or starts over, as a skill's swing does.
        if (!c.SetMotion(swing) && c.DeathState == 0)
        {
            c.NextMotion = swing;
            c.BlendTime = 0.0f;
            c.MotionChangePending = 1;
        }
    }
}

// The arrow of a ranged blow: a bow shoots the arrow its record names, other ranged weapons a
// plain arrow, from lower down for the race that stands shorter.
void ShootArrow(const CCharacter& attacker, bool targetIsCharacter, uint32_t targetId, uint32_t hp,
                uint32_t sp, uint32_t mp, uint32_t result)
{
    const uint8_t type = attacker.ItemType[CCharacter::WeaponSlot];
    const bool bow = type == kBowType || type == kLongBowType;
    CWorldMgr::ArrowCall call{};
    call.Index = attacker.ItemTypeId[CCharacter::WeaponSlot];
    call.ImpactRow = -1;
    for (int i = 0; i < 3; ++i)
        call.Position[i] = attacker.Position[i];
    if (!bow && attacker.Race == kLowArcherRace)
        call.Position[1] -= kLowArcherDrop;
    call.Kind = bow ? type : kArrowByKind;
    call.ShooterId = attacker.Id;
    call.TargetKind = targetIsCharacter ? 1 : 0;
    call.TargetId = targetId;
    call.DamageHp = uint16_t(hp);
    call.DamageMp = uint16_t(mp);
    call.DamageSp = uint16_t(sp);
    call.ResultKind = uint8_t(result);
    TheWorldMgr->AddArrow(call);
}

// Characters channelling against a target that died stop in the same message.
void ReleaseChannellers(int32_t targetKind, uint32_t targetId)
{
    CMap<uint32_t, CCharacter>& table = TheWorldMgr->Characters();
    for (table.First(); !table.AtEnd(); table.Next())
    {
        CCharacter* c = table.Current();
        if (!c || c->ActionState != CharacterAction::Channelling || c->ActionTargetKind != targetKind ||
            c->ActionTargetId != int32_t(targetId))
            continue;
        c->ActionState = CharacterAction::Idle;
        c->SetMotion(0);
        if (IsOwnCombatant(c->Id))
        {
            ThePlayerData->InCombat = 0;
            ThePlayerData->CastState[0] = 0;
        }
    }
}

// The attack number of a monster's basic attack from its record's attack kind; a model with
// sounds that has no animation for that attack uses the first.
uint32_t MonsterAttackNumber(const CMonster& m, const MONSTER_INFO& record)
{
    const uint8_t kind = record.Values21[2];
    uint32_t number = kind == 1 ? uint32_t(platform::Rand() % 2) : kind == 2 ? 1u : kind == 3 ? 2u : 0u;
    const CMonsterModel* model = m.Model();
    if (model && model->kind == 0)
    {
        const bool sounds = std::any_of(std::begin(model->soundNames), std::end(model->soundNames),
                                        [](const std::string& s) { return !s.empty(); });
        if (sounds && !model->NamesAnimation(int32_t(CMonster::MotionAttack + number)))
            number = 0;
    }
    return number;
}

} // namespace

bool CNetWork::CheckAttackResult(uint8_t charClass, uint32_t result, bool ranged)
{
    if (result < kFirstRefusal)
        return false;
    int32_t message = RefusalMessage(result);
    bool sound = true;
    if (result == kRangedRefusal)
    {
        if (charClass != kQuietClassA && charClass != kQuietClassB)
            ThePlayerData->OwnActionRequest = kAttackNearestRequest;
        message = ranged ? 312 : 0;
        sound = ranged;
    }
    if (message)
        PrintText(kRefusalMessageType, GetMsg(message));
    if (sound && ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound("ui_error001.wav", kCombatUiSoundDistance);
    return true;
}

void CNetWork::OnCharacterAttack(bool targetIsCharacter, uint32_t result, uint32_t attackerId,
                                 uint32_t targetId, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage)
{
    CPlayerData* pd = ThePlayerData;
    if (!TheWorldMgr)
        return;
    pd->WearWeapon(int32_t(result), attackerId);
    if (targetIsCharacter)
        pd->WearArmor(int32_t(result), targetId);
    const bool own = attackerId == pd->OwnId;
    if (!targetIsCharacter && own && TheSoundManager && TheWorldMgr->OwnCharacter)
    {
        uint8_t type = 0, flag = 0;
        const bool quiet =
            TheWorldMgr->FindTacticsZone(TheWorldMgr->OwnCharacter->Position, nullptr, type, flag) &&
            type == kNoBattleMusicZone;
        if (!quiet)
            TheSoundManager->PlayBattleMusic();
    }
    CCharacter* attacker = TheWorldMgr->GetCharacter(attackerId);
    CCharacter* targetCharacter = targetIsCharacter ? TheWorldMgr->GetCharacter(targetId) : nullptr;
    CMonster* targetMonster = targetIsCharacter ? nullptr : TheWorldMgr->GetMonster(targetId);
    const float* targetPosition = targetCharacter ? targetCharacter->Position
                                  : targetMonster ? targetMonster->Position
                                                  : nullptr;
    bool ranged = false;
    if (attacker)
    {
        CCharacter& a = *attacker;
        a.ActionTargetKind = targetIsCharacter ? kCharacterTargetKind : kMonsterTargetKind;
        a.ActionTargetId = int32_t(targetId);
        ranged = CPlayerData::IsRangedWeaponType(a.ItemType[CCharacter::WeaponSlot]) && !a.VehicleModel;
        if (own)
        {
            if (targetMonster)
                LiftStruckMonster(*targetMonster);
            if (targetPosition &&
                !TheWorldMgr->CheckLineOfSight(Vec3{a.Position[0], a.Position[1], a.Position[2]},
                                               Vec3{targetPosition[0], targetPosition[1], targetPosition[2]}))
                TheWorldMgr->SendPlayerPosition();
            pd->InCombat = 0;
            if (CheckAttackResult(pd->Class, result, ranged))
                return;
        }
        else
        {
            a.ApproachTargetKind = 0;
            a.ApproachTargetId = 0xFFFFFFFFu;
            if (!ranged && targetPosition)
            {
                a.ApproachTargetKind = targetIsCharacter ? kAutoCharacter : kAutoMonster;
                a.ApproachTargetId = targetId;
            }
        }
        StartCharacterSwing(a);
        a.ApplyHitResult();
        a.ResultPending = 1;
        a.ResultTargetIsCharacter = targetIsCharacter ? 1 : 0;
        a.ResultTargetId = targetId;
        a.DamageHp = uint16_t(hpDamage);
        a.DamageSp = uint16_t(spDamage);
        a.DamageMp = uint16_t(mpDamage);
        a.ResultKind = uint8_t(result);
        a.CombatTime = platform::GetTickCount();
        if (result == 1 || platform::Rand() % 10 < 3)
            a.PlayHitVoice();
    }
    else if (targetCharacter)
        LoseVitals(*targetCharacter, hpDamage, spDamage, mpDamage, result);
    if (attacker && targetPosition)
        FaceCharacter(*attacker, targetPosition);
    if (attacker && ranged)
        ShootArrow(*attacker, targetIsCharacter, targetId, hpDamage, spDamage, mpDamage, result);
}

void CNetWork::OnAttack_User(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                             uint32_t spDamage, uint32_t mpDamage)
{
    OnCharacterAttack(true, result, attackerId, targetId, hpDamage, spDamage, mpDamage);
}

void CNetWork::OnAttack_Mob(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                            uint32_t spDamage, uint32_t mpDamage)
{
    OnCharacterAttack(false, result, attackerId, targetId, hpDamage, spDamage, mpDamage);
}

void CNetWork::OnMob_Attack(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                            uint32_t spDamage, uint32_t mpDamage)
{
    if (!TheWorldMgr)
        return;
    ThePlayerData->WearArmor(int32_t(result), targetId);
    CMonster* m = TheWorldMgr->GetMonster(attackerId);
    CCharacter* target = TheWorldMgr->GetCharacter(targetId);
    const MONSTER_INFO* record = m ? m->Record() : nullptr;
    if (m && record)
    {
        const uint32_t number = MonsterAttackNumber(*m, *record);
        if (TheSoundManager)
            TheSoundManager->PlayKeyedSound(m->ModelIndex + kMonsterSoundBase, int32_t(number),
                                            SoundVec{m->Position[0], m->Position[1], m->Position[2]},
                                            kCombatSoundRange);
        m->AttachModelEffect(int32_t(number));
        m->BlendTime = 0.0f;
        m->Action = CMonster::ActionAttacking;
        m->NextMotion = CMonster::MotionAttack + number;
        m->MotionChangePending = 1;
        m->ApplyAttackResult();
        m->ResultPending = 1;
        m->ResultTargetId = targetId;
        m->DamageHp = int16_t(hpDamage);
        m->DamageSp = int16_t(spDamage);
        m->DamageMp = int16_t(mpDamage);
        m->ResultKind = uint8_t(result);
    }
    else if (!m && target)
        LoseVitals(*target, hpDamage, spDamage, mpDamage, result);
    if (m && target)
        TurnStandingActor(*m, target->Position);
}

void CNetWork::OnNpcAttack(bool targetIsCharacter, uint32_t result, uint32_t npcId, uint32_t targetId,
                           uint32_t hpDamage)
{
    if (!TheWorldMgr)
        return;
    CNpc* n = TheWorldMgr->GetNpc(npcId);
    CCharacter* targetCharacter = targetIsCharacter ? TheWorldMgr->GetCharacter(targetId) : nullptr;
    CMonster* targetMonster = targetIsCharacter ? nullptr : TheWorldMgr->GetMonster(targetId);
    if (!n)
    {
        if (targetCharacter)
            LoseVitals(*targetCharacter, hpDamage, 0, 0, result);
        else if (targetMonster)
            LoseEnergy(*targetMonster, hpDamage, result);
        return;
    }
    n->ApplyAttackResult();
    n->Damage = uint16_t(hpDamage);
    n->ResultKind = uint8_t(result);
    n->ResultPending = 1;
    n->ResultTargetIsCharacter = targetIsCharacter ? 1 : 0;
    n->ResultTargetId = targetId;
    n->BlendTime = 0.0f;
    n->Action = 2;
    n->NextMotion = kNpcAttackMotion;
    n->MotionChangePending = 1;
    if (!targetIsCharacter && TheSoundManager && n->Model() && n->Model()->IsReady())
        TheSoundManager->PlayKeyedSound(n->ModelIndex + kNpcSoundBase, 0,
                                        SoundVec{n->Position[0], n->Position[1], n->Position[2]},
                                        kCombatSoundRange);
    const float* targetPosition = targetCharacter ? targetCharacter->Position
                                  : targetMonster ? targetMonster->Position
                                                  : nullptr;
    if (targetPosition)
        TurnStandingActor(*n, targetPosition);
}

void CNetWork::OnNpc_AttackUser(uint32_t result, uint32_t npcId, uint32_t targetId, uint32_t hpDamage)
{
    OnNpcAttack(true, result, npcId, targetId, hpDamage);
}

void CNetWork::OnNpc_AttackMob(uint32_t result, uint32_t npcId, uint32_t targetId, uint32_t hpDamage)
{
    OnNpcAttack(false, result, npcId, targetId, hpDamage);
}

void CNetWork::OnChar_Death(uint32_t characterId, uint32_t killerKind, uint32_t killerId)
{
    if (!TheWorldMgr)
        return;
    if (CCharacter* c = TheWorldMgr->GetCharacter(characterId))
    {
        c->LeaveVehicle();
        c->DeathState = 1;
        c->DeathTimer = 0.0f;
        c->KillerKind = uint8_t(killerKind);
        c->KillerId = killerId;
        if (c->Hp == 0 && !LandKillingBlow(killerKind, killerId, true, characterId))
        {
            c->ActionState = CharacterAction::Dead;
            c->SetMotion(kDeathMotion);
            c->ApplyHitResult();
            c->ShowKillMessage();
        }
    }
    ReleaseChannellers(kCharacterTargetKind, characterId);
    if (IsOwnCombatant(characterId))
    {
        TheWorldMgr->ClearPlayerActionMode();
        ThePlayerData->RemoveAllEffectStats();
    }
}

void CNetWork::OnMob_Death(uint32_t mobId, uint32_t killerKind, uint32_t killerId)
{
    if (!TheWorldMgr)
        return;
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
    {
        m->Dead = 1;
        m->KillerKind = uint8_t(killerKind);
        m->KillerId = killerId;
        if (m->Energy < 1 && !LandKillingBlow(killerKind, killerId, false, mobId))
        {
            m->StartDeath();
            m->ApplyAttackResult();
            m->ShowKillMessage();
        }
    }
    ReleaseChannellers(kMonsterTargetKind, mobId);
}
