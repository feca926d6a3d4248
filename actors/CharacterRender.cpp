/*
 * Draws a posed, skinned character with its parts, shadow and preview, and builds the
 * vertex-shader constants those draws share. Render gets the pose through PoseOf, sets stage
 * states and the per-character constants, then hands each body part to DrawPart. DrawPart either
 * uploads the bone palette for the skinning shader or skins the part on the processor into a
 * buffer kept per part. The code shares state with TheRenderer: its billboardScale, world matrix,
 * light and eye, and the CharacterPass flags. VertexShaderActive must be set before any part is
 * drawn. The shadow path rebuilds the orientation in TheRenderer.world and skins the mesh into the
 * light's view to measure its extent.
 */
#include "actors/CharacterRender.h"

#include "actors/CCharacter.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "actors/models/CAnimation.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"

#include <algorithm>
#include <vector>

// Looks up the scale in a table, so out-of-range sizes fall back to 1.0. For example, size 3 gives
// 1.02 and size 7 gives 1.0.
float BodySizeScale(uint8_t bodySize)
{
    static constexpr float kScales[5] = {0.96f, 0.98f, 1.0f, 1.02f, 1.04f};
    return bodySize < 5 ? kScales[bodySize] : 1.0f;
}

namespace
{

// Copies row r so each matrix can be uploaded as four consecutive four-float registers.
GfxVector4 Row(const GfxMatrix& m, int r)
{
    return GfxVector4(m[r][0], m[r][1], m[r][2], m[r][3]);
}

} // namespace

// The shader skins vertices in object space, so light, eye and view translation are carried there
// through the inverse world matrix. The view-projection is computed here instead of per vertex.
CharacterConstants ComputeCharacterConstants(const GfxMatrix& world, const GfxMatrix& view,
                                             const GfxMatrix& projection, const GfxVector3& lightDirection,
                                             const GfxVector3& eye, const CharacterPassState& pass)
{
    CharacterConstants c;
    // The matrices are multiplied world, then view, then projection, and the result is transposed
    // for c1..c4. The world matrix below is stored as it is.
    const GfxMatrix wvp = MatrixTranspose(MatrixMultiply(MatrixMultiply(world, view), projection));
    const GfxMatrix toObject = MatrixInverse(world);
    for (int r = 0; r < 4; ++r)
    {
        c.WorldViewProj[r] = Row(wvp, r);
        c.World[r] = Row(world, r);
    }
    // Directions go into object space without the translation and keep unit length there (the
    // body-size scale would otherwise shorten them).
    const GfxVector3 light = Vec3Normalize(Vec3TransformNormal(lightDirection, toObject));
    c.LightDirection = GfxVector4(light, 0.0f);
    // The eye is a point with w 1, so the inverse world's translation applies to it, unlike the
    // light direction.
    c.Eye = GfxVector4(Vec3TransformCoord(eye, toObject), 1.0f);
    // Row 3 of the view matrix is its translation, which is carried into object space as a point.
    const GfxVector3 viewRow(view[3][0], view[3][1], view[3][2]);
    c.ViewTranslation = GfxVector4(Vec3TransformCoord(viewRow, toObject), 1.0f);
    // Three water-clip vectors: one for ordinary passes, one for a reflection pass with WaterSide
    // 0, and one for any other WaterSide.
    if (!pass.ReflectionPass)
        c.WaterClip = GfxVector4(1.0f, 1.0f, 0.0f, 1.0f);
    else if (pass.WaterSide == 0)
        c.WaterClip = GfxVector4(1.0f, 1.0f, 0.035f, 1.0f);
    else
        c.WaterClip = GfxVector4(1.0f, -1.0f, -0.025f, 1.0f);
    return c;
}

// Uploads the constants, which must come from ComputeCharacterConstants for the same pass and
// world matrix.
void SetCharacterConstants(GfxDevice& device, const CharacterConstants& c)
{
    // c0 and c9 never change; set here too, a character drawn outside the world's pass still
    // finds them.
    const GfxVector4 pass(1.0f, 0.0f, 0.0f, 765.01f), passScale(1.0f, 1.0f, 1.0f, 20.0f);
    device.SetVertexShaderConstantF(kRegisterPass, &pass[0], 1);
    device.SetVertexShaderConstantF(kRegisterPassScale, &passScale[0], 1);
    // WorldViewProj and World are arrays of four vectors, so a pointer to the first float with
    // count 4 fills four consecutive registers.
    device.SetVertexShaderConstantF(kRegisterWorldViewProj, &c.WorldViewProj[0][0], 4);
    device.SetVertexShaderConstantF(kRegisterLightDirection, &c.LightDirection[0], 1);
    device.SetVertexShaderConstantF(kRegisterEye, &c.Eye[0], 1);
    device.SetVertexShaderConstantF(kRegisterWorld, &c.World[0][0], 4);
    device.SetVertexShaderConstantF(kRegisterViewTranslation, &c.ViewTranslation[0], 1);
    device.SetVertexShaderConstantF(kRegisterWaterClip, &c.WaterClip[0], 1);
}

// kMaxPaletteBones is (85 - 10) / 3 = 25. A palette of 25 bones ends at c84 and fits, while 26
// would reach c85 and is skinned on the processor.
bool PaletteFits(const C3DCMesh& mesh)
{
    return mesh.paletteCount <= kMaxPaletteBones;
}

C3DCMesh* CharacterPartMesh(const CCharacter& character, int32_t part)
{
    // A part outside 0..PartCount-1 yields null, and callers then draw nothing for it.
    return part >= 0 && part < CCharacter::PartCount ? character.PartMesh[part] : nullptr;
}

CAniListData* CharacterActions(const CCharacter& character)
{
    return character.Actions;
}

namespace
{

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kTranslucentWhite = 0x64FFFFFFu; // alpha 100

GfxDevice* CharacterDevice()
{
    return TheRenderer.device.get();
}

// Clamps the fade to 0..1, scales it to 255, truncates it into the alpha byte and keeps RGB white.
// Fade 0.5 gives 127 (0x7FFFFFFF), fade 2 gives 0xFFFFFFFF, and a negative fade gives 0x00FFFFFF.
uint32_t FactorWithAlpha(float fade)
{
    const float a = std::clamp(fade, 0.0f, 1.0f) * 255.0f;
    return (uint32_t(a) << 24) | 0x00FFFFFFu;
}

// The texture factor of a part drawn blended: the fade as alpha, or alpha 100 for a translucent
// character that has not faded below 0.4.
uint32_t BlendFactor(bool translucent, float fade)
{
    // With translucent and fade 0.8 this returns alpha 100. With translucent and fade 0.3 the fade
    // wins: 0.3 × 255 = 76.5 becomes 76, giving 0x4CFFFFFF.
    if (translucent && fade > 0.4f)
        return kTranslucentWhite;
    return FactorWithAlpha(fade);
}

// The pose of the current motion: sampled at animTime, or blended toward the next motion while a
// change is pending. Null when there is nothing to pose.
CAnimation* PoseOf(CCharacter& c)
{
    CAniListData* actions = CharacterActions(c);
    if (!actions || !actions->IsLoaded())
        return nullptr;
    // GetAnimation can return null, and then there is no pose and the character is not drawn.
    CAnimation* current = actions->GetAnimation(int32_t(c.Motion));
    if (!current)
        return nullptr;
    // The next motion is looked up only while a change is pending. If that lookup fails, the
    // current motion is sampled alone.
    CAnimation* next = c.MotionChangePending ? actions->GetAnimation(int32_t(c.NextMotion)) : nullptr;
    if (next)
        current->BlendPose(c.AnimTime, c.BlendTime, *next);
    else
        current->SamplePose(c.AnimTime);
    // Callers read the bones from this animation, so its pose holds only until that motion is
    // sampled again.
    return current;
}

// Sets the per-part stage and blend states. Shiny parts add the stage-1 texture weighted by the
// diffuse-times-texture alpha, with alpha test and blend off. Other parts use plain
// texture-times-diffuse with the alpha test on.
void SetPartStates(GfxDevice& d, bool shiny, bool translucent, float fade)
{
    const bool blended = translucent || fade < 1.0f;
    if (shiny)
    {
        d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
        d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TEXTURE);
        d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATEALPHA_ADDCOLOR);
        d.SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_CURRENT);
        d.SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
        d.SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    }
    else
    {
        d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
        d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
        d.SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
        // The alpha test sees the texture's alpha: the skinning program's diffuse alpha is the
        // specular term, which only weighs the reflection of shiny parts.
        d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        // For a blended plain part, the alpha argument set just above is replaced by the texture
        // factor, whose alpha BlendFactor supplies.
        if (blended)
        {
            d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
            d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
        }
    }
    if (blended)
    {
        d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d.SetRenderState(GFX_RS_TEXTUREFACTOR, BlendFactor(translucent, fade));
    }
}

// Holds the position, normal and one texture coordinate, matching the XYZ | NORMAL | TEX1 format
// and the stride passed to SetStreamSource.
struct SkinnedPartVertex
{
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(SkinnedPartVertex) == kSkinnedVertexSize);

// A linear blend of two bone matrices. A weight of 1 gives a alone, and 0.25 gives 0.25·a +
// 0.75·b.
GfxMatrix BlendBones(const GfxMatrix& a, const GfxMatrix& b, float w)
{
    return a * w + b * (1.0f - w);
}

// The bone a vertex names: a hardware mesh numbers its bones by palette slot.
int32_t SkeletonBone(const C3DCMesh& mesh, uint8_t index)
{
    // A non-hardware mesh names skeleton bones directly. A hardware index past the palette maps to
    // -1, which boneMatrix rejects.
    if (!mesh.hardware)
        return index;
    return index < mesh.palette.size() ? mesh.palette[index] : -1;
}

// Skins the mesh on the processor into the part's own vertex buffer (the dynamic buffer shared
// by every part would be streamed to the driver again at each draw). Works for both mesh
// variants, so a hardware mesh whose palette does not fit is drawn this way too.
bool SkinIntoPart(GfxDevice& d, const C3DCMesh& mesh, const CAnimation& pose, GfxRef<GfxVertexBuffer>& buffer)
{
    const size_t count = mesh.vertices.size();
    // With no vertices or no bones there is nothing to skin, and false makes DrawPart skip the
    // draw.
    if (count == 0 || pose.boneCount <= 0)
        return false;
    const uint32_t bytes = uint32_t(count * sizeof(SkinnedPartVertex));
    // The buffer is only recreated when it is missing or too small. Shrinking parts keep the
    // larger buffer, and growing from 100 to 120 vertices reallocates.
    if (!buffer || buffer->Size() < bytes)
    {
        buffer.Reset();
        if (GfxFailed(d.CreateVertexBuffer(bytes, GFX_USAGE_WRITEONLY,
                                           GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1, GFX_POOL_MANAGED,
                                           buffer.Out())))
            return false;
    }
    // Each bone's skin matrix is built the first time a vertex names it and reused from then on;
    // the known array records which bones are built.
    std::vector<GfxMatrix> skin(size_t(pose.boneCount), GfxMatrix(1.0f));
    std::vector<uint8_t> known(size_t(pose.boneCount), 0);
    const auto boneMatrix = [&](uint8_t index, const GfxMatrix*& out)
    {
        const int32_t bone = SkeletonBone(mesh, index);
        // The bone must exist in both the pose and the mesh's offset table, or the vertex cannot
        // be skinned.
        if (bone < 0 || bone >= pose.boneCount || bone >= mesh.boneCount)
            return false;
        if (!known[size_t(bone)])
        {
            // The bind offset comes first and the animated pose second, in the same row-vector
            // order used for the world-view-projection.
            skin[size_t(bone)] =
                MatrixMultiply(mesh.boneOffsets[size_t(bone)], pose.bones[size_t(bone)].pose);
            known[size_t(bone)] = 1;
        }
        out = &skin[size_t(bone)];
        return true;
    };
    void* p = nullptr;
    if (GfxFailed(buffer->Lock(0, bytes, &p, 0)))
        return false;
    SkinnedPartVertex* out = static_cast<SkinnedPartVertex*>(p);
    bool complete = true;
    for (const SKIN_VERTEX& v : mesh.vertices)
    {
        const GfxMatrix* a = nullptr;
        const GfxMatrix* b = nullptr;
        // The first vertex with an unresolvable bone stops the fill. The function returns false so
        // the partly written buffer is never drawn.
        if (!boneMatrix(v.firstBone, a) || !boneMatrix(v.secondBone, b))
        {
            complete = false;
            break;
        }
        const GfxMatrix m = BlendBones(*a, *b, v.weight);
        const GfxVector3 position = Vec3TransformCoord(GfxVector3(v.x, v.y, v.z), m);
        const GfxVector3 normal = Vec3TransformNormal(GfxVector3(v.nx, v.ny, v.nz), m);
        *out++ = {position.x, position.y, position.z, normal.x, normal.y, normal.z, v.u, v.v};
    }
    // Unlock runs on both the complete and the stopped path once Lock has succeeded.
    buffer->Unlock();
    return complete;
}

// One skinned part: the palette and the mesh's own buffers while the skinning shader runs and the
// palette fits below c85; the processor otherwise.
void DrawPart(GfxDevice& d, C3DCMesh& mesh, const CAnimation& pose, GfxRef<GfxVertexBuffer>& skinned,
              int32_t pixelMode)
{
    CVertexShader* shader = TheRenderer.vertexShader.get();
    // Three conditions must all hold for the hardware path: the skinning shader is active, the
    // mesh has hardware buffers, and its palette fits below c85.
    if (CharacterPass().VertexShaderActive && mesh.hardware && PaletteFits(mesh))
    {
        if (shader)
        {
            shader->SetVertexMode(1);
            // Pixel mode comes from the caller: 2 for parts with the reflection and 1 otherwise.
            shader->SetPixelMode(pixelMode, CharacterPass().ReflectionPass);
        }
        mesh.SetPaletteConstants(pose, &d);
        mesh.DrawHW();
        return;
    }
    // CreateBuffers provides the index buffer used below. The processor-skinned vertices go into
    // the caller's per-part buffer, not the mesh's own.
    if (!mesh.CreateBuffers() || !SkinIntoPart(d, mesh, pose, skinned))
        return;
    if (shader)
        shader->SetVertexMode(0);
    d.SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
    d.SetIndices(mesh.indexBuffer.Get());
    d.SetStreamSource(0, skinned.Get(), 0, kSkinnedVertexSize);
    d.DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(mesh.vertexCount), 0,
                           uint32_t(mesh.faceCount));
}

// Back to the fixed-function vertex format with no programs bound.
void SwitchProgramsOff(GfxDevice& d)
{
    // The shader object resets the vertex mode when it is available. Otherwise the device's
    // program is cleared directly.
    if (CVertexShader* shader = TheRenderer.vertexShader.get(); shader && shader->available)
        shader->SetVertexMode(0);
    else
        d.SetVertexShader(nullptr);
}

// Copies each bone's pose into one contiguous array so UpdateBoneEffects can take a pointer and a
// count.
std::vector<GfxMatrix> PoseMatrices(const CAnimation& pose)
{
    std::vector<GfxMatrix> bones(pose.bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        bones[i] = pose.bones[i].pose;
    return bones;
}

} // namespace

GfxMatrix CharacterWorldMatrix(const CCharacter& c)
{
    const float s = BodySizeScale(c.BodySize);
    // The scale is set only for this MakeBillboard call and reset to identity after it, so later
    // billboards are unscaled. The result is read back from TheRenderer.world.
    TheRenderer.billboardScale = MatrixScaling(s, s, s);
    TheRenderer.MakeBillboard(GfxVector3(c.Position[0], c.Position[1], c.Position[2]),
                              GfxVector3(c.Facing[0], c.Facing[1], c.Facing[2]),
                              GfxVector3(c.Up[0], c.Up[1], c.Up[2]));
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    return TheRenderer.world;
}

void CCharacter::Render()
{
    GfxDevice* d = CharacterDevice();
    // A passenger is drawn by its driver, who hands it over with vehicle kind 3 and the
    // passenger seat as the world matrix.
    if (!d || !Loaded || DriverId != 0)
        return;
    const bool passenger = VehicleKind == 3;
    // UpdateVehicleSeat returns true when only the model is drawn, such as a model with
    // VehicleKind 0 or a nonzero kind without a model. Otherwise it has placed the rider's seat in
    // TheRenderer.world.
    if (!passenger && UpdateVehicleSeat())
        return;
    // A seated character takes the seat matrix already in TheRenderer.world instead of building
    // its own.
    const bool seated = passenger || VehicleModel != nullptr;
    if (AppearanceState == 0)
        return;
    CAnimation* pose = PoseOf(*this);
    if (!pose)
        return;
    // Must precede the part loop, since DrawPart reads this flag to choose between the palette and
    // processor skinning.
    CharacterPass().VertexShaderActive = TheRenderer.VertexShaderAvailable();

    // The character is translucent when CorpseState is 2 or more, or when Stealth is set.
    const bool translucent = CorpseState >= 2 || Stealth != 0;
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATEALPHA_ADDCOLOR);
    d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    if (translucent)
    {
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, kTranslucentWhite);
    }
    else
    {
        // Only opaque characters turn culling off. CULL_CCW is restored after the cloak.
        d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, kOpaqueWhite);
    }
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);

    const GfxMatrix world = seated ? TheRenderer.world : CharacterWorldMatrix(*this);
    GfxMatrix view, projection;
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    SetCharacterConstants(*d, ComputeCharacterConstants(world, view, projection, TheRenderer.lightDirection,
                                                        TheRenderer.eye, CharacterPass()));

    for (int32_t part = 0; part < PartCount; ++part)
    {
        C3DCMesh* mesh = CharacterPartMesh(*this, part);
        const bool shiny = PartShiny[part] != 0;
        CTexture* texture = PartTexture[part];
        d->SetTexture(0, texture ? texture->texture : nullptr);
        d->SetTexture(1, shiny ? TheRoundShadow.sphereMap.texture : nullptr);
        // States are set before the null-mesh check, so a part without a mesh still leaves its
        // states on the device.
        SetPartStates(*d, shiny, translucent, Fade);
        if (mesh)
            DrawPart(*d, *mesh, *pose, SkinnedParts[part], shiny ? 2 : 1);
    }

    // Returns stage 0 to texture-times-diffuse and turns stage 1 off before the fixed-function
    // cloak draw.
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetTexture(1, nullptr);
    if (Fade < 1.0f)
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    else
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    SwitchProgramsOff(*d);
    RenderCloakMesh(*pose);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);

    // Bone effects are kept while channelling or in a special motion, and pruned otherwise.
    if (ActionState != CharacterAction::Channelling && ActionState != CharacterAction::SpecialMotion)
        PruneBoneEffects();
    const std::vector<GfxMatrix> bones = PoseMatrices(*pose);
    UpdateBoneEffects(bones.data(), int32_t(bones.size()), world);
    RenderWeapons(*pose, world, !translucent);
    RenderCape(*pose, world);
    // The passenger comes last because FollowDriver reads PassengerSeat, which UpdateVehicleSeat
    // filled in this call.
    RenderPassenger();
}

C3DCMesh* CCharacter::PoseShadow(float& maxX, float& maxY, bool skin)
{
    // A passenger's shadow is its driver's; a mounted or transformed character's is the model's.
    if (!Loaded || AppearanceState == 0 || DriverId != 0 || VehicleModel)
        return nullptr;
    C3DCMesh* mesh = TheProjectionShadow.GetMesh(GetSetCode());
    CAnimation* pose = mesh ? PoseOf(*this) : nullptr;
    if (!pose)
        return nullptr;
    // The focus is the position lowered by ReferenceHeight.
    TheRenderer.shadowFocus = GfxVector3(Position[0], Position[1] - ReferenceHeight, Position[2]);
    GfxMatrix light;
    TheProjectionShadow.GetLightMatrix(light);
    // The body about the focus, turned by the reversed heading; its extent measured in the
    // light's view with unit scales.
    const float s = BodySizeScale(BodySize);
    TheRenderer.billboardScale = MatrixScaling(s, s, s);
    // The body is built about the origin with the X and Z of the heading negated, and the scaled
    // orientation is left in TheRenderer.world.
    TheRenderer.MakeBillboard(GfxVector3(0.0f), GfxVector3(-Facing[0], Facing[1], -Facing[2]),
                              GfxVector3(Up[0], Up[1], Up[2]));
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    // Without skinning only the orientation is built, and maxX and maxY are left unchanged.
    if (!skin)
        return mesh;
    const GfxMatrix orientation = TheRenderer.world;
    maxX = maxY = 0.0f;
    mesh->SkinToWorld(*pose, maxX, maxY,
                      MatrixMultiply(light, CProjectionShadow::LightProjection(0.98f, 0.98f)), orientation);
    // A skinned extent of zero on either axis yields null, so nothing is drawn.
    return maxX > 0.0f && maxY > 0.0f ? mesh : nullptr;
}

bool CCharacter::DrawShadowAhead()
{
    float maxX = 0.0f, maxY = 0.0f;
    C3DCMesh* mesh = CharacterDevice() ? PoseShadow(maxX, maxY, true) : nullptr;
    // A mesh is skinned here, and the shadow is queued only when that succeeds.
    return mesh && TheProjectionShadow.DrawAhead(this, maxX, maxY, *mesh);
}

bool CCharacter::RenderShadow()
{
    GfxDevice* d = CharacterDevice();
    if (!d || !Loaded || AppearanceState == 0 || DriverId != 0)
        return false;
    if (VehicleModel)
        return VehicleModel->RenderShadow() != 0;
    float maxX = 0.0f, maxY = 0.0f;
    // A shadow already drawn ahead for this character only needs the orientation rebuilt before it
    // is projected.
    if (TheProjectionShadow.HasAhead(this))
        return PoseShadow(maxX, maxY, false) && TheProjectionShadow.ProjectAhead(this);
    C3DCMesh* mesh = PoseShadow(maxX, maxY, true);
    // The target is opened, the mesh drawn into it, the target ended, and only then projected. A
    // failed Begin returns before drawing.
    if (!mesh || !TheProjectionShadow.BeginCharacterTarget(maxX, maxY))
        return false;
    mesh->Draw();
    TheProjectionShadow.EndTarget();
    TheProjectionShadow.Project();
    return true;
}

void CCharacter::RenderPreview(const GfxMatrix* placement)
{
    GfxDevice* d = CharacterDevice();
    CAniListData* actions = CharacterActions(*this);
    if (!d || !Loaded || !actions || !actions->IsLoaded())
        return;
    CAnimation* first = actions->GetAnimation(0);
    if (!first)
        return;
    // The clock advances 30 per unit of FrameElapsed and wraps to 0 once it passes frameCount.
    // With 60 frames, a clock of 59.5 advancing by 1 reaches 60.5 and becomes 0.
    PreviewClock += FrameElapsed * 30.0f;
    if (PreviewClock > float(first->frameCount))
        PreviewClock = 0.0f;
    first->SamplePose(PreviewClock);
    CharacterPass().VertexShaderActive = TheRenderer.VertexShaderAvailable();

    // The ambient state is saved here and restored at the end, with full white set for the preview
    // in between.
    const uint32_t ambient = d->GetRenderState(GFX_RS_AMBIENT);
    d->SetRenderState(GFX_RS_AMBIENT, 0xFFFFFFFFu);
    const GfxVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    d->SetVertexShaderConstantF(kRegisterLight, &white[0], 1);
    const GfxMatrix world = placement ? *placement : CharacterWorldMatrix(*this);
    GfxMatrix view, projection;
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    SetCharacterConstants(*d, ComputeCharacterConstants(world, view, projection, TheRenderer.lightDirection,
                                                        TheRenderer.eye, CharacterPass()));
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, kOpaqueWhite);
    for (int32_t part = 0; part < PartCount; ++part)
    {
        C3DCMesh* mesh = CharacterPartMesh(*this, part);
        CTexture* texture = PartTexture[part];
        d->SetTexture(0, texture ? texture->texture : nullptr);
        // Face and hair are plain; the body parts take the reflection on stage 1.
        d->SetTexture(1, part < 4 ? TheRoundShadow.sphereMap.texture : nullptr);
        SetPartStates(*d, part < 4, false, 1.0f);
        d->SetRenderState(GFX_RS_CULLMODE, part == 5 ? GFX_CULL_NONE : GFX_CULL_CCW);
        if (mesh)
            DrawPart(*d, *mesh, *first, SkinnedParts[part], part < 4 ? 2 : 1);
    }
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetTexture(1, nullptr);
    SwitchProgramsOff(*d);
    RenderCloakMesh(*first);
    // The rigid cape is drawn only when CloakShown is true, using the same world matrix as the
    // parts.
    if (CloakShown())
        RenderCapeRigid(*first, world);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_AMBIENT, ambient);
}

void CCharacter::HoldLastDeathFrame()
{
    CAniListData* actions = CharacterActions(*this);
    // A Motion at or past the action count is ignored, so AnimTime is left unchanged.
    if (!actions || !actions->IsLoaded() || Motion >= uint32_t(actions->count))
        return;
    // GetAnimation reads the file on first use; a failed read leaves the time as it was.
    if (const CAnimation* death = actions->GetAnimation(int32_t(Motion)))
        AnimTime = float(death->frameCount);
}
