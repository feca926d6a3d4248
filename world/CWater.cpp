/*
 * Builds and draws the reflecting water. Init sizes the reflection target from the screen, creates
 * the device objects (target and depth textures, the wave bump texture, the surface quad and the
 * darkening quad) and sets the two clip planes; any failure releases everything and turns the
 * reflection off. Each frame Render scrolls the bump coordinates and runs RenderReflection. That
 * pass mirrors the camera at y = 0, redraws sky and world into the reflection texture between
 * BeginTarget and EndTarget, darkens the texture by the sky's brightness and restores the camera
 * state; DrawSurface then projects the texture onto the quad. ReflectionPassActive marks the pass:
 * clip planes apply only inside it, and a nested Render returns at once.
 */
#include "world/CWater.h"

#include <cmath>
#include <cstring>

#include "engine/SCamera.h"
#include "engine/SRoamScene.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "world/CWorldMgr.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace waterparts
{

// Stage 0 reads texture set 0, the bump coordinates; stage 1 takes its coordinates from the
// camera-space position, so the second set is never filled.
constexpr uint32_t kSurfaceFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX2;
// Pretransformed screen positions, so the darkening quad needs no matrices.
constexpr uint32_t kDarkenFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE;
// The surface quad spans -2048..2048 in x and z, 4096 units on a side.
constexpr float kHalfExtent = 2048.0f;
// Bump-map repeats across the quad, about 10.24 units each (4096 / 400).
constexpr float kBumpRepeats = 400.0f;
// At this TextureLevel the reflection renders at full screen size; at any other level both sides
// are halved.
constexpr int32_t kTextureHigh = 2;

// Matches kSurfaceFvf field for field; the static_assert holds the 32-byte stride that the stream
// setup uses.
struct SurfaceVertex
{
    float x, y, z;
    GfxColour diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(SurfaceVertex) == 32);

// Matches kDarkenFvf: 16 bytes of position and rhw, then a 4-byte colour.
struct DarkenVertex
{
    float x, y, z, rhw;
    GfxColour colour;
};
static_assert(sizeof(DarkenVertex) == 20);

// The plane through three points, normal along (b - a) x (c - a).
GfxVector4 PlaneFromPoints(const GfxVector3& a, const GfxVector3& b, const GfxVector3& c)
{
    // Example: a = origin, b = (1,0,0), c = (0,0,-1) gives n = (1,0,0) x (0,0,-1) = (0,1,0) and d
    // = 0, the plane y = 0 with its positive side above the water.
    const GfxVector3 n = Vec3Normalize(glm::cross(b - a, c - a));
    return GfxVector4(n, -glm::dot(n, a));
}

// The reflection at a plane (a, b, c, d), in row-vector form.
GfxMatrix PlaneReflection(const GfxVector4& p)
{
    const float a = p.x, b = p.y, c = p.z, d = p.w;
    GfxMatrix m(1.0f);
    // For the water plane (0,1,0,0) only m[1][1] differs from identity, becoming -1, so y is
    // negated and nothing is translated; the d terms in the last row supply the offset for a plane
    // off the origin.
    m[0][0] = 1 - 2 * a * a, m[0][1] = -2 * a * b, m[0][2] = -2 * a * c;
    m[1][0] = -2 * b * a, m[1][1] = 1 - 2 * b * b, m[1][2] = -2 * b * c;
    m[2][0] = -2 * c * a, m[2][1] = -2 * c * b, m[2][2] = 1 - 2 * c * c;
    m[3][0] = -2 * d * a, m[3][1] = -2 * d * b, m[3][2] = -2 * d * c;
    return m;
}

} // namespace waterparts

bool CWater::Init()
{
    using namespace waterparts;
    // Example: a 1280 x 720 screen gives a 1280 x 720 target at the high level and 640 x 360
    // otherwise.
    TargetWidth = TextureLevel == kTextureHigh ? ScreenWidth : ScreenWidth / 2;
    TargetHeight = TextureLevel == kTextureHigh ? ScreenHeight : ScreenHeight / 2;
    GfxDevice* device = TheRenderer.Device();
    // A missing device and a failed resource end the same way: reflection off, partial objects
    // freed, Ready left 0.
    if (!device || !CreateResources(*device))
    {
        WaterReflection = false;
        ReleaseResources();
        return false;
    }
    // (0,1,0,0): keeps y >= 0 during the pass.
    WaterPlane = PlaneFromPoints(GfxVector3(0, 0, 0), GfxVector3(1, 0, 0), GfxVector3(0, 0, -1));
    // (0,1,0,0.25): y + 0.25 >= 0, so scenery down to y = -0.25 still reaches the reflection.
    ScenePlane =
        PlaneFromPoints(GfxVector3(0, -0.25f, 0), GfxVector3(1, -0.25f, 0), GfxVector3(0, -0.25f, -1));
    ReflectMatrix = PlaneReflection(WaterPlane);
    // Set last, so SetPlane and Render do nothing until every object exists.
    Ready = 1;
    return true;
}

bool CWater::CreateResources(GfxDevice& device)
{
    GfxCaps caps;
    device.GetCaps(&caps);
    // The surface needs two texture stages (bump on 0, reflection on 1) and bump environment
    // mapping; the vertex shader version is tested alongside.
    if (caps.vertexShaderVersion < 0x101 || caps.maxTextureBlendStages < 2 || !caps.bumpEnvMap)
        return false;
    if (TargetWidth <= 0 || TargetHeight <= 0)
        return false;
    const auto w = uint32_t(TargetWidth), h = uint32_t(TargetHeight);
    // The reflection target takes the back buffer's format, or X8R8G8B8 when the presentation
    // parameters leave it unknown.
    const GfxFormat backBuffer = device.PresentParams().backBufferFormat != GFX_FMT_UNKNOWN
                                     ? device.PresentParams().backBufferFormat
                                     : GFX_FMT_X8R8G8B8;
    // The pass gets a depth texture of the target's own size, so the depth and stencil clear in
    // BeginTarget touches only this pass's depth.
    if (GfxFailed(device.CreateTexture(w, h, 1, GFX_USAGE_RENDERTARGET, backBuffer, GFX_POOL_DEFAULT,
                                       ReflectionTexture.Out())) ||
        GfxFailed(device.CreateTexture(w, h, 1, GFX_USAGE_DEPTHSTENCIL, GFX_FMT_D24S8, GFX_POOL_DEFAULT,
                                       DepthTexture.Out())) ||
        GfxFailed(DepthTexture->GetSurfaceLevel(0, DepthSurface.Out())))
        return false;
    // V8U8 holds two signed bytes per texel, the u and v offsets that BumpTexel computes.
    if (GfxFailed(device.CreateTexture(BumpSize, BumpSize, 1, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED,
                                       BumpTexture.Out())) ||
        !FillBumpTexture())
        return false;
    // Objects left by an early return are freed by Init's failure path.
    return FillSurfaceBuffer() && FillDarkenQuad();
}

void CWater::BumpTexel(uint32_t row, uint32_t column, int8_t& u, int8_t& v)
{
    // Each step in row or column adds 4 pi / 256 to f, so the pattern runs two full periods across
    // the texture along either axis and stays constant where row + column is fixed: diagonal
    // stripes.
    const double f =
        4.0 * 3.141592653589793 * ((double(row) / BumpSize - 0.5) + (double(column) / BumpSize - 0.5));
    // Values lie in -64..64 and fit int8_t. Example: row 0, column 0 gives f = -4 pi, u = 64 and v
    // = 0 (the tiny sine truncates); row 64, column 0 gives f = -3 pi and u = -64.
    u = int8_t(64.0 * std::cos(f));
    v = int8_t(64.0 * std::sin(f));
}

bool CWater::FillBumpTexture()
{
    GfxLockedRect locked;
    if (GfxFailed(BumpTexture->LockRect(0, &locked, nullptr, 0)))
        return false;
    auto* bytes = static_cast<uint8_t*>(locked.bits);
    for (uint32_t i = 0; i < BumpSize; ++i)
        for (uint32_t j = 0; j < BumpSize; ++j)
        {
            int8_t u = 0, v = 0;
            BumpTexel(i, j, u, v);
            // A row starts at i x pitch, which may exceed BumpSize x 2; each texel is two bytes, u
            // first and v second.
            uint8_t* texel = bytes + size_t(i) * size_t(locked.pitch) + size_t(j) * 2;
            // memcpy moves the signed byte's bit pattern into the unsigned buffer unchanged.
            std::memcpy(texel, &u, 1);
            std::memcpy(texel + 1, &v, 1);
        }
    BumpTexture->UnlockRect(0);
    return true;
}

bool CWater::FillSurfaceBuffer()
{
    using namespace waterparts;
    GfxDevice* device = TheRenderer.Device();
    if (GfxFailed(device->CreateVertexBuffer(4 * sizeof(SurfaceVertex), GFX_USAGE_WRITEONLY, kSurfaceFvf,
                                             GFX_POOL_MANAGED, SurfaceBuffer.Out())))
        return false;
    void* data = nullptr;
    if (GfxFailed(SurfaceBuffer->Lock(0, 0, &data, 0)))
        return false;
    const float e = kHalfExtent;
    // The vertex order (-x,-z), (-x,+z), (+x,-z), (+x,+z) forms the strip's two triangles.
    // AnimateBumpMatrix rewrites the first texture set every frame; the second stays 0.
    const SurfaceVertex quad[4] = {{-e, 0, -e, SurfaceColour, 0, 0, 0, 0},
                                   {-e, 0, e, SurfaceColour, 0, 0, 0, 0},
                                   {e, 0, -e, SurfaceColour, 0, 0, 0, 0},
                                   {e, 0, e, SurfaceColour, 0, 0, 0, 0}};
    std::memcpy(data, quad, sizeof(quad));
    SurfaceBuffer->Unlock();
    return true;
}

bool CWater::FillDarkenQuad()
{
    using namespace waterparts;
    GfxDevice* device = TheRenderer.Device();
    if (GfxFailed(device->CreateVertexBuffer(4 * sizeof(DarkenVertex), GFX_USAGE_WRITEONLY, kDarkenFvf,
                                             GFX_POOL_MANAGED, DarkenQuad.Out())))
        return false;
    void* data = nullptr;
    if (GfxFailed(DarkenQuad->Lock(0, 0, &data, 0)))
        return false;
    const float w = float(TargetWidth), h = float(TargetHeight);
    // Opaque black over the whole reflection target; the -0.5 shift puts the edges on pixel
    // boundaries.
    const DarkenVertex quad[4] = {{-0.5f, h - 0.5f, 0, 1, 0xFF000000},
                                  {-0.5f, -0.5f, 0, 1, 0xFF000000},
                                  {w - 0.5f, h - 0.5f, 0, 1, 0xFF000000},
                                  {w - 0.5f, -0.5f, 0, 1, 0xFF000000}};
    std::memcpy(data, quad, sizeof(quad));
    DarkenQuad->Unlock();
    return true;
}

void CWater::ReleaseResources()
{
    // The saved and current target surfaces go first, so a release between BeginTarget and
    // EndTarget keeps no references.
    SavedTarget.Reset();
    SavedDepth.Reset();
    TargetSurface.Reset();
    ReflectionTexture.Reset();
    DepthSurface.Reset();
    DepthTexture.Reset();
    BumpTexture.Reset();
    SurfaceBuffer.Reset();
    DarkenQuad.Reset();
    // With both flags cleared, Render and SetPlane return at once until Init succeeds again.
    Ready = 0;
    ReflectionPassActive = 0;
}

void CWater::SetPlane(const GfxVector4& plane)
{
    // Outside the reflection pass these calls do nothing, so the normal frame's draws get no clip
    // plane from them.
    if (!Ready || !ReflectionPassActive)
        return;
    if (GfxDevice* d = TheRenderer.Device())
        d->SetClipPlane(0, &plane[0]);
}

void CWater::SetClipPlane()
{
    SetPlane(WaterPlane);
}

void CWater::SetClipPlaneForCharacters()
{
    SetPlane(WaterPlane);
}

void CWater::SetClipPlaneForScene()
{
    SetPlane(ScenePlane);
}

bool CWater::BeginTarget(GfxTexture* texture)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !texture)
        return false;
    // The current colour target and depth surface are held so that EndTarget can put them back.
    d->GetRenderTarget(0, SavedTarget.Out());
    d->GetDepthStencilSurface(SavedDepth.Out());
    if (GfxFailed(texture->GetSurfaceLevel(0, TargetSurface.Out())) ||
        GfxFailed(d->SetRenderTarget(0, TargetSurface.Get())))
    {
        // On failure the saved references are dropped and the device keeps its own target.
        SavedTarget.Reset();
        SavedDepth.Reset();
        TargetSurface.Reset();
        return false;
    }
    d->SetDepthStencilSurface(DepthSurface.Get());
    // White colour, depth 1 and stencil 0 erase the previous frame's reflection before the sky is
    // drawn.
    d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, 0xFFFFFFFF, 1.0f, 0);
    return true;
}

bool CWater::EndTarget()
{
    GfxDevice* d = TheRenderer.Device();
    // Without a prior successful BeginTarget there is nothing to restore.
    if (!d || !SavedTarget)
        return false;
    d->SetRenderTarget(0, SavedTarget.Get());
    d->SetDepthStencilSurface(SavedDepth.Get());
    SavedTarget.Reset();
    SavedDepth.Reset();
    TargetSurface.Reset();
    return true;
}

void CWater::AnimateBumpMatrix(GfxDevice& d)
{
    // Grows by FrameElapsed x 0.7, so the scroll follows elapsed time rather than frame count.
    BumpTime += FrameElapsed * BumpScroll;
    // Diagonal 0.002 with no cross terms: each bump texel's u and v are scaled separately into the
    // offset added to stage 1's coordinates.
    d.SetTextureStageState(0, GFX_TSS_BUMPENVMAT00, GfxFloatBits(BumpMatrixScale));
    d.SetTextureStageState(0, GFX_TSS_BUMPENVMAT01, GfxFloatBits(0.0f));
    d.SetTextureStageState(0, GFX_TSS_BUMPENVMAT10, GfxFloatBits(0.0f));
    d.SetTextureStageState(0, GFX_TSS_BUMPENVMAT11, GfxFloatBits(BumpMatrixScale));
    void* data = nullptr;
    // If the lock fails, the matrix is still set and the coordinates keep last frame's values.
    if (!SurfaceBuffer || GfxFailed(SurfaceBuffer->Lock(0, 0, &data, 0)))
        return;
    auto* quad = static_cast<waterparts::SurfaceVertex*>(data);
    const float t = BumpTime * 0.5f, r = waterparts::kBumpRepeats;
    // u spans 0.5..400.5, that is 400 repeats, while v starts at t = BumpTime / 2. Example:
    // BumpTime 7 gives v values 3.5 and 403.5. The sampler wraps, so a growing t slides the
    // ripples across the water.
    const float uv[4][2] = {{0.5f, t + r}, {0.5f, t}, {r + 0.5f, t}, {r + 0.5f, t + r}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i].u0 = uv[i][0];
        quad[i].v0 = uv[i][1];
    }
    SurfaceBuffer->Unlock();
}

GfxColour CWater::DarkeningFactor(float skyBrightness)
{
    // The quad is black, so with source factor f and destination 1 - f the target keeps 1 - f of
    // its colour. Example: s = 0 gives b = truncate(178.5) = 178 (0xB2B2B2B2), keeping about 30 %;
    // s = 0.5 gives 89; s = 1 gives 0, no change.
    const auto b = uint32_t((1.0f - skyBrightness) * NightDarkening * 255.0f);
    return b * 0x01010101u;
}

void CWater::Darken(GfxDevice& d, float skyBrightness)
{
    // Clip plane, shaders, depth and fog are switched off so the full-target quad reaches every
    // pixel regardless of the pass's state.
    d.SetRenderState(GFX_RS_CLIPPLANEENABLE, 0);
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetRenderState(GFX_RS_ZENABLE, 0);
    d.SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    d.SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d.SetRenderState(GFX_RS_FOGENABLE, 0);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_BLENDFACTOR);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVBLENDFACTOR);
    d.SetRenderState(GFX_RS_BLENDFACTOR, DarkeningFactor(skyBrightness));
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d.SetTexture(0, nullptr);
    d.SetFVF(waterparts::kDarkenFvf);
    d.SetStreamSource(0, DarkenQuad.Get(), 0, sizeof(waterparts::DarkenVertex));
    d.DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2);
    // Only depth and the blend functions are put back; lighting, fog, alpha blending and stage 0
    // stay as set here for whatever draws next.
    d.SetRenderState(GFX_RS_ZENABLE, 1);
    d.SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
}

bool CWater::RenderReflection(CWorldMgr& world, SCamera& camera, float skyBrightness)
{
    GfxDevice* d = TheRenderer.Device();
    // Set before anything else: it enables SetPlane and makes any Render call made during the pass
    // return at once.
    ReflectionPassActive = 1;
    if (!BeginTarget(ReflectionTexture.Get()))
    {
        ReflectionPassActive = 0;
        return false;
    }
    const GfxVector3 eye = camera.eye, target = camera.target;
    const GfxVector3 toTarget = target - eye;
    // The eye is mirrored at y = 0, and the view direction has its y negated and is normalised.
    // Example: eye (0,10,0) and target (0,0,20) give mirrored eye (0,-10,0) and target about
    // (0,-9.55,0.89).
    const GfxVector3 mirroredEye(eye.x, -eye.y, eye.z);
    const GfxVector3 mirroredTarget =
        mirroredEye + Vec3Normalize(GfxVector3(toTarget.x, -toTarget.y, toTarget.z));
    ReflectionView = MatrixLookAtLH(mirroredEye, mirroredTarget, camera.up);
    d->SetTransform(GFX_TS_VIEW, ReflectionView);

    // The terrain culls through the camera record: it sees the mirrored one for the pass.
    const SCamera savedCamera = camera;
    camera.eye = mirroredEye;
    camera.target = mirroredTarget;
    camera.direction = mirroredTarget - mirroredEye;
    camera.forward = glm::normalize(camera.direction);
    camera.left = Vec3Normalize(glm::cross(camera.direction, camera.up));
    camera.view = ReflectionView;
    // The frustum is rebuilt from the mirrored record, so culling selects what the mirrored eye
    // sees.
    camera.BuildFrustum(GetViewRange(0));
    SRoamScene::SetCamera(&camera);
    // The renderer's eye, target and view are swapped too; the view is read back from the device,
    // which already holds ReflectionView.
    const GfxVector3 savedEye = TheRenderer.eye, savedTarget = TheRenderer.target;
    const GfxMatrix savedView = TheRenderer.view;
    TheRenderer.eye = mirroredEye;
    TheRenderer.target = mirroredTarget;
    d->GetTransform(GFX_TS_VIEW, &TheRenderer.view);

    // SetClipPlane loads the water plane; the plane is enabled on the next line.
    SetClipPlane();
    d->SetRenderState(GFX_RS_CLIPPLANEENABLE, 1);
    // The sky goes first and without fog, then the world with fog on.
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    world.Sky.Draw();
    d->SetRenderState(GFX_RS_FOGENABLE, 1);
    world.Render();
    // The target is still bound, so only the reflection texture is darkened.
    Darken(*d, skyBrightness);

    // Everything changed above is put back: camera and frustum, renderer eye and target,
    // projection (reset and read back from the device), then view.
    camera = savedCamera;
    camera.BuildFrustum(GetViewRange(0));
    TheRenderer.eye = savedEye;
    TheRenderer.target = savedTarget;
    TheRenderer.SetProjection(FieldOfView, NearClip, GetViewRange(0));
    d->GetTransform(GFX_TS_PROJECTION, &TheRenderer.projection);
    TheRenderer.view = savedView;
    // The clip plane is switched off before the main target returns, so the rest of the frame
    // draws unclipped.
    d->SetRenderState(GFX_RS_CLIPPLANEENABLE, 0);
    EndTarget();
    ReflectionPassActive = 0;
    return true;
}

void CWater::DrawSurface(GfxDevice& d, SCamera& camera)
{
    TheRenderer.SetWorldIdentity();
    // The view is rebuilt from the restored camera and written to both the renderer and the
    // device.
    const GfxMatrix view = MatrixLookAtLH(camera.eye, camera.target, camera.up);
    TheRenderer.view = view;
    d.SetTransform(GFX_TS_VIEW, view);
    TheRenderer.SetProjection(FieldOfView, NearClip, GetViewRange(0));
    // Camera-space position -> world -> mirrored camera space -> mirrored clip space -> texture.
    GfxMatrix m = MatrixMultiply(MatrixInverse(view), ReflectionView);
    m = MatrixMultiply(m, TheRenderer.projection);
    // The translation row is scaled by w, so after the projected divide x/w in -1..1 becomes 0.5
    // x/w + 0.5 in 0..1, with y flipped. Example: the mirrored view's centre lands at (0.5, 0.5)
    // and its top-right corner at (1, 0).
    m = MatrixMultiply(m, MatrixScaling(0.5f, -0.5f, 1.0f));
    m = MatrixMultiply(m, MatrixTranslation(0.5f, 0.5f, 0.0f));
    d.SetTransform(GfxTransformType(GFX_TS_TEXTURE0 + 1), m);
    // Stage 1 uses the camera-space position as four coordinates, divided by the last.
    d.SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, GFX_TCI_CAMERASPACEPOSITION);
    d.SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_COUNT4 | GFX_TTFF_PROJECTED);

    TheRenderer.Begin3D();
    d.SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    // Point filtering on the bump texture; linear and clamped on the reflection, so lookups at the
    // edges do not wrap to the opposite side.
    d.SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
    d.SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
    d.SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    d.SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
    d.SetSamplerState(1, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d.SetSamplerState(1, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    d.SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);

    d.SetTexture(0, BumpTexture.Get());
    d.SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
    // Stage 0 adds no colour: BUMPENVMAP offsets stage 1's coordinates by the bump texel times the
    // matrix set in AnimateBumpMatrix.
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_BUMPENVMAP);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d.SetTexture(1, ReflectionTexture.Get());
    // Texture factor alpha 0xF0: stage 1 takes 240/255 of the reflection and 15/255 of the vertex
    // colour; its alpha is the vertex colour's 0x72.
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, ReflectionShare);
    d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_BLENDFACTORALPHA);
    d.SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d.SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);

    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetFVF(waterparts::kSurfaceFvf);
    d.SetStreamSource(0, SurfaceBuffer.Get(), 0, sizeof(waterparts::SurfaceVertex));
    d.DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, 2);

    // Stage 1 returns to off, with its own coordinates and wrapping; stage 0 returns to modulate
    // with linear filtering and mipmaps.
    d.SetRenderState(GFX_RS_LIGHTING, 1);
    d.SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 1);
    d.SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d.SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d.SetTexture(1, nullptr);
    d.SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d.SetSamplerState(1, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSW, GFX_TADDRESS_WRAP);
    d.SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d.SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d.SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
}

void CWater::Render(CWorldMgr& world, SCamera& camera, float skyBrightness)
{
    GfxDevice* d = TheRenderer.Device();
    // When not ready, without a device, or already inside the reflection pass, nothing is drawn.
    if (!Ready || ReflectionPassActive || !d)
        return;
    // The bump coordinates advance once per frame, before the pass.
    AnimateBumpMatrix(*d);
    TheRenderer.Begin3D();
    // The inverse view and the two sprite rotations are saved around the pass and restored after
    // it, so whatever the pass leaves there does not reach the rest of the frame.
    const GfxMatrix inverseView = TheRenderer.inverseView;
    const GfxMatrix spriteA = TheRenderer.spriteRotationA, spriteB = TheRenderer.spriteRotationB;
    // The terrain keeps a pointer to its camera: it gets back the one it had, not the caller's,
    // which may not outlive the call.
    SCamera* const sceneCamera = SRoamScene::GetCamera();
    const bool reflected = RenderReflection(world, camera, skyBrightness);
    SRoamScene::SetCamera(sceneCamera);
    TheRenderer.inverseView = inverseView;
    TheRenderer.spriteRotationA = spriteA;
    TheRenderer.spriteRotationB = spriteB;
    // A failed pass leaves the reflection texture without this frame's picture, so the surface is
    // skipped.
    if (reflected)
        DrawSurface(*d, camera);
}
