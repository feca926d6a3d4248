#include "platform/crash/CrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace
{

int BlockForever(const platform::CrashInfo*)
{
    // Stands for a report that blocks on a lock the fault left held.
    for (;;)
        pause();
    return 0;
}

} // namespace

// A filter that never returns must not leave the process hanging: the watchdog ends it.
TEST(CrashHandlerDeathTest, AReportThatBlocksDoesNotHangTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::InstallCrashHandler(BlockForever);
            std::abort();
        },
        testing::KilledBySignal(SIGALRM), "");
}
