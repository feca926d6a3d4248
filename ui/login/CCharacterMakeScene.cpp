// The creation screen's 3D half: the creation map, the preview standing in it, the camera that
// orbits it and zooms to its head, the scene's per-frame upkeep and the frame's drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "actors/CCharacter.h"
#include "actors/CharacterRender.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/CTextInput.h"
#include "engine/EntityQuadTree.h"
#include "engine/SceneMath.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "ui/framework/CCursor.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/NameField.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace charmakescene
{

// The projection's far plane, and the frustum distance UpdateSceneParticles falls back to when the
// camera's own far plane is not positive; the fog ends at the same 400.
constexpr float kFarPlane = 400.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kCameraDistance = 10.0f;
constexpr float kFogStart = 200.0f;
constexpr float kFogEnd = 400.0f;
constexpr float kFullEyeHeight = 1.3f, kFullEyeDistance = 3.0f, kFullTargetHeight = 1.0f;
// Close-up: the eye and the target share one height, 1.5 plus the head offset above the origin, so
// the view is level; the eye stands 1.0 out from the preview.
constexpr float kCloseHeight = 1.5f, kCloseEyeDistance = 1.0f;
// The shadow pass draws the preview 0.9 higher. The ground square then sits at the lifted height
// minus 0.895, which is 0.005 above the preview's own height. Its half side of 3 makes it a 6 by 6
// square.
constexpr float kShadowLift = 0.9f;
constexpr float kShadowHalfSide = 3.0f;
constexpr float kShadowDrop = 0.895f;

bool KeyHeld(uint8_t code)
{
    return loginui::KeyDown(code);
}

SoundVec ToSound(const Vec3& v)
{
    return SoundVec{v.x, v.y, v.z};
}

// The scene's light and the character shader's constants of the preview.
void SetPreviewLighting()
{
    loginui::SetShaderConstant(kRegisterPass, GfxVector4(1.0f, 0.0f, 0.0f, 765.01f));
    // The renderer keeps this direction; the fixed-function light 0 gets its own direction below.
    TheRenderer.lightDirection = GfxVector3(0.0f, 1.0f, -1.0f);
    GfxDevice* d = loginui::SceneDevice();
    if (d)
    {
        GfxLight light;
        light.type = GFX_LIGHT_DIRECTIONAL;
        light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.direction = GfxVector3(0.0f, 0.0f, -1.0f);
        d->SetLight(0, light);
        d->LightEnable(0, true);
    }
    // The shader's light direction is the view-space forward axis (0,0,-1) carried into world
    // space through the inverse view and then normalized.
    const GfxMatrix inverse = MatrixInverse(TheRenderer.view);
    const GfxVector3 direction = Vec3Normalize(Vec3TransformNormal(GfxVector3(0.0f, 0.0f, -1.0f), inverse));
    const GfxVector3 eye = Vec3TransformNormal(TheRenderer.eye, inverse);
    loginui::SetShaderConstant(kRegisterLightDirection,
                               GfxVector4(direction.x, direction.y, direction.z, 0.0f));
    loginui::SetShaderConstant(kRegisterEye, GfxVector4(eye.x, eye.y, eye.z, 0.0f));
    loginui::SetShaderConstant(kRegisterMaterial, GfxVector4(1.0f, 1.0f, 1.0f, 1.0f));
    loginui::SetShaderConstant(kRegisterLight, GfxVector4(0.8f, 0.8f, 0.8f, 1.0f));
}

// Whether a point lies inside the game camera's last frustum.
bool PointInView(const Vec3& point)
{
    // A zero-radius sphere makes this a point test. It uses whatever frustum was built last, so a
    // caller must build the frustum first, as UpdateSceneParticles does.
    return IsSphereInFrustum(TheGameCamera->frustum.planes, Sphere{point, 0.0f});
}

} // namespace charmakescene

float CCharacterMake::HeadOffset(uint8_t height, uint8_t race)
{
    float offset = loginui::BodySizeHeadOffset(height);
    if (race == 3)
        offset += 0.2f;
    return offset;
}

// Returns 1 when the creation map is loaded and the preview and camera are placed. Returns 0 when
// there is no world manager or Login.wld fails to load. In both cases the world has already been
// cleared, unless the manager is missing.
int32_t CCharacterMake::LoadScene()
{
    // Reading the key state clears its pressed-since-last-query bit, so the Return that ended the
    // selection does not reach the name field.
    platform::window::GetAsyncKeyState(int(VirtualKey::Return));
    SetNameActive(true);
    if (!TheWorldMgr)
        return 0;
    TheWorldMgr->ClearWorld(false);

    // MemoryClass is 1 only for the load. It is restored before the result is checked, so a failed
    // load does not leave it changed.
    const int32_t savedMemoryClass = MemoryClass;
    MemoryClass = 1;
    const bool loaded = TheWorldMgr->LoadWorld("data/world", "Login.wld", nullptr);
    MemoryClass = savedMemoryClass;
    if (!loaded)
        return 0;

    // ResetPreview comes first because PreRollParticles gathers the systems around the camera eye
    // that ResetPreview sets.
    ResetPreview();
    PreRollParticles();
    return 1;
}

// One second of particle time before the first frame is drawn. FrameElapsed is set to 1 and left
// there. Every system in the grid around the eye is marked visible and its start delay is cut by
// 1, but Update is not called on any of them.
void CCharacterMake::PreRollParticles()
{
    FrameElapsed = 1.0f;
    CParticleGrid& grid = TheWorldMgr->ParticleGrid;
    grid.CollectVisible(int32_t(TheGameCamera->eye.x), int32_t(TheGameCamera->eye.z));
    for (CParticleSystem* system = grid.GetFirstVisible(); system; system = grid.GetNextVisible())
    {
        system->Visible = 1;
        if (system->StartDelay > 0.0f)
            system->StartDelay -= FrameElapsed;
        const size_t frames = system->Frames.size();
        if (frames > 1)
        {
            // The texture animation as a phase of 0..1 over its frames.
            float phase = float(system->CurFrame) / float(frames) + FrameElapsed * float(frames);
            phase -= std::floor(phase);
            // The min keeps a phase just under 1 from rounding up to index `frames`.
            system->CurFrame = std::min(uint32_t(phase * float(frames)), uint32_t(frames - 1));
        }
    }
}

// Gives the renderer's view and the game camera the same eye and target, with +Y always up, so
// later code can read either one.
void CCharacterMake::SetView(const float* eye, const float* target)
{
    const GfxVector3 e(eye[0], eye[1], eye[2]), t(target[0], target[1], target[2]);
    TheRenderer.SetViewLookAt(e, t, GfxVector3(0.0f, 1.0f, 0.0f));
    TheGameCamera->eye = Vec3(eye[0], eye[1], eye[2]);
    TheGameCamera->target = Vec3(target[0], target[1], target[2]);
    TheGameCamera->up = Vec3(0.0f, 1.0f, 0.0f);
    TheGameCamera->UpdateView();
}

// Puts the preview back at its fixed spot, facing +Z. The camera goes on the +Z side in the
// current zoom. Projection, frustum, lighting and the preview's own fields then follow from that
// camera.
void CCharacterMake::ResetPreview()
{
    using namespace charmakescene;
    previewPosition[0] = kPreviewX;
    previewPosition[1] = kPreviewY;
    previewPosition[2] = kPreviewZ;
    previewFacing[0] = 0.0f;
    previewFacing[1] = 0.0f;
    previewFacing[2] = 1.0f;

    const float* p = previewPosition;
    float eye[3], target[3];
    if (closeUp)
    {
        // Without a preview the head offset is 0, so the close-up height is just 1.5 above the
        // spot.
        const float head = preview ? HeadOffset(preview->BodySize, preview->Race) : 0.0f;
        const float height = p[1] + kCloseHeight + head;
        eye[0] = p[0], eye[1] = height, eye[2] = p[2] + kCloseEyeDistance;
        target[0] = p[0], target[1] = height, target[2] = p[2];
    }
    else
    {
        eye[0] = p[0], eye[1] = p[1] + kFullEyeHeight, eye[2] = p[2] + kFullEyeDistance;
        target[0] = p[0], target[1] = p[1] + kFullTargetHeight, target[2] = p[2];
    }
    SetView(eye, target);
    SetEntityViewPosition(TheGameCamera->eye);

    TheGameCamera->EyeDistance = kCameraDistance;
    TheRenderer.SetDefaultProjection();
    // Perspective, then the view, then the projection applied, and only then the frustum, which is
    // built from both.
    TheGameCamera->SetPerspective(FieldOfView, AspectRatio, kNearPlane, kFarPlane);
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();
    // Built at the far plane, as the selection scene does: the distance of the last frustum built
    // belongs to whichever screen built it.
    TheGameCamera->BuildFrustum(TheGameCamera->farPlane);

    SetPreviewLighting();

    if (preview)
    {
        // The preview is placed and flagged arrived and visible, so it stands at the spot at once.
        std::copy(previewPosition, previewPosition + 3, preview->Position);
        std::copy(previewFacing, previewFacing + 3, preview->Facing);
        preview->Arrived = 1;
        preview->Visible = 1;
    }
}

// Switches between the full view and the close-up while keeping the camera's current bearing
// around the preview. Only the distance and heights change. The target keeps its x and z. Example:
// the eye at (px+3, ?, pz) gives dx=1, dz=0, and the close-up eye moves to (px+1, py+1.5+head,
// pz).
void CCharacterMake::ApplyZoom()
{
    using namespace charmakescene;
    const float* p = previewPosition;
    float dx = TheRenderer.eye.x - p[0], dz = TheRenderer.eye.z - p[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    // The isfinite check also sends NaN or infinite lengths to the front view.
    if (length > 0.0f && std::isfinite(length))
    {
        dx /= length;
        dz /= length;
    }
    else
    {
        // The eye straight above the preview has no direction around it: look from the front.
        dx = 0.0f;
        dz = 1.0f;
    }
    const float head = preview ? HeadOffset(preview->BodySize, preview->Race) : 0.0f;
    float eye[3], target[3] = {TheRenderer.target.x, TheRenderer.target.y, TheRenderer.target.z};
    if (closeUp)
    {
        eye[0] = p[0] + dx * kCloseEyeDistance;
        eye[2] = p[2] + dz * kCloseEyeDistance;
        eye[1] = p[1] + kCloseHeight + head;
        target[1] = eye[1];
    }
    else
    {
        eye[0] = p[0] + dx * kFullEyeDistance;
        eye[2] = p[2] + dz * kFullEyeDistance;
        eye[1] = p[1] + kFullEyeHeight;
        target[1] = p[1] + kFullTargetHeight;
    }
    SetView(eye, target);
}

// Per frame: at most one of turning or zooming, with turning first. Turn command 1 or the Left key
// turns one way at kTurnRate per second, and 2 or Right turns the other. Up and Down choose the
// close-up or the full view only while no turn is asked for.
void CCharacterMake::UpdateScene()
{
    using namespace charmakescene;
    float angle = 0.0f;
    if (turnCommand == 1 || KeyHeld(KeyCode::Left))
        angle = -kTurnRate * FrameElapsed;
    else if (turnCommand == 2 || KeyHeld(KeyCode::Right))
        angle = kTurnRate * FrameElapsed;
    else if (KeyHeld(KeyCode::Up))
    {
        closeUp = 1;
        ApplyZoom();
    }
    else if (KeyHeld(KeyCode::Down))
    {
        closeUp = 0;
        ApplyZoom();
    }

    // The eye turns about the target in the XZ plane by `angle`, keeping its height; an angle of 0
    // sets the same view again. Without a preview the camera is neither turned nor re-set here.
    if (preview)
    {
        const GfxVector3 t = TheRenderer.target;
        const float x = TheRenderer.eye.x - t.x, z = TheRenderer.eye.z - t.z;
        const float c = std::cos(angle), s = std::sin(angle);
        const float eye[3] = {t.x + x * c - z * s, TheRenderer.eye.y, t.z + x * s + z * c};
        const float target[3] = {t.x, t.y, t.z};
        SetView(eye, target);
        preview->MoveTime = platform::GetTickCount();
        preview->Update();
    }

    // The camera is copied from the renderer in both cases, so the sound listener and the particle
    // culling below use this frame's view.
    TheGameCamera->eye = Vec3(TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z);
    TheGameCamera->target = Vec3(TheRenderer.target.x, TheRenderer.target.y, TheRenderer.target.z);
    TheGameCamera->UpdateView();
    if (TheSoundZones)
        TheSoundZones->Update(int32_t(FrameElapsed * 1000.0f), ToSound(TheGameCamera->eye));
    if (TheSoundManager)
        TheSoundManager->SetListener(ToSound(TheGameCamera->eye), ToSound(TheGameCamera->direction),
                                     ToSound(TheGameCamera->up));

    UpdateSceneParticles();
    if (TheWorldMgr)
    {
        const float position[3] = {TheGameCamera->eye.x, TheGameCamera->eye.y, TheGameCamera->eye.z};
        TheWorldMgr->Sky.UpdateClouds(position);
    }
}

// Rebuilds the frustum, then culls and updates the particles. A grid system counts as visible when
// the point 1 above its origin is in view, and only visible systems are updated. A live effect is
// updated only while its origin is in view. It is removed when that update returns false; out of
// view it is kept without updating.
void CCharacterMake::UpdateSceneParticles()
{
    using namespace charmakescene;
    if (!TheWorldMgr)
        return;
    TheGameCamera->BuildFrustum(TheGameCamera->farPlane > 0.0f ? TheGameCamera->farPlane : kFarPlane);
    CParticleGrid& grid = TheWorldMgr->ParticleGrid;
    grid.CollectVisible(int32_t(TheGameCamera->eye.x), int32_t(TheGameCamera->eye.z));
    for (CParticleSystem* system = grid.GetFirstVisible(); system; system = grid.GetNextVisible())
    {
        const Vec3 top(system->Position[0], system->Position[1] + 1.0f, system->Position[2]);
        system->Visible = PointInView(top) ? 1 : 0;
        if (system->Visible)
            system->Update();
    }
    CList<CParticleSystem>& live = TheWorldMgr->LiveEffects;
    // The cursor moves on only when the current entry stays. After DeleteCurrent the loop reads
    // Current again without calling Next. Null entries are stepped over.
    for (live.First(); !live.AtEnd();)
    {
        CParticleSystem* system = live.Current();
        const bool inView =
            system && PointInView(Vec3(system->Position[0], system->Position[1], system->Position[2]));
        if (system && inView && !system->Update())
            live.DeleteCurrent();
        else
            live.Next();
    }
}

// Drawn back to front: the 3D scene, the panel, the name field, any message box, and last the
// cursor's target name on top.
void CCharacterMake::Render()
{
    RenderScene();
    RenderPanel();
    RenderName();
    if (messageBox)
        messageBox->Render();
    TheCursor.DrawTargetName();
}

void CCharacterMake::RenderScene()
{
    using namespace charmakescene;
    GfxDevice* d = loginui::SceneDevice();
    if (!d || !TheWorldMgr)
        return;
    TheRenderer.Begin3D();
    TheWorldMgr->Sky.Draw();
    // The sky is drawn before the fog is set, so only the world's own geometry is fogged; the fog
    // is turned off again before the preview.
    loginui::SetLinearVertexFog(*d, TheRenderer.worldFogColour, kFogStart, kFogEnd);
    TheWorldMgr->Render();
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    RenderPreview();
    if (TheGlow)
        TheGlow->Render();
}

// Draws the preview with its own lighting, then its shadow as a textured square on the ground when
// the shadow pass reports success.
void CCharacterMake::RenderPreview()
{
    using namespace charmakescene;
    GfxDevice* d = loginui::SceneDevice();
    if (!preview || !d)
        return;
    TheRenderer.Begin3D();
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(GFX_RS_AMBIENTMATERIALSOURCE, GFX_MCS_MATERIAL);
    d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
    // The view is set again from the renderer's own eye, target and up. Drawing the world may have
    // changed the device's view, and the preview must be drawn from the camera.
    TheRenderer.SetViewLookAt(TheRenderer.eye, TheRenderer.target, TheRenderer.up);
    TheGameCamera->ApplyProjection();
    // The world's passes leave their own character light in the shader constants.
    SetPreviewLighting();
    preview->Render();

    // The lift is undone after the shadow block on every path, so Position is the same on return
    // as on entry.
    preview->Position[1] += kShadowLift;
    if (preview->RenderShadow())
    {
        // The shadow pass leaves its target on stage 0: lay it on the ground under the figure.
        struct ShadowVertex
        {
            float x, y, z;
            uint32_t colour;
            float u, v;
        };
        const float* p = preview->Position;
        const float y = p[1] - kShadowDrop;
        const float h = kShadowHalfSide;
        // Triangle-strip order: (-x,+z), (+x,+z), (-x,-z), (+x,-z). The texture runs from u,v 0,0
        // to 1,1 across the square, which is centred under the preview.
        const ShadowVertex square[4] = {{p[0] - h, y, p[2] + h, 0xFFFFFFFFu, 0.0f, 0.0f},
                                        {p[0] + h, y, p[2] + h, 0xFFFFFFFFu, 1.0f, 0.0f},
                                        {p[0] - h, y, p[2] - h, 0xFFFFFFFFu, 0.0f, 1.0f},
                                        {p[0] + h, y, p[2] - h, 0xFFFFFFFFu, 1.0f, 1.0f}};
        d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_ANISOTROPIC);
        d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_ANISOTROPIC);
        d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
        TheRenderer.SetWorldIdentity();
        d->SetFVF(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, square, sizeof(ShadowVertex));
        // Afterwards stage 0's coordinate source, wrap addressing, depth writes and the usual
        // alpha blend are set back.
        d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    }
    preview->Position[1] -= kShadowLift;
}

void CCharacterMake::RenderPanel()
{
    TheRenderer.Begin2D();
    const float px = float(panelX), py = float(panelY);
    // Four chain pieces hang above the panel, at 32 and 208 across and 310 and 155 up.
    const int32_t chains[4][2] = {{32, -310}, {208, -310}, {32, -155}, {208, -155}};
    for (const auto& c : chains)
        chainImage.Draw(px + float(c[0]), py + float(c[1]));
    panelImage.Draw(px, py);
    description.Render(panelX, panelY, 0, 0);
    // The class check keeps the index inside classImages.
    if (preview && preview->CharClass < kClassCount)
        classImages[preview->CharClass].Draw(float(ScreenWidth - ScreenWidth / 14 - 256),
                                             float(ScreenHeight - ScreenHeight / 8 - 256));
    scrollBar.Render(panelX, panelY);
    // The buttons from ButtonOk through ButtonMode3 belong to the panel, and those from
    // ButtonTurnLeft through ButtonFullView to the navigation box. Each range relies on the enum's
    // order.
    for (int32_t i = ButtonOk; i <= ButtonMode3; ++i)
        buttons[size_t(i)].Render(panelX, panelY);
    naviBackground.Draw(float(naviX), float(naviY));
    for (int32_t i = ButtonTurnLeft; i <= ButtonFullView; ++i)
        buttons[size_t(i)].Render(naviX, naviY);
}

void CCharacterMake::RenderName()
{
    using namespace charmakescene;
    // The name field sits at (100, 253) inside the panel.
    loginui::DrawNameField(name, panelX + 100, panelY + 253, nameActive != 0, {loginui::kKoreanLanguage});
}
