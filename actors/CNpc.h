#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"

class CAnimation;
class CMonsterModel;
class CSeffEffect;
struct NPC_INFO;
struct TextTexture;

// A non-player character of the world: built like a monster over a model of the NPC list, walking
// toward the server's prediction at its record's speed, attacking at the middle of its attack
// motion, with its quest mark above the head and the role label of its name plate.
class CNpc
{
public:
    CNpc();
    virtual ~CNpc();
    CNpc(const CNpc&) = delete;
    CNpc& operator=(const CNpc&) = delete;

    static constexpr size_t NameSize = 50;
    static constexpr int32_t NoModelIndex = 55;

    // Takes the record of (NpcType, NpcId): name, movement, model and pick width.
    void SetType();
    // The card game's dealer: a model of its own list, loaded at once.
    void SetModel(int32_t index);
    int32_t SetMotion(uint32_t motion);

    // The per-frame steps, in this order.
    virtual void Update();
    virtual void UpdateAnimation();
    virtual void UpdateParticles();
    void Render();
    int32_t RenderShadow();
    void RenderName();
    void RenderParticles();
    void ApplyAttackResult();
    void AttachEffect(int32_t row, int32_t index);
    // Refreshes the quest mark over the NPC from the player's quests.
    virtual void UpdateQuestMark();

    // The record of (NpcType, NpcId), or null.
    const NPC_INFO* Record() const;
    CMonsterModel* Model() const { return m_model; }
    // Kind 7 ids 541..543 are drawn at a fifth of their size.
    bool IsSmallKind() const { return NpcType == 7 && NpcId >= 541 && NpcId <= 543; }
    bool CarriesEmitter() const { return NpcType == 2 && NpcId >= 52 && NpcId <= 57; }

    char Name[NameSize] = {};
    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, 1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    uint32_t WorldId = 0;
    uint8_t NpcType = 0;
    uint16_t NpcId = 0;
    float DeathTime = 0.0f;
    float AnimTime = 0.0f;
    uint32_t Motion = 6;
    uint32_t NextMotion = 6;
    int32_t MotionChangePending = 0;
    float BlendTime = 0.0f;
    int32_t Action = 0; // 0 idle, 1 moving, 2 attacking, 4 dead
    float PredictedPosition[3] = {};
    float PredictedFacing[3] = {0.0f, 0.0f, 1.0f};
    int32_t ModelIndex = 0;
    int32_t Running = 0;
    int32_t Visible = 0;
    int32_t Moving = 0;
    uint8_t ResultTargetIsCharacter = 0;
    uint8_t ResultPending = 0;
    uint32_t ResultTargetId = 0;
    uint16_t Damage = 0;
    uint8_t ResultKind = 2;
    CList<CParticleSystem> Effects;
    uint32_t IdleSince = 0;
    int32_t PreviousAction = 0;
    uint8_t IdleVariant = 0;
    uint32_t MoveDistance = 0, MoveInterval = 0;
    float Height = 0.0f;
    float PickHalfWidth = 0.3f; // 1.0 for the wide kinds
    float DistanceToOwn = 0.0f, DistanceToCamera = 0.0f;
    int32_t QuestMark = 0;
    TextTexture* RoleLabel = nullptr;
    int32_t RoleLabelHalfWidth = 0;
    TextTexture* NameLabel = nullptr;
    int32_t NameLabelHalfWidth = 0;
    float Fade = 1.0f;
    int32_t HasModel = 1;
    std::unique_ptr<CSeffEffect> Emitter;

private:
    void TakeModel(CMonsterModel* model);
    void EndAttackWithoutAnimation();
    void HitCharacter();
    void HitMonster();

    CMonsterModel* m_model = nullptr; // one reference held
};

// Frees a label texture made by the text-texture builder.
void ReleaseLabel(TextTexture*& label);
