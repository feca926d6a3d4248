/*
 * Tests the loading screen's tip list, read from text files in a temporary working folder, its
 * progress bar placement, and its worker pass, which sends a keep-alive frame once the interval
 * has run out. The fixture's members set the shell values, connection, working folder, manual
 * clock and capturing sender before each test, so each test can drive time by hand and look at
 * every frame sent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/loading/CLoading.h"
#include "platform/sys/Clock.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/TempDir.h"

namespace
{

// A working folder for the tip files, a hand-driven clock and every sent frame captured.
class LoadingTest : public ::testing::Test
{
protected:
    testkit::ScopedShellValues shellValues;
    testkit::ScopedConnection connection;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.Path()};
    platform::ScopedManualClock clock{1000};
    testkit::CapturingSender sent;

    // Each captured payload starts with a little-endian 16-bit opcode, so the bytes 0x03 0x00 read
    // as 0x0003; payloads shorter than two bytes are skipped rather than read past their end.
    bool Sent(uint16_t opcode) const
    {
        for (const std::string& p : sent.Payloads())
            if (p.size() >= 2 && uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)) == opcode)
                return true;
        return false;
    }
};

TEST_F(LoadingTest, TipsStopAtOneHundredAndLongLinesContinue)
{
    std::string text;
    // The constructor reads tip.txt from the working folder, which cwd has set to dir. The asserts
    // show that the text before the tab is dropped, only the first 100 of these 120 lines are
    // kept, and index 100 returns an empty string.
    for (int i = 0; i < 120; ++i)
        text += "tip\t" + std::to_string(i) + "\r\n";
    dir.Write("tip.txt", text);
    CLoading loading;
    EXPECT_EQ(loading.GetTipCount(), 100);
    EXPECT_STREQ(loading.GetTip(0), "tip0");
    EXPECT_STREQ(loading.GetTip(99), "tip99");
    EXPECT_STREQ(loading.GetTip(100), "");

    std::string longLines(300, 'a'); // appended, not added: GCC 12 warns falsely on the + form
    // Gives 300 characters on one line, then "b": the asserts show the long line split into a
    // 255-character tip and a 45-character tip, so "b" becomes the third.
    longLines += "\nb\n";
    dir.Write("long.txt", longLines);
    EXPECT_EQ(loading.LoadTips(dir.File("long.txt").c_str()), 3);
    EXPECT_EQ(std::string(loading.GetTip(0)).size(), 255u);
    EXPECT_EQ(std::string(loading.GetTip(1)).size(), 45u);
    // A file that cannot be opened yields no tips and a count of 0.
    EXPECT_EQ(loading.LoadTips(dir.File("missing.txt").c_str()), 0);
}

TEST_F(LoadingTest, BarPosition)
{
    int32_t x = 0, y = 0;
    CLoading::BarPosition(1024, 768, x, y);
    EXPECT_EQ(x, 236);
    EXPECT_EQ(y, 594);
}

TEST_F(LoadingTest, WorkerSendsTheKeepAliveWhenDueAndStopsWithoutWaiting)
{
    CLoading loading;
    // StopThread on a worker that was never started must return at once.
    loading.StopThread(); // never started: nothing to wait for
    CLoading running;
    // Exactly 120000 ms after the keep-alive time nothing is sent, and one more millisecond sends
    // opcode 0x0003. The interval is passed only when strictly more than 120000 ms have gone by,
    // and the send stamps the current time as the new keep-alive time.
    running.SetKeepAliveTime(clock.Now());
    clock.Advance(120000);
    running.WorkerPass();
    EXPECT_FALSE(Sent(0x0003));
    clock.Advance(1);
    running.WorkerPass();
    EXPECT_TRUE(Sent(0x0003));
    EXPECT_EQ(running.GetKeepAliveTime(), clock.Now());
    running.StartThread();
    // The tick count is read on each side of StopThread, and fewer than 1000 ticks must pass while
    // the running worker shuts down.
    uint32_t before = platform::GetTickCount();
    running.StopThread();
    EXPECT_LT(platform::GetTickCount() - before, 1000u);
}

} // namespace
