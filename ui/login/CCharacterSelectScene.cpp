/*
 * Builds and runs the 3D scene behind the character selection. LoadSelectScene sets the projection
 * and a fixed camera, loads the faction's map and sets the light and shader constants that later
 * frames draw with. PlacePreview builds a standing character from a network slot at a fixed spot.
 * The navigation buttons and arrow keys then turn it, or switch the camera between full view and
 * close-up through the shared closeUp and turnCommand fields. Each frame, UpdateTurning and
 * UpdateSceneParticles advance the figure and the particles in view. RenderScene draws the sky,
 * the fogged world and the preview with its shadow and effects.
 */
#include "ui/login/CCharacterSelectScene.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "actors/CCharacter.h"
#include "actors/CharacterRender.h"
#include "engine/CInput.h"
#include "engine/EntityQuadTree.h"
#include "engine/SceneMath.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "ui/login/LoginHelpers.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace selectscene
{

// The full view's camera: the eye stands beside the preview spot and looks toward the target.
const GfxVector3 kFullViewEye(275.03f, 1.957f, 180.196f);
const GfxVector3 kFullViewTarget(271.097f, 1.866f, 178.515f);
// The first view of the load, a little lower than the full view's target.
const GfxVector3 kLoadTarget(271.097f, 1.606f, 178.515f);
// The height of the entity view position set during the load, in place of the eye's own height.
constexpr float kFadeEyeHeight = 1.757f;
const GfxVector3 kUp(0.0f, 1.0f, 0.0f);
// From the close-up's target to its eye.
const GfxVector3 kCloseUpEyeOffset(0.901f, 0.0f, 0.433f);
// Extra close-up height for race 3.
constexpr float kDeathEaterLift = 0.3f;
constexpr uint8_t kDeathEater = 3;
// The facing the preview starts with, also kept in initialFacing so the reset button can restore
// it.
constexpr float kPreviewFacing[3] = {1.301f, 0.0f, 0.233f};
constexpr uint32_t kPreviewMotion = 19;

// Camera distance, near and far planes used by LoadSelectScene.
constexpr float kCameraDistance = 10.0f;
constexpr float kNear = 0.1f;
constexpr float kFar = 400.0f;
// MemoryClass is set to this value for the scene's world load only, then the previous value is put
// back.
constexpr int32_t kLoadMemoryClass = 1;

// The scene's ambient colour. Each colour channel is 0xCC, which is 204/255 = 0.8, and the top
// byte is 0xFF.
constexpr GfxColour kAmbient = 0xFFCCCCCC;
const GfxVector3 kLightDirection(-0.513f, -1.0f, 0.858f);
const GfxVector4 kPassConstant(1.0f, 0.0f, 0.0f, 765.01f);
const GfxVector4 kMaterialConstant(1.0f, 1.0f, 1.0f, 1.0f);
const GfxVector4 kSceneLight(0.8f, 0.8f, 0.8f, 1.0f);
const GfxVector4 kPassScaleConstant(1.0f, 1.0f, 1.0f, 20.0f);

// The point passed to the sky's cloud update each frame.
constexpr float kCloudPoint[3] = {118.124f, 2.777f, 21.29f};
// The preview is raised by this height only while its shadow is made, then lowered back.
constexpr float kShadowLift = CCharacter::ReferenceHeight;
constexpr float kShadowPatchLift = 0.01f;
// A particle system counts as in view when this point above it (or its own extent, when it has
// one) lies inside the frustum.
constexpr float kParticleProbeHeight = 1.0f;
// Free-standing systems of this row are the zone's effects, which are tested against the view.
constexpr int32_t kZoneEffectRow = 1;

// The navigation buttons: 32 x 32 drawn, 23 x 23 clickable, one eighth of "character_navi.tga"
// each, in the order of the NaviButton values.
constexpr int32_t kNaviSize = 32;
// The clickable area is smaller than the drawn 32 x 32 button.
constexpr int32_t kNaviHit = 23;
constexpr int32_t kNaviBackgroundWidth = 256;
constexpr int32_t kNaviBackgroundHeight = 128;

// The point above the system that decides whether it is in view.
bool ParticleInView(const CParticleSystem& system, const Plane* planes)
{
    const float lift = system.Extent > 0.0f ? system.Extent : kParticleProbeHeight;
    const Sphere probe{Vec3(system.Position[0], system.Position[1] + lift, system.Position[2]), 0.0f};
    return IsSphereInFrustum(planes, probe);
}

} // namespace selectscene

// The static_assert keeps the offset table and the enum the same length, so each button index has
// a texture offset.
CCharacterSelectScene::CCharacterSelectScene()
{
    using namespace selectscene;
    static_assert(std::size(loginui::kNaviButtonOffsets) == NaviButtonCount);
    for (int32_t i = 0; i < NaviButtonCount; ++i)
        naviButtons[size_t(i)].Create(
            0, 0, loginui::kNaviButtonOffsets[i][0], loginui::kNaviButtonOffsets[i][1], kNaviSize, kNaviSize,
            kNaviHit, kNaviHit, "", "character_navi.tga", 1, loginui::NaviButtonBands(i), nullptr);
    naviBackground.Load("data/interface", "character_navi_bg.tga", float(kNaviBackgroundWidth),
                        float(kNaviBackgroundHeight));
}

// The button sprites and the background are released here, since the scene owns them.
CCharacterSelectScene::~CCharacterSelectScene()
{
    for (CButton& b : naviButtons)
        b.ReleaseSprites();
    naviBackground.Release();
}

const char* CCharacterSelectScene::SceneMapFor(uint8_t faction)
{
    return faction != 0 && faction != 2 ? "select_B.wld" : "select_A.wld";
}

// The projection and camera are set before the world check, so they stay set even when the method
// returns false. MemoryClass is put back whether or not the load succeeds. Lighting is set only
// after a successful load.
bool CCharacterSelectScene::LoadSelectScene()
{
    using namespace selectscene;
    TheRenderer.SetDefaultProjection();
    TheGameCamera->frustumDistance = kCameraDistance;
    TheGameCamera->SetPerspective(FieldOfView, AspectRatio, kNear, kFar);
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();

    if (TheWorldMgr)
        TheWorldMgr->ClearWorld(false);

    // The load view looks at kLoadTarget, which is lower than the full view's target. The camera
    // then copies the renderer's eye, target and up.
    TheRenderer.SetViewLookAt(kFullViewEye, kLoadTarget, kUp);
    SetEntityViewPosition(Vec3(kFullViewEye.x, kFadeEyeHeight, kFullViewEye.z));
    TheGameCamera->eye = TheRenderer.eye;
    TheGameCamera->target = TheRenderer.target;
    TheGameCamera->up = TheRenderer.up;

    if (!TheWorldMgr)
        return false;
    const int32_t memoryClass = MemoryClass;
    MemoryClass = kLoadMemoryClass;
    const uint8_t faction = ThePlayerData->Faction;
    const bool loaded = TheWorldMgr->LoadWorld("data/world", SceneMapFor(faction), nullptr);
    MemoryClass = memoryClass;
    if (!loaded)
        return false;
    TheGameCamera->UpdateView();
    TheGameCamera->ApplyProjection();

    SetSceneLighting();
    return true;
}

void CCharacterSelectScene::SetSceneLighting()
{
    using namespace selectscene;
    // Light level, then the ambient colour as four channels.
    TheRenderer.worldLight[0] = float((kAmbient >> 16) & 0xFF) / 255.0f;
    TheRenderer.worldLight[1] = float((kAmbient >> 8) & 0xFF) / 255.0f;
    TheRenderer.worldLight[2] = float(kAmbient & 0xFF) / 255.0f;
    TheRenderer.worldLight[3] = float((kAmbient >> 24) & 0xFF) / 255.0f;
    // Slot 4 gets a fixed 1.0 after the four channels taken from kAmbient: three colour channels
    // of 0.8 and the top byte's 1.0.
    TheRenderer.worldLight[4] = 1.0f;
    TheRenderer.lightDirection = kLightDirection;
    GfxDevice* d = loginui::SceneDevice();
    // Without a device only the renderer's values are set: no device light and no shader
    // constants.
    if (!d)
        return;
    d->SetRenderState(GFX_RS_AMBIENT, kAmbient);
    GfxLight light{};
    light.type = GFX_LIGHT_DIRECTIONAL;
    light.diffuse = GfxColourValue{1.0f, 1.0f, 1.0f, 1.0f};
    light.direction = kLightDirection;
    d->SetLight(0, light);
    d->LightEnable(0, true);

    // The character shaders work in view-relative terms: the light and the eye go through the
    // inverse view as directions (w 0).
    const GfxMatrix inverseView = MatrixInverse(TheRenderer.view);
    // The light direction is normalised after the transform. The eye is transformed as a direction
    // too, but it is not normalised.
    const GfxVector3 light5 = Vec3Normalize(Vec3TransformNormal(kLightDirection, inverseView));
    const GfxVector3 eye6 = Vec3TransformNormal(TheRenderer.eye, inverseView);
    loginui::SetShaderConstant(kRegisterPass, kPassConstant);
    loginui::SetShaderConstant(kRegisterLightDirection, GfxVector4(light5, 0.0f));
    loginui::SetShaderConstant(kRegisterEye, GfxVector4(eye6, 0.0f));
    loginui::SetShaderConstant(kRegisterMaterial, kMaterialConstant);
    loginui::SetShaderConstant(kRegisterLight, kSceneLight);
    loginui::SetShaderConstant(kRegisterPassScale, kPassScaleConstant);
}

// The close-up target height is the base height plus the body-size head offset, plus 0.3 for race
// 3. Without a preview it is just 2.406.
float CCharacterSelectScene::CloseUpHeight() const
{
    using namespace selectscene;
    float h = CloseUpBaseHeight;
    if (!previewCharacter)
        return h;
    if (previewCharacter->Race == kDeathEater)
        h += kDeathEaterLift;
    return h + loginui::BodySizeHeadOffset(previewCharacter->BodySize);
}

// The close-up target sits at fixed X and Z with the preview's height, and the eye sits at a fixed
// offset from it. The renderer's view is copied into the game camera so its frustum follows the
// new view.
void CCharacterSelectScene::UpdateCamera()
{
    using namespace selectscene;
    if (closeUp)
    {
        const GfxVector3 target(CloseUpX, CloseUpHeight(), CloseUpZ);
        TheRenderer.SetViewLookAt(target + kCloseUpEyeOffset, target, kUp);
    }
    else
        TheRenderer.SetViewLookAt(kFullViewEye, kFullViewTarget, kUp);
    TheGameCamera->eye = TheRenderer.eye;
    TheGameCamera->target = TheRenderer.target;
    TheGameCamera->up = TheRenderer.up;
    TheGameCamera->UpdateView();
}

// turnCommand is only stored here. UpdateTurning applies it each frame. The reset copies
// initialFacing back and also stops turning.
void CCharacterSelectScene::RunNaviAction(int32_t button)
{
    switch (button)
    {
    case NaviTurnLeft:
        turnCommand = 1;
        break;
    case NaviTurnRight:
        turnCommand = 2;
        break;
    case NaviStop:
        turnCommand = 0;
        break;
    case NaviResetFacing:
        if (previewCharacter)
            std::memcpy(previewCharacter->Facing, initialFacing, sizeof initialFacing);
        turnCommand = 0;
        break;
    case NaviCloseUp:
        closeUp = 1;
        UpdateCamera();
        break;
    case NaviFullView:
        closeUp = 0;
        UpdateCamera();
        break;
    default:
        break;
    }
}

// Buttons are tried in enum order, and the first one whose update reports a hit runs its action
// and ends the loop.
void CCharacterSelectScene::ProcessNaviButtons()
{
    for (int32_t i = 0; i < NaviButtonCount; ++i)
        if (naviButtons[size_t(i)].Update(naviX, naviY))
        {
            RunNaviAction(i);
            return;
        }
}

// A turn button or a held left or right key gives an angle of FrameElapsed radians for this frame.
// Up and Down change the view only while not turning. The preview is updated every frame, even
// when the angle is 0.
void CCharacterSelectScene::UpdateTurning()
{
    float angle = 0.0f;
    if (turnCommand == 1 || loginui::KeyDown(KeyCode::Left))
        angle = -FrameElapsed;
    else if (turnCommand == 2 || loginui::KeyDown(KeyCode::Right))
        angle = FrameElapsed;
    else
    {
        if (loginui::KeyDown(KeyCode::Up))
        {
            closeUp = 1;
            UpdateCamera();
        }
        if (loginui::KeyDown(KeyCode::Down))
        {
            closeUp = 0;
            UpdateCamera();
        }
    }
    if (!previewCharacter)
        return;
    CCharacter& c = *previewCharacter;
    const float x = c.Facing[0], z = c.Facing[2];
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    // A rotation about the vertical axis: facing (1, 0, 0) turned by pi/2 becomes (0, 0, 1).
    c.Facing[0] = x * cosA - z * sinA;
    c.Facing[2] = x * sinA + z * cosA;
    c.MoveTime = platform::GetTickCount();
    c.Update();
}

// The frustum is rebuilt first, so both loops test against the current view. Grid systems near the
// eye are updated only when in view. Of the free-standing systems, those in the zone-effect row
// that are out of view are skipped. The rest are updated and deleted when their update returns
// false.
void CCharacterSelectScene::UpdateSceneParticles()
{
    using namespace selectscene;
    if (!TheWorldMgr)
        return;
    CWorldMgr& world = *TheWorldMgr;
    TheGameCamera->BuildFrustum(TheGameCamera->farPlane);
    const Plane* planes = TheGameCamera->frustum.planes;
    world.ParticleGrid.CollectVisible(int32_t(TheGameCamera->eye.x), int32_t(TheGameCamera->eye.z));
    for (CParticleSystem* s = world.ParticleGrid.GetFirstVisible(); s;
         s = world.ParticleGrid.GetNextVisible())
    {
        s->Visible = ParticleInView(*s, planes) ? 1 : 0;
        if (s->Visible)
            s->Update();
    }
    CList<CParticleSystem>& live = world.LiveEffects;
    for (live.First(); !live.AtEnd();)
    {
        CParticleSystem* s = live.Current();
        if (s && s->Row == kZoneEffectRow && !ParticleInView(*s, planes))
        {
            s->Visible = 0;
            live.Next();
            continue;
        }
        if (s)
            s->Visible = 1;
        if (s && !s->Update())
            live.DeleteCurrent();
        else
            live.Next();
    }
}

// The old preview is dropped first, so a slot outside 0 to 4, or having no network object, leaves
// no preview. A deleted slot's character gets CorpseState 2, which the restore sets back to 0.
void CCharacterSelectScene::PlacePreview(int32_t slot)
{
    using namespace selectscene;
    previewCharacter.reset();
    if (slot < 0 || slot >= 5 || !TheNetWork)
        return;
    const CHARACTER_SLOT& s = TheNetWork->CharacterSlots[slot];
    auto c = std::make_unique<CCharacter>();
    if (s.DeletedFlag)
        c->CorpseState = 2;
    c->AppearanceState = 1;
    c->Hair = s.Hair;
    c->Face = s.Face;
    c->BodySize = s.Height;
    c->Sex = s.Sex;
    c->CharClass = s.Class;
    c->Id = s.CharacterId;
    c->Race = s.Race;
    std::memcpy(c->ItemType, s.LookTypes, sizeof c->ItemType);
    std::memcpy(c->ItemTypeId, s.LookTypeIds, sizeof c->ItemTypeId);
    std::memcpy(&c->CloakData, s.Extra, sizeof c->CloakData);
    std::memcpy(&c->CloakEmblem, s.Extra + sizeof c->CloakData, sizeof c->CloakEmblem);
    c->RebuildParts();
    // The slot name may fill the field without a terminator, so its length is bounded by the field
    // size.
    c->SetName(std::string_view(s.Name, strnlen(s.Name, sizeof s.Name)));

    std::memcpy(c->Facing, kPreviewFacing, sizeof c->Facing);
    std::memcpy(initialFacing, kPreviewFacing, sizeof initialFacing);
    // Stands the figure on the floor at the fixed spot, or at height 0 without a world manager.
    // The server position is set to the same point.
    const float ground = TheWorldMgr ? TheWorldMgr->FloorHeight(PreviewX, PreviewZ) : 0.0f;
    c->Position[0] = PreviewX;
    c->Position[1] = ground;
    c->Position[2] = PreviewZ;
    std::memcpy(c->ServerPosition, c->Position, sizeof c->ServerPosition);
    c->SetMotion(kPreviewMotion);
    previewCharacter = std::move(c);
}

void CCharacterSelectScene::DeletePreview()
{
    previewCharacter.reset();
}

// Fog is enabled only for the world pass. It is switched off and the ambient colour restored
// before the preview draws, so the figure is not fogged.
void CCharacterSelectScene::RenderScene()
{
    using namespace selectscene;
    GfxDevice* d = loginui::SceneDevice();
    if (!d || !TheWorldMgr)
        return;
    CWorldMgr& world = *TheWorldMgr;
    TheRenderer.Begin3D();
    world.Sky.UpdateClouds(kCloudPoint);
    world.Sky.Draw();

    // The fog runs from the level's fog start to its fog end.
    loginui::SetLinearVertexFog(*d, TheRenderer.worldFogColour, ViewDistances[1], ViewDistances[2]);
    world.Render();
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    d->SetRenderState(GFX_RS_AMBIENT, kAmbient);

    TheRenderer.Begin3D();
    if (previewCharacter)
        RenderPreviewCharacter();
    TheRenderer.Begin3D();
}

// Draw order: lighting on, the light constant set again, the body, its shadow, each weapon's
// effects, then the body particles. The two emitter effects are drawn only when the feature is
// defined and weapon effects are shown.
void CCharacterSelectScene::RenderPreviewCharacter()
{
    using namespace selectscene;
    GfxDevice* d = loginui::SceneDevice();
    CCharacter& c = *previewCharacter;
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    loginui::SetShaderConstant(kRegisterLight, kSceneLight);
    c.Render();
    RenderPreviewShadow();
    const bool emitters = FeatureDefined(Feature::WeaponEmitters) && ShowWeaponEffects;
    for (std::unique_ptr<CItem>& item : c.WeaponItem)
    {
        if (!item)
            continue;
        item->RenderEffects();
        if (emitters)
        {
            item->RenderEmitterEffect(0);
            item->RenderEmitterEffect(1);
        }
    }
    c.RenderBodyParticles();
}

// The preview is raised by ReferenceHeight for the shadow and lowered after, so its position ends
// unchanged. When a shadow is made, the terrain patch under the figure is drawn with linear
// filtering and depth writes off. Wrap addressing, depth writes and alpha blending are then set
// and alpha testing turned off.
void CCharacterSelectScene::RenderPreviewShadow()
{
    using namespace selectscene;
    GfxDevice* d = loginui::SceneDevice();
    CCharacter& c = *previewCharacter;
    c.Position[1] += kShadowLift;
    if (c.RenderShadow())
    {
        d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
        d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
        d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
        if (TheWorldMgr)
            TheWorldMgr->Terrain.DrawPatch(c.Position[0], c.Position[2], kShadowPatchLift);
        d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
        d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    }
    c.Position[1] -= kShadowLift;
}

// Drawn at the same naviX and naviY that ProcessNaviButtons tests with, so the drawn buttons and
// their hit areas line up.
void CCharacterSelectScene::RenderNavigation()
{
    naviBackground.Draw(float(naviX), float(naviY));
    for (CButton& b : naviButtons)
        b.Render(naviX, naviY);
}

void CCharacterSelectScene::RenderFacePortrait()
{
    if (!previewCharacter)
        return;
    // The world's portrait pass opens and closes the portrait target itself: lighting off, white
    // light, the character at the origin facing (0, 0, -1) in its first pose, everything put
    // back afterwards.
    if (TheWorldMgr)
        TheWorldMgr->RenderPortrait(previewCharacter.get());
}
