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
            platform::SetCrashWatchdog(100);
            platform::InstallCrashHandler(BlockForever);
            std::abort();
        },
        testing::KilledBySignal(SIGALRM), "");
}

namespace
{

void MarkCleanup()
{
    const char mark[] = "cleanup ran\n";
    ssize_t n = write(2, mark, sizeof(mark) - 1);
    (void)n;
}

int Declined(const platform::CrashInfo*)
{
    return 0;
}

} // namespace

// What the program changed outside itself (the display's gamma) is put back before the report.
TEST(CrashHandlerDeathTest, CleanupRunsBeforeTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::SetCrashCleanup(MarkCleanup);
            platform::InstallCrashHandler(Declined);
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "cleanup ran");
}
