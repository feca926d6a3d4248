// The sample effects of the data builder on OpenGL: rows of the effect table and effects of the
// four emitter tables are made, stepped with a seeded generator and drawn into frames.

#include "render/CParticleSystem.h"
#include "render/CSeffEffect.h"
#include "tests/kit/NullRenderWorld.h"
#include "tests/render/EffectTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"

namespace
{

constexpr uint32_t kBackground = 0xFF000000;

class EffectSampleDataTest : public effecttest::EffectFixture
{
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteEffects(folder);
        for (const auto& m : folder.Members())
            files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
        CreateEffectRenderer(false, 320, 240);
        TheRenderer.clearColour = kBackground;
    }
    void BeginScene()
    {
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt({0, 1, -8}, {0, 1, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(320, 240, FieldOfView, 0.1f, 400.0f);
    }
    // Pixels of the frame that are not the background.
    int DrawnPixels()
    {
        std::vector<uint32_t> px;
        uint32_t w, h;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        int n = 0;
        for (uint32_t p : px)
            n += (p & 0xFFFFFF) != (kBackground & 0xFFFFFF);
        return n;
    }
};

TEST_F(EffectSampleDataTest, RowsSpawnRunAndFinish)
{
    ASSERT_TRUE(EffectTable[2].LoadFile("data/Effect", "Attack.EFT"));
    CEffectData& row = EffectTable[2];
    ASSERT_EQ(row.DefinitionCount, 5);
    ASSERT_EQ(row.SequenceCount, 2);
    EXPECT_NE(row.Models[0], nullptr);
    for (CTexture* t : row.Textures)
        EXPECT_TRUE(t && t->texture);

    // Both sequences, each entry with its delay, placed at the origin, as the data has them: the
    // skills and hits attach this list once per use, so a system that never ends would pile up.
    std::vector<std::unique_ptr<CParticleSystem>> live;
    for (int32_t seq = 0; seq < row.SequenceCount; ++seq)
        for (const EffectSequenceEntry& e : row.Sequences[size_t(seq)])
        {
            auto s = row.CreateParticleSystem(e.definition);
            ASSERT_NE(s, nullptr);
            s->Row = 2;
            s->StartDelay = e.delay;
            live.push_back(std::move(s));
        }
    dt = 1.0f / 30.0f;
    int most = 0;
    for (int frame = 0; frame < 300 && !live.empty(); ++frame)
    {
        // Finished systems are deleted by their owner, as the world does.
        for (size_t i = 0; i < live.size();)
            if (!live[i]->Update())
                live.erase(live.begin() + long(i));
            else
                ++i;
        if (frame % 10 != 0)
            continue;
        BeginScene();
        for (auto& s : live)
            s->Render();
        most = std::max(most, DrawnPixels());
        TheRenderer.EndFrame();
    }
    EXPECT_TRUE(live.empty()) << "every system finishes once it stops emitting";
    EXPECT_GT(most, 200);
}

// The ground marker makes one system from each of the eight definitions of "Point.EFT"; the quest
// marks take sequences 0 to 3 of "Quest.EFT" (two per faction).
TEST_F(EffectSampleDataTest, MarkerAndQuestMarkListsHoldWhatTheWorldTakes)
{
    ASSERT_TRUE(EffectTable[6].LoadFile("data/Effect", "Point.EFT"));
    EXPECT_EQ(EffectTable[6].DefinitionCount, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_NE(EffectTable[6].CreateParticleSystem(i), nullptr) << i;
    ASSERT_TRUE(EffectTable[11].LoadFile("data/Effect", "Quest.EFT"));
    ASSERT_EQ(EffectTable[11].SequenceCount, 4);
    for (int32_t seq = 0; seq < 4; ++seq)
        EXPECT_FALSE(EffectTable[11].Sequences[size_t(seq)].empty()) << seq;
}

TEST_F(EffectSampleDataTest, EmitterTablesMakeWeaponCloudsEventAndWeather)
{
    ASSERT_TRUE(WeaponSeffTable.LoadWeapon());
    ASSERT_TRUE(LoginCloudSeffTable.Load("data/effect/Login_cloud.Seff"));
    ASSERT_TRUE(EventSeffTable.Load("data/effect/EventEffect.Seff"));
    ASSERT_TRUE(WeatherSeffTable.Load("data/effect/Weather.Seff"));

    struct Flat : testkit::NullRenderWorld
    {
        bool GetGroundHeight(float, float, float& height) override
        {
            height = 0.5f;
            return true;
        }
    } ground;
    std::vector<std::unique_ptr<CSeffEffect>> effects;
    effects.push_back(WeaponSeffTable.CreateWeaponEffect(2, 8));
    for (int32_t row = 1; row <= 4; ++row)
        effects.push_back(LoginCloudSeffTable.CreateEffect(row));
    effects.push_back(EventSeffTable.CreateEffect(1));
    for (int32_t row = 1; row <= 3; ++row)
        effects.push_back(WeatherSeffTable.CreateEffect(row));
    for (auto& e : effects)
    {
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->GetEmitter(0), nullptr);
        EXPECT_NE(e->GetEmitter(0)->Texture, nullptr);
    }
    EXPECT_EQ(WeaponSeffTable.CreateWeaponEffect(4, 8), nullptr); // no row for type 4

    // Weather as the world sets it up: snow and rain placed by the emitter's matrix, the rain
    // snapped to the ground.
    CSeffEmitter* snow = effects[6]->GetEmitter(0);
    CSeffEmitter* rain = effects[7]->GetEmitter(0);
    snow->Size = rain->Size = 400.0f / 255.0f;
    snow->Scale = 400.0f;
    rain->GroundSnap = 1;
    for (auto& e : effects)
        e->SetMatrixAll(MatrixTranslation(0, 3, 0));
    float dt = 1.0f / 30.0f;
    int drawn = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        for (size_t i = 0; i < effects.size(); ++i)
            if (i == 7)
                effects[i]->UpdateAnchored(dt, &ground);
            else
                effects[i]->Update(dt);
        BeginScene();
        for (auto& e : effects)
            e->Render(dt);
        drawn = DrawnPixels();
        TheRenderer.EndFrame();
    }
    EXPECT_GT(drawn, 500);
    int alive = 0;
    for (int i = 0; i < CSeffEmitter::ParticleCount; ++i)
        if (!rain->Particles[i].Dead)
        {
            ++alive;
            EXPECT_FLOAT_EQ(rain->Particles[i].Offset[3][1], 0.5f);
        }
    EXPECT_GT(alive, 0);
}

} // namespace
