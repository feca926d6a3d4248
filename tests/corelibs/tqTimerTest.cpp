#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "corelibs/tqcommon/tqTimer.h"
#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"

namespace
{

TEST(tqTimer, StopPausesAndStartResumes)
{
    platform::ScopedManualClock clock(1000);
    tqTimer::Reset();
    clock.Advance(2000);
    EXPECT_FLOAT_EQ(tqTimer::GetElapsed(), 2.0f);

    tqTimer::Stop();
    clock.Advance(1000);
    EXPECT_FLOAT_EQ(tqTimer::GetElapsed(), 2.0f); // frozen while stopped
    EXPECT_FLOAT_EQ(tqTimer::GetElapsed(), 2.0f);
    tqTimer::Stop(); // a second stop changes nothing
    clock.Advance(1000);
    tqTimer::Start();
    clock.Advance(500);
    EXPECT_FLOAT_EQ(tqTimer::GetElapsed(), 2.5f); // the stopped two seconds do not count
}

TEST(tqTimer, DeltaMarks)
{
    platform::ScopedManualClock clock(5000);
    tqTimer::Reset();
    clock.Advance(250);
    EXPECT_FLOAT_EQ(tqTimer::GetDelta(), 0.25f);
    clock.Advance(100);
    EXPECT_FLOAT_EQ(tqTimer::GetDelta(), 0.1f);
    clock.Advance(300);
    tqTimer::Stop();
    clock.Advance(900);
    // Stop sets the mark itself, so the time up to the stop was already taken.
    EXPECT_FLOAT_EQ(tqTimer::GetDelta(), 0.0f);
    tqTimer::Start();
    clock.Advance(400);
    EXPECT_FLOAT_EQ(tqTimer::GetDelta(), 0.4f);
    EXPECT_FLOAT_EQ(tqTimer::GetTime(), 6.95f);
}

// The run-time library's own strftime/localtime_r with a pinned zone is the oracle.
class TimeText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        setenv("TZ", "XST-9", 1); // nine hours east of UTC, no daylight saving
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(TimeText, LocalTimeOfAFixedMoment)
{
    std::tm tm{};
    ASSERT_TRUE(tqLocalTime(&tm, 1236402309)); // 2009-03-07 05:05:09 UTC
    char buf[64];
    std::strftime(buf, sizeof(buf), "%Y.%m.%d %H:%M:%S", &tm);
    EXPECT_STREQ(buf, "2009.03.07 14:05:09");
}

TEST_F(TimeText, FormatsTheCurrentTimeLikeStrftime)
{
    for (const char* format : {"%H:%M:%S", "%Y%m%d%H%M%S", "%Y.%m.%d %H:%M:%S"})
    {
        std::string expected, got;
        // Retry when the second turned over between the two readings.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            char buf[128];
            std::strftime(buf, sizeof(buf), format, &tm);
            expected = buf;
            got = tqGetTimeString(format);
            if (got == expected)
                break;
        }
        EXPECT_EQ(got, expected) << format;
    }
    const char* a = tqGetTimeString("%H");
    const char* b = tqGetTimeString("%M");
    EXPECT_EQ(a, b); // one buffer, valid until the next call
    const std::string tooLong(200, 'x');
    EXPECT_STREQ(tqGetTimeString(tooLong.c_str()), "");
    EXPECT_GT(*tqGetTimeNow(), 1236402309);
}

} // namespace
