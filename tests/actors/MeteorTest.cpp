// Meteor showers over a recording world: how many fall over the shower's time, where they land,
// the impact on ground that rises into the fall, the camera shake and the limit of fifty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actors/CMeteorSystem.h"
#include "actors/ICharacterWorld.h"
#include "platform/sys/CrtRand.h"
#include "shell/FrameTime.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/NullSeams.h"

namespace
{

struct MeteorImpact
{
    int32_t row, entry;
    float at[3];
    uint8_t frameRateClass;
};

// The ground at a set height; the impacts and shakes a shower asks for.
class MeteorGround : public testkit::NullCharacterWorld
{
public:
    float GetHeight(float, float) override { return ground; }
    float FloorHeight(float, float) override { return ground; }
    void SpawnEffectSet(int32_t row, int32_t entry, const float* position, const float*, const float*,
                        uint8_t frameRateClass) override
    {
        impacts.push_back({row, entry, {position[0], position[1], position[2]}, frameRateClass});
        fallTimes.push_back(clock);
    }
    void ShakeCamera(float seconds) override { shakes.push_back(seconds); }

    float ground = 0.0f;
    float clock = 0.0f;
    std::vector<MeteorImpact> impacts;
    std::vector<float> fallTimes;
    std::vector<float> shakes;
};

constexpr float kMeteorStep = 1.0f / 32.0f;

class Meteors : public ::testing::Test
{
public:
    void SetUp() override
    {
        before = ::CharacterWorld;
        ::CharacterWorld = &ground;
        FrameElapsed = kMeteorStep;
        platform::Srand(5);
    }
    void TearDown() override
    {
        ::CharacterWorld = before;
        FrameElapsed = 0.0f;
    }

    // Runs the shower to its end; the most meteors it held at once.
    size_t RunToTheEnd(CMeteorSystem& shower)
    {
        size_t most = 0;
        for (int n = 0; n < 100000; ++n)
        {
            ground.clock += FrameElapsed;
            if (!shower.Update())
                break;
            most = std::max(most, size_t(shower.Meteors.GetCount()));
        }
        return most;
    }

    MeteorGround ground;
    ICharacterWorld* before = nullptr;
    const float centre[3] = {100.0f, 4.0f, 50.0f};
    // The fall drifts along z, so x keeps the landing offset exactly.
    const float heading[3] = {1.0f, 0.0f, 0.0f};
};

TEST_F(Meteors, AShowerDropsFiveASecondForFiveSecondsAndRow87TenForTwo)
{
    testkit::EffectRow falling(88, {{{0, 0.0f}}, {{1, 0.0f}}});
    struct Case
    {
        int32_t row;
        size_t lo, hi;
    };
    for (const Case& c : {Case{88, 24, 25}, Case{CMeteorSystem::FastRow, 19, 20}})
    {
        SCOPED_TRACE(c.row);
        ground.impacts.clear();
        ground.shakes.clear();
        ground.clock = 0.0f;
        ground.ground = centre[1];
        CMeteorSystem shower;
        ASSERT_TRUE(shower.Init(centre, heading, 3, c.row, 5));
        RunToTheEnd(shower);
        EXPECT_GE(ground.impacts.size(), c.lo);
        EXPECT_LE(ground.impacts.size(), c.hi);
        EXPECT_EQ(ground.shakes, std::vector<float>(ground.impacts.size(), 0.5f));
        for (const MeteorImpact& i : ground.impacts)
        {
            EXPECT_EQ(i.row, c.row);
            EXPECT_EQ(i.entry, 1);
            EXPECT_EQ(i.frameRateClass, 5);
            EXPECT_FLOAT_EQ(i.at[1], centre[1] + 1.0f) << "the impact stands one above the ground";
            EXPECT_LT(std::fabs(i.at[0] - centre[0]), 3.0f);
            EXPECT_LT(std::fabs(i.at[2] - centre[2]), 3.0f + 7.5f * kMeteorStep);
            EXPECT_EQ(i.at[0], std::trunc(i.at[0])) << "whole-unit offsets";
        }
    }
}

TEST_F(Meteors, ASpreadOfOneOrLessLandsEveryMeteorOnTheCentre)
{
    ground.ground = centre[1];
    for (int32_t spread : {1, 0, -4})
    {
        SCOPED_TRACE(spread);
        ground.impacts.clear();
        CMeteorSystem shower;
        shower.Init(centre, heading, spread, 88, 5);
        EXPECT_EQ(shower.Spread, 1);
        RunToTheEnd(shower);
        ASSERT_FALSE(ground.impacts.empty());
        for (const MeteorImpact& i : ground.impacts)
        {
            // The fall crosses 7.5 units of side speed in about a second: the landing frame ends
            // within one frame's travel of the centre.
            EXPECT_FLOAT_EQ(i.at[0], centre[0]);
            EXPECT_NEAR(i.at[2], centre[2], 7.5f * kMeteorStep + 1e-3f);
        }
    }
}

TEST_F(Meteors, GroundRisingIntoTheFallStopsItEarly)
{
    struct Case
    {
        float ground, fall; // seconds from spawn to impact
    };
    for (const Case& c : {Case{centre[1], 1.0f}, Case{centre[1] + 6.0f, 0.6f}})
    {
        SCOPED_TRACE(c.ground);
        ground.impacts.clear();
        ground.fallTimes.clear();
        ground.clock = 0.0f;
        ground.ground = c.ground;
        CMeteorSystem shower;
        // One spawn in the first frame (it falls for that frame too), then only falling.
        shower.Init(centre, heading, 1, 88, 32);
        ASSERT_TRUE(shower.Update());
        ASSERT_EQ(shower.Meteors.GetCount(), 1);
        ground.clock = kMeteorStep;
        shower.TimeLeft = 0.0f;
        RunToTheEnd(shower);
        ASSERT_EQ(ground.impacts.size(), 1u);
        EXPECT_NEAR(ground.fallTimes[0], c.fall, kMeteorStep + 1e-4f);
        EXPECT_FLOAT_EQ(ground.impacts[0].at[1], c.ground + 1.0f);
    }
}

TEST_F(Meteors, NoMoreThanFiftyFallAtOnce)
{
    ground.ground = -1000.0f; // nothing lands
    CMeteorSystem shower;
    shower.Init(centre, heading, 4, 88, 1000);
    FrameElapsed = 0.5f;
    ASSERT_TRUE(shower.Update());
    EXPECT_EQ(shower.Meteors.GetCount(), CMeteorSystem::MaxMeteors);
    ASSERT_TRUE(shower.Update());
    EXPECT_EQ(shower.Meteors.GetCount(), CMeteorSystem::MaxMeteors);
}

} // namespace
