// The terrain and the sea drawn by OpenGL: layer colours against the texture-stage arithmetic done
// by hand, the forced two-stage path giving the same frame, the one-pass program giving the layer
// passes' frame, no background showing through the ground along a camera walk, the decal patch on
// the ground, and the sea's blend and animation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/SGraphic.h"
#include "engine/SRoamScene.h"
#include "platform/gfx/GLDevice.h"
#include "tests/engine/terrain/TerrainWorld.h"

using namespace terraintest;
using terrainkit::Field;

namespace
{

constexpr uint32_t kWidth = 320, kHeight = 256;
constexpr uint32_t kBackground = 0xFFFF00FF;

} // namespace

std::unique_ptr<GfxDevice> World::MakeDevice()
{
    GfxPresentParams p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    std::string error;
    auto device = GfxCreateGLDevice(nullptr, p, &error);
    if (!device)
        ADD_FAILURE() << error;
    return device;
}

namespace
{

constexpr uint32_t kDetail0 = 0xFF3070A0, kDetail1 = 0xFFD09030, kLight = 0xFFC0C0C0, kAlpha1 = 128;

// Flat ground at height 2 in three uniform regions: layer 1 alone (x < 200 samples), both layers
// in alternate columns (200 .. 360), layer 0 alone beyond.
Field PixelField()
{
    Field f;
    f.stem = "9";
    f.layers = {{"blue.tga", kDetail0, 64, ""}, {"ochre.tga", kDetail1, 64, ""}};
    f.layer = [](int32_t x, int32_t)
    {
        if (x < 200)
            return uint8_t(1);
        if (x < 360)
            return uint8_t((x / 2) % 2);
        return uint8_t(0);
    };
    // Layer 1 shows fully where it is alone (texels of 16 world units), half over layer 0.
    f.alpha = [](int layer, uint32_t x, uint32_t) { return uint8_t(layer == 1 && x >= 25 ? kAlpha1 : 255); };
    f.lightColour = kLight;
    return f;
}

int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// Detail + grey - 0.5, then times the light map, for one channel.
double Layer(uint32_t detail, int shift)
{
    const double v = std::clamp(Channel(detail, shift) / 255.0 + 128 / 255.0 - 0.5, 0.0, 1.0);
    return v * (Channel(kLight, shift) / 255.0);
}

class TerrainPixel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(World::Get().device);
        ASSERT_TRUE(World::Get().device->DrawsPixels());
    }

    static GfxDevice& Device() { return *World::Get().device; }

    static void BeginFrame()
    {
        World& w = World::Get();
        w.camera.ApplyProjection();
        // The scene's material (the world manager's): lit vertices keep an opaque alpha, which the
        // light-map pass's alpha test needs.
        GfxMaterial material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        Device().SetMaterial(material);
        Device().BeginScene();
        Device().Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
    }

    static std::vector<uint32_t> EndFrame()
    {
        Device().EndScene();
        std::vector<uint32_t> px;
        uint32_t w, h;
        Device().ReadBackBuffer(px, w, h);
        return px;
    }

    // The pixel a world point lands on.
    static uint32_t At(const std::vector<uint32_t>& frame, const Vec3& p)
    {
        const SCamera& c = World::Get().camera;
        const Vec3 ndc = TransformCoord(TransformCoord(p, c.view), c.projection);
        const int x = int((ndc.x + 1) * 0.5f * kWidth), y = int((1 - ndc.y) * 0.5f * kHeight);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < int(kWidth) && y < int(kHeight)) << x << "," << y;
        return frame[size_t(std::clamp(y, 0, int(kHeight) - 1)) * kWidth +
                     size_t(std::clamp(x, 0, int(kWidth) - 1))];
    }

    static void ExpectColour(uint32_t got, const double expected[3], const char* what)
    {
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(got, shifts[k]), expected[k] * 255.0, 3.0)
                << what << " channel " << k << " of " << std::hex << got;
    }

    std::vector<uint32_t> DrawPixelField()
    {
        World& w = World::Get();
        w.Look(Vec3(560, 700, 250), Vec3(560, 2, 560));
        SRoamScene::FrustumValid() = false;
        BeginFrame();
        w.terrain.Render();
        return EndFrame();
    }

    void ExpectLayerColours(const std::vector<uint32_t>& frame)
    {
        const int shifts[3] = {16, 8, 0};
        double one[3], zero[3], mixed[3];
        for (int k = 0; k < 3; ++k)
        {
            one[k] = Layer(kDetail1, shifts[k]);
            zero[k] = Layer(kDetail0, shifts[k]);
            const double a = kAlpha1 / 255.0;
            mixed[k] = one[k] * a + zero[k] * (1 - a);
        }
        ExpectColour(At(frame, Vec3(300, 2, 560)), one, "layer 1 alone");
        ExpectColour(At(frame, Vec3(560, 2, 560)), mixed, "layer 1 over layer 0");
        ExpectColour(At(frame, Vec3(820, 2, 560)), zero, "layer 0 alone");
    }
};

} // namespace

TEST_F(TerrainPixel, LayersFollowTheStageArithmetic)
{
    ASSERT_TRUE(SGraphic::GetInstance().threeStageTexturing);
    ASSERT_TRUE(World::Get().Load(PixelField()));
    const auto three = DrawPixelField();
    ExpectLayerColours(three);

    // The two-stage path with the light map multiplied afterwards draws the same frame.
    SGraphic::GetInstance().simultaneousTextures = 2;
    SGraphic::GetInstance().threeStageTexturing = false;
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 18000, 18000, 50000));
    ASSERT_TRUE(World::Get().Load(PixelField()));
    const auto two = DrawPixelField();
    ExpectLayerColours(two);
    int differing = 0;
    for (size_t i = 0; i < three.size(); ++i)
        for (int shift : {16, 8, 0})
            differing += std::abs(Channel(three[i], shift) - Channel(two[i], shift)) > 3;
    EXPECT_LT(differing, int(three.size() / 200)) << "more than edge pixels differ";
    SGraphic::GetInstance().ReadCaps();
    ASSERT_TRUE(STerrainRenderer::Get().Init(8, 18000, 18000, 50000));
}

TEST_F(TerrainPixel, NoBackgroundThroughTheGroundAlongAWalk)
{
    World& w = World::Get();
    Field f;
    f.stem = "10";
    f.mapSize = 2048;
    f.height = Hills;
    f.layers = {{"grass.tga", 0xFF608040, 64, ""},
                {"rock.tga", 0xFF808080, 32, ""},
                {"sand.tga", 0xFFC0B080, 48, ""}};
    f.layer = [](int32_t x, int32_t z) { return uint8_t(((x / 40) + (z / 56)) % 3); };
    ASSERT_TRUE(w.Load(f));
    // Along both block borders (where two blocks' triangles meet), a few units above the ground
    // and looking steeply down, so that nothing but ground fills the frame; the view keeps leaving
    // the stored frustum, so the walk re-tessellates as it goes.
    constexpr int kSteps = 96;
    for (int step = 0; step < kSteps; ++step)
    {
        const float along = 300.0f + 1400.0f * float(step) / float(kSteps);
        const float across = 1024.0f + 1.5f * std::sin(float(step) * 1.3f);
        const bool alongZ = step % 2 == 0;
        const float x = alongZ ? across : along, z = alongZ ? along : across;
        const Vec3 eye(x, w.terrain.GetHeight(x, z) + 3.0f * (1.0f + 0.5f * float(step % 5)), z);
        const float side = 0.05f * std::sin(float(step) * 0.9f);
        w.Look(eye, eye + (alongZ ? Vec3(side, -4, 1) : Vec3(1, -4, side)));
        BeginFrame();
        w.terrain.Render();
        const auto frame = EndFrame();
        const auto holes = std::count_if(frame.begin(), frame.end(),
                                         [](uint32_t px) { return (px | 0xFF000000u) == kBackground; });
        EXPECT_EQ(holes, 0) << "step " << step;
    }
}

TEST_F(TerrainPixel, DecalPatchLiesOnTheGroundAndTheSeaBlends)
{
    World& w = World::Get();
    Field f = PixelField();
    f.stem = "11";
    // A slope, so that a patch off the ground would show.
    f.height = [](int32_t x, int32_t z) { return uint16_t(10000 + 20 * x + 10 * z); };
    f.waterFrames = {0x80204080, 0x80C04020};
    ASSERT_TRUE(w.Load(f));
    const Vec3 spot(600, w.terrain.GetHeight(600, 560), 560);
    w.Look(spot + Vec3(0, 30, -25), spot);
    SRoamScene::FrustumValid() = false;

    // The decal, in plain red: its middle shows on the slope.
    terrainkit::WriteFile(w.root / "data/entity/texture/red.dds", terrainkit::Solid(8, 8, 0xFFFF0000));
    STexture redTexture;
    ASSERT_TRUE(redTexture.Load("data/entity/texture", "red.dds"));
    BeginFrame();
    w.terrain.Render();
    GfxDevice& d = Device();
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    d.SetRenderState(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    redTexture.SetToStage(0);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    w.terrain.DrawPatch(spot.x, spot.z, 0.01f);
    const auto frame = EndFrame();
    // The 24 x 24-unit patch covers the point's surroundings without the ground poking through.
    int red = 0, samples = 0;
    for (float dx = -3; dx <= 3; dx += 1)
        for (float dz = -3; dz <= 3; dz += 1, ++samples)
            red += (At(frame, Vec3(spot.x + dx, w.terrain.GetHeight(spot.x + dx, spot.z + dz), spot.z + dz)) &
                    0xFFFFFF) == 0xFF0000u;
    EXPECT_EQ(red, samples);

    // The sea above the ground: src x alpha + dst x (1 - alpha), the frame changing on the
    // seventh 16 ms step.
    const float level = w.terrain.GetHeight(900, 560) + 20.0f;
    const Vec3 sea(900, level, 560);
    GfxMatrix lift(1.0f);
    lift[3] = glm::vec4(0, level, 0, 1);
    w.Look(sea + Vec3(0, 200, -150), sea);
    for (int step = 1; step <= 7; ++step)
    {
        BeginFrame();
        w.terrain.Render();
        const auto ground = EndFrame();
        BeginFrame();
        w.terrain.Render();
        d.SetTransform(GFX_TS_WORLD, lift);
        d.SetRenderState(GFX_RS_LIGHTING, 0);
        d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        w.sea.Render(16);
        const auto blended = EndFrame();
        const uint32_t src = f.waterFrames[step < 7 ? 0 : 1];
        const uint32_t dst = At(ground, sea);
        const double a = Channel(src, 24) / 255.0;
        double expected[3];
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; ++k)
            expected[k] = (Channel(src, shifts[k]) * a + Channel(dst, shifts[k]) * (1 - a)) / 255.0;
        SCOPED_TRACE(step);
        ExpectColour(At(blended, sea), expected, "sea");
    }
}

namespace
{

// The fields the one-pass frame is held against: the pixel field (a half-weight layer over
// another), the sample zone's kind of field (hills, four layers in bands, each at full weight
// where it lies, the first everywhere), and a slope of ten layers (one untextured) whose weights
// fall off across every texel.
int32_t SampleBand(int32_t x, int32_t z)
{
    return ((x / 32) + (z / 64)) % 4;
}

std::vector<Field> OnePassFields()
{
    Field sample;
    sample.stem = "12";
    sample.mapSize = 2048;
    sample.height = Hills;
    sample.layers = {{"grass.tga", 0xFF608040, 64, ""},
                     {"rock.tga", 0xFF808080, 32, ""},
                     {"sand.tga", 0xFFC0B080, 48, ""},
                     {"mud.tga", 0xFF604020, 40, ""}};
    sample.layer = [](int32_t x, int32_t z) { return uint8_t(SampleBand(x, z)); };
    sample.mapTexels = 256;
    // Bands repeat within a block, so the block's texels map onto any block's samples.
    sample.alpha = [](int layer, uint32_t x, uint32_t y)
    { return uint8_t(layer == 0 || SampleBand(int32_t(x * 2), int32_t(y * 2)) == layer ? 255 : 0); };
    sample.lightColour = 0xFFB0C0D0;
    Field many = sample;
    many.stem = "13";
    many.mapSize = 1024;
    many.height = [](int32_t x, int32_t z) { return uint16_t(10100 + 3 * x + 2 * z); };
    many.layers.resize(10, {"extra.tga", 0xFF2040E0, 50, ""});
    many.layers[5].detail = "";
    many.layer = [](int32_t x, int32_t z) { return uint8_t(((x / 24) + (z / 30)) % 10); };
    many.mapTexels = 64;
    many.alpha = [](int layer, uint32_t x, uint32_t y)
    { return uint8_t(layer == 1 ? 255 : (x * 7 + y * 3 + uint32_t(layer) * 40) % 256); };
    Field pixel = PixelField();
    pixel.stem = "14";
    return {pixel, sample, many};
}

} // namespace

TEST_F(TerrainPixel, OnePassMatchesTheLayerPasses)
{
    World& w = World::Get();
    STerrainRenderer& renderer = STerrainRenderer::Get();
    // Near, far (layers of the margin dropped beyond 200), steep, and under linear fog.
    struct View
    {
        Vec3 eye, target;
        bool fog;
    };
    const View views[] = {{Vec3(560, 700, 250), Vec3(560, 2, 560), false},
                          {Vec3(100, 180, 100), Vec3(900, 20, 800), false},
                          {Vec3(520, 60, 480), Vec3(540, 0, 560), false},
                          {Vec3(100, 180, 100), Vec3(900, 20, 800), true}};
    auto frame = [&](const View& v)
    {
        w.Look(v.eye, v.target);
        SRoamScene::FrustumValid() = false;
        BeginFrame();
        Device().SetRenderState(GFX_RS_FOGENABLE, v.fog ? 1 : 0);
        Device().SetRenderState(GFX_RS_FOGCOLOR, 0xFF8090A0);
        Device().SetRenderState(GFX_RS_FOGVERTEXMODE, GFX_FOG_LINEAR);
        Device().SetRenderState(GFX_RS_FOGSTART, GfxFloatBits(150.0f));
        Device().SetRenderState(GFX_RS_FOGEND, GfxFloatBits(700.0f));
        w.terrain.Render();
        Device().SetRenderState(GFX_RS_FOGENABLE, 0);
        return EndFrame();
    };
    for (const Field& f : OnePassFields())
    {
        std::vector<std::vector<uint32_t>> reference, onePass;
        for (bool layerPasses : {true, false})
        {
            renderer.PreferLayerPasses(layerPasses);
            ASSERT_TRUE(renderer.Init(8, 18000, 18000, 50000));
            ASSERT_EQ(renderer.IsOnePass(), !layerPasses);
            ASSERT_TRUE(w.Load(f));
            for (const View& v : views)
                (layerPasses ? reference : onePass).push_back(frame(v));
        }
        // Where a near triangle without the block's first layer covers a farther one, the layer
        // passes' own result depends on which of the two comes first in the list: along such
        // hill edges in the low views of the hills a few pixels may differ further.
        const bool hills = f.stem == "12";
        for (size_t k = 0; k < std::size(views); ++k)
        {
            int worst = 0, ground = 0, beyond = 0;
            for (size_t i = 0; i < reference[k].size(); ++i)
            {
                ground += (reference[k][i] | 0xFF000000u) != kBackground;
                int most = 0;
                for (int shift : {16, 8, 0})
                    most = std::max(
                        most, std::abs(Channel(reference[k][i], shift) - Channel(onePass[k][i], shift)));
                worst = std::max(worst, most);
                beyond += most > 1;
            }
            SCOPED_TRACE("field " + f.stem + " view " + std::to_string(k));
            EXPECT_GT(ground, int(reference[k].size() / 4));
            if (hills && (k == 1 || k == 3))
                EXPECT_LT(beyond, int(reference[k].size() / 500));
            else
                EXPECT_LE(worst, 1);
        }
    }
    renderer.PreferLayerPasses(false);
    ASSERT_TRUE(renderer.Init(8, 18000, 18000, 50000));
}
