#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"
#include "render/CTextTextureBuilder.h"

class CAnimation;
class CMonsterModel;
struct MONSTER_INFO;

// The size scale of a monster record's size class (1.0 for class 1 and unknown classes).
float GetMonsterSizeScale(uint8_t sizeClass);

// A monster of the world; also the model of a character's mount, vehicle or transformation.
// The server places, moves, hurts and kills it; every frame it walks toward the position the
// server predicted, animates over its referenced model and delivers a pending attack result at
// the middle of its attack motion.
class CMonster
{
public:
    CMonster();
    virtual ~CMonster();
    CMonster(const CMonster&) = delete;
    CMonster& operator=(const CMonster&) = delete;

    // Motion slots of the monster models.
    enum MotionSlot : uint32_t
    {
        MotionWalk = 0,
        MotionRun = 1,
        MotionAttack = 2, // 2..4: the three attack variants
        MotionDeath = 5,
        MotionIdle = 6,
        MotionHit = 7,
        MotionIdleVariant = 8,
    };
    enum ActionKind : int32_t
    {
        ActionIdle = 0,
        ActionMoving = 1,
        ActionAttacking = 2,
        ActionJumping = 3,
        ActionDead = 4,
    };

    // Takes the record's model (0 without a record, nothing changed then).
    int32_t SetMonster(int32_t monsterId);
    void SetMountModel(int32_t list, int32_t index);
    int32_t SetTransformModel(uint8_t race, int32_t index);
    // 1 when the motion starts blending in; refused without a loaded model, above 8, for the
    // current motion or during a blend.
    int32_t SetMotion(uint32_t motion);

    // The per-frame steps, in this order.
    virtual void UpdateMovement();
    virtual void UpdateAnimation();
    virtual void UpdateParticles();
    // Drawing: the body, its shadow (1 when drawn) and its particles.
    void Render();
    int32_t RenderShadow();
    void RenderParticles();

    void ApplyAttackResult();
    void StartDeath();
    // 0 unless the server reported the death; 1 already dead; 2 just died (the caller turns the
    // body toward the killer).
    int32_t Die();
    void ShowKillMessage();
    void AttachEffect(int32_t row, int32_t index);
    void AttachModelEffect(int32_t list);
    int32_t CreateModelEffects();
    // The world matrix of a bone as last posed; null without a pose or outside its bones.
    const GfxMatrix* GetBoneMatrix(int32_t bone) const;
    // The world matrix of the last draw (a rider's seat hangs on it); identity before one.
    const GfxMatrix& WorldMatrix() const { return m_world; }
    void DumpDebugInfo() const;

    bool IsFadedOut() const { return Vanish < 0.01f; }
    // Monsters without a hit-reaction motion.
    bool IsSpecialKind() const { return MonsterId == 2382 || MonsterId == 2383; }
    // The record of MonsterId, or null.
    const MONSTER_INFO* Record() const;
    float SizeScale() const;
    CMonsterModel* Model() const { return m_model; }

    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, 1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    uint32_t WorldId = 0;
    // The MONSTER_INFO record's id; -1 for a mount, vehicle or transformation model.
    int32_t MonsterId = 0;
    float DeathTime = 0.0f;
    float AnimTime = 0.0f;
    uint32_t Motion = MotionIdle;
    uint32_t NextMotion = MotionIdle;
    int32_t MotionChangePending = 0;
    float BlendTime = 0.0f;
    int32_t Action = ActionIdle;
    int32_t EnergyMax = 0, Energy = 0;
    float PredictedPosition[3] = {};
    float PredictedFacing[3] = {0.0f, 0.0f, 1.0f};
    int32_t ModelIndex = 0;
    int32_t ModelList = 0; // 0 the monster list, otherwise the NPC list (mounts only)
    uint8_t PitchEnabled = 0;
    float PitchAngle = 0.0f;
    int32_t Running = 1;
    float BodyWidth = 1.0f; // of the pick and collision box
    float Height = 0.0f;
    int32_t Visible = 0;
    // The name drawn over the selected monster, made from its record once, with half its width.
    TextTexture* NameLabel = nullptr;
    int32_t NameLabelHalfWidth = 0;
    int32_t Moving = 0;
    uint8_t ResultPending = 0;
    uint32_t ResultTargetId = 0;
    int16_t DamageHp = 0, DamageMp = 0, DamageSp = 0;
    uint16_t RestoreEnergy = 0;
    uint8_t ResultKind = 2;
    // A monster skill of kind 88 starts the special motion: its flag and the seconds it has run.
    int32_t SpecialMotion = 0;
    float SpecialMotionTime = 0.0f;
    // A monster that keeps its facing when it uses a skill on a character.
    uint8_t FixedFacing = 0;
    int32_t Dead = 0;
    uint8_t AnimSpeedClass = 3;
    uint8_t MoveSpeedClass = 2;
    uint8_t InfoReceived = 0; // 1 once the server answered the details request
    CList<CParticleSystem> Effects;
    std::vector<std::unique_ptr<CParticleSystem>> ModelEffects;
    bool ModelEffectsMade = false;
    uint32_t IdleSince = 0;
    int32_t PreviousAction = 0;
    uint8_t IdleVariant = 0;
    float ShakeTime = 0.0f;
    uint8_t LastShake = 0;
    int32_t DetailsRequested = 0;
    float DistanceToOwn = 0.0f, DistanceToCamera = 0.0f;
    uint8_t KillerKind = 255;
    uint32_t KillerId = 0;
    float Fade = 1.0f;
    CAnimation* CurrentAnimation = nullptr;
    float Vanish = 1.0f;
    float VanishTarget = 1.0f;
    int32_t Vanishing = 0;

private:
    void TakeModel(CMonsterModel* model);
    void StepVanish(float dt);
    void ApplyRegainedEnergy();
    void SpawnHitEffects(class CCharacter& target);

    CMonsterModel* m_model = nullptr; // one reference held
    GfxMatrix m_world{1.0f};
};
