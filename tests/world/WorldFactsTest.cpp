// The world's answers to the sound manager: the looping field music follows the tactics zone the
// own character stands in.

#include <gtest/gtest.h>

#include <memory>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/SmallWorld.h"
#include "world/CWorldFacts.h"

namespace
{

constexpr uint16_t kMap = 7;

// A square zone from (x, x) to (x + 10, x + 10) on a map, of a type.
TACTICSZONE_INFO Zone(float x, uint8_t type, uint16_t map = kMap)
{
    TACTICSZONE_INFO zone;
    zone.type = type;
    zone.mapId = map;
    const float corners[4][2] = {{x, x}, {x + 10, x}, {x + 10, x + 10}, {x, x + 10}};
    for (int i = 0; i < 4; ++i)
    {
        zone.corners[i][0] = corners[i][0];
        zone.corners[i][2] = corners[i][1];
    }
    zone.yMin = -100.0f;
    zone.yMax = 500.0f;
    return zone;
}

class WorldFactsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePlayerData()->MapId = kMap;
        world->AddTacticsZone(Zone(0, 4));
        world->AddTacticsZone(Zone(100, 3));
        world->AddTacticsZone(Zone(200, 4, kMap + 1));
    }
    void TearDown() override { DestroyPlayerData(); }

    testkit::SmallWorld world;
};

TEST_F(WorldFactsTest, FieldMusicLoopsInATypeFourZoneOfTheCurrentMap)
{
    EXPECT_FALSE(TheWorldFacts.IsInLoopingTacticsZone()) << "no own character";
    const struct
    {
        float x, z;
        bool loops;
    } cases[] = {
        {5, 5, true},      // inside the type-4 zone
        {105, 105, false}, // a zone of another type
        {205, 205, false}, // a type-4 zone of another map
        {50, 50, false},   // outside every zone
    };
    CCharacter* own = world.Own(1, 0, 0, 0);
    for (const auto& c : cases)
    {
        own->Position[0] = c.x;
        own->Position[2] = c.z;
        EXPECT_EQ(TheWorldFacts.IsInLoopingTacticsZone(), c.loops) << c.x;
    }

    // The sound manager asks the world when it starts the field music of a zone that loops.
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    soundtest::WriteWavs(dir, {{"data/sound/music/field.wav", 8000, 1, 1, 0.5, "sine"}});
    testkit::ScopedWorkingDir cwd(dir.Path());
    platform::ScopedManualClock clock(1000);
    CSoundManager sound;
    ASSERT_TRUE(sound.Init());
    sound.SetWorld(&TheWorldFacts);
    own->Position[0] = own->Position[2] = 5.0f;
    ASSERT_TRUE(sound.PlayFieldMusic("field.wav", 0, true));
    ASSERT_NE(sound.GetCurrent(CSoundManager::FieldSlot), nullptr);
    EXPECT_EQ(sound.GetCurrent(CSoundManager::FieldSlot)->GetLoopMode(), -1);
    sound.FreeAllMusic();
}

} // namespace
