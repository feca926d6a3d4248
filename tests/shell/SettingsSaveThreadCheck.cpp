// Settings saved from two threads at once, on a disk whose flushes are slow enough for the two
// changes of CONFIG.INI to overlap.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <string>
#include <thread>

#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/TempDir.h"

namespace
{

constexpr int kTrials = 100;
constexpr int kBatchKeys = 30;

// A save from a second thread while this thread's batch is written: afterwards the file holds both,
// whichever write comes first, and neither is reported saved when it is not.
TEST(SettingsSaveThreads, ASaveFromAnotherThreadDuringABatchLosesNothing)
{
    testkit::TempDir dir;
    const std::string savedPath = ConfigIniPath;
    ConfigIniPath = dir.File("CONFIG.INI");
    testkit::SlowFsync disk(std::chrono::milliseconds(10));
    int lostSaves = 0, lostBatches = 0;
    for (int trial = 0; trial < kTrials; ++trial)
    {
        dir.Write("CONFIG.INI", "[VIDEO]\r\nSIZE_X=1024\r\n");
        const std::string value = std::to_string(trial);
        std::latch bothReady(2);
        bool otherSaved = false;
        std::thread other(
            [&]
            {
                bothReady.arrive_and_wait();
                otherSaved = SaveSetting("THREAD", "KEY", value.c_str());
            });
        {
            SettingsBatch batch;
            for (int k = 0; k < kBatchKeys; ++k)
                SaveSetting("OPTION", ("KEY" + std::to_string(k)).c_str(), value.c_str());
            bothReady.arrive_and_wait();
        }
        other.join();
        EXPECT_TRUE(otherSaved) << "trial " << trial;
        auto inFile = [&](const char* section, const std::string& key)
        { return platform::profile::GetString(section, key, "", ConfigIniPath) == value; };
        lostSaves += inFile("THREAD", "KEY") ? 0 : 1;
        int batchKeysInFile = 0;
        for (int k = 0; k < kBatchKeys; ++k)
            batchKeysInFile += inFile("OPTION", "KEY" + std::to_string(k)) ? 1 : 0;
        lostBatches += batchKeysInFile == kBatchKeys ? 0 : 1;
        EXPECT_EQ(platform::profile::GetInt("VIDEO", "SIZE_X", 0, ConfigIniPath), 1024) << "trial " << trial;
    }
    ConfigIniPath = savedPath;
    EXPECT_EQ(lostSaves, 0) << "of " << kTrials << " trials";
    EXPECT_EQ(lostBatches, 0) << "of " << kTrials << " trials";
    EXPECT_GE(disk.Calls(), 2 * kTrials);
}

} // namespace
