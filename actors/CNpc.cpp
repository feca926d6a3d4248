// An NPC's life: its record, the walk and turn toward the server's prediction, the motions, the
// attack result at the middle of the attack and the quest mark over its head.
#include "actors/CNpc.h"

#include <algorithm>
#include <cmath>

#include "actors/ActorSteps.h"
#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CMonsterData.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"
#include "render/CSeffEffect.h"
#include "render/CSeffTable.h"
#include "render/CTextTextureBuilder.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"

namespace
{

// TurnToward is handed kTurnRate times the frame time, e.g. 0.09 at a 20 ms frame.
constexpr float kTurnRate = 4.5f;
constexpr float kRunFactor = 4.0f;
// A horizontal gap of 20 or more is not walked: the NPC is placed at its prediction at once.
constexpr float kNpcTeleportDistance = 20.0f;
// NPCs of kind 8 take their height from the floor every frame, after any movement.
constexpr uint8_t kGroundHuggingKind = 8;
// Kind 12 is used only to give the wide pick half-width of 1.0.
constexpr uint8_t kNoTurnKind = 12;
// On map 60 the quest mark is still worked out but no mark effect is attached.
constexpr uint16_t kNoMarkMap = 60;
constexpr int32_t kMarkRow = 11;
constexpr int32_t kNpcHitRow = 2;
constexpr uint8_t kNpcHitFrameRate = 5;
constexpr float kNpcSoundRange = 10.0f;
// Length of the camera shake when a critical hit lands on the player's own character.
constexpr float kCriticalShakeSeconds = 0.2f;

// The message arguments (MsgArgV, MsgArgT, MsgArgP) must be set before this call.
void PrintNpcMessage(int32_t id, int32_t type)
{
    PrintText(type, GetMsg(id));
}

} // namespace

// The texture is released before the label is deleted, and the caller's pointer is nulled, so a
// second call does nothing.
void ReleaseLabel(TextTexture*& label)
{
    if (!label)
        return;
    if (label->texture)
        label->texture->Release();
    delete label;
    label = nullptr;
}

CNpc::CNpc()
{
    // Backdates the idle start by 0, 1 or 2 whole seconds, picked at random, so NPCs made in the
    // same frame do not share one idle clock.
    IdleSince = platform::GetTickCount() - uint32_t(platform::Rand() % 3) * 1000u;
}

CNpc::~CNpc()
{
    // Effects go first, then the model reference is dropped, then both labels are freed.
    Effects.RemoveAll();
    TakeModel(nullptr);
    ReleaseLabel(RoleLabel);
    ReleaseLabel(NameLabel);
}

// The old reference is released before the new one is taken; passing null only drops the model.
void CNpc::TakeModel(CMonsterModel* model)
{
    if (m_model)
        m_model->Release();
    m_model = model ? model->AddRef() : nullptr;
}

const NPC_INFO* CNpc::Record() const
{
    // Types outside 1..13 have no record; type 1 comes from the shop table, type 2 from its own
    // table, and the rest are looked up by type and id.
    if (NpcType < 1 || NpcType > 13)
        return nullptr;
    const CNPCFile& file = ThePlayerData->NpcFile;
    if (NpcType == 1)
        return file.GetShopNpc(NpcId);
    if (NpcType == 2)
        return file.GetNpcKind2(NpcId);
    return file.GetNpc(NpcType, NpcId);
}

void CNpc::SetType()
{
    // The pick width is reset before the record is read; a type without a record keeps its earlier
    // ModelIndex.
    PickHalfWidth = NpcType == kNoTurnKind ? 1.0f : 0.3f;
    if (const NPC_INFO* record = Record())
    {
        // Names come from the data: bounded, terminated, whole characters.
        platform::text::CopyToField(Name, record->Name ? record->Name : "", platform::text::RegionCodePage());
        // Values 1 and 2 give the walk distance and its interval in milliseconds (Update scales
        // the interval by 0.001); value 3 gives the model.
        MoveDistance = record->Values[1];
        MoveInterval = record->Values[2];
        ModelIndex = int32_t(record->Values[3]);
    }
    TakeModel(nullptr);
    // Index 55 means no model: a fixed height of 3.5 and the wide pick width are used instead.
    if (ModelIndex == NoModelIndex)
    {
        HasModel = 0;
        Height = 3.5f;
        PickHalfWidth = 1.0f;
        return;
    }
    HasModel = 1;
    TakeModel(NpcModels.Model(ModelIndex));
}

void CNpc::SetModel(int32_t index)
{
    TakeModel(nullptr);
    // Threaded loading is switched off only for this load, so the model is usable at once, and the
    // earlier setting is then put back.
    const int32_t threaded = ThreadedLoading;
    ThreadedLoading = 0;
    TakeModel(CardGameModels.Model(index));
    ThreadedLoading = threaded;
}

int32_t CNpc::SetMotion(uint32_t motion)
{
    // Returns 0 and changes nothing while there is no ready model, for motions above 8, for the
    // current motion, or while another change is waiting.
    if (!m_model || !m_model->IsReady() || motion > 8 || motion == Motion || MotionChangePending)
        return 0;
    NextMotion = motion;
    BlendTime = 0.0f;
    MotionChangePending = 1;
    return 1;
}

void CNpc::Update()
{
    const float dt = FrameElapsed;
    // The emitter is made once, on the first update, for type 2 ids 52..57.
    if (CarriesEmitter() && !Emitter)
        Emitter = EventSeffTable.CreateEffect(1);
    // A dead NPC only asks for motion 5; it neither moves nor updates its emitter.
    if (Action == 4)
    {
        SetMotion(5);
        return;
    }
    // A zero interval gives no usable step: the NPC is placed at its prediction.
    float step = float(MoveDistance) / (float(MoveInterval) * 0.001f) * dt;
    if (Running)
        step *= kRunFactor;
    const bool attacking = Action == 2;
    // An attacking NPC keeps its facing; y is zeroed so the facing stays level.
    if (!attacking)
    {
        actorsteps::TurnToward(Facing, PredictedFacing, kTurnRate * dt);
        Facing[1] = 0.0f;
    }
    const float D = std::hypot(PredictedPosition[0] - Position[0], PredictedPosition[2] - Position[2]);
    // Walks only while the gap exceeds the step by more than 0.005; e.g. gap 0.08 with step 0.1
    // snaps to the prediction, as does a gap of 25.
    if (actorsteps::UsableStep(step) && D - 0.005f > step && D < kNpcTeleportDistance)
    {
        if (!attacking)
        {
            actorsteps::StepToward(Position, PredictedPosition, step);
            const float ground = CharacterWorld->GetHeight(Position[0], Position[2]);
            // The prediction's height is overwritten too, so both stay on the ground.
            Position[1] = PredictedPosition[1] = ground;
            SetMotion(Running ? 1 : 0);
            Action = 1;
            Moving = 1;
        }
    }
    else if (!attacking)
    {
        // While an idle variant plays it is left running; only the position snaps.
        if (!IdleVariant)
        {
            SetMotion(6);
            Action = 0;
        }
        actorsteps::Copy3(Position, PredictedPosition);
        Moving = 0;
    }
    if (NpcType == kGroundHuggingKind)
        Position[1] = PredictedPosition[1] = CharacterWorld->FloorHeight(Position[0], Position[2]);
    if (Emitter)
    {
        // The emitter follows the NPC's position each frame.
        Emitter->SetMatrixAll(MatrixTranslation(Position[0], Position[1], Position[2]));
        Emitter->Update(dt);
    }
}

void CNpc::EndAttackWithoutAnimation()
{
    // An attack whose motion has no animation still lands its result, then the NPC returns to idle
    // motion 6.
    ApplyAttackResult();
    SetMotion(6);
    Action = 0;
}

void CNpc::UpdateAnimation()
{
    if (!m_model || !m_model->IsReady())
        return;
    const float dt = FrameElapsed;
    if (!actorsteps::StepBlend(*this, dt))
    {
        CAnimation* anim = m_model->GetAnimation(int32_t(Motion));
        if (!anim)
        {
            EndAttackWithoutAnimation();
            return;
        }
        const float half = float(anim->frameCount) * 0.5f;
        // Example: 20 frames gives a middle of 10; AnimTime 9.5 plus 0.6 (dt 0.02 × 30) reaches
        // 10.1, so the result lands once and next frame 10.1 < 10 fails.
        if (Action == 2 && AnimTime < half && half <= AnimTime + dt * 30.0f) // the middle itself counts
            ApplyAttackResult();
        AnimTime += dt * 30.0f;
        // When EndMotion reports true the idle-variant step is skipped for this frame.
        if (float(anim->frameCount) < AnimTime && actorsteps::EndMotion(*this, *anim, dt))
            return;
    }
    actorsteps::StepIdleVariant(*this);
}

void CNpc::UpdateParticles()
{
    actorsteps::UpdateSystems(Effects);
}

void CNpc::ApplyAttackResult()
{
    // If the target is not found, the hit functions return early and ResultPending stays set.
    if (!ResultPending)
        return;
    if (ResultTargetIsCharacter)
        HitCharacter();
    else
        HitMonster();
}

void CNpc::HitCharacter()
{
    CCharacter* target = CharacterWorld->GetCharacter(ResultTargetId);
    if (!target)
        return;
    // HP is clamped at 0 rather than going negative.
    target->Hp = std::max(0, target->Hp - int32_t(Damage));
    const bool own = CharacterWorld->IsOwnCharacter(*target);
    // Only the player's own character and party members get a message; other targets get none.
    const bool party = !own && ThePlayerData->IsPartyMember(target->Id);
    MsgArgV = Damage;
    if (own)
    {
        SetMsgArg(MsgArgT, Name);
        // Kind 0 and kind 1 (which also shakes the camera) have their own messages; any other kind
        // uses the third.
        if (ResultKind == 0)
            PrintNpcMessage(1001, 1);
        else if (ResultKind == 1)
        {
            PrintNpcMessage(1003, 1);
            CharacterWorld->ShakeCamera(kCriticalShakeSeconds);
        }
        else
        {
            SetMsgArg(MsgArgP, Name);
            PrintNpcMessage(1005, 1);
        }
    }
    else if (party)
    {
        SetMsgNameArg(MsgArgP, target->Name);
        SetMsgArg(MsgArgT, Name);
        PrintNpcMessage(ResultKind == 0 ? 1007 : ResultKind == 1 ? 1009 : 1010, 1);
    }
    CharacterWorld->AddHitRender(target->Position, -1.0f, Damage, ResultKind, 0);
    target->Die();
    // Kind 3 leaves a channelling target channelling; every other kind stops it.
    if (ResultKind != 3 && target->ActionState == CharacterAction::Channelling)
        target->ActionState = CharacterAction::Idle;
    // Kinds 0 and 1 play sound 15 for kind 1, else 13 or 14 at random, with a reaction and the
    // row-2 hit effect at the target.
    if (ResultKind <= 1)
    {
        if (TheSoundManager)
            TheSoundManager->PlayKeyedSound(
                ResultKind == 1 ? 15 : 13 + platform::Rand() % 2, 16,
                SoundVec{target->Position[0], target->Position[1], target->Position[2]}, kNpcSoundRange);
        target->PlayDamageReaction(ResultKind);
        CharacterWorld->SpawnEffectSet(kNpcHitRow, ResultKind, target->Position, Facing, Up,
                                       kNpcHitFrameRate);
    }
    ResultPending = 0;
    // Kind 2 is the default the NPC starts with.
    ResultKind = 2;
}

void CNpc::HitMonster()
{
    CMonster* target = CharacterWorld->GetMonster(ResultTargetId);
    if (!target)
        return;
    target->Energy -= Damage;
    CharacterWorld->AddHitRender(target->Position, target->Height, Damage, ResultKind, 0);
    const int32_t died = target->Die();
    // A return of 2 turns the monster to face the NPC on the ground plane; a zero gap leaves its
    // facing unchanged.
    if (died == 2)
    {
        const float dx = Position[0] - target->Position[0], dz = Position[2] - target->Position[2];
        const float n = std::hypot(dx, dz);
        if (n > 0.0f)
        {
            target->Facing[0] = dx / n;
            target->Facing[1] = 0.0f;
            target->Facing[2] = dz / n;
        }
    }
    else if (died == 0 && ResultKind <= 1)
    {
        target->ShakeTime = 0.3f;
        // The hit motion is set directly, skipping SetMotion's blend, unless the monster is
        // attacking.
        if (target->Action != CMonster::ActionAttacking)
        {
            target->IdleVariant = 1;
            target->AnimTime = 0.0f;
            target->PreviousAction = 0;
            target->Action = 0;
            target->MotionChangePending = 0;
            target->Motion = CMonster::MotionHit;
        }
    }
    if (ResultKind <= 1)
    {
        if (TheSoundManager)
            TheSoundManager->PlayKeyedSound(
                ResultKind == 1 ? 15 : 13 + platform::Rand() % 2, 16,
                SoundVec{target->Position[0], target->Position[1], target->Position[2]}, kNpcSoundRange);
        // For monsters the hit effect appears 1 unit ahead of the NPC and 0.9 up, not at the
        // target.
        const float at[3] = {Position[0] + Facing[0], Position[1] + Facing[1] + 0.9f,
                             Position[2] + Facing[2]};
        CharacterWorld->SpawnEffectSet(kNpcHitRow, ResultKind, at, Facing, Up, kNpcHitFrameRate);
    }
    ResultPending = 0;
    ResultKind = 2;
}

void CNpc::AttachEffect(int32_t row, int32_t index)
{
    // Effects are placed half a unit above the NPC's height.
    actorsteps::AttachRowEffects(Effects, row, index, Position, Facing, Up, Height + 0.5f);
}

void CNpc::UpdateQuestMark()
{
    QuestMark = 0;
    const NPC_INFO* record = Record();
    if (record)
        QuestMark = ThePlayerData->UpdateQuestMarks(*record, NpcType, NpcId);
    // Every effect on the NPC is removed here, not only an earlier mark.
    Effects.RemoveAll();
    if (ThePlayerData->MapId == kNoMarkMap || ScreenState != StateWorld)
        return;
    // Mark 1 uses effect 3 for faction 1 and 1 otherwise; mark 2 uses 2 or 0.
    const bool faction1 = ThePlayerData->Faction == 1;
    if (QuestMark == 1)
        AttachEffect(kMarkRow, faction1 ? 3 : 1);
    else if (QuestMark == 2)
        AttachEffect(kMarkRow, faction1 ? 2 : 0);
}
