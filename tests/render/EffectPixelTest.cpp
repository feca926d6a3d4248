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
