// The ground the world gives the effects below it: with the seams installed, a weather emitter
// that snaps to the ground spawns its particles on the world's terrain and is drawn there.

#include "app/Seams.h"
#include "gamedata/CPlayerData.h"
#include "render/CSeffEffect.h"
#include "render/CSeffTable.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"

namespace
{

constexpr float kGround = -1.0f;
constexpr float kEmitterHeight = 4.0f;
// Inside the small world's map, whose terrain covers 0 .. 1024 in x and z.
constexpr float kAt = 100.0f;

class GroundSnapDrawTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        mkdata::DataFolder folder;
        mkdata::WriteEffects(folder);
        for (const auto& m : folder.Members())
            files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
    }
    void TearDown() override
    {
        RemoveSeams();
        DestroyPlayerData();
        WeatherSeffTable.Free();
        RendererFixture::TearDown();
    }
};

TEST_F(GroundSnapDrawTest, SnappingWeatherLandsOnTheWorldsTerrain)
{
    CreateRenderer(false);
    testkit::SmallWorld world(kGround);
    InstallSeams();
    ASSERT_TRUE(WeatherSeffTable.Load("data/effect/Weather.Seff"));
    std::unique_ptr<CSeffEffect> rain = WeatherSeffTable.CreateEffect(2);
    ASSERT_NE(rain, nullptr);
    CSeffEmitter* emitter = rain->GetEmitter(0);
    emitter->Size = 400.0f / 255.0f;
    emitter->GroundSnap = 1;
    rain->SetMatrixAll(MatrixTranslation(kAt, kEmitterHeight, kAt));

    const float dt = 1.0f / 30.0f;
    int64_t drawn = 0, rowSum = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        rain->Update(dt);
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt({kAt, 1, kAt - 8}, {kAt, 1, kAt}, {0, 1, 0});
        TheRenderer.SetProjectionEx(320, 240, FieldOfView, 0.1f, 400.0f);
        rain->Render(dt);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        ASSERT_EQ(TheRenderer.Device()->ReadBackBuffer(px, w, h), GFX_OK);
        drawn = rowSum = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                if (px[size_t(y) * w + x] & 0xFFFFFF)
                {
                    ++drawn;
                    rowSum += y;
                }
        TheRenderer.EndFrame();
    }
    int alive = 0;
    for (int i = 0; i < CSeffEmitter::ParticleCount; ++i)
        if (!emitter->Particles[i].Dead)
        {
            ++alive;
            EXPECT_FLOAT_EQ(emitter->Particles[i].Offset[3][1], kGround);
        }
    EXPECT_GT(alive, 0);
    // The eye is at height 1: the ground lies below the middle of the frame, the emitter above.
    ASSERT_GT(drawn, 100);
    EXPECT_GT(rowSum / drawn, 120);
}

} // namespace
