// Particle-system and emitter logic with a seeded generator, fixed frame times and a hand-driven
// clock, on the recording backend.

#include <cmath>

#include "platform/gfx/GfxMath.h"
#include "platform/sys/Clock.h"
#include "render/CEffectModel.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullRenderWorld.h"
#include "tests/render/EffectTestKit.h"

namespace
{

using effecttest::EffectFixture;

class EffectLogicTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        CreateEffectRenderer(true);
    }
    // A system as an effect list would make it: long-lived particles, and a single shot's worth
    // of emission time unless said otherwise.
    static std::unique_ptr<CParticleSystem> System()
    {
        auto s = std::make_unique<CParticleSystem>();
        s->LifeMin = s->LifeMax = 100.0f;
        s->EmitTime = 0.01f;
        return s;
    }
    // Runs frames until the system finishes or the count runs out; returns the frames run.
    int Run(CParticleSystem& s, int frames)
    {
        for (int i = 0; i < frames; ++i)
            if (!s.Update())
                return i;
        return frames;
    }
};

TEST_F(EffectLogicTest, EmissionFollowsRateTimesTime)
{
    struct Case
    {
        float rateMin, rateMax, time;
    };
    for (Case c : {Case{30, 30, 1.0f}, Case{10, 50, 2.0f}, Case{7.5f, 7.5f, 3.0f}})
    {
        auto s = System();
        s->EmitRateMin = c.rateMin;
        s->EmitRateMax = c.rateMax;
        s->Loop = 1;
        dt = 0.05f;
        Run(*s, int(std::lround(c.time / dt)));
        float expected = (c.rateMin + c.rateMax) * 0.5f * c.time;
        // Fixed rates emit rate x time within one; a range stays near its mean.
        float slack = c.rateMin == c.rateMax ? 1.0f : expected * 0.25f;
        EXPECT_NEAR(float(s->Active.size()), expected, slack) << c.rateMin << ".." << c.rateMax;
    }
}

TEST_F(EffectLogicTest, SingleShotAndFinishing)
{
    // Rate (1, 1) with 0.5 s: one particle, in the frame the time runs out.
    auto s = System();
    s->EmitRateMin = s->EmitRateMax = 1.0f;
    s->EmitTime = 0.5f;
    dt = 0.125f;
    Run(*s, 3);
    EXPECT_TRUE(s->Active.empty());
    s->Update();
    EXPECT_EQ(s->Active.size(), 1u);
    Run(*s, 5);
    EXPECT_EQ(s->Active.size(), 1u);
    // Looping, it then emits one per frame.
    s->Loop = 1;
    Run(*s, 3);
    EXPECT_EQ(s->Active.size(), 4u);

    // No emission time and nothing active: finished at once.
    auto idle = System();
    idle->EmitTime = 0.0f;
    EXPECT_FALSE(idle->Update());
    // Short lives: finished once the last particle died.
    auto brief = System();
    brief->LifeMin = brief->LifeMax = 0.25f;
    brief->EmitTime = 0.2f;
    dt = 0.05f;
    int frames = Run(*brief, 100);
    EXPECT_LT(frames, 20);
    EXPECT_TRUE(brief->Active.empty());
    EXPECT_EQ(brief->Pool.Count, 0);
}

TEST_F(EffectLogicTest, StartDelayWaits)
{
    auto s = System();
    s->Loop = 1;
    s->StartDelay = 0.25f;
    dt = 0.1f;
    Run(*s, 3);
    EXPECT_TRUE(s->Active.empty());
    s->Update();
    EXPECT_FALSE(s->Active.empty());
}

TEST_F(EffectLogicTest, PoolAndActiveLimits)
{
    auto s = System();
    s->EmitRateMin = s->EmitRateMax = 100000.0f;
    s->Loop = 1;
    dt = 0.1f;
    s->Update();
    EXPECT_EQ(s->Active.size(), CParticleSystem::MaxActive);
    Run(*s, 5);
    EXPECT_EQ(s->Active.size(), CParticleSystem::MaxActive);
    EXPECT_EQ(s->Pool.Count, int32_t(CParticleSystem::MaxActive));

    CArray<CParticle, 1000> pool;
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(pool.GetFreeSlot(), nullptr);
    EXPECT_EQ(pool.GetFreeSlot(), nullptr);
    pool.FreeSlot(500);
    CParticle* again = pool.GetFreeSlot();
    EXPECT_EQ(again, &pool.Items[500]);
}

TEST_F(EffectLogicTest, ColourKeys)
{
    struct Case
    {
        std::vector<ParticleColourKey> keys;
        float expectedRed, expectedAlpha; // after 0.5 s of life
    };
    const Case cases[] = {
        // No keys: from 0 to 1 over the life (2 s).
        {{}, 0.25f, 0.25f},
        // One key is never applied.
        {{{{1, 1, 1, 1}, 0.0f}}, 0.0f, 0.0f},
        // Two keys: red 1 -> 0 and alpha 1 -> 0 over one second, from the first frame.
        {{{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 0}, 1.0f}}, 0.5f, 0.5f},
        // Two keys at one time: the step jumps to the second value (no division by zero).
        {{{{1, 0, 0, 1}, 0.0f}, {{0.5f, 0, 1, 0.25f}, 0.0f}}, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        auto s = System();
        s->LifeMin = s->LifeMax = 2.0f;
        s->EmitRateMin = s->EmitRateMax = 1.0f;
        s->ColourKeys = c.keys;
        dt = 0.1f;
        s->Update(); // emits the particle
        ASSERT_EQ(s->Active.size(), 1u);
        Run(*s, 5);
        const CParticle& p = *s->Active[0];
        EXPECT_NEAR(p.Colour[0], c.expectedRed, 1e-4f) << c.keys.size();
        EXPECT_NEAR(p.Colour[3], c.expectedAlpha, 1e-4f) << c.keys.size();
        EXPECT_FALSE(std::isnan(p.Colour[1]));
    }
}

TEST_F(EffectLogicTest, SizeAndVelocityScaleKeys)
{
    // One size key: every particle takes that key's random size on its first update and keeps it.
    auto s = System();
    s->EmitRateMin = s->EmitRateMax = 1.0f;
    s->SizeKeys = {{0.5f, 0.75f, 0.0f}};
    s->Update();
    Run(*s, 3);
    float size = s->Active[0]->Size;
    EXPECT_GE(size, 0.5f);
    EXPECT_LE(size, 0.75f);
    Run(*s, 3);
    EXPECT_FLOAT_EQ(s->Active[0]->Size, size);

    // Two size keys one second apart: the size approaches the second key's and holds there.
    auto grow = System();
    grow->EmitRateMin = grow->EmitRateMax = 1.0f;
    grow->SizeKeys = {{1.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 1.0f}};
    dt = 0.25f;
    grow->Update();
    Run(*grow, 2);
    EXPECT_NEAR(grow->Active[0]->Size, 1.0f + 2.0f * 0.5f, 1e-4f);
    Run(*grow, 10);
    EXPECT_FLOAT_EQ(grow->Active[0]->Size, 3.0f);
}

TEST_F(EffectLogicTest, AnglesThroughThreeSixty)
{
    auto s = System();
    s->AngleMin = 300;
    s->AngleMax = 60;
    s->EmitRateMin = s->EmitRateMax = 2000.0f;
    s->Loop = 1;
    s->Update();
    int low = 0, high = 0;
    for (const CParticle* p : s->Active)
    {
        float deg = p->Angle / 0.017453292f;
        bool inLow = deg >= -0.01f && deg <= 60.01f, inHigh = deg >= 299.99f && deg <= 360.01f;
        EXPECT_TRUE(inLow || inHigh) << deg;
        low += inLow;
        high += inHigh;
    }
    EXPECT_GT(low, 60);
    EXPECT_GT(high, 60);
}

TEST_F(EffectLogicTest, LifeZeroStaysGluedToAMovingMatrix)
{
    auto s = System();
    s->LifeMin = s->LifeMax = 0.0f;
    s->EmitRateMin = s->EmitRateMax = 1.0f;
    s->Origin[1] = 1.0f;
    s->SpawnBox[0] = 0.0f;
    s->MotionType = 4; // not moved by its velocity
    dt = 0.1f;
    ASSERT_TRUE(s->UpdateWithMatrix(MatrixTranslation(5, 0, 0)));
    ASSERT_EQ(s->Active.size(), 1u);
    for (int frame = 1; frame <= 50; ++frame)
    {
        s->UpdateWithMatrix(MatrixTranslation(5.0f + float(frame), 0, 2));
        const CParticle& p = *s->Active[0];
        EXPECT_FLOAT_EQ(p.Position[0], 5.0f + float(frame));
        EXPECT_FLOAT_EQ(p.Position[1], 1.0f);
        EXPECT_FLOAT_EQ(p.Position[2], 2.0f);
    }
    // It never dies, and without colour keys it shows at full colour at once.
    EXPECT_EQ(s->Active.size(), 1u);
    EXPECT_FLOAT_EQ(s->Active[0]->Colour[3], 1.0f);
}

TEST_F(EffectLogicTest, TextureFrames)
{
    struct Case
    {
        std::vector<int32_t> frames;
        int32_t animLoop;
        uint32_t expected; // after 10 frame intervals
    };
    for (const Case& c : {Case{{4, 5, 6}, 0, 2}, Case{{4, 5, 6}, 1, 1}, Case{{}, 0, 10}})
    {
        auto s = System();
        s->Loop = 1;
        s->Frames = c.frames;
        s->AnimLoop = c.animLoop;
        s->FrameInterval = 0.05f;
        dt = 0.1f;
        Run(*s, 10);
        EXPECT_EQ(s->CurFrame, c.expected) << c.frames.size() << " " << c.animLoop;
    }
}

TEST_F(EffectLogicTest, OrbitMotionKeepsThePosition)
{
    auto s = System();
    s->EmitRateMin = s->EmitRateMax = 1.0f;
    s->MotionType = 1;
    s->VelocityMin[0] = s->VelocityMax[0] = 1.0f;
    s->VelocityMin[1] = s->VelocityMax[1] = 0.0f;
    s->VelocityMin[2] = s->VelocityMax[2] = 0.0f;
    s->OrbitSpeed = 3.14159265f;
    dt = 0.5f;
    s->Update();
    s->Update();
    const CParticle& p = *s->Active[0];
    EXPECT_FLOAT_EQ(p.Position[0], 0.0f);
    // A quarter turn about Y (plus the velocity range times dt, here 1 x 0.5 on x).
    EXPECT_NEAR(p.Velocity[0], 0.5f, 1e-5f);
    EXPECT_NEAR(p.Velocity[2], 1.0f, 1e-5f);
}

// --- Emitters ----------------------------------------------------------------------------------

class EmitterTest : public EffectLogicTest
{
protected:
    platform::ScopedManualClock clock{1000};
    int Alive(const CSeffEmitter& e)
    {
        int n = 0;
        if (e.Particles)
            for (int i = 0; i < CSeffEmitter::ParticleCount; ++i)
                n += !e.Particles[i].Dead;
        return n;
    }
};

TEST_F(EmitterTest, RateZeroDoesNothing)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitRate = 0;
    effect.Update(0.5f);
    effect.Render(0.5f);
    EXPECT_EQ(e->Particles, nullptr);
    EXPECT_EQ(e->QuadBuffer, nullptr);
}

TEST_F(EmitterTest, EmissionCounts)
{
    struct Case
    {
        int32_t rate;
        float dt;
        int frames;
        int expected;
    };
    // Rate 3: one particle about every 20 frames at 60 per second (the accumulator keeps whole
    // milliseconds). Rates above 1000 per second emit one per millisecond at most, and one update
    // tries at most 2000 times.
    for (Case c : {Case{3, 1.0f / 60.0f, 120, 5}, Case{20, 0.1f, 10, 19}, Case{5000, 1.0f, 1, 999},
                   Case{100000, 10.0f, 1, 2000}})
    {
        CSeffEffect effect;
        CSeffEmitter* e = effect.AddDefaultEmitter();
        e->EmitRate = c.rate;
        e->Lifetime = 1000000;
        for (int i = 0; i < c.frames; ++i)
            e->Update(c.dt);
        EXPECT_EQ(Alive(*e), c.expected) << c.rate;
    }
}

TEST_F(EmitterTest, TinyScaleDrawsNothingFromAnEmptyRange)
{
    for (int32_t type : {1, 2, 3, 4, 9})
    {
        CSeffEffect effect;
        CSeffEmitter* e = effect.AddDefaultEmitter();
        e->EmitType = type;
        e->Scale = 0.001f;
        e->Speed = 0.001f;
        e->EmitRate = 100;
        e->Update(0.1f);
        ASSERT_GT(Alive(*e), 0) << type;
        const SeffParticle& p = e->Particles[0];
        EXPECT_FALSE(std::isnan(p.Direction[0])) << type;
    }
    // No spread at all: the direction of a type-1 particle is zero and stays so.
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 1;
    e->Scale = 0.0f;
    e->Update(0.1f);
    ASSERT_GT(Alive(*e), 0);
    for (float d : e->Particles[0].Direction)
        EXPECT_EQ(d, 0.0f);
}

TEST_F(EmitterTest, FadeInLiveFadeOut)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->Alpha = 0.4f;
    e->Lifetime = 500;
    e->EmitRate = 1;
    e->Stopped = 0;
    e->Update(0.0f);
    int32_t i = e->Emit();
    ASSERT_GE(i, 0);
    SeffParticle& p = e->Particles[i];
    EXPECT_FLOAT_EQ(p.Alpha, 0.4f);
    e->FadeParticle(p, 0.1f);
    EXPECT_FLOAT_EQ(p.Alpha, 0.7f);
    e->FadeParticle(p, 0.2f);
    EXPECT_FLOAT_EQ(p.Alpha, 1.0f);
    clock.Advance(501);
    e->FadeParticle(p, 0.25f);
    EXPECT_FLOAT_EQ(p.Alpha, 0.5f);
    e->FadeParticle(p, 0.25f);
    EXPECT_EQ(p.Dead, 1);

    // A stopped emitter makes nothing.
    e->StopEmission();
    EXPECT_EQ(e->Emit(), -1);
    e->ResumeEmission();
    EXPECT_GE(e->Emit(), 0);
}

TEST_F(EmitterTest, TypeFiveKeepsOneParticle)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 5;
    e->Lifetime = 10;
    for (int i = 0; i < 10; ++i)
    {
        effect.Update(0.1f);
        clock.Advance(100);
        effect.Render(0.1f); // never faded
        EXPECT_EQ(Alive(*e), 1);
        EXPECT_FLOAT_EQ(e->Particles[0].Alpha, 128.0f / 255.0f);
    }
}

TEST_F(EmitterTest, RingRadiusAndAngle)
{
    struct Case
    {
        int32_t type;
        GfxVector3 expected; // at angle 0.5, scale 5 (radius 0.1)
    };
    const float a = 0.5f, r = 0.1f;
    for (Case c :
         {Case{6, {0, r * std::cos(a), r * std::sin(a)}}, Case{7, {r * std::cos(a), 0, -r * std::sin(a)}},
          Case{8, {r * std::cos(a), r * std::sin(a), 0}}})
    {
        CSeffEffect effect;
        CSeffEmitter* e = effect.AddDefaultEmitter();
        e->EmitType = c.type;
        e->EmitRate = 10;
        e->AngularSpeed = 1.0f;
        e->Update(0.5f); // emits at angle 0, then turns to 0.5 and re-places the last one
        ASSERT_GT(Alive(*e), 0);
        int last = Alive(*e) - 1;
        const GfxMatrix& m = e->Particles[last].Offset;
        GfxVector3 got(m[3][0], m[3][1], m[3][2]);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.type;
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.type;
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f) << c.type;
        EXPECT_FLOAT_EQ(e->Angle, 0.5f);
    }
}

// A snapping emitter asks its own ground, else the renderer's world; a world that knows no ground
// leaves the particles at their spawn height (the plane around y 20).
TEST_F(EmitterTest, GroundSnapTakesTheTerrainHeight)
{
    struct Flat : testkit::NullRenderWorld
    {
        explicit Flat(float h) : height(h) {}
        bool GetGroundHeight(float, float, float& h) override
        {
            h = height;
            return true;
        }
        float height;
    } own(3.25f), rendererWorld(7.5f);
    struct ScopedRendererWorld
    {
        explicit ScopedRendererWorld(IRenderWorld* w) { TheRenderer.settings.SetWorld(w); }
        ~ScopedRendererWorld() { TheRenderer.settings.SetWorld(nullptr); }
    };
    const struct
    {
        const char* name;
        IRenderWorld* ownGround;      // given with UpdateAnchored; null: a plain Update
        IRenderWorld* rendererGround; // installed in the renderer; null: the renderer's own
        float low, high;              // where every particle's height lies
    } cases[] = {
        {"own ground", &own, nullptr, 3.25f, 3.25f},
        {"own ground before the renderer's world", &own, &rendererWorld, 3.25f, 3.25f},
        {"the renderer's world", nullptr, &rendererWorld, 7.5f, 7.5f},
        {"no ground known", nullptr, nullptr, 19.0f, 21.0f},
    };
    for (const auto& c : cases)
    {
        ScopedRendererWorld installed(c.rendererGround);
        CSeffEffect effect;
        CSeffEmitter* e = effect.AddDefaultEmitter();
        e->EmitType = 4;
        e->EmitRate = 50;
        e->Scale = 100.0f;
        e->GroundSnap = 1;
        effect.SetMatrixAll(MatrixTranslation(10, 20, 30));
        if (c.ownGround)
            effect.UpdateAnchored(0.1f, c.ownGround);
        else
            effect.Update(0.1f);
        EXPECT_EQ(e->Ground, c.ownGround) << c.name;
        ASSERT_GT(Alive(*e), 0) << c.name;
        for (int i = 0; i < Alive(*e); ++i)
        {
            EXPECT_GE(e->Particles[i].Offset[3][1], c.low) << c.name;
            EXPECT_LE(e->Particles[i].Offset[3][1], c.high) << c.name;
        }
    }
}

} // namespace
