// The reflective water and the bump water tiles on the recording backend: the bump texels against
// Python, the mirrored camera against GLM's lookAtLH, the texture-matrix chain of the surface, the
// night darkening, the pass guards, the target size, a missing capability, the scroll, and the
// bump water grid and its tiles around the player.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SGraphic.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/StateQueries.h"
#include "tests/render/RenderTestKit.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"

namespace
{

// Vertex format of the water surface draw; DrawWithFvf uses it to pick the surface out of a
// frame's recorded draws.
constexpr uint32_t kSurfaceFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX2;
// Pre-transformed (RHW) vertices with colour only, which identifies the darkening quad drawn into
// the reflection target.
constexpr uint32_t kDarkenFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE;

// Counts the markers equal to name, so a step that never ran gives 0 and a step run twice gives 2.
int Count(const std::vector<std::string>& steps, const std::string& name)
{
    return int(std::count(steps.begin(), steps.end(), name));
}

// Compares a[r][c] with b[r][c] directly, with no transpose, using a relative tolerance: at the
// default 1e-4 an entry of 400 may differ by 0.04, while entries below 1 may differ by 1e-4 at
// most.
bool SameMatrix(const GfxMatrix& a, const glm::mat4& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a[r][c] - b[r][c]) > tolerance * std::max(1.0f, std::abs(b[r][c])))
                return false;
    return true;
}

class WaterTest : public rendertest::RendererFixture
{
protected:
    // The 1280x1024 back buffer is the full-size reflection target expected at texture level 2,
    // and the camera sits 6 above the water looking down towards it.
    void SetUp() override
    {
        CreateRenderer(true, 1280, 1024);
        // ScreenState is global and is restored in TearDown, so later tests see their own value.
        savedState = ScreenState;
        ScreenState = StateWorld;
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        TextureLevel = 2;
        WaterReflection = true;
        ShadowsOn = false;
        FrameElapsed = 0.05f;
        Water().BumpTime = 0.0f;
        // The graphics singleton points at this fixture's camera; TearDown clears the pointer
        // before the camera is destroyed.
        SGraphic::GetInstance().camera = &camera;
        camera.eye = Vec3(100, 6, 80);
        camera.target = Vec3(104, 2, 100);
        camera.up = Vec3(0, 1, 0);
        camera.SetPerspective(FieldOfView, AspectRatio, NearClip, 400.0f);
        camera.UpdateView();
    }
    void TearDown() override
    {
        SGraphic::GetInstance().camera = nullptr;
        ScreenState = savedState;
        platform::window::ResetForTest();
        RendererFixture::TearDown();
    }
    // The static_cast assumes the renderer's device is the recording backend.
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    CWater& Water() { return world->Water; }
    // One frame of the water alone; the draws it recorded.
    const std::vector<GfxRecordedDraw>& RenderWater(float brightness)
    {
        // Clearing first leaves only this frame's draws; the returned reference points into the
        // recorder and changes at its next clear.
        Recorder().ClearRecording();
        Water().Render(world.World(), camera, brightness);
        return Recorder().Draws();
    }
    // Returns the first draw with that format, or nullptr, which callers assert on before
    // dereferencing.
    static const GfxRecordedDraw* DrawWithFvf(const std::vector<GfxRecordedDraw>& draws, uint32_t fvf)
    {
        for (const GfxRecordedDraw& d : draws)
            if (d.fvf == fvf)
                return &d;
        return nullptr;
    }

    testkit::SmallWorld world{-5.0f};
    SCamera camera;
    uint8_t savedState = 0;
};

TEST_F(WaterTest, BumpTexelsMatchPython)
{
    // The Python oracle truncates toward zero with int(): at i = j = 0, f is -4π, giving u =
    // int(64) = 64 and v = int(≈0) = 0.
    ASSERT_TRUE(Water().Init());
    const GfxTexture::Level& level = Water().BumpTexture->GetLevel(0);
    ASSERT_EQ(level.width, 256u);
    ASSERT_EQ(Water().BumpTexture->Format(), GFX_FMT_V8U8);
    const std::string script = "import math\n"
                               "for i in range(256):\n"
                               "  for j in range(256):\n"
                               "    f = 4 * math.pi * ((i / 256 - 0.5) + (j / 256 - 0.5))\n"
                               "    print(int(64 * math.cos(f)), int(64 * math.sin(f)))\n";
    std::istringstream oracle(testkit::RunPython(dir, "bump.py", script));
    int mismatches = 0, read = 0;
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t j = 0; j < 256; ++j)
        {
            int u = 0, v = 0;
            // Stopping on short output keeps a missing line out of the mismatch count; the read
            // count below catches it instead.
            if (!(oracle >> u >> v))
                break;
            ++read;
            int8_t texel[2];
            // Texel (i, j) sits at row i times the pitch plus two bytes per column; copying into
            // int8_t reads u and v as signed bytes.
            std::memcpy(texel, &level.bytes[size_t(i) * level.pitch + j * 2], 2);
            mismatches += (texel[0] != u || texel[1] != v) ? 1 : 0;
        }
    EXPECT_EQ(read, 256 * 256);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(WaterTest, TargetSizeFollowsTheTextureSetting)
{
    struct Case
    {
        int32_t level, width, height;
    };
    // Levels 0 and 1 both give a half-size 640x512 target, and level 2 gives the full back buffer
    // size set in SetUp.
    for (const Case& c : {Case{1, 640, 512}, Case{0, 640, 512}, Case{2, 1280, 1024}})
    {
        TextureLevel = c.level;
        ASSERT_TRUE(Water().Init());
        EXPECT_EQ(Water().TargetWidth, c.width) << "TEXTURE " << c.level;
        EXPECT_EQ(Water().TargetHeight, c.height);
        EXPECT_EQ(Water().ReflectionTexture->Width(), uint32_t(c.width));
        EXPECT_TRUE(Water().ReflectionTexture->IsRenderTarget());
        // Releasing between cases lets each Init build its target afresh.
        Water().ReleaseResources();
    }
}

TEST_F(WaterTest, AMissingCapabilityTurnsWaterOff)
{
    struct Case
    {
        const char* what;
        void (*take)(GfxCaps&);
    };
    // Each case takes away one capability, so Init must fail on each one alone.
    const Case cases[] = {{"no bump-environment map", [](GfxCaps& c) { c.bumpEnvMap = false; }},
                          {"one blend stage", [](GfxCaps& c) { c.maxTextureBlendStages = 1; }},
                          {"no vertex shader 1.1", [](GfxCaps& c) { c.vertexShaderVersion = 0x100; }}};
    for (const Case& c : cases)
    {
        // The caps are copied and restored below so that only this case's capability is missing.
        const GfxCaps before = Recorder().MutableCaps();
        c.take(Recorder().MutableCaps());
        // A failing Init clears WaterReflection, so it is set again before each case.
        WaterReflection = true;
        EXPECT_FALSE(Water().Init()) << c.what;
        EXPECT_FALSE(WaterReflection) << c.what;
        EXPECT_FALSE(Water().IsReady());
        EXPECT_FALSE(Water().ReflectionTexture);
        EXPECT_TRUE(RenderWater(1.0f).empty()) << "no water is drawn: " << c.what;
        Recorder().MutableCaps() = before;
    }
}

TEST_F(WaterTest, ReflectionSeesTheWorldFromTheMirroredCamera)
{
    ASSERT_TRUE(Water().Init());
    const glm::vec3 eye(100, 6, 80), target(104, 2, 100);
    // Mirror across y = 0: the direction (4, -4, 20) becomes (4, 4, 20), and the target lies at
    // distance 1 from the mirrored eye (100, -6, 80).
    const glm::vec3 mirroredEye(eye.x, -eye.y, eye.z);
    const glm::vec3 d = target - eye;
    const glm::vec3 mirroredTarget = mirroredEye + glm::normalize(glm::vec3(d.x, -d.y, d.z));
    const std::vector<GfxRecordedDraw>& draws = RenderWater(1.0f);
    EXPECT_TRUE(
        SameMatrix(Water().ReflectionView, glm::lookAtLH(mirroredEye, mirroredTarget, glm::vec3(0, 1, 0))));
    // The mirrored view applies only within the pass; afterwards the camera is back at height 6
    // and the pass flag is cleared.
    EXPECT_EQ(Count(Recorder().Markers(), "pass:water"), 1) << "the world is drawn again";
    EXPECT_FLOAT_EQ(camera.eye.y, 6.0f) << "the camera record is given back";
    EXPECT_EQ(Water().ReflectionPassActive, 0);

    // The surface: the camera-space position through inverse view, the mirrored view, the
    // projection and the move into texture space, divided by w.
    const GfxRecordedDraw* surface = DrawWithFvf(draws, kSurfaceFvf);
    ASSERT_NE(surface, nullptr);
    const glm::mat4 view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    // The far plane is GetViewRange(0), not the camera's 400, so the surface chain uses its own
    // projection.
    const glm::mat4 projection = glm::perspectiveLH_ZO(FieldOfView, AspectRatio, NearClip, GetViewRange(0));
    // Maps clip x and y from [-1, 1] to texture [0, 1] with y flipped: clip (1, 1) goes to (1, 0).
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.0f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, -0.5f, 1.0f));
    const glm::mat4 reflectionView = glm::lookAtLH(mirroredEye, mirroredTarget, glm::vec3(0, 1, 0));
    // Column vectors apply the rightmost matrix first: camera space goes back to world, then
    // through the mirrored view, the projection and the texture mapping.
    EXPECT_TRUE(
        SameMatrix(surface->textureMatrix1, toTexture * projection * reflectionView * glm::inverse(view)));
    EXPECT_EQ(surface->stage1[GFX_TSS_TEXCOORDINDEX], uint32_t(GFX_TCI_CAMERASPACEPOSITION));
    // Four projected coordinates leave the divide by w to the sampler, per pixel.
    EXPECT_EQ(surface->stage1[GFX_TSS_TEXTURETRANSFORMFLAGS], uint32_t(GFX_TTFF_COUNT4 | GFX_TTFF_PROJECTED));
    EXPECT_EQ(surface->stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_BUMPENVMAP));
    EXPECT_EQ(surface->stage0[GFX_TSS_BUMPENVMAT00], GfxFloatBits(0.002f));
    EXPECT_EQ(surface->stage0[GFX_TSS_BUMPENVMAT11], GfxFloatBits(0.002f));
    EXPECT_EQ(surface->stage1[GFX_TSS_COLOROP], uint32_t(GFX_TOP_BLENDFACTORALPHA));
    // Stage 1 blends the reflection by this factor's alpha, 0xF0, that is 240/255.
    EXPECT_EQ(surface->render[GFX_RS_TEXTUREFACTOR], 0xF0000000u);
    EXPECT_EQ(surface->texture0, Water().BumpTexture.Get());
    EXPECT_EQ(surface->texture1, Water().ReflectionTexture.Get());
    // The colour follows the three position floats, at byte 12.
    EXPECT_EQ(surface->VertexUint(0, 12), 0x723F9E66u);
    EXPECT_EQ(Recorder().GetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS), uint32_t(GFX_TTFF_DISABLE))
        << "the texture transform is off again";
}

TEST_F(WaterTest, NightDarkensTheReflection)
{
    // The expected values fit 255 × 0.7 × (1 − brightness), truncated and repeated in all four
    // bytes: 0.5 gives 89.25, so 0x59.
    EXPECT_EQ(CWater::DarkeningFactor(1.0f), 0u);
    EXPECT_EQ(CWater::DarkeningFactor(0.0f), 0xB2B2B2B2u);
    EXPECT_EQ(CWater::DarkeningFactor(0.5f), 0x59595959u);
    ASSERT_TRUE(Water().Init());
    for (float brightness : {1.0f, 0.0f})
    {
        const GfxRecordedDraw* darken = DrawWithFvf(RenderWater(brightness), kDarkenFvf);
        ASSERT_NE(darken, nullptr);
        // With BLENDFACTOR and INVBLENDFACTOR a factor of 0 at full brightness leaves the
        // reflection unchanged.
        EXPECT_EQ(darken->render[GFX_RS_BLENDFACTOR], CWater::DarkeningFactor(brightness));
        EXPECT_EQ(darken->render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_BLENDFACTOR));
        EXPECT_EQ(darken->render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVBLENDFACTOR));
        EXPECT_EQ(darken->render[GFX_RS_CLIPPLANEENABLE], 0u);
        EXPECT_NE(darken->target, nullptr) << "into the reflection target";
        // Pre-transformed y is in pixels with a half-pixel offset, so the quad spans the target's
        // height, 1024 - 0.5 here, not the window's.
        EXPECT_FLOAT_EQ(darken->VertexFloat(0, 4), float(Water().TargetHeight) - 0.5f) << "the target's size";
    }
}

TEST_F(WaterTest, GuardsOutsideAndInsideThePass)
{
    ASSERT_TRUE(Water().Init());
    // A sentinel plane shows whether any setter wrote plane 0.
    const float sentinel[4] = {1, 2, 3, 4};
    Recorder().SetClipPlane(0, sentinel);
    Water().SetClipPlane();
    Water().SetClipPlaneForScene();
    Water().SetClipPlaneForCharacters();
    float plane[4];
    Recorder().GetClipPlane(0, plane);
    EXPECT_FLOAT_EQ(plane[0], 1.0f) << "no clip plane outside the reflection pass";

    // Setting the flag by hand puts the water inside its own pass; it is cleared at the end so
    // later steps see no pass.
    Water().ReflectionPassActive = 1;
    EXPECT_TRUE(RenderWater(1.0f).empty()) << "a nested Render does nothing";
    EXPECT_TRUE(Recorder().Markers().empty());
    Water().SetClipPlaneForScene();
    Recorder().GetClipPlane(0, plane);
    EXPECT_FLOAT_EQ(plane[3], 0.25f) << "the scene keeps y >= -0.25";
    // This plane is (0, 1, 0, 0), keeping y >= 0.
    Water().SetClipPlane();
    Recorder().GetClipPlane(0, plane);
    EXPECT_FLOAT_EQ(plane[1], 1.0f);
    EXPECT_FLOAT_EQ(plane[3], 0.0f);
    Water().ReflectionPassActive = 0;
}

TEST_F(WaterTest, BumpCoordinatesScrollThreeAndAHalfRepeatsInTenSeconds)
{
    ASSERT_TRUE(Water().Init());
    FrameElapsed = 10.0f;
    const GfxRecordedDraw* surface = DrawWithFvf(RenderWater(1.0f), kSurfaceFvf);
    ASSERT_NE(surface, nullptr);
    // At offset 20 is the first texture set's v, after position (0–11), colour (12–15) and u (16):
    // 3.5 repeats in 10 seconds is 0.35 a second, and vertex 0 carries the same shift on top of
    // 400.
    EXPECT_FLOAT_EQ(surface->VertexFloat(1, 20), 3.5f);
    EXPECT_FLOAT_EQ(surface->VertexFloat(0, 20), 403.5f);
    EXPECT_FLOAT_EQ(surface->VertexFloat(2, 16), 400.5f);
}

TEST_F(WaterTest, ThroughTheWorldRenderOnceAFrame)
{
    ASSERT_TRUE(Water().Init());
    // No test tap stands in for the water, so the markers come from the world's own water.
    ASSERT_EQ(testkit::TappedWorldWater(), nullptr) << "the world's own water drives the passes";
    Recorder().ClearRecording();
    world->Render();
    const std::vector<std::string>& steps = Recorder().Markers();
    EXPECT_EQ(Count(steps, "water"), 1);
    EXPECT_EQ(Count(steps, "pass:water"), 1);
    EXPECT_EQ(Count(steps, "sea"), 0) << "the reflecting water replaces the sea";
    EXPECT_FLOAT_EQ(WorldTimeShare(), 0.5f);
}

// --- Bump water ---

class BumpWaterTest : public WaterTest
{
protected:
    void SetUp() override
    {
        WaterTest::SetUp();
        // With reflection off the world takes the bump water path.
        WaterReflection = false;
        // The effect file only has to exist: it is written here and rewritten empty later, and
        // Create succeeds in both cases.
        dir.Write(CBumpWater::EffectFile, "not read");
        world->WaveTexture = std::make_unique<CTexture>();
        world->SkyCubeTexture = std::make_unique<CTexture>();
    }
    std::vector<std::string> Frame()
    {
        Recorder().ClearRecording();
        world->Render();
        return Recorder().Markers();
    }
    testkit::FakeGlobalDefine features{35};
    testkit::ScopedFeatureTable table{&features};
};

TEST_F(BumpWaterTest, GridAndIndices)
{
    CBumpWater& water = world->BumpWater;
    ASSERT_TRUE(water.Create());
    for (int32_t k : {0, 5, 30})
    {
        // Edge vertices keep exact grid coordinates k/30; only inner ones are perturbed by
        // cos(PhaseU)/62.
        const CBumpWater::Vertex top = water.GridVertex(0, k), left = water.GridVertex(k, 0);
        EXPECT_EQ(top.u, float(k) / 30.0f);
        EXPECT_EQ(top.v, 0.0f);
        EXPECT_EQ(left.v, float(k) / 30.0f);
        EXPECT_EQ(water.GridVertex(30, k).v, 1.0f);
    }
    const CBumpWater::Vertex inner = water.GridVertex(3, 4);
    EXPECT_FLOAT_EQ(inner.u, 4.0f / 30.0f + std::cos(water.PhaseU[3 * 31 + 4]) / 62.0f);
    // The first index is the row along z and the second the column along x, ten units apart: (3,
    // 4) lies at x 40, z 30.
    EXPECT_FLOAT_EQ(inner.x, 40.0f);
    EXPECT_FLOAT_EQ(inner.z, 30.0f);
    // 10800 bytes are 5400 16-bit indices, six per cell for 900 cells, so 1800 triangles; 23064
    // bytes are 961 vertices of 24 bytes in a 31 by 31 grid.
    ASSERT_EQ(water.IndexBuffer->Size(), 10800u);
    ASSERT_EQ(water.VertexBuffer->Size(), 23064u);
    std::vector<uint16_t> indices(5400);
    std::memcpy(indices.data(), water.IndexBuffer->Bytes(), 10800);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<uint16_t>{0, 1, 31, 32, 31, 1}));
    // The last cell starts at 29 × 31 + 29 = 928, and 960 = 31 × 31 - 1 is the last vertex.
    EXPECT_EQ(std::vector<uint16_t>(indices.end() - 6, indices.end()),
              (std::vector<uint16_t>{928, 929, 959, 960, 959, 929}));
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 960);
}

TEST_F(BumpWaterTest, WithoutItsFileOrWithShiftTheSeaIsDrawn)
{
    world.Own(1, 450.0f, 1.0f, 450.0f);
    // Without the effect file Create fails and the world falls back to the sea.
    std::remove(dir.File(CBumpWater::EffectFile).c_str());
    ASSERT_FALSE(world->BumpWater.Create());
    EXPECT_FALSE(world->BumpWater.HasEffect());
    EXPECT_EQ(Count(Frame(), "sea"), 1);

    dir.Write(CBumpWater::EffectFile, "");
    ASSERT_TRUE(world->BumpWater.Create());
    EXPECT_EQ(Count(Frame(), "bump water"), 1);
    EXPECT_EQ(Count(Recorder().Markers(), "sea"), 0);
    // The event subsystem must be up for the pushed key event, which is drained through
    // PeekMessage into the key state.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    testkit::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    platform::window::WindowMessage message;
    while (platform::window::PeekMessage(message, true))
    {
    }
    EXPECT_NE(platform::window::GetAsyncKeyState(0xA0) & 0x8000, 0) << "left Shift has its own key state";
    EXPECT_EQ(Count(Frame(), "sea"), 1) << "left Shift shows the plain sea";
    // The release is pushed and drained before the subsystem quits, so Shift is not left held for
    // later tests.
    testkit::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    while (platform::window::PeekMessage(message, true))
    {
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(BumpWaterTest, NineTilesAroundThePlayerAdvanceTheOffsetsOncePerPass)
{
    world.Own(1, 450.0f, 1.0f, 450.0f);
    // Looking straight down from high above the player's tile: all nine tiles are in view.
    camera.eye = Vec3(450, 900, 449);
    camera.target = Vec3(450, 0, 450);
    // A far plane of 2000 reaches the water 900 below.
    camera.SetPerspective(FieldOfView, AspectRatio, NearClip, 2000.0f);
    camera.UpdateView();
    ASSERT_TRUE(world->BumpWater.Create());
    // Each of the nine tile draws advances the offsets by 0.003 × 0.5, so nine give 0.0135.
    world->BumpWater.OffsetU = world->BumpWater.OffsetV = 0.0f;
    FrameElapsed = 0.5f;
    Frame();
    int tiles = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
        tiles += d.primitiveCount == 1800 ? 1 : 0;
    EXPECT_EQ(tiles, 9);
    EXPECT_FLOAT_EQ(world->BumpWater.OffsetU, 9 * 0.003f * 0.5f);
    EXPECT_FLOAT_EQ(world->BumpWater.EffectObject()->Float("g_fvOffset"), 9 * 0.003f * 0.5f);
    const GfxMatrix& wvp = world->BumpWater.EffectObject()->Matrix("WVPXf");
    const GfxMatrix last =
        MatrixMultiply(MatrixMultiply(MatrixTranslation(600, 0, 600), camera.view), camera.projection);
    EXPECT_TRUE(SameMatrix(wvp, last)) << "the last tile is (2, 2): x and z from 600";

    // Looking away along +x from the west edge of the block: the tiles behind are not drawn.
    camera.eye = Vec3(150, 20, 450);
    camera.target = Vec3(400, 0, 450);
    camera.UpdateView();
    Frame();
    int ahead = 0;
    for (const GfxRecordedDraw& d : Recorder().Draws())
        ahead += d.primitiveCount == 1800 ? 1 : 0;
    EXPECT_LT(ahead, 9);
    EXPECT_GT(ahead, 0);
}

} // namespace
