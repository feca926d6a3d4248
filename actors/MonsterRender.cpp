// Drawing a monster: the pose over its model, the three alpha paths (model alpha and fade-in,
// vanishing, opaque), the hit shake, the bone effects, and the particle systems it carries.
#include <cstdint>

#include "actors/ActorSteps.h"
#include "actors/CMonster.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CMonsterModel.h"
#include "gamedata/CDataFile.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/CrtRand.h"
#include "render/CEffectData.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"

namespace
{

// The hit shake moves only the drawn position, 0.03 along x or z for a frame. Position itself is
// unchanged.
constexpr float kShakeOffset = 0.03f;
// Systems from the model's own effect lists 0 to 3 carry rows 251 to 254. RenderParticles
// subtracts this base to find the list whose textures they use.
constexpr int32_t kOwnEffectRowBase = 251;
constexpr int32_t kBoneEffectRow = 8;
// The vanish used when a faded-out monster is drawn only because the world shows hidden actors.
constexpr float kShownHiddenVanish = 0.2f;
constexpr uint32_t kMonsterOpaqueWhite = 0xFFFFFFFF;

// The start-delay factor of a monster's own effects by its animation speed class.
float DelayFactor(uint8_t animSpeedClass)
{
    // Class 0 doubles a start delay and class 6 cuts it to 0.66 of itself. Any class above 6 keeps
    // the delay unchanged.
    static constexpr float kFactors[] = {2.0f, 1.5f, 1.2f, 1.0f, 0.85f, 0.75f, 0.66f};
    return animSpeedClass <= 6 ? kFactors[animSpeedClass] : 1.0f;
}

void PlaceSystem(CParticleSystem& s, const float* position, const float* facing, const float* up)
{
    actorsteps::Copy3(s.Position, position);
    actorsteps::Copy3(s.Direction, facing);
    actorsteps::Copy3(s.Up, up);
}

} // namespace

void actorsteps::DrawModelMeshes(GfxDevice& d, CMonsterModel& model, const CAnimation& pose)
{
    // Bounded by both meshCount and the slot count. Empty slots are skipped, and a missing texture
    // binds null.
    for (int32_t i = 0; i < model.meshCount && i < kMonsterMeshSlots; ++i)
    {
        C3DCMesh* mesh = model.meshes[i].get();
        if (!mesh)
            continue;
        CTexture* texture = model.textures[i].get();
        d.SetTexture(0, texture ? texture->texture : nullptr);
        mesh->Skin(pose);
        mesh->Draw();
    }
}

void CMonster::Render()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !m_model || !m_model->IsReady())
        return;
    // A local copy, so showing a hidden monster never changes Vanish itself.
    float vanish = Vanish;
    if (IsFadedOut())
    {
        if (!CharacterWorld->ShowHiddenActors())
            return;
        vanish = kShownHiddenVanish;
    }
    // Set before the pose lookup, so Height is refreshed even when no pose is found.
    Height = m_model->height + 0.2f;
    CAnimation* anim = actorsteps::PoseOf(*m_model, *this);
    if (!anim)
        return;
    CurrentAnimation = anim;
    float scale = 1.0f;
    // A negative MonsterId keeps scale 1 and the unscaled height.
    if (MonsterId >= 0)
    {
        scale = SizeScale();
        Height = m_model->height * scale + 0.2f;
    }
    float at[3] = {Position[0], Position[1], Position[2]};
    if (ShakeTime > 0.0f)
    {
        ShakeTime -= FrameElapsed;
        // Rand() % 3 gives 0 to 2, and values at or above LastShake are raised by one. With
        // LastShake 1, a draw of 1 becomes 2: z plus 0.03. Directions 0 and 1 move along x, 2 and
        // 3 along z, even ones by +0.03 and odd ones by -0.03.
        uint8_t direction = uint8_t(platform::Rand() % 3);
        if (direction >= LastShake)
            ++direction; // never the same direction twice
        LastShake = direction;
        at[direction / 2 == 0 ? 0 : 2] += direction % 2 == 0 ? kShakeOffset : -kShakeOffset;
    }
    else
        ShakeTime = 0.0f;
    // MakeBillboard uses this scale, with the optional pitch rotation in front of it. It is reset
    // to identity right after, so later billboards are not scaled.
    TheRenderer.billboardScale = MatrixScaling(scale, scale, scale);
    if (PitchEnabled)
        TheRenderer.billboardScale = MatrixMultiply(MatrixRotationX(PitchAngle), TheRenderer.billboardScale);
    TheRenderer.MakeBillboard(GfxVector3(at[0], at[1], at[2]), GfxVector3(Facing[0], Facing[1], Facing[2]),
                              GfxVector3(Up[0], Up[1], Up[2]));
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    // Kept for the bone effects below, because SetWorldIdentity runs at the end.
    m_world = TheRenderer.world;

    d->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    const uint8_t alpha = m_model->alpha;
    // Model alpha or fade-in: the texture's alpha is multiplied by a factor. With alpha 128, Fade
    // 1 and vanish 1 the factor is about 0.502. Vanish enters only in that partial-alpha case.
    if (alpha != 255 || Fade < 1.0f)
    {
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
        float factor = Fade;
        if (alpha != 0 && alpha != 255 && float(alpha) / 255.0f < Fade)
            factor = float(alpha) / 255.0f * vanish;
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, actorsteps::WhiteWithAlpha(factor));
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    }
    else if (Vanishing || vanish < 1.0f)
    {
        // The vanishing path drops texels whose alpha falls below the reference 3 and scales the
        // rest by vanish.
        d->SetRenderState(GFX_RS_ALPHAREF, 3);
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TEXTURE);
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, actorsteps::WhiteWithAlpha(vanish));
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    }
    else
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);

    actorsteps::DrawModelMeshes(*d, *m_model, *anim);
    // Stage 0 goes back to texture times diffuse with a white factor for whatever is drawn next.
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, kMonsterOpaqueWhite);

    // Bone effects emit while the monster is drawn.
    for (size_t i = 0; i < ModelEffects.size() && i < m_model->boneEffects.size(); ++i)
    {
        const int32_t bone = m_model->boneEffects[i].bone;
        // A missing system, or a bone outside the pose's range, is skipped.
        if (!ModelEffects[i] || bone < 0 || bone >= anim->boneCount || size_t(bone) >= anim->bones.size())
            continue;
        // The bone's pose, then the monster's world matrix, so the emitter follows the bone in the
        // world.
        ModelEffects[i]->UpdateWithMatrix(MatrixMultiply(anim->bones[size_t(bone)].pose, m_world));
    }
    TheRenderer.SetWorldIdentity();
}

// Projected shadows come with the shadow passes; until then the world draws the round one.
int32_t CMonster::RenderShadow()
{
    // Always 0, so no monster gets a projected shadow from this call.
    return 0;
}

void CMonster::RenderParticles()
{
    // Faded-out monsters show no particles, even when hidden actors are shown.
    if (!m_model || !m_model->IsReady() || IsFadedOut())
        return;
    for (size_t i = 0; i < ModelEffects.size() && i < m_model->boneEffects.size(); ++i)
        if (ModelEffects[i])
            ModelEffects[i]->RenderWithMatrix(GfxMatrix(1.0f));
    const float scale = SizeScale();
    TheRenderer.billboardScale = MatrixScaling(scale, scale, scale);
    GfxDevice* d = TheRenderer.Device();
    for (Effects.First(); !Effects.AtEnd(); Effects.Next())
    {
        CParticleSystem* s = Effects.Current();
        if (!s)
            continue;
        actorsteps::Copy3(s->Position, Position);
        // Only rows 251 to 254 take their textures from the model's own lists. Row 253 maps to
        // list 2, and other rows draw with their own textures.
        const int32_t list = s->Row - kOwnEffectRowBase;
        if (list >= 0 && list < 4 && d)
        {
            actorsteps::Copy3(s->Direction, Facing);
            CEffectData& own = m_model->effects[list];
            if (!own.Loaded && own.Path[0])
                own.Load();
            GfxTexture* texture = nullptr;
            // A current frame past the frame list binds a null texture.
            if (s->CurFrame < s->Frames.size())
            {
                const int32_t t = s->Frames[s->CurFrame];
                if (t >= 0 && t < own.TextureCount && own.Textures[size_t(t)])
                    texture = own.Textures[size_t(t)]->texture;
            }
            d->SetTexture(0, texture);
        }
        s->Render();
    }
    TheRenderer.billboardScale = GfxMatrix(1.0f);
}

void CMonster::AttachEffect(int32_t row, int32_t index)
{
    actorsteps::AttachRowEffects(Effects, row, index, Position, Facing, Up, 0.0f);
}

void CMonster::AttachModelEffect(int32_t list)
{
    // Only lists 0 to 3 exist, and only a ready model is used.
    if (!m_model || !m_model->IsReady() || list < 0 || list > 3)
        return;
    CEffectData& own = m_model->effects[list];
    if (!own.Loaded && own.Path[0])
        own.Load();
    if (own.Sequences.empty())
        return;
    for (const EffectSequenceEntry& pair : own.Sequences[0])
    {
        // Once the monster carries more than 1000 systems, the remaining entries are skipped.
        if (Effects.GetCount() > 1000)
            continue;
        std::unique_ptr<CParticleSystem> s = own.CreateParticleSystem(pair.definition);
        // The first system that cannot be made stops the rest of the sequence.
        if (!s)
            break;
        s->Row = kOwnEffectRowBase + list;
        // A delay of 0.4 at class 4 becomes 0.34.
        s->StartDelay = pair.delay * DelayFactor(AnimSpeedClass);
        PlaceSystem(*s, Position, Facing, Up);
        s->SpeedType = uint8_t(AnimSpeedClass + 10);
        // Effects takes ownership of the released system.
        Effects.Add(s.release());
    }
}

int32_t CMonster::CreateModelEffects()
{
    // The flag is set before the loop, so a model whose systems all fail is not tried again.
    if (!m_model || m_model->boneEffects.empty() || ModelEffectsMade)
        return 0;
    ModelEffectsMade = true;
    const MONSTER_INFO* record = MonsterId >= 0 ? Record() : nullptr;
    const float scale = record ? GetMonsterSizeScale(record->Value9) : 1.0f;
    for (const BONE_EFFECT& bone : m_model->boneEffects)
    {
        std::unique_ptr<CParticleSystem> s =
            EffectTable[kBoneEffectRow].CreateParticleSystem(bone.definition);
        if (s)
        {
            s->Row = kBoneEffectRow;
            const float position[3] = {0.0f, 0.0f, 0.0f}, direction[3] = {0.0f, 0.0f, -1.0f},
                        up[3] = {0.0f, 1.0f, 0.0f};
            PlaceSystem(*s, position, direction, up);
            // Particle sizes are scaled only when the monster has a record.
            if (record)
                for (ParticleSizeKey& key : s->SizeKeys)
                {
                    key.minimum *= scale;
                    key.maximum *= scale;
                }
        }
        // Null systems are stored too, which keeps ModelEffects index-aligned with boneEffects for
        // Render and RenderParticles.
        ModelEffects.push_back(std::move(s));
    }
    return 1;
}
