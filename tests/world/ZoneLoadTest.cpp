// Zone loading over world files written here field by field: the field and dungeon paths, the
// map-dependent choices, refused and cut files, and the loading progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/SGraphic.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/WorldFileKit.h"
#include "world/CWorldMgr.h"

namespace
{

class ProgressLog : public ILoadProgress
{
public:
    void SetProgress(float fraction) override { steps.push_back(fraction); }
    std::vector<float> steps;
};

class ZoneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        SGraphic::GetInstance().SetDevice(&device);
        DestroyPlayerData();
        CreatePlayerData();
        world = std::make_unique<testkit::SmallWorld>();
        (*world)->InitEntityGroups();
    }
    void TearDown() override
    {
        world.reset();
        DestroyPlayerData();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        cwd.reset();
    }
    CWorldMgr& World() { return world->World(); }

    testkit::LogCapture log;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice device{800, 600};
    std::unique_ptr<testkit::SmallWorld> world;
};

TEST_F(ZoneLoadTest, EmptyFieldZoneLoads)
{
    worldkit::WriteEmptyZones(dir.Path(), {"1"});
    ThePlayerData->MapId = 1;
    ProgressLog progress;
    const bool ok = World().LoadZone(1, &progress);
    for (const auto& e : log.Reports())
        std::printf("%s: %s\n", e.function.c_str(), e.text.c_str());
    ASSERT_TRUE(ok);
    EXPECT_EQ(World().Dungeon, 0);
    EXPECT_EQ(progress.steps, (std::vector<float>{0.1f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}));
}

} // namespace
