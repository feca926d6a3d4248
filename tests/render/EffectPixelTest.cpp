// Particles and emitter effects on OpenGL under the offscreen driver: frames read back and
// checked against GLM's projection and hand-computed blending.

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "render/CEffectModelList.h"
#include "render/CParticleSystem.h"
#include "render/CSeffEffect.h"
#include "tests/render/EffectTestKit.h"

namespace
{

using effecttest::EffectFixture;

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kBackground = 0xFF204080;
const GfxVector3 kEye(0, 0, -5);

// An 8 x 8 image whose alpha rises from left to right and whose colour changes from top to
// bottom, so that filtering, modulation and the alpha test all vary across a quad.
std::vector<uint8_t> RampTga()
{
    std::vector<uint8_t> f(18, 0);
    f[2] = 2;
    f[12] = 8;
    f[14] = 8;
    f[16] = 32;
    f[17] = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            f.push_back(uint8_t(255 - y * 30)); // blue
            f.push_back(uint8_t(y * 30));       // green
            f.push_back(uint8_t(128 + x * 16)); // red
            f.push_back(uint8_t(x * 36));       // alpha
        }
    return f;
}

struct Box
{
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    int Pixels = 0;
};

class EffectPixelTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        Serve("data/Effect/3DE/keyed.3DE", "keyed.3DE");
        files["data/effect/dds/white.tga"] = rendertest::MakeTga(8, 8, 0xFFFFFFFF, 0xFFFFFFFF);
        files["data/effect/dds/ramp.tga"] = RampTga();
        CreateEffectRenderer(false, kWidth, kHeight);
        TheRenderer.clearColour = kBackground;
    }
    void BeginScene()
    {
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(kEye, {0, 0, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(float(kWidth), float(kHeight), FieldOfView, 0.1f, 100.0f);
    }
    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> px;
        uint32_t w, h;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        return px;
    }
    static Box Covered(const std::vector<uint32_t>& px)
    {
        Box b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (px[size_t(y) * kWidth + size_t(x)] != kBackground)
                {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                    ++b.Pixels;
                }
        return b;
    }
    // A system with one particle of the given size and colour at `at`, placed at the origin.
    std::unique_ptr<CParticleSystem> OneParticle(GfxVector3 at, float size, std::array<float, 4> colour)
    {
        auto s = std::make_unique<CParticleSystem>();
        s->EmitRateMin = s->EmitRateMax = 1.0f;
        s->EmitTime = 0.01f;
        s->LifeMin = s->LifeMax = 100.0f;
        for (int a = 0; a < 3; ++a)
            s->VelocityMin[a] = s->VelocityMax[a] = 0.0f;
        s->Origin[0] = at.x;
        s->Origin[1] = at.y;
        s->Origin[2] = at.z;
        s->Row = 250; // textures from the owner: none bound here
        s->Update();
        EXPECT_EQ(s->Active.size(), 1u);
        CParticle& p = *s->Active[0];
        p.Size = size;
        std::copy(colour.begin(), colour.end(), p.Colour);
        return s;
    }
};

int Channel(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFF);
}

TEST_F(EffectPixelTest, QuadCentredOnItsProjectedPosition)
{
    const GfxVector3 at(0.5f, 0.25f, 0.0f);
    const float size = 1.0f;
    auto s = OneParticle(at, size, {1, 1, 1, 1});
    BeginScene();
    TheRenderer.Device()->SetTexture(0, nullptr);
    s->Render();
    Box b = Covered(Frame());
    TheRenderer.EndFrame();

    // The oracle: GLM's left-handed camera and projection (depth 0..1) of the quad's corners,
    // which face the camera: the particle's position plus and minus half the size along x and y.
    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspectiveFovLH_ZO(FieldOfView, float(kWidth), float(kHeight), 0.1f, 100.0f);
    glm::vec4 viewport(0, 0, kWidth, kHeight);
    glm::vec3 tl = glm::projectZO(glm::vec3(at.x - size / 2, at.y + size / 2, at.z), view, proj, viewport);
    glm::vec3 br = glm::projectZO(glm::vec3(at.x + size / 2, at.y - size / 2, at.z), view, proj, viewport);
    float left = tl.x, right = br.x, top = float(kHeight) - tl.y, bottom = float(kHeight) - br.y;
    EXPECT_NEAR(b.left, left, 1.0f);
    EXPECT_NEAR(b.right + 1, right, 1.0f);
    EXPECT_NEAR(b.top, top, 1.0f);
    EXPECT_NEAR(b.bottom + 1, bottom, 1.0f);
    glm::vec3 centre = glm::projectZO(glm::vec3(at.x, at.y, at.z), view, proj, viewport);
    EXPECT_NEAR((b.left + b.right + 1) * 0.5f, centre.x, 1.0f);
    EXPECT_NEAR((b.top + b.bottom + 1) * 0.5f, float(kHeight) - centre.y, 1.0f);
}

TEST_F(EffectPixelTest, AdditiveAndAlphaBlendingOverTheBackground)
{
    struct Case
    {
        int32_t dest; // blend index: 1 one, 5 inverse source alpha
        int r, g, b;
    };
    // Colour (1, 0.5, 0) at alpha 0.5 (bytes 255, 128, 0, 128) over 0x20, 0x40, 0x80.
    const float a = 128.0f / 255.0f;
    for (Case c : {Case{1, int(32 + 255 * a + 0.5f), int(64 + 128 * a + 0.5f), 128},
                   Case{5, int(255 * a + 32 * (1 - a) + 0.5f), int(128 * a + 64 * (1 - a) + 0.5f),
                        int(128 * (1 - a) + 0.5f)}})
    {
        auto s = OneParticle({0, 0, 0}, 1.0f, {1.0f, 0.5f, 0.0f, 0.5f});
        s->SrcBlend = 4;
        s->DestBlend = c.dest;
        BeginScene();
        TheRenderer.Device()->SetTexture(0, nullptr);
        s->Render();
        uint32_t p = Frame()[size_t(kHeight / 2) * kWidth + kWidth / 2];
        TheRenderer.EndFrame();
        EXPECT_NEAR(Channel(p, 16), c.r, 2) << c.dest;
        EXPECT_NEAR(Channel(p, 8), c.g, 2) << c.dest;
        EXPECT_NEAR(Channel(p, 0), c.b, 2) << c.dest;
    }
}

TEST_F(EffectPixelTest, ModelParticle)
{
    auto s = OneParticle({0, 0, 0}, 0.5f, {1, 1, 1, 1});
    s->Model = TheEffectModelList.Acquire("data/Effect/3DE", "keyed.3DE");
    ASSERT_NE(s->Model, nullptr);
    s->SrcBlend = 1;
    s->DestBlend = 0;
    BeginScene();
    TheRenderer.Device()->SetTexture(0, nullptr);
    s->Render();
    std::vector<uint32_t> px = Frame();
    TheRenderer.EndFrame();
    // Key frame 0 is the quad of corners +-1, scaled by the particle's size: +-0.5.
    Box b = Covered(px);
    EXPECT_EQ(px[size_t(kHeight / 2) * kWidth + kWidth / 2], 0xFFFFFFFFu);
    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspectiveFovLH_ZO(FieldOfView, float(kWidth), float(kHeight), 0.1f, 100.0f);
    glm::vec3 br = glm::projectZO(glm::vec3(0.5f, -0.5f, 0), view, proj, glm::vec4(0, 0, kWidth, kHeight));
    EXPECT_NEAR(b.right + 1, br.x, 1.0f);
    TheEffectModelList.Release(s->Model);
}

TEST_F(EffectPixelTest, EmitterQuadInItsTextureFactorColour)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 5;
    e->BlendType = 1;
    e->Alpha = 1.0f;
    e->Size = 0.5f;
    e->SetColor(200, 100, 50);
    e->SetTextureW(u"white.tga");
    ASSERT_NE(e->Texture, nullptr);
    effect.Update(0.1f);
    BeginScene();
    effect.Render(0.1f);
    std::vector<uint32_t> px = Frame();
    TheRenderer.EndFrame();
    EXPECT_EQ(px[size_t(kHeight / 2) * kWidth + kWidth / 2], 0xFFC86432u);
    Box b = Covered(px);
    // Half edge 0.5 at distance 5.
    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspectiveFovLH_ZO(FieldOfView, float(kWidth), float(kHeight), 0.1f, 100.0f);
    glm::vec3 edge = glm::projectZO(glm::vec3(0.5f, 0, 0), view, proj, glm::vec4(0, 0, kWidth, kHeight));
    EXPECT_NEAR(b.right + 1, edge.x, 1.0f);
}

// The screen rectangles of an emitter's live particles, their corners projected by GLM (the
// camera looks straight at the quads, so each stays a rectangle). Rows count from the top.
struct ScreenRect
{
    float left, right, top, bottom;
};
std::vector<ScreenRect> ParticleRects(const CSeffEmitter& e)
{
    const glm::mat4 view = glm::lookAtLH(glm::vec3(kEye.x, kEye.y, kEye.z), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveFovLH_ZO(FieldOfView, float(kWidth), float(kHeight), 0.1f, 100.0f);
    const glm::vec4 viewport(0, 0, kWidth, kHeight);
    std::vector<ScreenRect> rects;
    for (int32_t i = 0; i < CSeffEmitter::ParticleCount; ++i)
    {
        const SeffParticle& p = e.Particles[i];
        if (p.Dead)
            continue;
        const glm::mat4 world = e.ParticleMatrix(p);
        ScreenRect r{1e9f, -1e9f, 1e9f, -1e9f};
        for (float cx : {-e.Size, e.Size})
            for (float cy : {-e.Size, e.Size})
            {
                const glm::vec3 at = glm::vec3(world * glm::vec4(cx, cy, 0.0f, 1.0f));
                const glm::vec3 px = glm::projectZO(at, view, proj, viewport);
                r.left = std::min(r.left, px.x);
                r.right = std::max(r.right, px.x);
                r.top = std::min(r.top, float(kHeight) - px.y);
                r.bottom = std::max(r.bottom, float(kHeight) - px.y);
            }
        rects.push_back(r);
    }
    return rects;
}

// True when a quad's edge runs through the pixel's centre, within rounding.
bool OnAnEdge(const std::vector<ScreenRect>& rects, int x, int y)
{
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f, near = 0.01f;
    for (const ScreenRect& r : rects)
    {
        const bool inColumns = cx > r.left - 1.0f && cx < r.right + 1.0f;
        const bool inRows = cy > r.top - 1.0f && cy < r.bottom + 1.0f;
        if ((inColumns && (std::abs(cy - r.top) < near || std::abs(cy - r.bottom) < near)) ||
            (inRows && (std::abs(cx - r.left) < near || std::abs(cx - r.right) < near)))
            return true;
    }
    return false;
}

// Forty overlapping particles of different colours and alphas in each blend type, with lighting
// on as in the world: the frame of one draw is the frame of a draw per particle within one step.
// The one draw's corners are transformed before the vertex program instead of by it, so a quad
// edge that runs through a pixel's centre may take the pixel in one frame and not in the other:
// only there may a pixel differ by more.
TEST_F(EffectPixelTest, AnEmitterInOneDrawShowsTheFrameOfADrawPerParticle)
{
    for (int32_t blendType = 0; blendType < 4; ++blendType)
    {
        SCOPED_TRACE(testing::Message() << "blend type " << blendType);
        CSeffEffect effect;
        CSeffEmitter* e = effect.AddDefaultEmitter();
        e->EmitType = 1;
        e->Scale = 5.0f;
        e->Speed = 0.0f;
        e->Size = 0.4f;
        e->BlendType = blendType;
        e->Lifetime = 100000;
        e->SizeJitter = 0.3f;
        e->SetTextureW(u"ramp.tga");
        ASSERT_NE(e->Texture, nullptr);
        effect.Update(0.0f);
        for (int i = 0; i < 40; ++i)
        {
            e->Alpha = float(i + 1) / 40.0f;
            e->SetColor(uint8_t(i * 6), uint8_t(255 - i * 6), uint8_t(60 + i * 3));
            ASSERT_GE(e->Emit(), 0);
        }
        std::vector<uint32_t> frames[2];
        for (uint8_t each : {0, 1})
        {
            e->DrawEachParticle = each;
            BeginScene();
            TheRenderer.Device()->SetRenderState(GFX_RS_LIGHTING, 1);
            effect.Render(0.0f); // dt 0: the particles neither fade nor move between the frames
            frames[each] = Frame();
            TheRenderer.EndFrame();
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        EXPECT_GT(Covered(frames[1]).Pixels, 2000) << "the particles cover part of the frame";
        const std::vector<ScreenRect> rects = ParticleRects(*e);
        int onEdges = 0, elsewhere = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const size_t i = size_t(y) * kWidth + size_t(x);
                int most = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(int((frames[0][i] >> shift) & 0xFF) -
                                                   int((frames[1][i] >> shift) & 0xFF)));
                if (most <= 1)
                    continue;
                if (OnAnEdge(rects, x, y))
                    ++onEdges;
                else
                {
                    ++elsewhere;
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << frames[0][i]
                                  << " in one draw, " << frames[1][i] << " drawn one by one";
                }
                if (elsewhere > 10)
                    return;
            }
        RecordProperty("edge_pixels_" + std::to_string(blendType), onEdges);
    }
}

TEST_F(EffectPixelTest, SnowFallsFrameByFrame)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 2;
    e->EmitRate = 1;
    e->Scale = 0.01f;
    e->Speed = 0.0f;
    e->Rise = -25.0f;
    e->Size = 0.1f;
    e->Alpha = 1.0f;
    e->BlendType = 1;
    e->Lifetime = 100000;
    e->SetColor(255, 255, 255);
    e->SetTextureW(u"white.tga");
    effect.SetMatrixAll(MatrixTranslation(0, 1.0f, 0));
    dt = 0.1f;
    effect.Update(1.1f); // one particle, 1 above the origin
    e->StopEmission();
    // 0.25 down per frame (frame time x 0.1 x rise), on screen as GLM projects it.
    glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -5), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 proj = glm::perspectiveFovLH_ZO(FieldOfView, float(kWidth), float(kHeight), 0.1f, 100.0f);
    glm::vec4 viewport(0, 0, kWidth, kHeight);
    float step = glm::projectZO(glm::vec3(0), view, proj, viewport).y -
                 glm::projectZO(glm::vec3(0, -0.25f, 0), view, proj, viewport).y;
    float last = -1.0f;
    for (int frame = 0; frame < 5; ++frame)
    {
        effect.Update(dt);
        BeginScene();
        effect.Render(dt);
        Box b = Covered(Frame());
        TheRenderer.EndFrame();
        ASSERT_GT(b.Pixels, 0) << frame;
        float centre = (b.top + b.bottom + 1) * 0.5f;
        if (last >= 0.0f)
        {
            EXPECT_NEAR(centre - last, step, 1.0f) << frame;
        }
        last = centre;
    }
}

} // namespace
