// The world render on the recording backend: the order of its passes, the water passes with a
// fake water object, the fog ramp, who is drawn, the shadow rule, the flash light and the
// portrait's restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/CharacterRender.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/sys/Clock.h"
#include "render/CFaceRender.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"

namespace
{

using Steps = std::vector<std::string>;

// Runs its passes the way the reflective water does: each re-enters the world render with the
// pass flag set; the reflection pass comes last.
class FakeWater : public IWorldWater
{
public:
    // Fixed answers: always ready and on side 0; only the mode and the pass flags vary.
    bool Ready() const override { return true; }
    int32_t Mode() const override { return mode; }
    bool InPass() const override { return inPass; }
    bool InReflectionPass() const override { return reflection; }
    int32_t Side() const override { return 0; }
    // Mode 1 runs a plain pass and then the reflection pass, mode 0 only the reflection pass; the
    // time share is recorded before each nested world render.
    void Render() override
    {
        ++renders;
        // The pass flag is set before re-entering, so the nested render knows not to start the
        // water passes again.
        inPass = true;
        if (mode == 1)
        {
            sharesInPasses.push_back(WorldTimeShare());
            TheWorldMgr->Render();
        }
        reflection = true;
        sharesInPasses.push_back(WorldTimeShare());
        TheWorldMgr->Render();
        reflection = false;
        inPass = false;
    }
    // Counted so the tests can check that each pass sets both clip planes once.
    void SetClipPlaneForScene() override { ++sceneClips; }
    void SetClipPlane() override { ++terrainClips; }

    int32_t mode = 0;
    bool inPass = false, reflection = false;
    int renders = 0, sceneClips = 0, terrainClips = 0;
    std::vector<float> sharesInPasses;
};

class WorldRenderTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        // ScreenState is global, so it is saved here and put back in TearDown.
        savedScreenState = ScreenState;
        ScreenState = StateWorld;
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        // Reflection and shadows start off and the frame time is fixed at 0.05 s; tests turn them
        // on as they need.
        WaterReflection = false;
        ShadowsOn = false;
        FrameElapsed = 0.05f;
        builder.AsThePlayerData();
    }
    void TearDown() override
    {
        // Tests register a FakeWater that lives on their stack; unregistering it here keeps later
        // tests from reaching it.
        testkit::SetWorldWater(nullptr);
        ScreenState = savedScreenState;
        RendererFixture::TearDown();
    }
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // The step names are markers recorded by the device during one world render.
    Steps Render()
    {
        Recorder().ClearRecording();
        TheWorldMgr->Render();
        return Recorder().Markers();
    }
    static int Count(const Steps& steps, const std::string& name)
    {
        return int(std::count(steps.begin(), steps.end(), name));
    }
    // The steps of the main pass in order, leaving out those a water pass added.
    static Steps MainPass(const Steps& steps)
    {
        Steps out;
        int depth = 0;
        for (const std::string& s : steps)
        {
            if (s == "pass:water")
                ++depth;
            if (depth == 0)
                out.push_back(s);
            if (s == "labels" && depth > 0)
                --depth;
        }
        return out;
    }

    testkit::SmallWorld world;
    testkit::PlayerDataBuilder builder;
    uint8_t savedScreenState = 0;
};

TEST_F(WorldRenderTest, PassOrderInAFieldAndInADungeon)
{
    world.Own(1, 100.0f, 1.0f, 100.0f);
    // In a field the terrain is tessellated and rendered, the scene tinted and the sea drawn.
    const Steps field = {"pass:main", "terrain:render", "scenery",    "tint",       "items",
                         "arrows",    "monsters",       "npcs",       "characters", "bodies",
                         "own",       "character",      "weather",    "sea",        "grass",
                         "particles", "hit texts",      "sky extras", "labels"};
    EXPECT_EQ(Render(), field);

    world->Dungeon = 1;
    // In a dungeon, "dungeon" takes the terrain's place, and tint and sea are gone.
    const Steps dungeon = {"pass:main", "dungeon",    "scenery",   "items",      "arrows",    "monsters",
                           "npcs",      "characters", "bodies",    "own",        "character", "weather",
                           "grass",     "particles",  "hit texts", "sky extras", "labels"};
    EXPECT_EQ(Render(), dungeon) << "no tint without a dungeon sky, no sea in a dungeon";
    world->DungeonSky = 1;
    EXPECT_EQ(Count(Render(), "tint"), 1) << "a dungeon with a sky is tinted by its daylight";
}

TEST_F(WorldRenderTest, WaterPassesReenterWithoutTintHitTextsOrSkyExtras)
{
    FakeWater water;
    testkit::SetWorldWater(&water);
    WaterReflection = true;
    for (int mode : {0, 1})
    {
        // Assigning a fresh object resets the counters while keeping the address that is
        // registered.
        water = FakeWater();
        water.mode = mode;
        const Steps steps = Render();
        // Mode 1 gives two nested passes and mode 0 one; particles are then drawn 3 and 2 times.
        const int passes = mode == 1 ? 2 : 1;
        EXPECT_EQ(water.renders, 1) << "the water runs its passes once a frame";
        EXPECT_EQ(Count(steps, "pass:water"), passes);
        // Water passes only draw the terrain; rendering it happens once, in the main pass.
        EXPECT_EQ(Count(steps, "terrain:draw"), passes) << "no re-tessellation in a water pass";
        EXPECT_EQ(Count(steps, "terrain:render"), 1);
        EXPECT_EQ(Count(steps, "tint"), 1);
        EXPECT_EQ(Count(steps, "hit texts"), 1);
        EXPECT_EQ(Count(steps, "sky extras"), 1);
        EXPECT_EQ(Count(steps, "water"), 1) << "a pass never starts the passes again";
        EXPECT_EQ(Count(steps, "particles"), passes + 1) << "particles are drawn in every pass";
        EXPECT_EQ(water.sceneClips, passes);
        EXPECT_EQ(water.terrainClips, passes);
        // The share is one over the number of world renders in a frame: 1/2 with one water pass,
        // 1/3 with two.
        const float share = mode == 1 ? 1.0f / 3.0f : 0.5f;
        EXPECT_FLOAT_EQ(WorldTimeShare(), share);
        for (float s : water.sharesInPasses)
            EXPECT_FLOAT_EQ(s, share);
    }
}

TEST_F(WorldRenderTest, TimeShareOnlyWhereTheWaterPassesRun)
{
    FakeWater water;
    water.mode = 1;
    testkit::SetWorldWater(&water);
    WaterReflection = true;
    // The share is known before any render; it depends only on the dungeon flag, the screen state
    // and the reflection switch.
    EXPECT_FLOAT_EQ(WorldTimeShare(), 1.0f / 3.0f);
    world->Dungeon = 1;
    EXPECT_FLOAT_EQ(WorldTimeShare(), 1.0f) << "no water pass runs in a dungeon";
    const Steps steps = Render();
    EXPECT_EQ(Count(steps, "pass:water"), 0);
    world->Dungeon = 0;
    ScreenState = StateSelect;
    EXPECT_FLOAT_EQ(WorldTimeShare(), 1.0f);
    ScreenState = StateWorld;
    WaterReflection = false;
    EXPECT_FLOAT_EQ(WorldTimeShare(), 1.0f);
}

TEST(WorldFog, NearAfterFarDropsAtOnceThenGrowsTwentyASecond)
{
    // The shell values changed here are restored when the scope ends.
    testkit::ScopedShellValues shellValues;
    SetViewRangeLevel(2);
    FogStart = 200.0f;
    FogEnd = 400.0f;
    // Dropping the view range moves both distances straight to the near values, 150 and 200,
    // whatever the step.
    SetViewRangeLevel(0);
    StepFogDistances(0.1f, false, false, 0.0f);
    EXPECT_FLOAT_EQ(FogStart, 150.0f);
    EXPECT_FLOAT_EQ(FogEnd, 200.0f);
    SetViewRangeLevel(2);
    // Growing back goes at 20 per second: 0.5 s adds 10, to 160 and 210.
    StepFogDistances(0.5f, false, false, 0.0f);
    EXPECT_FLOAT_EQ(FogStart, 160.0f);
    EXPECT_FLOAT_EQ(FogEnd, 210.0f);
    // Twenty more seconds: the start reaches 200 after 2 s and the end 400 after 9.5 s, and both
    // then stay capped.
    for (int i = 0; i < 20; ++i)
        StepFogDistances(1.0f, false, false, 0.0f);
    EXPECT_FLOAT_EQ(FogStart, 200.0f);
    EXPECT_FLOAT_EQ(FogEnd, 400.0f);

    // The arguments are the step, the dungeon flag, the sky-fog switch and the sky's fog start.
    StepFogDistances(0.1f, false, true, 123.0f);
    EXPECT_FLOAT_EQ(FogStart, 123.0f) << "the sky's fog start in a field with feature 37";
    FogStart = 200.0f;
    StepFogDistances(0.1f, true, true, 123.0f);
    EXPECT_FLOAT_EQ(FogStart, 200.0f) << "never the sky's fog in a dungeon";
}

TEST_F(WorldRenderTest, StealthHidesOtherFactionsAndGameMasters)
{
    ThePlayerData->Faction = 1;
    struct Case
    {
        uint8_t stealth, faction, gameMaster;
        int drawn;
    };
    // Own faction 1: stealth hides the other side and any game master, while a game master without
    // stealth is drawn.
    const Case cases[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 1}};
    for (const Case& k : cases)
    {
        world->ClearWorld(true);
        world.Character(7, 10.0f, 1.0f, 10.0f,
                        [&](CCharacter& c)
                        {
                            c.Visible = 1;
                            c.Stealth = k.stealth;
                            c.Faction = k.faction;
                            c.IsGameMaster = k.gameMaster;
                        });
        EXPECT_EQ(Count(Render(), "character"), k.drawn)
            << "stealth " << int(k.stealth) << " faction " << int(k.faction) << " gm " << int(k.gameMaster);
    }
}

TEST_F(WorldRenderTest, ShadowRuleAtTenAndBeyond)
{
    ShadowsOn = true;
    struct Case
    {
        float distance;
        uint8_t dungeon;
        const char* shadow;
    };
    // A distance of exactly 10 still gets the projected shadow; anything beyond gets the round
    // one; a dungeon always gets the round one.
    const Case cases[] = {
        {10.0f, 0, "shadow:projected"}, {10.01f, 0, "shadow:round"}, {2.0f, 1, "shadow:round"}};
    for (const Case& k : cases)
    {
        world->ClearWorld(true);
        world->Dungeon = k.dungeon;
        world.Character(7, 10.0f, 1.0f, 10.0f,
                        [&](CCharacter& c)
                        {
                            c.Visible = 1;
                            c.DistanceToOwn = k.distance;
                        });
        const Steps steps = Render();
        EXPECT_EQ(Count(steps, k.shadow), 1) << k.distance;
        EXPECT_EQ(Count(steps, "shadow:projected") + Count(steps, "shadow:round"), 1) << k.distance;
    }
    world->ClearWorld(true);
    world->Dungeon = 0;
    world.Character(7, 10.0f, 1.0f, 10.0f,
                    [](CCharacter& c)
                    {
                        c.Visible = 1;
                        c.CorpseState = 2;
                    });
    const Steps steps = Render();
    EXPECT_EQ(Count(steps, "shadow:round") + Count(steps, "shadow:projected"), 0)
        << "a dead-hidden character casts no shadow";
}

TEST_F(WorldRenderTest, GroundMarkerIsCastWhereTheWalkEndsInAFieldOnly)
{
    CCharacter* own = world.Own(1, 100.0f, 1.0f, 100.0f);
    own->ServerPosition[0] = 104.0f;
    own->ServerPosition[1] = 0.1f;
    own->ServerPosition[2] = 96.0f;
    // The particle system is placed in slot 2 of the marker array.
    world->GroundMarker[2] = new CParticleSystem;
    world->GroundMarkerVisible = 1;
    const Steps steps = Render();
    // Gives the index of the first marker with that name; the ASSERT below makes sure it is
    // present.
    const auto at = [&](const char* name)
    { return std::find(steps.begin(), steps.end(), name) - steps.begin(); };
    ASSERT_EQ(Count(steps, "ground marker"), 1);
    EXPECT_LT(at("grass"), at("ground marker"));
    EXPECT_LT(at("ground marker"), at("particles"));
    // The marker is placed at the server position (104, 0.1, 96), not at the character's own (100,
    // 1, 100).
    EXPECT_EQ(TheRenderer.shadowFocus, GfxVector3(104.0f, 0.1f, 96.0f)) << "projected at the server position";

    world->GroundMarkerVisible = 0;
    EXPECT_EQ(Count(Render(), "ground marker"), 0);
    world->GroundMarkerVisible = 1;
    world->Dungeon = 1;
    EXPECT_EQ(Count(Render(), "ground marker"), 0) << "fields only";
}

TEST_F(WorldRenderTest, BodiesHoldTheLastFrameOfTheirDeathMotion)
{
    mkdata::DataFolder folder;
    mkdata::WriteActorModels(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    ASSERT_TRUE(SALoadIndex());
    ShadowsOn = true;
    struct Case
    {
        uint32_t motion;
        float time; // after the frame
    };
    // The death motion (id 9, "die.ANI", 30 frames); a motion outside the list keeps its time.
    for (const Case k : {Case{9, 30.0f}, Case{200, 3.0f}})
    {
        world->ClearWorld(true);
        CCharacter* body = world.Body(77, 5.0f, 1.0f, 5.0f);
        ASSERT_TRUE(worldkit::Dress(*body, 0));
        body->Motion = k.motion;
        body->AnimTime = 3.0f;
        const Steps steps = Render();
        EXPECT_FLOAT_EQ(body->AnimTime, k.time) << "motion " << k.motion;
        EXPECT_EQ(Count(steps, "shadow:round") + Count(steps, "shadow:projected"), 0)
            << "bodies cast no shadow";
    }
    // The world, the models and the index are freed, so that later tests start without this test's
    // loaded data.
    world->ClearWorld(true);
    CharacterModels().ClearAll();
    SAFreeIndex();
}

TEST_F(WorldRenderTest, OwnCharacterNotDrawnInFirstPerson)
{
    world.Own(1, 5.0f, 1.0f, 5.0f);
    EXPECT_EQ(Count(Render(), "own"), 1);
    // View mode 1 is put back at once, so the shared camera returns to the normal view before the
    // expectations run.
    TheGameCamera->ViewMode = 1;
    const Steps steps = Render();
    TheGameCamera->ViewMode = 0;
    EXPECT_EQ(Count(steps, "own"), 0);
    // No "character" marker either: the own character is the only one in this world.
    EXPECT_EQ(Count(steps, "character"), 0);
}

TEST_F(WorldRenderTest, OwnLightOnReplacesTheShadowOnlyInAField)
{
    ShadowsOn = true;
    CCharacter* own = world.Own(1, 5.0f, 1.0f, 5.0f);
    own->LightOn = 1;
    Steps steps = Render();
    EXPECT_EQ(Count(steps, "ground light"), 1);
    EXPECT_EQ(Count(steps, "shadow:projected") + Count(steps, "shadow:round"), 0);
    world->Dungeon = 1;
    steps = Render();
    EXPECT_EQ(Count(steps, "ground light"), 0);
    EXPECT_EQ(Count(steps, "shadow:round"), 1);
}

TEST_F(WorldRenderTest, UnderwaterTintAndCharacterLight)
{
    // An eye at y −1 takes the underwater branch, with its light constants and its full-screen
    // tint quad.
    TheRenderer.eye = GfxVector3(0.0f, -1.0f, 0.0f);
    Render();
    const GfxVector4 light = TheRenderer.Device()->State().vsConstants[kRegisterLight];
    EXPECT_FLOAT_EQ(light.x, 0.380392f);
    EXPECT_FLOAT_EQ(light.y, 0.509804f);
    EXPECT_FLOAT_EQ(light.z, 0.537255f);
    EXPECT_FLOAT_EQ(light.w, 1.0f);
    const GfxRecordedDraw* tint = nullptr;
    for (const GfxRecordedDraw& d : Recorder().Draws())
        if (d.fvf == kScreenQuadFvf)
            tint = &d;
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->VertexUint(0, 16), 0xC805020Fu);

    // Above the water the tint is the night: black with (1 - daylight) x 0.7 as alpha. By full
    // day its alpha is 0 and nothing is drawn; the quad's buffer is made once and written over.
    TheRenderer.eye = GfxVector3(0.0f, 5.0f, 0.0f);
    const GfxVertexBuffer* buffer = world->TintQuad.buffer.vertexBuffer.Get();
    struct Case
    {
        float daylight;
        uint32_t alpha;
        int draws;
    };
    // The night alpha is (1 − daylight) × 0.7 × 255, rounded: 0.9944 gives 0.9996, so 1; 0.5 gives
    // 89.25, so 89; 0 gives 178.5, so 179; full day gives 0 and no draw.
    for (const Case& k : {Case{1.0f, 0u, 0}, Case{0.9944f, 1u, 1}, Case{0.5f, 89u, 1}, Case{0.0f, 179u, 1}})
    {
        world->Sky.Brightness = k.daylight;
        Recorder().ClearRecording();
        const Steps steps = Render();
        EXPECT_EQ(Count(steps, "tint"), 1);
        const GfxRecordedDraw* night = nullptr;
        int draws = 0;
        for (const GfxRecordedDraw& d : Recorder().Draws())
            if (d.fvf == kScreenQuadFvf)
            {
                night = &d;
                ++draws;
            }
        EXPECT_EQ(draws, k.draws) << k.daylight;
        if (k.draws > 0)
        {
            ASSERT_NE(night, nullptr);
            EXPECT_EQ(night->VertexUint(0, 16), k.alpha << 24) << k.daylight;
        }
        // The same vertex buffer serves every frame; only its contents are written over.
        EXPECT_EQ(world->TintQuad.buffer.vertexBuffer.Get(), buffer) << k.daylight;
    }

    const GfxVector4 pass = TheRenderer.Device()->State().vsConstants[kRegisterPass];
    EXPECT_EQ(pass, GfxVector4(1.0f, 0.0f, 0.0f, 765.01f));
    EXPECT_EQ(TheRenderer.Device()->State().vsConstants[kRegisterPassScale],
              GfxVector4(1.0f, 1.0f, 1.0f, 20.0f));
}

TEST_F(WorldRenderTest, FlashLightStandsAtTheNewPositionAndEnds)
{
    // The manual clock starts at 1000 ms and moves only when the test advances it.
    platform::ScopedManualClock clock(1000);
    const float first[3] = {1.0f, 2.0f, 3.0f};
    const float second[3] = {40.0f, 5.0f, 60.0f};
    world->SetFlashLight(200, 200, 255, first, 5, 3000);
    clock.Advance(100);
    // A second call 100 ms later moves the light and restarts its time from this call.
    world->SetFlashLight(200, 200, 255, second, 5, 3000);
    GfxLight light;
    ASSERT_GE(TheRenderer.Device()->GetLight(1, &light), 0);
    EXPECT_EQ(light.type, GFX_LIGHT_POINT);
    EXPECT_EQ(light.position, GfxVector3(40.0f, 5.0f, 60.0f));
    // Each colour channel is scaled from 0–255 to 0–1 and then by 1.5, so blue 255 gives 1.5;
    // alpha is 0.
    EXPECT_FLOAT_EQ(light.diffuse.r, 200.0f / 255.0f * 1.5f);
    EXPECT_FLOAT_EQ(light.diffuse.b, 1.5f);
    EXPECT_FLOAT_EQ(light.diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(light.range, 2.0f);
    EXPECT_TRUE(TheRenderer.Device()->GetLightEnable(1));

    // At 1100 + 2999 ms it is still on, so the 3000 ms count from the second call; counting from
    // the first, it would have ended at 4000.
    clock.Advance(2999);
    world->UpdateFlashLight();
    EXPECT_TRUE(TheRenderer.Device()->GetLightEnable(1));
    clock.Advance(1);
    world->UpdateFlashLight();
    EXPECT_FALSE(TheRenderer.Device()->GetLightEnable(1)) << "off once its 3000 ms have passed";
}

TEST_F(WorldRenderTest, PortraitRestoresEveryFieldAndTransform)
{
    // The fields set below are ones a portrait render could change; each is checked after the
    // call.
    CCharacter* c = world.Character(9, 12.0f, 3.0f, -4.0f);
    c->Facing[0] = 1.0f;
    c->Facing[2] = 0.0f;
    c->AnimTime = 17.0f;
    c->BodySize = 4;
    c->Motion = 12;
    c->MotionChangePending = 1;
    c->CorpseState = 2;
    c->Stealth = 1;
    // Three different matrices make any swapped or unrestored transform show up.
    const GfxMatrix projection = MatrixTranslation(1, 2, 3), view = MatrixScaling(2, 2, 2),
                    worldMatrix = MatrixRotationY(0.5f);
    TheRenderer.Device()->SetTransform(GFX_TS_PROJECTION, projection);
    TheRenderer.Device()->SetTransform(GFX_TS_VIEW, view);
    TheRenderer.Device()->SetTransform(GFX_TS_WORLD, worldMatrix);
    TheRenderer.projection = projection;
    TheRenderer.view = view;
    TheRenderer.world = worldMatrix;

    // Setting ready to 0 first shows that the call itself sets it.
    TheFaceRender.ready = 0;
    world->RenderPortrait(c);
    EXPECT_EQ(TheFaceRender.ready, 1u) << "the portrait pass is opened and closed by the call";
    EXPECT_FALSE(TheFaceRender.Active);

    EXPECT_EQ(c->Position[0], 12.0f);
    EXPECT_EQ(c->Position[1], 3.0f);
    EXPECT_EQ(c->Position[2], -4.0f);
    EXPECT_EQ(c->Facing[0], 1.0f);
    EXPECT_EQ(c->Facing[2], 0.0f);
    EXPECT_EQ(c->AnimTime, 17.0f);
    EXPECT_EQ(c->BodySize, 4);
    EXPECT_EQ(c->Motion, 12u);
    EXPECT_EQ(c->MotionChangePending, 1u);
    EXPECT_EQ(c->CorpseState, 2);
    EXPECT_EQ(c->Stealth, 1);
    GfxMatrix m;
    TheRenderer.Device()->GetTransform(GFX_TS_PROJECTION, &m);
    EXPECT_EQ(m, projection);
    TheRenderer.Device()->GetTransform(GFX_TS_VIEW, &m);
    EXPECT_EQ(m, view);
    TheRenderer.Device()->GetTransform(GFX_TS_WORLD, &m);
    EXPECT_EQ(m, worldMatrix);
    EXPECT_EQ(TheRenderer.projection, projection);
    EXPECT_EQ(TheRenderer.view, view);
    EXPECT_EQ(TheRenderer.world, worldMatrix);
}

} // namespace
