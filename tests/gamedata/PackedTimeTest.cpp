// The packed server time and the calendar conversions, against Python's time module under the same
// time zones (UTC and a rule with daylight saving), and the wall clock tests can set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <time.h>
#include <vector>

#include "gamedata/PackedTime.h"
#include "platform/sys/Clock.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

// Sets TZ for the test's lifetime and puts the old value back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

SYSTEM_TIME Date(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEM_TIME t = {};
    t.Year = uint16_t(y), t.Month = uint16_t(mo), t.Day = uint16_t(d);
    t.Hour = uint16_t(h), t.Minute = uint16_t(mi), t.Second = uint16_t(s);
    return t;
}

uint32_t Pack(int y, int mo, int d, int h, int mi, int s)
{
    return uint32_t(y - 2000) << 26 | uint32_t(mo) << 22 | uint32_t(d) << 17 | uint32_t(h) << 12 |
           uint32_t(mi) << 6 | uint32_t(s);
}

TEST(PackedTime, DecodesTheBitFieldsWithoutRangeChecks)
{
    SYSTEM_TIME t = {};
    t.DayOfWeek = 4;
    t.Milliseconds = 77;
    DecodePackedTime(0x24DCF25A, t);
    EXPECT_EQ(t.Year, 2009);
    EXPECT_EQ(t.Month, 3);
    EXPECT_EQ(t.Day, 14);
    EXPECT_EQ(t.Hour, 15);
    EXPECT_EQ(t.Minute, 9);
    EXPECT_EQ(t.Second, 26);
    EXPECT_EQ(t.DayOfWeek, 4) << "left as it was";
    EXPECT_EQ(t.Milliseconds, 77) << "left as it was";
    DecodePackedTime(0x4A5B3C3D, t);
    EXPECT_EQ(t.Year, 2018);
    EXPECT_EQ(t.Month, 9);
    EXPECT_EQ(t.Day, 13);
    EXPECT_EQ(t.Hour, 19);
    EXPECT_EQ(t.Minute, 48);
    EXPECT_EQ(t.Second, 61);
}

TEST(PackedTime, DateToTimeMatchesPythonsMktime)
{
    const std::vector<SYSTEM_TIME> dates = {Date(2026, 12, 14, 9, 30, 0), Date(2000, 2, 29, 23, 59, 59),
                                            Date(2026, 3, 8, 2, 30, 0),   Date(2026, 11, 1, 1, 30, 0),
                                            Date(2026, 7, 1, 12, 0, 0),   Date(2018, 9, 13, 19, 48, 61),
                                            Date(1970, 1, 1, 0, 0, 0),    Date(2063, 12, 31, 23, 59, 59)};
    const char* const zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0"};
    testkit::TempDir dir;
    for (const char* zone : zones)
    {
        SCOPED_TRACE(zone);
        std::string args;
        for (const SYSTEM_TIME& d : dates)
            args += std::to_string(d.Year) + " " + std::to_string(d.Month) + " " + std::to_string(d.Day) +
                    " " + std::to_string(d.Hour) + " " + std::to_string(d.Minute) + " " +
                    std::to_string(d.Second) + ";";
        const std::string out =
            testkit::RunPython(dir, "mktime.py",
                               "import os, sys, time\n"
                               "os.environ['TZ'] = sys.argv[1]\n"
                               "time.tzset()\n"
                               "for d in sys.argv[2].split(';')[:-1]:\n"
                               "    y, mo, da, h, mi, s = map(int, d.split())\n"
                               "    print(int(time.mktime((y, mo, da, h, mi, s, 0, 0, -1))))\n",
                               {zone, args});
        ScopedTimeZone tz(zone);
        std::istringstream lines(out);
        for (const SYSTEM_TIME& d : dates)
        {
            long long expected = 0;
            ASSERT_TRUE(lines >> expected) << out;
            EXPECT_EQ(DateToTime(d), expected) << d.Year << "-" << d.Month << "-" << d.Day << " " << d.Hour;
        }
    }
}

TEST(PackedTime, YearsBefore1900GiveZero)
{
    EXPECT_EQ(DateToTime(Date(1899, 12, 31, 23, 59, 59)), 0);
    EXPECT_EQ(DateToTime(SYSTEM_TIME{}), 0);
}

TEST(PackedTime, ServerDifferenceAndLocalNowFollowTheWallClock)
{
    ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    const int64_t clientNow = DateToTime(Date(2026, 12, 14, 9, 0, 0));
    platform::ScopedWallClock wall(clientNow);
    SYSTEM_TIME server = {};
    EXPECT_EQ(ServerTimeDifference(Pack(2026, 12, 14, 10, 0, 5), server), 3605);
    EXPECT_EQ(server.Hour, 10);
    const SYSTEM_TIME now = CurrentLocalTime();
    EXPECT_EQ(now.Year, 2026);
    EXPECT_EQ(now.Month, 12);
    EXPECT_EQ(now.Day, 14);
    EXPECT_EQ(now.Hour, 9);
    EXPECT_EQ(now.Minute, 0);
    EXPECT_EQ(DateToTime(now), clientNow);
    wall.Set(clientNow + 61);
    EXPECT_EQ(CurrentLocalTime().Minute, 1);
}

} // namespace
