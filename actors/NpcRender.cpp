// Drawing an NPC: its pose over the model (a fifth of the size for the small kinds), the
// translucent path while it fades in, its emitter, the role label and the quest mark.
#include <cstdint>

#include "actors/ActorSteps.h"
#include "actors/CNpc.h"
#include "actors/models/CMonsterModel.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "render/CTextTextureBuilder.h"
#include "shell/FrameTime.h"

namespace
{

// Small kinds are drawn at a fifth of the model's size.
constexpr float kSmallKindScale = 0.2f;
constexpr uint32_t kNpcOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kRoleLabelColour = 0xFF00FFFF; // opaque cyan
constexpr size_t kRoleTextSize = 256;

} // namespace

void CNpc::Render()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !m_model || !m_model->IsReady())
        return;
    const float scale = IsSmallKind() ? kSmallKindScale : 1.0f;
    // The height is the model's height plus 0.3, shrunk for small kinds or halved for type 12. A
    // model 2.0 high gives 0.46 for a small kind and 1.15 for type 12.
    Height = m_model->height + 0.3f;
    if (IsSmallKind())
        Height *= kSmallKindScale;
    else if (NpcType == 12)
        Height *= 0.5f;
    CAnimation* anim = actorsteps::PoseOf(*m_model, *this);
    if (!anim)
    {
        // Without a pose, the attack is ended and nothing is drawn.
        EndAttackWithoutAnimation();
        return;
    }
    // The scale applies only to this billboard and is reset to identity right after.
    TheRenderer.billboardScale = MatrixScaling(scale, scale, scale);
    TheRenderer.MakeBillboard(GfxVector3(Position[0], Position[1], Position[2]),
                              GfxVector3(Facing[0], Facing[1], Facing[2]), GfxVector3(Up[0], Up[1], Up[2]));
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    d->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    const uint8_t alpha = m_model->alpha;
    const bool translucent = alpha != 255 || Fade < 1.0f;
    if (translucent)
    {
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
        float factor = Fade;
        // The model's own alpha replaces Fade only when it is partial and lower than Fade. Unlike
        // monsters, there is no vanish factor here.
        if (alpha != 0 && alpha != 255 && float(alpha) / 255.0f < Fade)
            factor = float(alpha) / 255.0f;
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, actorsteps::WhiteWithAlpha(factor));
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    }
    else
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    actorsteps::DrawModelMeshes(*d, *m_model, *anim);
    // The stage is restored only after the translucent path, because the opaque path never changed
    // it.
    if (translucent)
    {
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, kNpcOpaqueWhite);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    }
    TheRenderer.SetWorldIdentity();
    // The emitter is drawn after the world is reset to identity and advances by the frame's
    // elapsed time.
    if (Emitter)
        Emitter->Render(FrameElapsed);
}

// Projected shadows come with the shadow passes; until then the world draws the round one.
int32_t CNpc::RenderShadow()
{
    // Always 0, so no NPC gets a projected shadow from this call.
    return 0;
}

void CNpc::RenderName()
{
    CTextTextureBuilder* builder = TheRenderer.textTextureBuilder.get();
    // Once made, the label is kept and redrawn on each call. It is projected from the NPC's
    // position, centred by its half width and drawn 15 pixels up.
    if (RoleLabel)
    {
        if (!builder)
            return;
        GfxVector3 anchor{Position[0], Position[1], Position[2]};
        GfxVector3 screen{};
        TheRenderer.Project(&screen, &anchor);
        builder->Draw(RoleLabel, screen.x - float(RoleLabelHalfWidth), screen.y - 15.0f, screen.z,
                      kRoleLabelColour);
        return;
    }
    if (!builder || !TheRenderer.Device())
        return;
    char text[kRoleTextSize] = {};
    ThePlayerData->GetNpcRoleText(text, sizeof text, NpcType, NpcId);
    // An NPC without role text gets no label, and the lookup is repeated on every call.
    if (!text[0])
        return;
    RoleLabel = builder->Create(text);
    // The half width is truncated to whole pixels; it is 0 when no label was made.
    RoleLabelHalfWidth = RoleLabel ? int32_t(float(builder->GetTextWidth(text)) * 0.5f) : 0;
}

void CNpc::RenderParticles()
{
    for (Effects.First(); !Effects.AtEnd(); Effects.Next())
    {
        CParticleSystem* s = Effects.Current();
        if (!s)
            continue;
        actorsteps::Copy3(s->Position, Position);
        // Each system is drawn 0.5 above the NPC's height, which Render sets.
        s->Position[1] += Height + 0.5f;
        s->Render();
    }
}
