/*
 * Draws the game world each frame. RenderGameWorld readies the camera, fog and sky, calls
 * CWorldMgr::Render for the 3D scene, then draws the 2D target name and interface.
 * CWorldMgr::Render runs a fixed sequence of worldrender steps: projection, ground, dungeon
 * objects, scenery, tint, actors, water, grass, ground marker and particles, then sky extras,
 * glow, screen distortion and labels. The same sequence serves a water pass, which leaves out the
 * reflection water, the tint quad, hit texts, sky extras and glow. The steps share the device's
 * render states, each leaving states that later ones draw with, so reordering a step changes how
 * the rest look. Water goes through IWorldWater, and animations advance by the pass's share of the
 * frame from WorldTimeShare.
 */
#include "world/WorldRender.h"

#include <algorithm>
#include <cmath>

#include "actors/CProjectionLight.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/CharacterRender.h"
#include "engine/EntityRenderList.h"
#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "engine/SceneMath.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "render/CFaceRender.h"
#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "render/CScreenDistortion.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"
#include "world/WorldWeather.h"

// Another water in place of the world's own: a link-time seam that no program library defines, so
// the program always drives its own (a test's kit defines it, tests/kit/ProgramTaps.h).
IWorldWater* WorldWaterTap() __attribute__((weak));

// Named rather than anonymous: the folder builds in unity batches.
namespace worldrender
{

// FogStart and FogEnd each grow by this many units per second of frame time, capped by view ranges
// 1 and 2 in StepFogDistances.
constexpr float kFogRisePerSecond = 20.0f;
// Characters are drawn lowered by this much, and the lamp's light is focused this far below the
// own character's position.
constexpr float kLowerToFeet = CCharacter::ReferenceHeight;
constexpr GfxColour kUnderwaterTint = 0xC805020F;
constexpr float kFlashRange = 2.0f;
constexpr float kFlashIntensity = 1.5f;
constexpr uint32_t kFlashLight = 1;
constexpr int kVkLeftShift = int(VirtualKey::LeftShift);
constexpr float kBumpTileRadius = 212.13f; // half the diagonal of a 300-unit tile

// Several steps use the result unchecked; they are only reached through RenderGameWorld and
// CWorldMgr::Render, which both return early when it is null.
GfxDevice* Device()
{
    return TheRenderer.device.get();
}

// Names each step for a frame debugger (and the recording backend).
void Trace(const char* step)
{
    // Does nothing without a device, so steps may trace freely.
    if (GfxDevice* d = Device())
        d->SetMarker(step);
}

// The world manager's own reflective water, as the render drives it.
class WorldRenderWater : public IWorldWater
{
public:
    // Each accessor answers false or 0 when no world manager exists, so ActiveWater can be asked
    // before the world is created.
    bool Ready() const override { return TheWorldMgr && TheWorldMgr->Water.IsReady(); }
    int32_t Mode() const override { return TheWorldMgr ? TheWorldMgr->Water.Mode : 0; }
    bool InPass() const override { return TheWorldMgr && TheWorldMgr->Water.ReflectionPassActive; }
    // The reflection pass is the one that shows the side: the water keeps the side only then.
    bool InReflectionPass() const override { return InPass(); }
    int32_t Side() const override { return TheWorldMgr ? TheWorldMgr->Water.ReflectionSide : 0; }
    void Render() override;
    void SetClipPlaneForScene() override
    {
        if (TheWorldMgr)
            TheWorldMgr->Water.SetClipPlaneForScene();
    }
    void SetClipPlane() override
    {
        if (TheWorldMgr)
            TheWorldMgr->Water.SetClipPlane();
    }
};

// The instance ActiveWater falls back to; it keeps no state of its own and reads TheWorldMgr on
// every call.
WorldRenderWater OwnWater;

// The world's own water unless another one drives the passes.
IWorldWater* ActiveWater()
{
    // The weak declaration's own address is null when nothing defines it, so it is tested before
    // the call; a tap that returns null also falls back to OwnWater.
    IWorldWater* tapped = WorldWaterTap ? WorldWaterTap() : nullptr;
    return tapped ? tapped : &OwnWater;
}

// The camera the world is seen through: the game camera, unless a scene of the engine has put
// its own in place (tests and benchmarks do).
SCamera& RenderCamera()
{
    SCamera* camera = SGraphic::GetInstance().camera;
    // TheGameCamera is dereferenced unchecked, so it must exist whenever no scene camera is set.
    return camera ? *camera : *TheGameCamera;
}

bool InWaterPass()
{
    return ActiveWater()->InPass();
}

// The water passes run only where the water surface is drawn: a field in the world, with the
// object ready and the setting on.
bool WaterPassesRun(const CWorldMgr& world)
{
    // RenderWater tests the same conditions before drawing the reflection water; WorldTimeShare
    // uses this to decide whether the frame's time is split among passes.
    return !world.Dungeon && ScreenState == StateWorld && WaterReflection && ActiveWater()->Ready();
}

// Writes the alpha into the renderer's shared material and sends the whole material. DrawCulled
// calls this per entity, so the last entity's fade alpha stays until a later call resets it to 1.
void SetMaterialAlpha(float alpha)
{
    TheRenderer.material.diffuse.a = alpha;
    TheRenderer.material.ambient.a = alpha;
    if (GfxDevice* d = Device())
        d->SetMaterial(TheRenderer.material);
}

GfxVector4 ColourOf(uint32_t argb)
{
    // The alpha byte is dropped and w is always 1; 0xFF808080 gives about (0.502, 0.502, 0.502,
    // 1).
    return GfxVector4(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                      float(argb & 0xFF) / 255.0f, 1.0f);
}

// The light colour of the character shader: the current ambient, or the murky blue under water.
GfxVector4 CharacterLight(const CWorldMgr& world)
{
    // A field with the eye at or below height 0 counts as under water; a dungeon never does,
    // whatever its heights.
    if (!world.Dungeon && TheRenderer.eye.y <= 0.0f)
        return GfxVector4(0.380392f, 0.509804f, 0.537255f, 1.0f);
    GfxDevice* d = Device();
    // RenderActors calls this after RenderTint has set the ambient to the sky's light, so that
    // colour is used; in a dungeon without its own sky RenderTint returns early and the value is
    // RenderScenery's 0xFF808080. Without a device the light is white.
    return ColourOf(d ? d->GetRenderState(GFX_RS_AMBIENT) : 0xFFFFFFFFu);
}

void SetShaderConstant(uint32_t reg, const GfxVector4& v)
{
    if (GfxDevice* d = Device())
        d->SetVertexShaderConstantF(reg, &v[0], 1);
}

// Bytes of the night tint: (1 - daylight) x 0.7 as alpha.
uint32_t NightAlpha(float daylight)
{
    // Example: daylight 0.5 gives 0.35 and alpha 89; daylight 0 gives 0.7 and 179 (178.5 rounded
    // to nearest); daylight 1 or more gives 0, which RenderTint treats as no tint. The 255 clamp
    // is reached only for daylight below about -0.43.
    const float a = (1.0f - daylight) * 0.7f;
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return uint32_t(std::lround(a * 255.0f));
}

void DrawCulled(EntityQuadTree* const* trees, int treeCount, float distance, bool blendWhenFading)
{
    SCamera& camera = RenderCamera();
    // Both the frustum and the entity far distance follow the given distance, and every tree is
    // culled into one list before any entity draws.
    camera.BuildFrustum(distance);
    SetEntityFarDistance(distance);
    EntityRenderList list;
    for (int i = 0; i < treeCount; ++i)
        trees[i]->Cull(list, camera.frustum);
    GfxDevice* d = Device();
    for (const EntityRenderList::Entry& e : list)
    {
        SetMaterialAlpha(e.entity->fadeAlpha);
        // With blendWhenFading, blending is on only for entities still fading (fadeAlpha below 1);
        // the state left after the loop is the last entity's.
        if (blendWhenFading && d)
            d->SetRenderState(GFX_RS_ALPHABLENDENABLE, e.entity->fadeAlpha < 1.0f);
        e.entity->Render();
    }
}

// The sky's values of the frame, kept by its time of day.
bool HasDungeonSky(const CWorldMgr& w)
{
    // Any nonzero value counts as a dungeon sky; RenderTint tints a dungeon only then.
    return w.DungeonSky != 0;
}
float SkyDaylight(const CWorldMgr& w)
{
    return w.Sky.Brightness;
}
GfxColour SkyAmbient(const CWorldMgr& w)
{
    return w.Sky.LightColour;
}
float SkyFogStart(const CWorldMgr& w)
{
    return w.Sky.FogDistance;
}

void WorldRenderWater::Render()
{
    if (TheWorldMgr)
        TheWorldMgr->Water.Render(*TheWorldMgr, RenderCamera(), SkyDaylight(*TheWorldMgr));
}

// The far plane: the level's distance also inside a dungeon, the login scene's 10000 with
// feature 15.
float FarPlane()
{
    // The login value applies only at the login screen with that feature; everywhere else,
    // dungeons included, ViewDistances[0].
    return FeatureDefined(Feature::LoginFade) && ScreenState == StateLogin ? 10000.0f : ViewDistances[0];
}

// Every entry of a table or list in its order; null entries are skipped.
template <typename Container, typename Fn> void EachOf(Container& items, Fn&& fn)
{
    // The walk moves the container's own position with First and Next rather than a separate
    // iterator, so a nested EachOf over the same container would move that same position.
    for (items.First(); !items.AtEnd(); items.Next())
        if (auto* item = items.Current())
            fn(*item);
}

void RenderProjection(bool waterPass)
{
    GfxDevice* d = Device();
    SetMaterialAlpha(1.0f);
    GfxMatrix view;
    // The device's current view is inverted and kept in TheRenderer for later steps of the pass.
    d->GetTransform(GFX_TS_VIEW, &view);
    TheRenderer.inverseView = MatrixInverse(view);
    const float dx = TheRenderer.target.x - TheRenderer.eye.x;
    const float dz = TheRenderer.target.z - TheRenderer.eye.z;
    // Yaw from eye to target: with dz 0 and dx positive, a is 0 and the angle is pi/2; with dz 0
    // and dx negative, the angle is -pi/2.
    const float a = std::atan(dz / dx);
    const float angle = dx >= 0.0f ? 1.5707964f - a : -a - 1.5707964f;
    // Both rotations are kept in TheRenderer for the pass's sprites; B is a fixed quarter turn
    // about X.
    TheRenderer.spriteRotationA = MatrixRotationY(angle);
    TheRenderer.spriteRotationB = MatrixRotationX(1.5707964f);
    SCamera& camera = RenderCamera();
    // The perspective is rebuilt each pass with FarPlane, so the login scene's longer range
    // applies here as well as in RenderGameWorld's SetProjection.
    camera.SetPerspective(FieldOfView, AspectRatio, NearClip, FarPlane());
    camera.ApplyProjection();
    if (waterPass)
        ActiveWater()->SetClipPlaneForScene();
    // Vertex colour feeds the diffuse material from here until RenderScenery switches it back to
    // the material.
    d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
}

void RenderGround(CWorldMgr& w, bool waterPass)
{
    GfxDevice* d = Device();
    SCamera& camera = RenderCamera();
    // White ambient for the ground whatever the sky; RenderTint later sets the sky's ambient for
    // the actors.
    d->SetRenderState(GFX_RS_AMBIENT, 0xFFFFFFFFu);
    camera.BuildFrustum(GetViewRange(0));
    if (w.Dungeon)
    {
        Trace("dungeon");
        TheRenderer.SetWorldIdentity();
        w.DungeonScene.BeginRender();
        w.DungeonScene.Render(camera.frustum);
        w.DungeonScene.EndRender();
    }
    else
    {
        Trace(waterPass ? "terrain:draw" : "terrain:render");
        const GfxColour fog = TheRenderer.worldFogColour;
        // Devices with fewer than three simultaneous textures get a fog colour raised about 1.4
        // times per channel and capped at 255 (100 becomes about 140, 200 becomes 255), for the
        // terrain only; the frame's fog colour is set again after the draw.
        if (SGraphic::GetInstance().simultaneousTextures < 3)
        {
            // Two-stage devices darken the terrain; a lighter fog hides the seam to the sky.
            auto lift = [](uint32_t channel)
            {
                const float c = float(channel) / 255.0f;
                return uint32_t(std::min(c + c / 2.5f, 1.0f) * 255.0f);
            };
            const GfxColour lifted =
                GfxArgb(255, lift((fog >> 16) & 0xFF), lift((fog >> 8) & 0xFF), lift(fog & 0xFF));
            d->SetRenderState(GFX_RS_FOGCOLOR, lifted);
        }
        // The water pass draws the terrain with Draw, the main pass with Render.
        if (waterPass)
            w.Terrain.Draw();
        else
            w.Terrain.Render();
        d->SetRenderState(GFX_RS_FOGCOLOR, fog);
    }
    // After the ground, a water pass replaces the scene clip plane with the water's SetClipPlane,
    // which stays for the rest of the pass.
    if (waterPass)
        ActiveWater()->SetClipPlane();
}

void RenderDungeonObjects(CWorldMgr& w)
{
    // The fade step is twice the frame time, e.g. 0.04 for a 0.02 s frame. The fade step, view
    // position and white ambient are set even when there are no dungeon objects, and stay set for
    // the steps that follow.
    SetEntityFadeStep(2.0f * FrameElapsed);
    if (w.OwnCharacter)
        SetEntityViewPosition(
            Vec3(w.OwnCharacter->Position[0], w.OwnCharacter->Position[1], w.OwnCharacter->Position[2]));
    Device()->SetRenderState(GFX_RS_AMBIENT, 0xFFFFFFFFu);
    if (w.DungeonObjects.EntityCount() == 0)
        return;
    Trace("dungeon objects");
    w.DungeonScene.BeginRender();
    EntityQuadTree* trees[] = {&w.EntityTrees[CWorldMgr::DungeonTree]};
    // Dungeon objects come from the one dungeon tree at view range 3, with no blending while
    // fading.
    DrawCulled(trees, 1, GetViewRange(3), false);
    w.DungeonScene.EndRender();
}

void RenderScenery(CWorldMgr& w, int32_t animationMs)
{
    GfxDevice* d = Device();
    // States for buildings: grey ambient, lighting with light 0, texture times diffuse, blending
    // on, and pixels with alpha below 0x50 discarded by the alpha test.
    d->SetRenderState(GFX_RS_AMBIENT, 0xFF808080u);
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    d->LightEnable(0, true);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHAREF, 0x50);
    d->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    d->SetRenderState(GFX_RS_AMBIENTMATERIALSOURCE, GFX_MCS_COLOR1);
    d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
    d->SetTexture(1, nullptr);

    Trace("scenery");
    // Animated props advance by the pass's milliseconds before anything draws.
    w.AnimatedProps.Update(animationMs);
    EntityQuadTree* buildings[] = {&w.EntityTrees[CWorldMgr::BuildingTree],
                                   &w.EntityTrees[CWorldMgr::ShapeTree]};
    // Buildings and shapes cull together at view range 4 and blend only while fading.
    DrawCulled(buildings, 2, GetViewRange(4), true);
    // Back to full alpha so doors and ladders are not drawn with the last building's fade.
    SetMaterialAlpha(1.0f);
    // Doors and ladders in the same frustum as the buildings.
    w.Doors.UpdateAndRender(RenderCamera().frustum, animationMs);
    w.Ladders.Render(RenderCamera().frustum);

    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    // Trees draw both faces with the alpha test on and blending off, except for entities still
    // fading.
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    EntityQuadTree* trees[] = {&w.EntityTrees[CWorldMgr::TreeTree]};
    DrawCulled(trees, 1, GetViewRange(4), true);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);

    EntityRenderList animated;
    // Animated entities use the frustum left by the trees' DrawCulled (view range 4); only their
    // fade alpha is set, with no blend toggling.
    w.EntityTrees[CWorldMgr::AnimatedTree1].Cull(animated, RenderCamera().frustum);
    for (const EntityRenderList::Entry& e : animated)
    {
        SetMaterialAlpha(e.entity->fadeAlpha);
        // Entities of AnimatedTree1 are taken as SEntAnimation by a static cast, so that tree may
        // hold only such entities.
        static_cast<SEntAnimation*>(e.entity)->UpdateAndRender(animationMs);
    }

    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    // Leaves blended, untested drawing without depth writes or culling, with standard alpha
    // blending, for the tint that follows.
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
}

void RenderTint(CWorldMgr& w, bool waterPass)
{
    // A dungeon without its own sky skips the tint and all its state changes, so RenderScenery's
    // lighting, fog and ambient stay for the actors.
    if (w.Dungeon && !HasDungeonSky(w))
        return;
    GfxDevice* d = Device();
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->LightEnable(0, false);
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    d->SetTexture(0, nullptr);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    // A water pass only changes states; the tint quad belongs to the main pass.
    if (!waterPass)
    {
        Trace("tint");
        const bool underwater = !w.Dungeon && TheRenderer.eye.y <= 0.0f;
        // Under water a fixed tint; otherwise black with NightAlpha of the sky's daylight as
        // alpha, e.g. daylight 0.5 gives 0x59000000.
        const GfxColour colour = underwater ? kUnderwaterTint : NightAlpha(SkyDaylight(w)) << 24;
        // By day the tint's alpha is 0: the quad would change no pixel and cost a full screen.
        if ((colour >> 24) != 0)
        {
            w.TintQuad.SetRect(0.0f, 0.0f, float(ScreenWidth), float(ScreenHeight), 0, 0, 0, 0);
            w.TintQuad.SetColor(colour);
            d->SetFVF(kScreenQuadFvf);
            w.TintQuad.Draw();
        }
    }
    // Depth test, depth writes and fog come back on, and the sky's ambient set here is what
    // CharacterLight reads for the actors.
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_FOGENABLE, 1);
    d->SetRenderState(GFX_RS_AMBIENT, SkyAmbient(w));
}

bool StealthHidden(const CCharacter& c)
{
    // A stealthed character is hidden when of another faction than the player, or when a game
    // master even of the player's faction.
    if (!c.Stealth)
        return false;
    const uint8_t ownFaction = ThePlayerData->Faction;
    return c.Faction != ownFaction || c.IsGameMaster;
}

void DrawCharacterAtFeet(CCharacter& c, const GfxVector4& light)
{
    Trace("character");
    // The light constant is set before every character, since another draw in between, such as the
    // own character under its lamp, may have changed it.
    SetShaderConstant(kRegisterLight, light);
    const float y = c.Position[1];
    // Drawn with Position[1] lowered by ReferenceHeight and put back after, so the kept position
    // is unchanged by the draw.
    c.Position[1] = y - kLowerToFeet;
    c.Render();
    c.Position[1] = y;
}

bool ProjectedShadowFor(CWorldMgr& w, float distanceToOwn)
{
    // Projected shadows only in a field and within view range 7 of the own character; beyond that,
    // or in any dungeon, round ones.
    return !w.Dungeon && distanceToOwn <= GetViewRange(7);
}

// The floor under an actor: the dungeon's or the terrain's.
float FloorHeight(CWorldMgr& w, float x, float y, float z)
{
    // The dungeon floor needs the height to pick a level; the terrain is read by x and z only.
    if (w.Dungeon)
        return w.DungeonScene.GetHeightAt(Vec3(x, y, z));
    return w.Terrain.GetHeight(x, z);
}

// Projected patches are lifted this far above the terrain, and ShadowReach uses the same lift so
// its bounds match the drawn patch.
constexpr float kPatchBias = 0.01f;

// After a projected shadow or light has set up stage 0: the terrain patch under the actor, then
// the plain stage-0 states again.
void DrawProjectedPatch(CWorldMgr& w, float x, float z)
{
    GfxDevice* d = Device();
    // Linear filtering without mipmaps while the patch draws; afterwards the coordinate and
    // address states the projection changed go back to plain values and Begin3D resets the 3D
    // state.
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    w.Terrain.DrawPatch(x, z, kPatchBias);
    d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSW, GFX_TADDRESS_WRAP);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    TheRenderer.Begin3D();
}

// Whether the own character casts its projected shadow this frame (it carries the lamp's light
// instead while the lamp is on in a field).
bool OwnCastsProjectedShadow(CWorldMgr& w)
{
    const CCharacter* own = w.OwnCharacter;
    // The same tests that send RenderOwnCharacter into its projected shadow branch, so the own
    // silhouette is drawn ahead exactly when it will be used.
    return own && TheGameCamera->ViewMode != 1 && own->CorpseState < 2 && !own->Stealth && !own->LightOn &&
           ShadowsOn && !w.Dungeon;
}

// Whether another character casts its projected shadow this frame.
bool CastsProjectedShadow(CWorldMgr& w, const CCharacter& c)
{
    // The same tests RenderActors applies before DrawCharacterShadow picks its projected branch,
    // so a silhouette is drawn ahead for each character that takes that branch.
    return ShadowsOn && c.Visible && &c != w.OwnCharacter && !StealthHidden(c) && c.CorpseState < 2 &&
           !c.Stealth && ProjectedShadowFor(w, c.DistanceToOwn);
}

// The characters' silhouettes, drawn before the frame's scene so that it runs on uninterrupted;
// the world pass casts them.
void DrawShadowsAhead(CWorldMgr& w)
{
    if (!ShadowsOn || w.Dungeon)
        return;
    Trace("shadows ahead");
    // The passes aim the renderer's world and shadow focus at each character: the frame starts
    // with what it had.
    const GfxMatrix world = TheRenderer.world;
    const GfxVector3 focus = TheRenderer.shadowFocus;
    // Begin and EndAhead bracket the silhouettes; RenderGameWorld drops them with ForgetAhead
    // after the world's Render.
    TheProjectionShadow.BeginAhead();
    EachOf(w.Characters(),
           [&](CCharacter& c)
           {
               if (CastsProjectedShadow(w, c))
                   c.DrawShadowAhead();
           });
    if (OwnCastsProjectedShadow(w))
        w.OwnCharacter->DrawShadowAhead();
    TheProjectionShadow.EndAhead();
    TheRenderer.world = world;
    TheRenderer.shadowFocus = focus;
}

// Whether a pixel of alpha 0 leaves neither colour nor depth: the alpha test discards it, or it
// blends to nothing and writes no depth.
bool AlphaZeroLeavesNoMark(const GfxDevice& d)
{
    // GREATEREQUAL with ref 0 passes alpha 0, so it discards only with ref above 0; GREATER
    // discards alpha 0 for any ref. SRCALPHA/INVSRCALPHA blending with alpha 0 keeps the
    // destination colour, and depth writes must be off as well.
    const uint32_t func = d.GetRenderState(GFX_RS_ALPHAFUNC), ref = d.GetRenderState(GFX_RS_ALPHAREF);
    const bool discarded = d.GetRenderState(GFX_RS_ALPHATESTENABLE) &&
                           ((func == GFX_CMP_GREATEREQUAL && ref > 0) || func == GFX_CMP_GREATER);
    const bool invisible = d.GetRenderState(GFX_RS_ALPHABLENDENABLE) &&
                           d.GetRenderState(GFX_RS_SRCBLEND) == GFX_BLEND_SRCALPHA &&
                           d.GetRenderState(GFX_RS_DESTBLEND) == GFX_BLEND_INVSRCALPHA &&
                           !d.GetRenderState(GFX_RS_ZWRITEENABLE);
    // Only then can the patch be scissored without changing the image.
    return discarded || invisible;
}

// The part of the render target a projected silhouette can darken on the patch around (x, z):
// the light's view pyramid (all of the shadow texture) between the patch's lowest and highest
// points, as the camera sees it. Elsewhere the texture is empty and the patch's pixels have
// alpha 0. False when that part has no bound here: a corner at or behind the camera, a light
// that does not look down onto the patch, or a patch the terrain does not refill.
bool ShadowReach(CWorldMgr& w, const GfxDevice& d, float x, float z, GfxRect& rect)
{
    float lowest = 0.0f, highest = 0.0f;
    // Without a height range there is no bound and the caller draws the whole patch.
    if (!w.Terrain.PatchHeightRange(x, z, lowest, highest))
        return false;
    const CProjectionShadow& shadow = TheProjectionShadow;
    // fromLight carries the light's clip space back to world space; light is the world point the
    // light's view maps to the origin.
    const GfxMatrix fromLight = MatrixInverse(MatrixMultiply(shadow.lightView, shadow.lightProjection));
    const GfxVector3 light = Vec3TransformCoord(GfxVector3(0.0f), MatrixInverse(shadow.lightView));
    GfxMatrix view, projection;
    d.GetTransform(GFX_TS_VIEW, &view);
    d.GetTransform(GFX_TS_PROJECTION, &projection);
    const GfxMatrix camera = MatrixMultiply(view, projection);
    const GfxViewport& vp = d.GetViewport();
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    // The four corners of the light's clip square at depth 0.5 give the four edge rays of its
    // pyramid.
    for (const float cx : {-1.0f, 1.0f})
        for (const float cy : {-1.0f, 1.0f})
        {
            const GfxVector3 ray = Vec3TransformCoord(GfxVector3(cx, cy, 0.5f), fromLight) - light;
            // Each edge ray must point downward; the negated test also rejects a NaN.
            if (!(ray.y < -1e-4f))
                return false;
            // Each ray meets the planes of the patch's lowest and highest points plus the bias: 4
            // rays times 2 heights give 8 points, whose screen box bounds the silhouette's reach.
            for (const float y : {lowest + kPatchBias, highest + kPatchBias})
            {
                // t is the ray's scale to that height; t not above 0 puts the plane behind the
                // light, and w at or below 1e-3 puts the point at or behind the camera.
                const float t = (y - light.y) / ray.y;
                const GfxVector4 c = Vec3Transform(light + ray * t, camera);
                if (!(t > 0.0f) || !(c.w > 1e-3f))
                    return false;
                // Clip space to pixels, with y flipped: for a viewport of width 800 at x 0, NDC x
                // 0.5 gives 600, and NDC y 1 gives the viewport's top.
                const float sx = (c.x / c.w + 1.0f) * 0.5f * float(vp.width) + float(vp.x);
                const float sy = (1.0f - c.y / c.w) * 0.5f * float(vp.height) + float(vp.y);
                left = std::min(left, sx);
                right = std::max(right, sx);
                top = std::min(top, sy);
                bottom = std::max(bottom, sy);
            }
        }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return false;
    // A pixel of margin for rounding; clamped to the viewport.
    const auto clamp = [](float v, uint32_t lo, uint32_t size)
    { return int32_t(std::clamp(v, float(lo), float(lo + size))); };
    // One pixel wider on each side, then clamped to the viewport: left 10.3 becomes 9, right 99.2
    // becomes 101.
    rect.left = clamp(std::floor(left) - 1.0f, vp.x, vp.width);
    rect.right = clamp(std::ceil(right) + 1.0f, vp.x, vp.width);
    rect.top = clamp(std::floor(top) - 1.0f, vp.y, vp.height);
    rect.bottom = clamp(std::ceil(bottom) + 1.0f, vp.y, vp.height);
    return true;
}

// A character's projected shadow on the patch under it, drawn only where the silhouette can
// reach: on a software rasteriser each patch otherwise fills a large part of the screen with
// pixels that change nothing.
void DrawShadowPatch(CWorldMgr& w, float x, float z)
{
    GfxDevice* d = Device();
    GfxRect reach;
    // Without a device, with clipping off in TheProjectionShadow, with states that let alpha-0
    // pixels leave a mark, or with no reach, the whole patch is drawn unclipped.
    if (!d || !TheProjectionShadow.clipPatches || !AlphaZeroLeavesNoMark(*d) ||
        !ShadowReach(w, *d, x, z, reach))
    {
        DrawProjectedPatch(w, x, z);
        return;
    }
    // The scissor test's switch and rectangle are saved and put back, so the caller's scissor is
    // unchanged.
    const uint32_t scissorOn = d->GetRenderState(GFX_RS_SCISSORTESTENABLE);
    const GfxRect scissor = d->State().scissor;
    d->SetScissorRect(reach);
    d->SetRenderState(GFX_RS_SCISSORTESTENABLE, 1);
    DrawProjectedPatch(w, x, z);
    d->SetRenderState(GFX_RS_SCISSORTESTENABLE, scissorOn);
    d->SetScissorRect(scissor);
}

void DrawCharacterShadow(CWorldMgr& w, CCharacter& c)
{
    if (!ShadowsOn)
        return;
    if (ProjectedShadowFor(w, c.DistanceToOwn))
    {
        Trace("shadow:projected");
        // When RenderShadow returns false no patch is drawn.
        if (c.RenderShadow())
            DrawShadowPatch(w, c.Position[0], c.Position[2]);
    }
    else
    {
        Trace("shadow:round");
        const float x = c.Position[0], z = c.Position[2];
        // A round shadow of size 0.3 on the floor under the character.
        TheRoundShadow.Draw(0.3f, x, FloorHeight(w, x, c.Position[1], z), z);
    }
}

// A monster's or NPC's shadow: projected near the own character in a field, else round.
template <typename Actor> void DrawActorShadow(CWorldMgr& w, Actor& a, float roundSize)
{
    if (!ShadowsOn)
        return;
    if (ProjectedShadowFor(w, a.DistanceToOwn))
    {
        Trace("shadow:projected");
        // Monsters and NPCs draw the whole patch; only characters go through DrawShadowPatch.
        if (a.RenderShadow())
            DrawProjectedPatch(w, a.Position[0], a.Position[2]);
    }
    else
    {
        Trace("shadow:round");
        // The round shadow sits at the actor's own height rather than at the floor height.
        TheRoundShadow.Draw(roundSize, a.Position[0], a.Position[1], a.Position[2]);
    }
}

// The lamp's light spot at the own character's feet.
void DrawGroundLight(CWorldMgr& w, CCharacter& own)
{
    Trace("ground light");
    GfxDevice* d = Device();
    // Focus at the feet; the patch is blended additively (DESTBLEND ONE), so the light only
    // brightens the terrain.
    TheRenderer.shadowFocus = GfxVector3(own.Position[0], own.Position[1] - kLowerToFeet, own.Position[2]);
    TheProjectionLight.Project();
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    DrawProjectedPatch(w, own.Position[0], own.Position[2]);
}

void RenderOwnCharacter(CWorldMgr& w, const GfxVector4& light)
{
    CCharacter* own = w.OwnCharacter;
    // View mode 1 draws no own character, shadow or lamp light.
    if (!own || TheGameCamera->ViewMode == 1)
        return;
    Trace("own");
    GfxDevice* d = Device();
    // With the lamp on, the own character is drawn unlit with a white light constant, and lighting
    // is turned back on after.
    if (own->LightOn)
    {
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        DrawCharacterAtFeet(*own, GfxVector4(1.0f, 1.0f, 1.0f, 1.0f));
        d->SetRenderState(GFX_RS_LIGHTING, 1);
    }
    else
        DrawCharacterAtFeet(*own, light);
    // A corpse or a stealthed own character is drawn but casts no shadow or light patch.
    if (own->CorpseState >= 2 || own->Stealth)
        return;
    // The lamp replaces the shadow only in a field; with the lamp on in a dungeon the shadow
    // branch runs.
    if (own->LightOn && !w.Dungeon)
        DrawGroundLight(w, *own);
    else if (ShadowsOn)
    {
        const float x = own->Position[0], z = own->Position[2];
        if (w.Dungeon)
        {
            Trace("shadow:round");
            TheRoundShadow.Draw(0.3f, x, FloorHeight(w, x, own->Position[1], z), z);
        }
        else
        {
            Trace("shadow:projected");
            if (own->RenderShadow())
                DrawShadowPatch(w, x, z);
        }
    }
}

// Dropped items in view, the one under the mouse red; each advances by the pass's share of the
// frame.
void RenderGroundItems(CWorldMgr& w)
{
    Trace("items");
    GfxDevice* d = Device();
    SCamera& camera = RenderCamera();
    camera.BuildFrustum(GetViewRange(6));
    // The same share as the animations, so in a frame split among passes each drop moves by that
    // part of the frame per pass.
    const float share = WorldTimeShare();
    EachOf(w.Items(),
           [&](CItem& item)
           {
               // Items are tested with a unit sphere one unit above them against the frustum at
               // view range 6.
               const Sphere at{Vec3(item.Position[0], item.Position[1] + 1.0f, item.Position[2]), 1.0f};
               if (!IsSphereInFrustum(camera.frustum.planes, at))
                   return;
               if (!item.PickHighlight)
               {
                   item.RenderDrop(share);
                   return;
               }
               // The material is saved, made red and put back after the draw, so the next item is
               // unchanged.
               const GfxMaterial kept = d->GetMaterial();
               GfxMaterial red = kept;
               red.diffuse = red.ambient = GfxColourValue{1.0f, 0.0f, 0.0f, 1.0f};
               d->SetMaterial(red);
               item.RenderDrop(share);
               d->SetMaterial(kept);
           });
}

void RenderActors(CWorldMgr& w)
{
    GfxDevice* d = Device();
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_AMBIENTMATERIALSOURCE, GFX_MCS_MATERIAL);
    d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
    SetMaterialAlpha(1.0f);
    d->LightEnable(0, true);
    TheRenderer.Begin3D();
    // Items draw with fog; fog is then off for all actors.
    RenderGroundItems(w);
    d->SetRenderState(GFX_RS_FOGENABLE, 0);

    const GfxVector4 light = CharacterLight(w);
    // These constants are set once for all actors; the material constant takes the shared material
    // after SetMaterialAlpha(1).
    SetShaderConstant(kRegisterPass, GfxVector4(1.0f, 0.0f, 0.0f, 765.01f));
    SetShaderConstant(kRegisterPassScale, GfxVector4(1.0f, 1.0f, 1.0f, 20.0f));
    const GfxMaterial& m = TheRenderer.material;
    SetShaderConstant(kRegisterMaterial, GfxVector4(m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a));
    SetShaderConstant(kRegisterLight, light);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    // For OwnWater InReflectionPass equals InPass, so this is just whether a water pass is
    // running.
    CharacterPass().ReflectionPass = ActiveWater()->InPass() && ActiveWater()->InReflectionPass();
    CharacterPass().WaterSide = ActiveWater()->Side();

    Trace("arrows");
    // Arrows render with 1 here and with 0 in RenderParticles.
    EachOf(w.Arrows, [](CArrow& arrow) { arrow.Render(1); });
    Trace("monsters");
    EachOf(w.Monsters(),
           [&](CMonster& m)
           {
               if (!m.Visible)
                   return;
               m.Render();
               // Dead monsters draw without a shadow; monsters' round shadows are 0.5, NPCs' 0.3.
               if (m.Action != CMonster::ActionDead)
                   DrawActorShadow(w, m, 0.5f);
           });
    Trace("npcs");
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    EachOf(w.Npcs(),
           [&](CNpc& n)
           {
               if (!n.Visible)
                   return;
               n.Render();
               // NPCs with Action 4 or without a model get no shadow.
               if (n.Action != 4 && n.HasModel)
                   DrawActorShadow(w, n, 0.3f);
           });
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    // Without the vertex shader a fixed-function format is set for the characters.
    if (!CharacterPass().VertexShaderActive)
        d->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);

    Trace("characters");
    EachOf(w.Characters(),
           [&](CCharacter& c)
           {
               // The own character is skipped here; RenderOwnCharacter draws it last.
               if (!c.Visible || &c == w.OwnCharacter || StealthHidden(c))
                   return;
               DrawCharacterAtFeet(c, light);
               if (c.CorpseState < 2 && !c.Stealth)
                   DrawCharacterShadow(w, c);
           });

    Trace("bodies");
    EachOf(w.Bodies(),
           [&](CCharacter& body)
           {
               if (!body.Visible)
                   return;
               // Loaded bodies hold their last death frame; bodies never get shadows.
               if (body.Loaded)
                   body.HoldLastDeathFrame();
               DrawCharacterAtFeet(body, light);
           });

    RenderOwnCharacter(w, light);
    TheRenderer.billboardScale = GfxMatrix(1.0f);
    // World identity for the weather.
    TheRenderer.SetWorldIdentity();
    Trace("weather");
    RenderWeather(w);
}

// The bump water as the 3 x 3 tiles around the player that are not wholly outside a side of the
// view (a tile beyond the near or far plane is still drawn).
void RenderBumpWaterTiles(CWorldMgr& w)
{
    Trace("bump water");
    SCamera& camera = RenderCamera();
    CBumpWater& water = w.BumpWater;
    // The effect gets the inverse view, a fixed light position, and the wave and sky cube
    // textures, null when missing.
    water.SetMatrix("ViewIXf", MatrixInverse(camera.view));
    water.SetVector("fvLightPosition", GfxVector4(0.0f, 100.0f, 2000.0f, 0.0f));
    water.SetTexture("normalMap", w.WaveTexture ? w.WaveTexture->texture : nullptr);
    water.SetTexture("cubeMap", w.SkyCubeTexture ? w.SkyCubeTexture->texture : nullptr);
    // Tiles centre on the own character, or on the stored player position when there is none.
    const float* at = w.OwnCharacter ? w.OwnCharacter->Position : ThePlayerData->Position;
    // The conversion truncates toward zero: with 300-unit tiles, x 450 gives ix 1 and tiles 0 to 2
    // (0 to 900), and x -100 gives 0 as x 100 does.
    const auto ix = int32_t(at[0] / CBumpWater::TileSize), iz = int32_t(at[2] / CBumpWater::TileSize);
    const GfxMatrix viewProjection = MatrixMultiply(camera.view, camera.projection);
    for (int32_t tz = iz - 1; tz <= iz + 1; ++tz)
        for (int32_t tx = ix - 1; tx <= ix + 1; ++tx)
        {
            const float x = CBumpWater::TileSize * float(tx), z = CBumpWater::TileSize * float(tz);
            // The sphere sits at the tile's centre on the plane y 0, with radius half the diagonal
            // (300 times the square root of 2, halved, about 212.13) so the corners lie inside.
            const Sphere tile{Vec3(x + CBumpWater::TileSize / 2, 0.0f, z + CBumpWater::TileSize / 2),
                              kBumpTileRadius};
            if (FirstOutsidePlane(camera.frustum.planes, tile) > 1)
                continue;
            // Each tile's matrices are set before its Render, which advances by the full
            // FrameElapsed.
            const GfxMatrix world = MatrixTranslation(x, 0.0f, z);
            water.SetMatrix("WorldXf", world);
            water.SetMatrix("WVPXf", MatrixMultiply(world, viewProjection));
            water.SetMatrix("WorldViewXf", MatrixMultiply(world, camera.view));
            water.Render(FrameElapsed);
        }
}

void RenderWater(CWorldMgr& w)
{
    GfxDevice* d = Device();
    const bool field = !w.Dungeon;
    if (WaterReflection && ScreenState == StateWorld && field)
    {
        // The reflection water is never drawn while a water pass is active; the states below are
        // reset whether or not it drew.
        if (ActiveWater()->Ready() && !ActiveWater()->InPass())
        {
            Trace("water");
            ActiveWater()->Render();
        }
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
        d->SetRenderState(GFX_RS_AMBIENTMATERIALSOURCE, GFX_MCS_MATERIAL);
        d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
    }
    else if (field)
    {
        // Holding the left Shift key shows the plain sea; without its effect the bump water is
        // never drawn and the sea stands in.
        const bool shiftHeld = (platform::window::GetAsyncKeyState(kVkLeftShift) & 0x8000) != 0;
        // The bump water needs all three: Shift not held, the feature, and a loaded effect.
        if (!shiftHeld && FeatureDefined(Feature::BumpWater) && w.BumpWater.HasEffect())
        {
            RenderBumpWaterTiles(w);
            return;
        }
        Trace("sea");
        const bool underwater = TheRenderer.eye.y <= 0.0f;
        // Under water, culling is off while the sea draws and CCW is set again after.
        if (underwater)
            d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        TheRenderer.SetWorldIdentity();
        // Sea time is twice the frame's milliseconds: a 0.02 s frame gives 40.
        w.Sea.Render(int32_t(FrameElapsed * 2000.0f));
        if (underwater)
            d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    }
}

void RenderGrass(CWorldMgr& w, int32_t animationMs)
{
    GfxDevice* d = Device();
    d->LightEnable(0, false);
    d->SetRenderState(GFX_RS_AMBIENTMATERIALSOURCE, GFX_MCS_MATERIAL);
    d->SetRenderState(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    Trace("grass");
    SCamera& camera = RenderCamera();
    const float distance = GetViewRange(5);
    camera.BuildFrustum(distance);
    SetEntityFarDistance(distance);
    EntityRenderList list;
    // Animated entities of the second tree and grass share one list at view range 5; each is
    // updated by the pass's milliseconds just before its draw.
    w.EntityTrees[CWorldMgr::AnimatedTree2].Cull(list, camera.frustum);
    w.EntityTrees[CWorldMgr::GrassTree].Cull(list, camera.frustum);
    for (const EntityRenderList::Entry& e : list)
    {
        SetMaterialAlpha(e.entity->fadeAlpha);
        e.entity->Update(animationMs);
        e.entity->Render();
    }
    TheRenderer.SetWorldIdentity();
    d->LightEnable(0, true);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    // Leaves light 0 on, CCW culling and the frustum at view range 8 for the steps after.
    camera.BuildFrustum(GetViewRange(8));
}

// The ground-click marker's rings seen from above into the shadow target, then cast onto the
// terrain where the walk ends.
void RenderGroundMarker(CWorldMgr& w)
{
    CCharacter* own = w.OwnCharacter;
    if (!w.GroundMarkerVisible || w.Dungeon || !own)
        return;
    Trace("ground marker");
    GfxDevice* d = Device();
    const GfxVector3 point(own->ServerPosition[0], own->ServerPosition[1], own->ServerPosition[2]);
    TheRenderer.shadowFocus = point;
    TheRenderer.SetWorldTranslation(point);
    // A failed target start returns with shadowFocus and the world translation already moved to
    // the marker.
    if (!TheProjectionShadow.BeginPlayerTarget(0.02f, 0.02f))
        return;
    // Systems 2, 4 and 7 go into the shadow target here; RenderParticles draws 0, 1, 3, 5 and 6,
    // so indices 0 to 7 are split between the two steps.
    static constexpr int kProjectedSystems[] = {2, 4, 7};
    for (int i : kProjectedSystems)
        if (CParticleSystem* s = w.GroundMarker[i])
        {
            s->SetFrameTextureAndBlend();
            if (s->Model && !s->ModelIsEmitter)
                s->RenderModels();
            else
                s->RenderBillboards();
            // The translation is set again after each system, so the next one starts at the
            // marker.
            TheRenderer.SetWorldTranslation(point);
        }
    TheProjectionShadow.EndTarget();
    TheProjectionShadow.Project();
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    // The marker is blended additively, then depth writes, blending and mip filtering return to
    // the plain states.
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    // Lifted 0.1, more than kPatchBias.
    w.Terrain.DrawPatch(point.x, point.z, 0.1f);
    d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSW, GFX_TADDRESS_WRAP);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
}

void RenderParticles(CWorldMgr& w, bool waterPass)
{
    Trace("particles");
    static constexpr int kMarkerSystems[] = {0, 1, 3, 5, 6};
    for (int i : kMarkerSystems)
        if (w.GroundMarker[i])
            w.GroundMarker[i]->Render();
    EachOf(w.Arrows, [](CArrow& arrow) { arrow.Render(0); });
    EachOf(w.Meteors, [](CMeteorSystem& shower) { shower.Render(); });
    // Hit texts only in the main pass and only while HideDamage is off.
    if (!waterPass && !HideDamage)
    {
        Trace("hit texts");
        EachOf(w.HitTexts, [](CHitRender& h) { h.Render(); });
    }
    // The world update decides what is in view.
    for (CParticleSystem* s = w.ParticleGrid.GetFirstVisible(); s; s = w.ParticleGrid.GetNextVisible())
        if (s->Visible)
            s->Render();
    // Live effects draw only while Visible.
    EachOf(w.LiveEffects,
           [](CParticleSystem& s)
           {
               if (s.Visible)
                   s.Render();
           });
    w.DrawDuelAreaEffects();
    // The frustum is rebuilt at view range 6 before the actors' particles.
    RenderCamera().BuildFrustum(GetViewRange(6));
    EachOf(w.Npcs(),
           [](CNpc& n)
           {
               if (n.Visible)
                   n.RenderParticles();
           });
    EachOf(w.Monsters(),
           [](CMonster& m)
           {
               if (m.Visible)
                   m.RenderParticles();
           });
    // Read once per pass for all characters.
    const bool emitters = FeatureDefined(Feature::WeaponEmitters) && ShowWeaponEffects;
    EachOf(w.Characters(),
           [emitters](CCharacter& c)
           {
               if (!c.Visible || c.Stealth)
                   return;
               // Weapon effects only while Motion is below 116, off ladders and with no vehicle
               // model; the character's own particles draw in every case.
               if (c.Motion < 116 && !c.OnLadder && !c.VehicleModel)
                   for (std::unique_ptr<CItem>& item : c.WeaponItem)
                       if (item)
                       {
                           item->RenderEffects();
                           if (emitters)
                           {
                               item->RenderEmitterEffect(0);
                               item->RenderEmitterEffect(1);
                           }
                       }
               c.RenderParticles();
               c.RenderBodyParticles();
           });
}

} // namespace worldrender

void StepFogDistances(float elapsed, bool dungeon, bool skyFog, float skyFogStart)
{
    using namespace worldrender;
    // A 0.05 s frame raises each by 1 unit until the ranges cap them; with the weather feature in
    // a field, FogStart is then replaced by the sky's fog distance while FogEnd still rises.
    FogStart = std::min(FogStart + kFogRisePerSecond * elapsed, GetViewRange(1));
    FogEnd = std::min(FogEnd + kFogRisePerSecond * elapsed, GetViewRange(2));
    if (!dungeon && skyFog)
        FogStart = skyFogStart;
}

float WorldTimeShare()
{
    using namespace worldrender;
    // 1 when no passes split the frame; a third in mode 1, otherwise a half, so the shares add to
    // one frame if Render runs three or two times.
    if (!TheWorldMgr || !WaterPassesRun(*TheWorldMgr))
        return 1.0f;
    return ActiveWater()->Mode() == 1 ? 1.0f / 3.0f : 0.5f;
}

void RenderGameWorld()
{
    using namespace worldrender;
    CWorldMgr* world = TheWorldMgr;
    GfxDevice* d = Device();
    if (!world || !d)
        return;
    // The flash light is switched off here once its time has passed, before any drawing.
    world->UpdateFlashLight();
    // Silhouettes are drawn first and kept until ForgetAhead after the world's Render.
    DrawShadowsAhead(*world);
    SCamera& camera = RenderCamera();
    // Only the game camera is updated here; a scene's camera keeps what the scene set, though its
    // view is refreshed.
    if (&camera == TheGameCamera)
        TheGameCamera->Update();
    camera.UpdateView();
    // The renderer's copy of the view is what the mouse ray, the billboards and the windows that
    // draw figures read: it follows the camera every frame, whatever passes the settings leave out.
    TheRenderer.SetViewMatrix(camera.view);
    camera.ApplyProjection();

    const bool dungeon = world->Dungeon != 0;
    StepFogDistances(FrameElapsed, dungeon, FeatureDefined(Feature::Weather), SkyFogStart(*world));
    d->SetRenderState(GFX_RS_FOGCOLOR, TheRenderer.worldFogColour);
    // Linear vertex fog from FogStart to FogEnd, the floats passed as their bits.
    d->SetRenderState(GFX_RS_FOGTABLEMODE, GFX_FOG_NONE);
    d->SetRenderState(GFX_RS_FOGVERTEXMODE, GFX_FOG_LINEAR);
    d->SetRenderState(GFX_RS_RANGEFOGENABLE, 0);
    d->SetRenderState(GFX_RS_FOGSTART, GfxFloatBits(FogStart));
    d->SetRenderState(GFX_RS_FOGEND, GfxFloatBits(FogEnd));
    TheRenderer.Begin3D();
    SetMaterialAlpha(1.0f);
    d->SetRenderState(GFX_RS_DITHERENABLE, 0);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);

    // The sky draws without fog and is flushed so the rasteriser starts on it; fog comes back on
    // for the scene.
    d->SetRenderState(GFX_RS_FOGENABLE, 0);
    Trace("sky");
    world->Sky.Draw();
    d->Flush();
    d->SetRenderState(GFX_RS_FOGENABLE, 1);
    TheRenderer.SetProjection(FieldOfView, NearClip, FarPlane());
    world->Render();
    // The ahead silhouettes are dropped once the world's Render has used them.
    TheProjectionShadow.ForgetAhead();

    TheRenderer.Begin2D();
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    // The target name is always drawn; the interface when shown, otherwise only a game master's
    // target bar.
    WorldInterface->DrawTargetName();
    if (ShowInterface)
        WorldInterface->DrawInterface();
    else if (ThePlayerData->IsGM)
        WorldInterface->DrawTargetBar();
}

void CWorldMgr::Render()
{
    using namespace worldrender;
    GfxDevice* d = Device();
    if (!d)
        return;
    const bool waterPass = InWaterPass();
    Trace(waterPass ? "pass:water" : "pass:main");
    const float share = WorldTimeShare();
    // FrameElapsed 0.03 with share 0.5 gives 15 ms; the conversion drops fractions.
    const int32_t animationMs = int32_t(FrameElapsed * 1000.0f * share);

    // The ground and the actors are each handed to the rasteriser as soon as they are drawn: a
    // software rasteriser starts on a scene only then, and fills them while the rest is prepared.
    RenderProjection(waterPass);
    RenderGround(*this, waterPass);
    d->Flush();
    RenderDungeonObjects(*this);
    RenderScenery(*this, animationMs);
    RenderTint(*this, waterPass);
    RenderActors(*this);
    d->Flush();
    RenderWater(*this);
    RenderGrass(*this, animationMs);
    RenderGroundMarker(*this);
    RenderParticles(*this, waterPass);

    // Sky extras and the glow belong to the main pass only; the screen distortion to every one.
    if (!waterPass)
    {
        Trace("sky extras");
        Sky.Render();
    }
    if (TheGlow && !waterPass)
    {
        Trace("glow");
        // Capture is skipped for screen states 3 and 4, but the composite still runs.
        if (ScreenState != 3 && ScreenState != 4)
            TheGlow->Capture();
        TheGlow->Composite();
        // The composite covers the whole screen: the rasteriser fills it while the labels and the
        // interface are prepared (it waited for the glow's passes, so it has nothing else to do).
        d->Flush();
    }
    // The distortion runs in every pass.
    TheScreenDistortion.Render(FrameElapsed, d);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    TheRenderer.Begin2D();
    Trace("labels");
    RenderLabels(waterPass);
}

void CWorldMgr::SetFlashLight(uint8_t red, uint8_t green, uint8_t blue, const float* position, uint8_t extra,
                              uint32_t ms)
{
    using namespace worldrender;
    // Everything kept here is read by UpdateFlashLight; position must point to three floats.
    FlashDuration = ms;
    FlashStart = platform::GetTickCount();
    FlashByte = extra;
    FlashColour[0] = red;
    FlashColour[1] = green;
    FlashColour[2] = blue;
    for (int i = 0; i < 3; ++i)
        FlashPosition[i] = position[i];
    FlashLit = true;
    GfxLight light;
    light.type = GFX_LIGHT_POINT;
    // Colour bytes scaled to 0..1 and times 1.5: 255 gives 1.5, 170 gives 1.0.
    light.diffuse = {float(red) / 255.0f * kFlashIntensity, float(green) / 255.0f * kFlashIntensity,
                     float(blue) / 255.0f * kFlashIntensity, 0.0f};
    light.ambient = {};
    light.specular = {};
    light.range = kFlashRange;
    light.falloff = 1.0f;
    light.attenuation0 = light.attenuation1 = light.attenuation2 = 0.0f;
    light.position = GfxVector3(position[0], position[1], position[2]);
    if (GfxDevice* d = Device())
    {
        d->SetLight(kFlashLight, light);
        d->LightEnable(kFlashLight, true);
    }
}

void CWorldMgr::UpdateFlashLight()
{
    using namespace worldrender;
    // Off once the ticks since FlashStart reach FlashDuration: a 300 ms flash started at tick 1000
    // goes off at the first call at tick 1300 or later.
    if (!FlashLit || platform::GetTickCount() - FlashStart < FlashDuration)
        return;
    FlashLit = false;
    if (GfxDevice* d = Device())
        d->LightEnable(kFlashLight, false);
}

void CWorldMgr::RenderPortrait(CCharacter* character)
{
    using namespace worldrender;
    GfxDevice* d = Device();
    if (!character || !d)
        return;
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    SetShaderConstant(kRegisterLight, GfxVector4(1.0f, 1.0f, 1.0f, 1.0f));
    GfxMatrix projection, view, worldMatrix;
    // The device transforms and the renderer's own copies are saved here and restored after the
    // face render and the character draw.
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_WORLD, &worldMatrix);
    const GfxMatrix ownProjection = TheRenderer.projection, ownView = TheRenderer.view,
                    ownWorld = TheRenderer.world;

    CCharacter& c = *character;
    TheFaceRender.Render(c.Race, c.CharClass, c.Sex);
    float position[3], facing[3];
    std::copy(c.Position, c.Position + 3, position);
    std::copy(c.Facing, c.Facing + 3, facing);
    const float animTime = c.AnimTime;
    const uint8_t bodySize = c.BodySize;
    const uint32_t motion = c.Motion, changePending = c.MotionChangePending;
    const uint8_t corpseState = c.CorpseState, stealth = c.Stealth;
    // The character is drawn at the origin facing -z with a neutral state; every field changed
    // here is put back after the draw.
    std::fill(c.Position, c.Position + 3, 0.0f);
    c.Facing[0] = 0.0f;
    c.Facing[1] = 0.0f;
    c.Facing[2] = -1.0f;
    c.AnimTime = 0.0f;
    c.BodySize = 2;
    c.Motion = 0;
    c.MotionChangePending = 0;
    c.CorpseState = 0;
    c.Stealth = 0;
    c.Render();
    std::copy(position, position + 3, c.Position);
    std::copy(facing, facing + 3, c.Facing);
    c.AnimTime = animTime;
    c.BodySize = bodySize;
    c.Motion = motion;
    c.MotionChangePending = changePending;
    c.CorpseState = corpseState;
    c.Stealth = stealth;

    d->SetTransform(GFX_TS_PROJECTION, projection);
    d->SetTransform(GFX_TS_VIEW, view);
    d->SetTransform(GFX_TS_WORLD, worldMatrix);
    TheRenderer.projection = ownProjection;
    TheRenderer.view = ownView;
    TheRenderer.world = ownWorld;
    TheFaceRender.End();
}
