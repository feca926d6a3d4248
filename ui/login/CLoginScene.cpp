// The 3D scene behind the login window: the map, the swinging camera and the decoration of the
// scene variant (the plain map; red sky, glow, mountains, lightning and sand smoke; sky backdrop,
// models, drifting clouds and the fly-in that fades the window in).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/EntityQuadTree.h"
#include "engine/SceneMath.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "render/CSeffTable.h"
#include "render/EffectShared.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "ui/login/CLogin.h"
#include "ui/login/LoginHelpers.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace loginscene
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegree = kPi / 180.0f;
// Before damping, this is 2 degrees of swing per second, scaled by FrameElapsed into radians.
constexpr float kSwingDegreesPerSecond = 2.0f;
// The damping grows with the angle, so the swing levels off where 0.7·|angle| equals 2 degrees, at
// about 2.86 degrees. In the third variant it levels off at about 0.86 degrees.
constexpr float kSwingDamping = 0.7f;
constexpr float kThirdSwingShare = 0.3f;
// The fly-in pulls the eye's z toward 255. flyIn rises by 0.001 per second, up to 1.
constexpr float kFlyInTargetZ = 255.0f;
constexpr float kFlyInPerSecond = 0.001f;
// Once the eye's z drops below 300, the clouds stop emitting and the window fades in at 0.5 per
// second. Starting from 0, it reaches the 0.8 cap after 1.6 seconds.
constexpr float kFadeStartZ = 300.0f;
constexpr float kFadePerSecond = 0.5f;
constexpr float kFadeEnd = 0.8f;
// The minimum gap between lightning flashes, shared by all three bolts.
constexpr uint32_t kFlashPauseMs = 1500;
// Grey vertex colour that the third variant's modulate stage multiplies into the sky texture.
constexpr GfxColour kBackdropColour = 0xFFBBBBBB;

// The eye starts at pivot + offset and always looks at pivot. kCameras is indexed by variant - 1.
struct SceneCamera
{
    GfxVector3 pivot;
    GfxVector3 offset; // the third variant's z is recomputed each frame
};

// The third offset's z is written as 420 - 495.37, so the eye starts at z = 420.
constexpr SceneCamera kCameras[3] = {
    {{68.293f, -13.111f, 87.242f}, {0.078f, -5.562f, 4.999f}},
    {{104.293f, 40.111f, -10.242f}, {0.078f, -4.438f, -9.999f}},
    {{441.21f, 305.87f, 495.37f}, {0.0f, 60.0f, 420.0f - 495.37f}},
};

// One flat quad in the y = 0 plane: its x and z extent, its vertex colour, and how many times the
// texture repeats across it.
struct LayerQuadShape
{
    float width, depth;
    GfxColour colour;
    float repeat;
};
// Red sky, glow, lightning strip, mountains, sand smoke.
constexpr LayerQuadShape kLayerShapes[CLogin::kLayerQuads] = {{4000, 4000, 0xC832323C, 2},
                                                              {1500, 1500, 0xFF14143C, 1},
                                                              {125, 1500, 0xFF6464FF, 1},
                                                              {2500, 2500, 0xFF0A0A0A, 1},
                                                              {7, 7, 0x963C1414, 1}};
// Indexes layerQuads and kLayerShapes, so this order must match the rows of kLayerShapes.
enum LayerQuad
{
    QuadRedSky,
    QuadGlow,
    QuadLightning,
    QuadMountains,
    QuadSmoke,
};
// Indexes kSceneTextureFiles. The lightning textures sit at TextureLightning + 0 to 3, chosen by
// bolt.texture.
enum SceneTexture
{
    TextureGlow,
    TextureMountains,
    TextureRedSky,
    TextureSmoke,
    TextureLightning, // four
};
const char* const kSceneTextureFiles[CLogin::kSceneTextures] = {"Data/effect/dds/magic_n02.dds",
                                                                "Data/sky/mt.dds",
                                                                "Data/sky/redsky.dds",
                                                                "Data/effect/dds/sandsmokeb00.dds",
                                                                "Data/effect/dds/login_lightning1.dds",
                                                                "Data/effect/dds/login_lightning2.dds",
                                                                "Data/effect/dds/login_lightning3.dds",
                                                                "Data/effect/dds/login_lightning4.dds"};
// Order must match SceneModel.
const char* const kModelFiles[CLogin::kSceneModels] = {"Logineffect_smoke01a.SMOD", "Login_floatrock.SMOD",
                                                       "login_effect_back01a.SMOD"};
enum SceneModel
{
    ModelSmoke,
    ModelRock,
    ModelBack,
};

// The cloud effects: rows 1 to 4 of the login cloud table, where each is placed each frame.
constexpr int32_t kCloudRows[CLogin::kCloudEffects] = {1, 2, 3, 4};

GfxMatrix Translation(const GfxVector3& v)
{
    return MatrixTranslation(v.x, v.y, v.z);
}

// A quad of the horizontal plane stood upright: a quarter turn about the x axis.
GfxMatrix Upright()
{
    return MatrixRotationX(kPi / 2.0f);
}

// Applies one filter to magnification, minification and mipmaps of stage 0. RenderScene also uses
// it to switch filtering off with GFX_TEXF_NONE.
void SetLinearFiltering(GfxDevice* d, GfxTextureFilter filter)
{
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, filter);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, filter);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, filter);
}

} // namespace loginscene

int32_t CLogin::SceneVariant()
{
    // LoginFade is tested first, so with both features the third variant wins.
    if (FeatureDefined(Feature::LoginFade))
        return 3;
    if (FeatureDefined(Feature::LoginSceneTwo))
        return 2;
    return 1;
}

GfxVector3 CLogin::ScenePivot(int32_t variant)
{
    // The clamp maps any other number to the first or last camera.
    return loginscene::kCameras[std::clamp(variant, 1, 3) - 1].pivot;
}

void CLogin::ResetSceneCamera()
{
    const int32_t variant = SceneVariant();
    swingAngle = 0;
    swingBack = 0;
    // Indexed without a clamp; SceneVariant returns only 1, 2 or 3.
    const loginscene::SceneCamera& c = loginscene::kCameras[variant - 1];
    TheRenderer.eye = c.pivot + c.offset;
    TheRenderer.target = c.pivot;
    TheGameCamera->eye = TheRenderer.eye;
    TheGameCamera->target = TheRenderer.target;
}

int32_t CLogin::LoadScene(int32_t withWorld)
{
    using namespace loginscene;
    if (TheNetWork)
    {
        // The old server list is dropped here, before any login fills in a new one.
        TheNetWork->ServerCount = 0;
        delete[] TheNetWork->ServerList;
        TheNetWork->ServerList = nullptr;
    }
    const int32_t variant = SceneVariant();
    if (withWorld && TheWorldMgr)
    {
        TheWorldMgr->ClearWorld(false);
        // MemoryClass is restored before the failure return as well, so a failed load leaves it
        // unchanged.
        const int32_t savedClass = MemoryClass;
        MemoryClass = 1;
        const char* map = variant == 3 ? "login3.wld" : variant == 2 ? "login2.wld" : "login.wld";
        const bool loaded = TheWorldMgr->LoadWorld("data/world", map, nullptr);
        // The models are only loaded for the third variant, and only after its world loaded.
        if (loaded && variant == 3)
            for (int32_t i = 0; i < kSceneModels; ++i)
                models[i].Load("data/Entity/Building", kModelFiles[i]);
        MemoryClass = savedClass;
        if (!loaded)
            return 0;
        smokeSpin = rockSpin = 0;
    }

    TheRenderer.SetDefaultProjection();
    TheGameCamera->SetPerspective(FieldOfView, AspectRatio, 1.0f, 400.0f);
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();

    // The map's own effects start as if they had run for a second.
    if (TheWorldMgr)
    {
        // With FrameElapsed forced to 1, one Update moves each visible system a second ahead. The
        // frame time is put back afterwards.
        const float savedElapsed = FrameElapsed;
        FrameElapsed = 1.0f;
        CParticleGrid& grid = TheWorldMgr->ParticleGrid;
        grid.CollectVisible(int32_t(TheGameCamera->eye.x), int32_t(TheGameCamera->eye.z));
        for (CParticleSystem* s = grid.GetFirstVisible(); s; s = grid.GetNextVisible())
            s->Update();
        FrameElapsed = savedElapsed;
    }

    if (variant == 3)
    {
        // Textures, effects and scene textures are created once; reloading the scene keeps those
        // already made.
        if (!skyTexture)
        {
            skyTexture = std::make_unique<CTexture>();
            skyTexture->Load("Data/sky/login_sky.dds");
        }
        for (int32_t i = 0; i < kCloudEffects; ++i)
        {
            if (!cloudEffects[i])
                cloudEffects[i] = LoginCloudSeffTable.CreateEffect(kCloudRows[i]);
            CSeffEmitter* e = cloudEffects[i] ? cloudEffects[i]->GetEmitter(0) : nullptr;
            if (!e)
                continue;
            const int32_t row = kCloudRows[i];
            // Row 4 gets half the scale of the other rows, and row 1 a larger size.
            e->Scale = row == 4 ? 400.0f : 800.0f;
            e->Lifetime = 10000000;
            e->Size = row == 1 ? 11.7647f : 7.8431f;
        }
    }
    else if (variant == 2)
    {
        for (int32_t i = 0; i < kSceneTextures; ++i)
            if (!sceneTextures[i])
            {
                sceneTextures[i] = std::make_unique<CTexture>();
                sceneTextures[i]->Load(kSceneTextureFiles[i]);
            }
        // Unlike the textures, the layer quads are rebuilt on each load, because CreateLayerQuad
        // drops the old buffer first.
        if (GfxDevice* d = TheRenderer.device.get())
            for (int32_t i = 0; i < kLayerQuads; ++i)
            {
                const LayerQuadShape& q = kLayerShapes[i];
                CreateLayerQuad(d, q.width, q.depth, q.colour, q.repeat, i);
            }
        glowAngle = 0;
        const GfxVector3 eye = TheRenderer.eye;
        // Only the first 20 particles start near the eye, at x in eye.x - 10 to + 9 and y in eye.y
        // - 5 to + 4. The other 30 keep x = 0, which UpdateScene treats as free and respawns.
        for (int32_t i = 0; i < kSmokeParticles; ++i)
        {
            smoke[i] = SmokeParticle{};
            if (i < 20)
            {
                smoke[i].x = eye.x - 10.0f + float(RandomInt(0, 19));
                smoke[i].y = eye.y - 5.0f + float(RandomInt(0, 9));
            }
        }
    }
    return 1;
}

// Frees every scene resource, so LoadScene will rebuild each one.
void CLogin::ReleaseScene()
{
    for (auto& quad : layerQuads)
        quad.Reset();
    for (auto& texture : sceneTextures)
        texture.reset();
    skyTexture.reset();
    for (SModel& model : models)
        model.Release();
    for (auto& effect : cloudEffects)
        effect.reset();
}

void CLogin::UpdateCameraSwing()
{
    using namespace loginscene;
    const float t = FrameElapsed;
    const int32_t variant = SceneVariant();
    float speed = kSwingDegreesPerSecond * t * kDegree;
    if (variant == 3)
        speed *= kThirdSwingShare;
    const float before = swingAngle;
    if (!swingBack)
    {
        swingAngle += speed;
        swingAngle -= std::fabs(swingAngle) * kSwingDamping * t;
        // The first step that fails to raise the angle turns the swing back. Going back, it falls
        // through zero to the mirrored level, near -2.86 degrees, and turns again, so the eye
        // sways around the pivot.
        if (!(swingAngle > before))
            swingBack = 1;
    }
    else
    {
        swingAngle -= speed;
        swingAngle += std::fabs(swingAngle) * kSwingDamping * t;
        if (!(swingAngle < before))
            swingBack = 0;
    }

    const SceneCamera& c = kCameras[variant - 1];
    GfxVector3 o = c.offset;
    if (variant == 3)
    {
        // The base is the camera's current z, so each frame closes the fraction flyIn of the
        // remaining gap to 255. For example, with z = 420 and flyIn = 0.01 the new z is 418.35.
        // The pivot's z is subtracted because the result becomes an offset.
        const float z = TheGameCamera->eye.z;
        o.z = z + (kFlyInTargetZ - z) * flyIn - c.pivot.z;
    }
    const float ca = std::cos(swingAngle), sa = std::sin(swingAngle);
    // Rotates the offset about the vertical axis through the pivot by swingAngle; y is untouched.
    TheRenderer.eye = c.pivot + GfxVector3(o.x * ca - o.z * sa, o.y, o.x * sa + o.z * ca);
    TheRenderer.target = c.pivot;
}

void CLogin::UpdateScene()
{
    using namespace loginscene;
    const float t = FrameElapsed;
    const int32_t variant = SceneVariant();
    if (variant == 3)
    {
        // Both models spin at 0.1 radian per second.
        smokeSpin += 0.1f * t;
        rockSpin += 0.1f * t;
        flyIn = std::min(flyIn + kFlyInPerSecond * t, 1.0f);
        // Escape sets flyIn to 1, so the next swing puts the eye straight at z = 255 and the fade
        // starts at once.
        if (loginui::KeyDown(KeyCode::Escape))
            flyIn = 1.0f;
        // The two upper clouds drift apart at 3 units per second.
        cloudLeftX -= 3.0f * t;
        cloudRightX += 3.0f * t;
        if (TheGameCamera->eye.z < kFadeStartZ)
        {
            for (auto& effect : cloudEffects)
                if (CSeffEmitter* e = effect ? effect->GetEmitter(0) : nullptr)
                    e->EmitRate = 0;
            windowFade = std::min(windowFade + kFadePerSecond * t, kFadeEnd);
        }
        // The world positions of the four cloud rows, in kCloudRows order. Only the first two
        // move.
        const GfxVector3 places[kCloudEffects] = {{cloudLeftX, 345.87f, 450.0f},
                                                  {cloudRightX, 335.87f, 450.0f},
                                                  {420.0f, 315.87f, 420.0f},
                                                  {550.0f, 315.87f, 500.0f}};
        for (int32_t i = 0; i < kCloudEffects; ++i)
            if (cloudEffects[i])
            {
                cloudEffects[i]->SetMatrixAll(Translation(places[i]));
                cloudEffects[i]->Update(t);
            }
    }
    else if (variant == 2)
    {
        // The angles wrap to 0 rather than subtracting 2π. The glow takes about 209 seconds per
        // turn and the smoke about 63.
        glowAngle += 0.03f * t;
        if (glowAngle >= kTwoPi)
            glowAngle = 0;
        smokeAngle += 0.1f * t;
        if (smokeAngle >= kTwoPi)
            smokeAngle = 0;
        const Vec3 camera = TheGameCamera->eye;
        for (SmokeParticle& p : smoke)
        {
            // An x near 0 marks a free particle. It respawns 10 to 59 units right of the camera
            // and drifts left at 1.5 per second. Once it passes 10 units left of the camera, it is
            // freed again.
            if (std::fabs(p.x) < 0.1f)
            {
                p.x = camera.x + 10.0f + float(RandomInt(0, 49));
                p.y = camera.y - 5.0f + float(RandomInt(0, 9));
                continue;
            }
            p.x -= 1.5f * t;
            if (p.x < camera.x - 10.0f)
                p.x = 0;
        }
    }
    UpdateSceneParticles();
}

void CLogin::UpdateSceneParticles()
{
    if (!TheWorldMgr)
        return;
    CWorldMgr& w = *TheWorldMgr;
    // The frustum is rebuilt with the far plane each frame before any visibility test.
    TheGameCamera->BuildFrustum(TheGameCamera->farPlane);
    const Plane* planes = TheGameCamera->frustum.planes;
    w.ParticleGrid.CollectVisible(int32_t(TheGameCamera->eye.x), int32_t(TheGameCamera->eye.z));
    for (CParticleSystem* s = w.ParticleGrid.GetFirstVisible(); s; s = w.ParticleGrid.GetNextVisible())
    {
        // The system's extent stands for its height above its position.
        const Vec3 top(s->Position[0], s->Position[1] + s->Extent, s->Position[2]);
        // A zero-radius sphere makes this a point test on the system's top. Only systems found
        // visible are updated.
        s->Visible = IsSphereInFrustum(planes, Sphere{top, 0.0f}) ? 1 : 0;
        if (s->Visible)
            s->Update();
    }
    // The live effects are always updated. One whose Update returns false is deleted, and Next is
    // skipped in that case.
    for (w.LiveEffects.First(); !w.LiveEffects.AtEnd();)
    {
        CParticleSystem* s = w.LiveEffects.Current();
        if (s)
            s->Visible = 1;
        if (s && !s->Update())
            w.LiveEffects.DeleteCurrent();
        else
            w.LiveEffects.Next();
    }
}

void CLogin::SetSceneView()
{
    const GfxVector3 eye = TheRenderer.eye, pivot = TheRenderer.target;
    // Up is +y. The camera and the entity view position are then made to match, so the world's
    // culling uses the same eye.
    TheRenderer.SetViewLookAt(eye, pivot, GfxVector3(0.0f, 1.0f, 0.0f));
    TheGameCamera->eye = eye;
    TheGameCamera->target = pivot;
    SetEntityViewPosition(eye);
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();
}

void CLogin::StepLightning(LightningBolt& bolt)
{
    const uint32_t now = platform::GetTickCount();
    // A dark bolt flashes only after more than 1500 ms since the last flash. Unsigned subtraction
    // keeps this right across a tick-counter wrap.
    if (bolt.brightness <= 0.001f && now - lastFlashTick > loginscene::kFlashPauseMs)
    {
        const Vec3 camera = TheGameCamera->eye;
        bolt.brightness = 1.0f;
        bolt.texture = RandomInt(0, 3);
        bolt.x = camera.x - 1000.0f + float(RandomInt(0, 1999));
        bolt.y = 0;
        // Placed up to 1000 units either side of the camera, and 2800 to 4299 units ahead of it in
        // z.
        bolt.z = camera.z + 2800.0f + float(RandomInt(0, 1499));
        // Backdating lastFlashTick by 0 to 999 ms makes the next gap between 501 and 1500 ms.
        lastFlashTick = now - uint32_t(RandomInt(0, 999));
        return;
    }
    // Fades at 3 per second, so a flash lasts about a third of a second. At 60 frames a step is
    // 0.05, which can skip a 0.01 band, so the texture swaps are irregular.
    bolt.brightness -= 3.0f * FrameElapsed;
    const float b = bolt.brightness;
    if ((b >= 0.8f && b <= 0.81f) || (b >= 0.5f && b <= 0.51f) || (b >= 0.3f && b <= 0.31f))
        bolt.texture = RandomInt(0, 3);
}

bool CLogin::CreateLayerQuad(GfxDevice* device, float width, float depth, GfxColour colour, float repeat,
                             int32_t index)
{
    if (!device || index < 0 || index >= kLayerQuads)
        return false;
    GfxRef<GfxVertexBuffer>& quad = layerQuads[index];
    // The old buffer is released first. On any failure the slot is left empty, and DrawLayerQuad
    // skips it.
    quad.Reset();
    if (GfxFailed(device->CreateVertexBuffer(4 * sizeof(EffectVertex), GFX_USAGE_WRITEONLY, EffectVertexFvf,
                                             GFX_POOL_MANAGED, quad.Out())) ||
        !quad)
    {
        quad.Reset();
        return false;
    }
    void* locked = nullptr;
    if (GfxFailed(quad->Lock(0, 0, &locked, 0)) || !locked)
    {
        quad.Reset();
        return false;
    }
    // A quad centred on the origin, with texture coordinates running 0 to repeat. The 4000-unit
    // red sky, with repeat 2, tiles its texture twice each way.
    const float x = width / 2.0f, z = depth / 2.0f;
    const EffectVertex fan[4] = {{-x, 0, -z, colour, 0, repeat},
                                 {-x, 0, z, colour, 0, 0},
                                 {x, 0, z, colour, repeat, 0},
                                 {x, 0, -z, colour, repeat, repeat}};
    std::memcpy(locked, fan, sizeof fan);
    quad->Unlock();
    return true;
}

void CLogin::DrawBackdropQuad(GfxDevice* device, const GfxVector3 corners[4], CTexture* texture)
{
    // Drawn from client memory with coordinates 0 to 1, so the texture is stretched once over the
    // four corners.
    if (!device || !texture || !texture->texture)
        return;
    const GfxColour c = loginscene::kBackdropColour;
    const EffectVertex fan[4] = {{corners[0].x, corners[0].y, corners[0].z, c, 0, 0},
                                 {corners[1].x, corners[1].y, corners[1].z, c, 1, 0},
                                 {corners[2].x, corners[2].y, corners[2].z, c, 1, 1},
                                 {corners[3].x, corners[3].y, corners[3].z, c, 0, 1}};
    texture->SetToStage(0);
    device->SetFVF(EffectVertexFvf);
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, fan, sizeof(EffectVertex));
}

void CLogin::DrawLayerQuad(GfxDevice* device, int32_t index, CTexture* texture, const GfxMatrix& world)
{
    // index is not checked; callers pass LayerQuad values.
    if (!layerQuads[index] || !texture || !texture->texture)
        return;
    TheRenderer.SetWorld(world);
    texture->SetToStage(0);
    device->SetFVF(EffectVertexFvf);
    device->SetStreamSource(0, layerQuads[index].Get(), 0, sizeof(EffectVertex));
    device->DrawPrimitive(GFX_PT_TRIANGLEFAN, 0, 2);
}

void CLogin::RenderScene()
{
    using namespace loginscene;
    GfxDevice* d = TheRenderer.device.get();
    if (!d)
        return;
    // The view must be set before Begin3D. The world is drawn here without fog for variants 1 and
    // 2; the third draws it itself, between its layers.
    SetSceneView();
    TheRenderer.Begin3D();
    const int32_t variant = SceneVariant();
    if (variant != 3)
    {
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        if (TheWorldMgr)
            TheWorldMgr->Render();
    }
    if (variant == 2)
        RenderSecondVariant(d);
    else if (variant == 3)
        RenderThirdVariant(d);
    // Fog is switched off, the world is reset and filtering is turned off for the 2D window drawn
    // next.
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    TheRenderer.SetWorldIdentity();
    TheRenderer.Begin2D();
    SetLinearFiltering(d, GFX_TEXF_NONE);
}

void CLogin::RenderSecondVariant(GfxDevice* d)
{
    using namespace loginscene;
    // Far plane 10^6 so layers thousands of units away still draw. Default projection is restored
    // at the end.
    TheRenderer.SetProjection(FieldOfView, 0.1f, 1000000.0f);
    SetLinearFiltering(d, GFX_TEXF_LINEAR);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    // Additive blending, with depth testing on but depth writes off, so the layers glow over the
    // map without hiding each other.
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    UseTextureTimesDiffuse(*d);

    DrawLayerQuad(d, QuadRedSky, sceneTextures[TextureRedSky].get(), MatrixTranslation(0, 1500, 800));
    DrawLayerQuad(d, QuadGlow, sceneTextures[TextureGlow].get(),
                  MatrixMultiply(MatrixRotationY(glowAngle), MatrixTranslation(100, 650, 600)));
    DrawLayerQuad(d, QuadMountains, sceneTextures[TextureMountains].get(),
                  MatrixMultiply(Upright(), MatrixTranslation(0, 600, 2000)));

    // The bolts take their brightness as the texture factor's alpha.
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
    for (LightningBolt& bolt : bolts)
    {
        StepLightning(bolt);
        if (bolt.brightness <= 0.001f)
            continue;
        const uint32_t alpha = uint32_t(std::clamp(bolt.brightness, 0.0f, 1.0f) * 255.0f);
        // The brightness goes into the top byte as alpha. For example, 0.5 gives 127, which is
        // 0x7FFFFFFF.
        d->SetRenderState(GFX_RS_TEXTUREFACTOR, alpha << 24 | 0xFFFFFFu);
        DrawLayerQuad(d, QuadLightning,
                      sceneTextures[TextureLightning + std::clamp(bolt.texture, 0, 3)].get(),
                      MatrixMultiply(Upright(), MatrixTranslation(bolt.x, 750, bolt.z)));
    }
    // Back to vertex alpha for the smoke quads.
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);

    for (const SmokeParticle& p : smoke)
        DrawLayerQuad(d, QuadSmoke, sceneTextures[TextureSmoke].get(),
                      MatrixMultiply(MatrixMultiply(MatrixRotationY(smokeAngle), Upright()),
                                     MatrixTranslation(p.x, p.y, -5)));

    // Restores depth writes, ordinary alpha blending and culling for the following drawing.
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    TheRenderer.SetDefaultProjection();
}

void CLogin::RenderThirdVariant(GfxDevice* d)
{
    using namespace loginscene;
    const GfxVector3 pivot = ScenePivot(3);
    TheRenderer.SetProjection(FieldOfView, 10.0f, 100000.0f);
    SetLinearFiltering(d, GFX_TEXF_LINEAR);
    // The backdrop and the two background models draw with depth off, so the world drawn later
    // covers them.
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);

    // The sky backdrop stands far out along the view direction.
    const Vec3 direction = TheGameCamera->target - TheGameCamera->eye;
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 0.0f)
    {
        // The centre is 8000 units along the normalised view direction, measured from the world
        // origin because the world matrix is identity. The corners span 20000 by 10000.
        const GfxVector3 c = direction * (8000.0f / length);
        const GfxVector3 corners[4] = {c + GfxVector3(-10000, 5000, 0), c + GfxVector3(10000, 5000, 0),
                                       c + GfxVector3(10000, -5000, 0), c + GfxVector3(-10000, -5000, 0)};
        TheRenderer.SetWorldIdentity();
        DrawBackdropQuad(d, corners, skyTexture.get());
    }

    // The smoke and back models share one turn: the smoke spin about y together with a fixed -30
    // degree tilt about z. The back model sits 15 up and 250 further in z from the pivot.
    const GfxMatrix turn = MatrixMultiply(MatrixRotationY(smokeSpin), MatrixRotationZ(-30.0f * kDegree));
    TheRenderer.SetWorld(MatrixMultiply(turn, Translation(pivot)));
    models[ModelSmoke].Render();
    TheRenderer.SetWorld(MatrixMultiply(turn, Translation(pivot + GfxVector3(0, 15, 250))));
    models[ModelBack].Render();
    TheRenderer.SetWorldIdentity();

    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    // Fog from 20 to 500 applies to the world. The rock is then drawn with the fog end pushed to
    // 1000, and RenderScene turns fog off afterwards.
    loginui::SetLinearVertexFog(*d, TheRenderer.worldFogColour, 20.0f, 500.0f);
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    if (TheWorldMgr)
        TheWorldMgr->Render();

    d->SetRenderState(GFX_RS_FOGEND, GfxFloatBits(1000.0f));
    TheRenderer.SetWorld(
        MatrixMultiply(MatrixRotationY(rockSpin), Translation(pivot + GfxVector3(3, -13, 10))));
    models[ModelRock].Render();
    TheRenderer.SetWorldIdentity();
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    // The clouds are depth-tested but write no depth, so they do not block one another.
    for (auto& effect : cloudEffects)
        if (effect)
            effect->Render(FrameElapsed);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
}
