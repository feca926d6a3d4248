// Drawing a character's cloak: the static cloak mesh skinned with the body, and the cape cloth,
// simulated near the camera and hung rigidly from its pins beyond.
#include <cmath>
#include <cstdlib>

#include "actors/CCharacter.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"

namespace
{

// Beyond this distance from the camera a cape is not simulated; beyond the nearer one it is
// simulated without collisions.
constexpr float kRigidDistance = 40.0f;
constexpr float kPlainDistance = 20.0f;
// The bone whose forward axis the cape is pushed against.
constexpr int32_t kPushBone = 4;

bool HasBone(const CAnimation& pose, int32_t bone)
{
    return bone >= 0 && bone < pose.boneCount && size_t(bone) < pose.bones.size();
}

} // namespace

bool CCharacter::CloakShown() const
{
    const bool translucent = CorpseState >= 2 || Stealth != 0;
    return ShowCapes && !translucent;
}

void CCharacter::RenderCloakMesh(const CAnimation& pose)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !CloakMesh || !CloakShown())
        return;
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetTexture(0, CloakTexture ? CloakTexture->texture : nullptr);
    CloakMesh->Skin(pose);
    d->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
    CloakMesh->Draw();
    d->SetRenderState(GFX_RS_LIGHTING, 1);
}

void CCharacter::PinCape(const CAnimation& pose, const GfxMatrix* world)
{
    if (!Cloth || !CloakEntry)
        return;
    for (const CLOTH_PIN& pin : CloakEntry->pins)
    {
        if (pin.enabled != 1)
            break;
        // A pin on a bone this pose lacks is skipped like a pin without a particle.
        if (pin.particle < 0 || !HasBone(pose, pin.bone))
            continue;
        GfxMatrix at = MatrixMultiply(MatrixTranslation(pin.offset[0], pin.offset[1], pin.offset[2]),
                                      pose.bones[size_t(pin.bone)].pose);
        if (world)
            at = MatrixMultiply(at, *world);
        ClothPinParticle(*Cloth, at, pin.particle);
    }
}

void CCharacter::RenderCapeRigid(const CAnimation& pose, const GfxMatrix& world)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !Cloth || !CloakEntry)
        return;
    PinCape(pose, nullptr);
    d->SetTransform(GFX_TS_WORLD, world);
    d->SetTexture(0, CloakTexture ? CloakTexture->texture : nullptr);
    CCloakEmblem* emblem = Emblem && Emblem->applied ? Emblem.get() : nullptr;
    ClothDrawRigid(*Cloth, emblem);
    if (emblem)
        emblem->Draw();
}

ClothEnvironment CCharacter::CapeEnvironment(const CAnimation& pose, const GfxMatrix& world)
{
    ClothEnvironment env;
    env.attach = world;
    float push[3] = {0.0f, 0.0f, 0.0f};
    if (HasBone(pose, kPushBone))
    {
        const GfxMatrix m = MatrixMultiply(pose.bones[kPushBone].pose, world);
        push[0] = -m[2][0];
        push[1] = -m[2][1];
        push[2] = -m[2][2];
        ClothNormalizeSafe(push);
    }
    for (int32_t i = 0; i < 3; ++i)
        env.push[i] = push[i];
    // A gust of 0..0.1: the random number in 0..32767, whatever the library's largest.
    const float strength = float(std::rand() & 0x7FFF) / 32767.0f * 0.1f;
    CharacterWorld->SetWind(push, strength);
    CharacterWorld->GetWind(env.windDirection, env.windStrength);
    env.groundHeight = CharacterWorld->GetHeight(Position[0], Position[2]);
    return env;
}

void CCharacter::RenderCape(const CAnimation& pose, const GfxMatrix& world)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !Cloth || !CloakEntry || !CloakShown())
        return;
    if (DistanceToCamera > kRigidDistance)
    {
        RenderCapeRigid(pose, world);
        return;
    }
    if (DeathState != 2)
        PinCape(pose, &world);
    const ClothEnvironment env = CapeEnvironment(pose, world);
    ClothSetSkeleton(*Cloth, &pose);
    ClothSetOffset(*Cloth, Position[0], Position[1], Position[2]);
    ClothStep(*Cloth, env, FrameElapsed, DistanceToCamera > kPlainDistance ? 1 : 0);
    // The cloth is simulated in world space.
    d->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    d->SetTexture(0, CloakTexture ? CloakTexture->texture : nullptr);
    ClothDraw(*Cloth);
    if (Emblem && Emblem->applied)
    {
        ClothEmblemPoints(*Cloth, Emblem->points);
        Emblem->Draw();
    }
    d->SetTransform(GFX_TS_WORLD, world);
}
