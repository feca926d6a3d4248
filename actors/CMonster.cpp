// A monster's life: its record and model, the walk toward the server's prediction, the motions,
// the attack result delivered at the middle of the attack, death and the debug dump.
#include "actors/CMonster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/ActorSteps.h"
#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CMonsterData.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{

constexpr int32_t kUnknownMonsterName = 5009;
constexpr int32_t kSoundBase = 255;
constexpr int32_t kDeathSound = 3;
constexpr float kSoundRange = 10.0f;
constexpr float kTeleportDistance = 20.0f;
constexpr float kSpeedDeduction = 0.3f;
constexpr float kCriticalShake = 0.2f;
constexpr int32_t kHitEffectRow = 2;
constexpr uint8_t kHitFrameRateClass = 5;
constexpr int32_t kDeathEffectList = 3;
constexpr int32_t kDumpMessageType = 14;

// Both a missing record and a record without a name fall back to the same message text.
const char* MonsterName(const MONSTER_INFO* record)
{
    return record && record->Name ? record->Name : GetMsg(kUnknownMonsterName);
}

void Print(const char* text, int32_t type)
{
    PrintText(type, text);
}

// Speed classes 0..4 add -4, -2, 0, 2 or 4 to the step distance; the default class 2 and any class
// above 4 add nothing.
int32_t DistanceModifier(uint8_t moveSpeedClass)
{
    static constexpr int32_t kModifiers[] = {-4, -2, 0, 2, 4};
    return moveSpeedClass < 5 ? kModifiers[moveSpeedClass] : 0;
}

} // namespace

float GetMonsterSizeScale(uint8_t sizeClass)
{
    // Indexed by size class: class 5 gives 5.0, class 6 gives 0.4; a class of 12 or more gives
    // 1.0.
    static constexpr float kScales[] = {0.6f, 1.0f, 1.3f, 1.6f, 2.0f, 5.0f,
                                        0.4f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};
    return sizeClass < 12 ? kScales[sizeClass] : 1.0f;
}

CMonster::CMonster()
{
    // The idle clock starts 0, 1 or 2 seconds in the past, chosen at random for each monster.
    IdleSince = platform::GetTickCount() - uint32_t(platform::Rand() % 3) * 1000u;
}

CMonster::~CMonster()
{
    // Effects go before the model reference is dropped. The label's texture is released before the
    // label itself is deleted.
    Effects.RemoveAll();
    ModelEffects.clear();
    TakeModel(nullptr);
    if (NameLabel && NameLabel->texture)
        NameLabel->texture->Release();
    delete NameLabel;
}

void CMonster::TakeModel(CMonsterModel* model)
{
    // The old reference goes before the new one is taken. CurrentAnimation is cleared, so
    // GetBoneMatrix returns null until the next pose.
    if (m_model)
        m_model->Release();
    m_model = model ? model->AddRef() : nullptr;
    CurrentAnimation = nullptr;
}

const MONSTER_INFO* CMonster::Record() const
{
    if (MonsterId < 0)
        return nullptr;
    // Only the low 16 bits of the id select the record; a negative id has none.
    return ThePlayerData->GameTables.GetMonsterInfo(uint16_t(MonsterId & 0xFFFF));
}

float CMonster::SizeScale() const
{
    const MONSTER_INFO* record = Record();
    return record ? GetMonsterSizeScale(record->Value9) : 1.0f;
}

int32_t CMonster::SetMonster(int32_t monsterId)
{
    // The id is stored even when no record exists, so Record() stays null and the previous model
    // is kept.
    MonsterId = monsterId;
    const MONSTER_INFO* record = Record();
    if (!record)
        return 0;
    ModelList = 0;
    BodyWidth = float(record->Value10);
    ModelIndex = record->Value2;
    TakeModel(MonsterModels.Model(ModelIndex));
    return CreateModelEffects();
}

void CMonster::SetMountModel(int32_t list, int32_t index)
{
    PitchAngle = 0.0f;
    ModelIndex = index;
    BodyWidth = 1.0f;
    MonsterId = -1;
    ModelList = list;
    TakeModel(nullptr);
    CreateModelEffects(); // before the model is taken: a mount carries no bone effects
    TakeModel(list != 0 ? NpcModels.Model(index) : MonsterModels.Model(index));
}

int32_t CMonster::SetTransformModel(uint8_t race, int32_t index)
{
    // Races 0..3 each pick one of the vehicle model sets; any other race changes nothing.
    if (race > 3)
        return 0;
    PitchAngle = 0.0f;
    MonsterId = -1;
    BodyWidth = 1.0f;
    ModelIndex = index;
    TakeModel(VehicleModels[race].Model(index));
    CreateModelEffects();
    return 1;
}

int32_t CMonster::SetMotion(uint32_t motion)
{
    // The new motion is only queued in NextMotion with a zero blend time; the blend step elsewhere
    // switches Motion.
    if (!m_model || !m_model->IsReady() || motion > MotionIdleVariant || motion == Motion ||
        MotionChangePending)
        return 0;
    NextMotion = motion;
    BlendTime = 0.0f;
    MotionChangePending = 1;
    return 1;
}

void CMonster::UpdateMovement()
{
    const MONSTER_INFO* record = Record();
    if (!record)
        return;
    if (Action == ActionDead)
    {
        SetMotion(MotionDeath);
        return;
    }
    EnergyMax = std::max(EnergyMax, Energy);
    const float dt = FrameElapsed;
    const int32_t modifier = DistanceModifier(MoveSpeedClass);
    // Running takes its own interval and distance from the record. Example: distance 10, modifier
    // 0 and interval 2000 ms give 10/2 - 0.3 = 4.7 units a second, so a 0.02 s frame steps 0.094.
    const uint32_t interval = Running ? record->Value17 : record->Value12;
    const uint8_t distance = Running ? record->Values21[0] : record->Value16;
    // A zero interval or a distance the modifier cancels gives no usable step: the monster is
    // placed at its prediction instead of moving by an infinite or negative step.
    const float speed = float(int32_t(distance) + modifier) / (float(interval) * 0.001f) - kSpeedDeduction;
    const float step = speed * dt;
    const bool stepUsable = actorsteps::UsableStep(step);

    actorsteps::TurnToward(Facing, PredictedFacing, step);
    // Heights are zeroed so the distance D is measured in the ground plane only.
    Facing[1] = 0.0f;
    PredictedPosition[1] = 0.0f;
    Position[1] = 0.0f;
    const float D = actorsteps::Length3(actorsteps::Minus(PredictedPosition, Position));
    // The monster walks only while it is more than a step (plus 0.005) away and under 20 units
    // off. Any farther and it snaps straight to the prediction in the branch below.
    if (stepUsable && D - 0.005f > step && D < kTeleportDistance)
    {
        actorsteps::StepToward(Position, PredictedPosition, step);
        Position[1] = CharacterWorld->GetHeight(Position[0], Position[2]);
        // An attacking monster slides toward its prediction but keeps its attack motion and
        // action.
        if (Action != ActionAttacking)
        {
            SetMotion(Running ? MotionRun : MotionWalk);
            Action = ActionMoving;
        }
        Moving = 1;
    }
    else
    {
        // A playing idle variant is not cut short by the idle motion.
        if (Action != ActionAttacking && !IdleVariant)
        {
            SetMotion(MotionIdle);
            Action = ActionIdle;
        }
        actorsteps::Copy3(Position, PredictedPosition);
        Position[1] = CharacterWorld->FloorHeight(Position[0], Position[2]);
        Moving = 0;
    }
    // Keeps at least half the body above y 0: Height 4 with y -3 becomes -2.
    if (Position[1] + Height * 0.5f < 0.0f)
        Position[1] = -Height * 0.5f;
    StepVanish(dt);
}

void CMonster::StepVanish(float dt)
{
    if (!Vanishing)
        return;
    // Vanish moves 0.5 a second, so a full fade takes two seconds; Vanishing clears only at the 0
    // or 1 bound.
    Vanish += Vanish < VanishTarget ? 0.5f * dt : -0.5f * dt;
    if (Vanish > 1.0f)
    {
        Vanish = 1.0f;
        Vanishing = 0;
    }
    else if (Vanish < 0.0f)
    {
        Vanish = 0.0f;
        Vanishing = 0;
    }
}

void CMonster::UpdateAnimation()
{
    if (!m_model || !m_model->IsReady())
        return;
    const float dt = FrameElapsed;
    // The motion clock advances only when the blend step returns false.
    if (!actorsteps::StepBlend(*this, dt))
    {
        CAnimation* anim = m_model->GetAnimation(int32_t(Motion));
        if (!anim)
            return;
        const float rate = actorsteps::AnimationRate(AnimSpeedClass);
        const float half = float(anim->frameCount) * 0.5f;
        // A frame that ends exactly on the middle delivers the result too; a strict test there
        // would skip it until the next attack flushed it.
        if (Action == ActionAttacking && AnimTime < half && half <= AnimTime + dt * rate)
            ApplyAttackResult();
        // Moving motions run at 10 frames a second per speed class plus 10, so the default class 2
        // gives 30; other actions use the animation speed class.
        AnimTime += Action == ActionMoving ? dt * float(MoveSpeedClass * 10 + 10) : dt * rate;
        // Past the last frame EndMotion decides what follows; when it returns true the idle
        // variant step is skipped for this frame.
        if (float(anim->frameCount) < AnimTime && actorsteps::EndMotion(*this, *anim, dt))
            return;
    }
    actorsteps::StepIdleVariant(*this);
}

void CMonster::UpdateParticles()
{
    actorsteps::UpdateSystems(Effects);
}

void CMonster::ApplyRegainedEnergy()
{
    // The restored amount is shown at head height and then zeroed, so a later result does not add
    // it twice.
    Energy += RestoreEnergy;
    if (RestoreEnergy != 0)
    {
        const float at[3] = {Position[0], Position[1] + Height, Position[2]};
        CharacterWorld->AddHitRender(at, 0.0f, RestoreEnergy, ResultKind, 3);
        RestoreEnergy = 0;
    }
}

void CMonster::ApplyAttackResult()
{
    // Without a pending result or a live target nothing changes, and the result stays pending for
    // the next call.
    if (!ResultPending)
        return;
    CCharacter* target = CharacterWorld->GetCharacter(ResultTargetId);
    if (!target)
        return;
    // Each pool is floored at 0: Hp 30 hit by 50 ends at 0.
    target->Hp = std::max(0, target->Hp - DamageHp);
    target->Mp = std::max(0, target->Mp - DamageMp);
    target->Sp = std::max(0, target->Sp - DamageSp);
    const char* name = MonsterName(Record());
    ApplyRegainedEnergy();
    // A message is printed only when the target is the own character or a party member.
    const bool own = CharacterWorld->IsOwnCharacter(*target);
    const bool party = !own && ThePlayerData->IsPartyMember(target->Id);
    SetMsgNameArg(MsgArgP, target->Name);
    SetMsgArg(MsgArgT, name);
    MsgArgV = DamageHp;
    int32_t message = 0;
    if (ResultKind == 0)
        message = own ? 1001 : party ? 1007 : 0;
    else if (ResultKind == 1)
    {
        message = own ? 1003 : party ? 1009 : 0;
        if (own)
            CharacterWorld->ShakeCamera(kCriticalShake);
    }
    else if (own || party)
    {
        // For result kinds above 1 the monster's name moves to the P argument, and for a party
        // target the target's name moves to T.
        SetMsgArg(MsgArgP, name);
        if (party)
            SetMsgNameArg(MsgArgT, target->Name);
        message = own ? 1005 : 1010;
    }
    if (message)
        Print(GetMsg(message), 1);
    CharacterWorld->AddHitRender(target->Position, -1.0f, uint16_t(DamageHp), ResultKind, 0);
    target->Die();
    // Every kind but 3 cancels a channelling target back to idle.
    if (ResultKind != 3 && target->ActionState == CharacterAction::Channelling)
        target->ActionState = CharacterAction::Idle;
    if (ResultKind <= 1)
        SpawnHitEffects(*target);
    // Clearing the flag makes the later calls from the attack middle, StartDeath and Die do
    // nothing until a new result arrives.
    ResultPending = 0;
    ResultKind = 2;
}

void CMonster::SpawnHitEffects(CCharacter& target)
{
    float at[3];
    for (int i = 0; i < 3; ++i)
        at[i] = target.Position[i] - 0.3f * PredictedFacing[i];
    if (TheSoundManager)
    {
        // Kind 1 always plays group 15; other kinds pick 13 or 14 at random.
        const int32_t group = ResultKind == 1 ? 15 : 13 + platform::Rand() % 2;
        TheSoundManager->PlayKeyedSound(group, 16, SoundVec{at[0], at[1], at[2]}, kSoundRange);
    }
    target.PlayDamageReaction(ResultKind);
    CharacterWorld->SpawnEffectSet(kHitEffectRow, ResultKind, at, PredictedFacing, Up, kHitFrameRateClass);
}

void CMonster::StartDeath()
{
    // The death motion is set directly, skipping the blend, and any queued change is dropped.
    AnimTime = 0.0f;
    Action = ActionDead;
    MotionChangePending = 0;
    Motion = MotionDeath;
    if (m_model && m_model->IsReady() && TheSoundManager)
        TheSoundManager->PlayKeyedSound(ModelIndex + kSoundBase, kDeathSound,
                                        SoundVec{Position[0], Position[1], Position[2]}, kSoundRange);
    ApplyAttackResult();
}

int32_t CMonster::Die()
{
    // Without the server's death flag nothing happens. Once dead, only the pending result is
    // flushed and 1 is returned.
    if (!Dead)
        return 0;
    ApplyAttackResult();
    if (Action == ActionDead)
        return 1;
    if (Record())
        AttachModelEffect(kDeathEffectList);
    Action = ActionDead;
    StartDeath();
    ShowKillMessage();
    return 2;
}

void CMonster::ShowKillMessage()
{
    const MONSTER_INFO* record = Record();
    // Only a killer of kind 1 is looked up. KillerKind is reset whether or not a message was
    // printed.
    CCharacter* killer = KillerKind == 1 ? CharacterWorld->GetCharacter(KillerId) : nullptr;
    if (killer && record)
    {
        SetMsgNameArg(MsgArgP, killer->Name);
        SetMsgArg(MsgArgT, MonsterName(record));
        if (CharacterWorld->IsOwnCharacter(*killer))
            Print(GetMsg(3), 2);
        else if (ThePlayerData->IsPartyMember(killer->Id))
            Print(GetMsg(4), 2);
    }
    KillerKind = 255;
}

const GfxMatrix* CMonster::GetBoneMatrix(int32_t bone) const
{
    // Both the declared bone count and the pose vector bound the index.
    if (!CurrentAnimation || bone < 0 || bone >= CurrentAnimation->boneCount ||
        size_t(bone) >= CurrentAnimation->bones.size())
        return nullptr;
    return &CurrentAnimation->bones[size_t(bone)].pose;
}

void CMonster::DumpDebugInfo() const
{
    // Each line is formatted into a 256-byte buffer, and snprintf cuts off anything longer; every
    // line is printed as message type 14.
    char line[256];
    auto put = [](const char* text) { Print(text, kDumpMessageType); };
    put("----몬스터 정보----");
    std::snprintf(line, sizeof line, "몬스터 아이디 : %d", MonsterId);
    put(line);
    std::snprintf(line, sizeof line, "몬스터 월드 아이디 : %u", WorldId);
    put(line);
    std::snprintf(line, sizeof line, "몬스터 현재 에너지 : %d", Energy);
    put(line);
    std::snprintf(line, sizeof line, "몬스터 최대 에너지 : %d", EnergyMax);
    put(line);
    std::snprintf(line, sizeof line, "몬스터 위치 : %f %f %f", double(Position[0]), double(Position[1]),
                  double(Position[2]));
    put(line);
    std::snprintf(line, sizeof line, "몬스터 방향 : %f %f %f", double(Facing[0]), double(Facing[1]),
                  double(Facing[2]));
    put(line);
    std::snprintf(line, sizeof line, "몬스터 예측 위치 : %f %f %f", double(PredictedPosition[0]),
                  double(PredictedPosition[1]), double(PredictedPosition[2]));
    put(line);
    std::snprintf(line, sizeof line, "몬스터 에측 방향 : %f %f %f", double(PredictedFacing[0]),
                  double(PredictedFacing[1]), double(PredictedFacing[2]));
    put(line);
    std::snprintf(line, sizeof line, "몬스터가 타겟팅한 유저 : %d", int32_t(ResultTargetId));
    put(line);
    std::snprintf(line, sizeof line, "몬스터 액션 : %d", Action);
    put(line);
    put("-------------------");
}
