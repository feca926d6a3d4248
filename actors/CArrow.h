#pragma once

// One projectile flying from a shooter to a target: a plain arrow, an arrow with its own model or
// a travelling particle effect (a spell bolt, or a drain that flies back to its shooter on an arc).
// It waits a launch delay counted in the shooter's attack-animation frames, then homes on the
// target's current position so that it always arrives in a fifth of a second, and on arrival hands
// the attack result to the shooter and attaches the impact effects. The world keeps the arrows in
// its arrow list, updates them every frame and deletes one when Update returns false.

#include <cstdint>

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"

class C3DOMesh;
class CCharacter;
class CMonster;
class CTexture;

class CArrow
{
public:
    // What kind says.
    static constexpr int32_t KindPlain = 0;
    static constexpr int32_t KindModel = 1;
    static constexpr int32_t KindReturning = 3; // travels back to its shooter on an arc
    // Seconds a travelling effect stays after arrival while its particles die out.
    static constexpr float LingerSeconds = 5.0f;

    CArrow() = default;
    virtual ~CArrow();
    CArrow(const CArrow&) = delete;
    CArrow& operator=(const CArrow&) = delete;

    // The model of arrow type `index` (an entry of the item-type-11 model list); nothing for an
    // index outside the list.
    void SetType(int32_t index);
    // The systems of sequence `index` of effect row `row` (the last sequence for an index beyond
    // them); nothing for a negative row.
    void AttachEffect(int32_t row, int32_t index);
    // One frame of flight; false once the arrow is finished and must be deleted.
    bool Update();
    // modelPass 1 draws the model (the opaque pass); 0 updates and draws the particle systems.
    void Render(int32_t modelPass);

    // The shared plain arrow, loaded once at world entry: false when its mesh or texture fails.
    static bool LoadModel();
    static void ReleaseModel();
    // The nocked arrow on a bow, posed at key-frame time `time` with the current world transform;
    // nothing once the time lies beyond the key frames (the arrow has been loosed).
    static void DrawModel(float time);

    // Frames per second of the launch wait: by the shooter's attack speed against its weapon's.
    float LaunchRate() const;
    // The flight's model orientation: the direction with y mirrored when it points toward +z.
    void ModelOrientation(float* out) const;

    float Position[3] = {};
    float Direction[3] = {0.0f, 0.0f, -1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    float Progress = 0.0f; // launch-wait frames; after arrival, seconds of lingering
    float InitialDistance = 0.0f;
    float Speed = 0.0f;
    uint8_t TargetKind = 0; // 0 a monster target, 1 a character; 2 a monster shoots a character
    uint32_t TargetId = 0;
    int16_t DamageHp = 0, DamageMp = 0, DamageSp = 0;
    uint8_t ResultKind = 0; // 0 hit, 1 critical, 2 and 3 no hit
    int32_t Kind = KindPlain;
    uint32_t ShooterId = 0;
    CList<CParticleSystem> Effects;
    int32_t Arrived = 0;
    int32_t ImpactRow = -1; // 0 or below: no impact effect
    uint8_t ImpactIndex = 0;
    uint8_t ImpactRange = 0;     // 0: on the target; else spread over everything within this range
    C3DOMesh* Mesh = nullptr;    // counted reference of a model arrow
    CTexture* Texture = nullptr; // counted reference of a model arrow
    int32_t NoAlpha = 0;

private:
    // Launch frames to wait before flying, by kind.
    float LaunchWait() const;
    // Where the flight ends this frame and the y of the object there; false when it is gone.
    bool AimPoint(float* aim, float& objectY) const;
    bool Arrive(const float* aim);
    bool DeliverMonsterShot();
    bool DeliverCharacterShot(CCharacter& shooter);
    // The impact effect on the target (one of the two), or spread around it; false without it.
    bool AttachImpact(uint8_t side, CCharacter* character, CMonster* monster);
    void HitEffectAndSound(CCharacter* character, CMonster* monster);
    void ReleaseModelReferences();
    void RenderModel();
    void RenderSystems();
};
