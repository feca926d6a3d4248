#pragma once

#include <cstdint>
#include <memory>

#include "actors/CSwordEffect.h"
#include "actors/CharacterAction.h"
#include "platform/gfx/GfxTypes.h"

class CAnimation;
class C3DOMesh;
class CTexture;
class CParticleSystem;
class CSeffEffect;
struct ITM_ENTRY;

// An item lying on the ground (drawn with one of the shared drop models, pulsing, with a landing
// sound when its drop delay runs out), or an equipped weapon model a character carries on a bone
// of its skeleton: the mesh and texture of its model list entry, a reflection texture, a sword
// trail, a glow effect and the enchant emitter.
class CItem
{
public:
    // A dropped item: the drop handler sets position, world id, raw item type, type id and delay.
    CItem();
    // An equipped item model: item type, model index, type id; enchant levels of 50 or more are 0.
    CItem(uint8_t type, int32_t modelIndex, uint8_t typeId);
    CItem(uint8_t type, int32_t modelIndex, uint8_t typeId, uint8_t enchant);
    virtual ~CItem();
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // The shared drop models (drop_item001..003, gold, drop_item004 with feature 46); false at the
    // first that fails. ReleaseDropModels frees them (before the device goes).
    static bool LoadDropModels();
    static void ReleaseDropModels();
    // The reflection texture every equipped item shares ("Data/Item/DDS/reflection.dds").
    static CTexture& SharedReflection();
    void Setup();
    // timeShare: the share of the frame the current world pass stands for (1, 1/2 or 1/3).
    void RenderDrop(float timeShare);
    void RenderEquipped(CharacterAction actionState, CAnimation* animation, const GfxMatrix& localMatrix,
                        float time, int32_t bone, int32_t opaque);
    // The attachment matrix times localMatrix; false (out untouched) for a bone outside the pose.
    bool GetBoneMatrix(GfxMatrix& out, const CAnimation* animation, const GfxMatrix& localMatrix,
                       int32_t bone) const;
    void RenderShadow(const GfxMatrix& matrix);
    // The trail and the glow effect, after the opaque geometry.
    void RenderEffects();
    // Emitter 0 (the item record's) or 1 (the enchant's).
    void RenderEmitterEffect(int32_t index);
    // The trail's part of drawing the equipped item on `bone`: offsets set, started with the
    // animation, the character's world matrix and time.
    void StartTrail(CAnimation* animation, const GfxMatrix& localMatrix, float time, int32_t bone);

    // The model list entry of the item's model type and index; null when there is none.
    const ITM_ENTRY* Entry() const;
    // Whether the world draws this drop: once its delay has run out.
    bool Shown() const { return DropDelay <= 0.0f; }

    uint32_t WorldId = 0;
    int32_t ModelIndex = 0;
    C3DOMesh* Mesh = nullptr;       // referenced
    CTexture* Texture = nullptr;    // referenced
    CTexture* Reflection = nullptr; // a reference on SharedReflection, once Setup made it
    std::unique_ptr<CSeffEffect> WeaponEmitter;
    std::unique_ptr<CSeffEffect> EnchantEmitter;
    float Position[3] = {};
    float Facing[3] = {0.0f, 0.0f, -1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    int32_t Reflective = 0;
    // Set while a dropped item is the one under the mouse; the world draws it red.
    int32_t PickHighlight = 0;
    // Model type of an equipped item (the item type mapped); a dropped item's raw item type.
    uint8_t ItemType = 0;
    uint8_t TypeId = 0;
    float DropDelay = 0.0f;
    uint8_t Enchant = 0;
    std::unique_ptr<CSwordEffect> Trail;
    std::unique_ptr<CParticleSystem> Effect;
    float Glow = 1.0f;
    int32_t GlowRising = 0;
    int32_t Ready = 0;
    GfxMatrix EffectMatrix{1.0f};

private:
    void ReleaseModel();
    void MakeTrail(const ITM_ENTRY& entry);
    void MakeEffect(const ITM_ENTRY& entry);
    void StepGlow(float s);
    void DrawReflective();
    void SetShaderConstants(const GfxMatrix& world);
};
