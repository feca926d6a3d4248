// The packed server time and the calendar conversions, against Python's time module under the same
// time zones (UTC and a rule with daylight saving), and the wall clock tests can set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <time.h>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

// Sets TZ for the test's lifetime and puts the old value back.
class ScopedTimeZone
{
public:
    // The old value is copied before setenv, since the change may invalidate the pointer getenv
    // returned. tzset makes mktime and localtime use the new zone.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Restores or removes TZ, then calls tzset again so later tests do not convert in this zone.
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

// DayOfWeek and Milliseconds stay 0. The fields are not range-checked, so a second of 61 passes
// through.
SYSTEM_TIME Date(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEM_TIME t = {};
    t.Year = uint16_t(y), t.Month = uint16_t(mo), t.Day = uint16_t(d);
    t.Hour = uint16_t(h), t.Minute = uint16_t(mi), t.Second = uint16_t(s);
    return t;
}

// Year minus 2000 goes from bit 26 up, the month at 22, day at 17, hour at 12 and minute at 6,
// with the second in the low 6 bits, so seconds up to 63 fit. For example, Pack(2026, 12, 14, 10,
// 0, 5) is 26<<26 | 12<<22 | 14<<17 | 10<<12 | 5.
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
    // The second value carries a second of 61, which decoding returns unchanged.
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
    // The dates include a leap day, the skipped and the repeated hour of the US rule, a second of
    // 61, 1970, and 2063, the last year six year bits reach.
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
        // Python sets TZ itself from argv[1] and calls mktime with isdst -1, leaving daylight
        // saving to the zone rules.
        const std::string out =
            testkit::RunPython(dir, "mktime.py",
                               "import os, sys, time\n"
                               "os.environ['TZ'] = sys.argv[1]\n"
                               "time.tzset()\n"
                               "for d in sys.argv[2].split(';')[:-1]:\n"
                               "    y, mo, da, h, mi, s = map(int, d.split())\n"
                               "    print(int(time.mktime((y, mo, da, h, mi, s, 0, 0, -1))))\n",
                               {zone, args});
        // The same zone is set here only for DateToTime, after Python has run.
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
    // Both a year before 1900 and the all-zero SYSTEM_TIME give 0.
    EXPECT_EQ(DateToTime(Date(1899, 12, 31, 23, 59, 59)), 0);
    EXPECT_EQ(DateToTime(SYSTEM_TIME{}), 0);
}

TEST(PackedTime, ServerDifferenceAndLocalNowFollowTheWallClock)
{
    ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    const int64_t clientNow = DateToTime(Date(2026, 12, 14, 9, 0, 0));
    platform::ScopedWallClock wall(clientNow);
    SYSTEM_TIME server = {};
    // 3605 is the server's packed 10:00:05 minus the client's wall clock of 09:00:00, and the
    // server date is decoded into server as well.
    EXPECT_EQ(ServerTimeDifference(Pack(2026, 12, 14, 10, 0, 5), server), 3605);
    EXPECT_EQ(server.Hour, 10);
    const SYSTEM_TIME now = CurrentLocalTime();
    EXPECT_EQ(now.Year, 2026);
    EXPECT_EQ(now.Month, 12);
    EXPECT_EQ(now.Day, 14);
    EXPECT_EQ(now.Hour, 9);
    EXPECT_EQ(now.Minute, 0);
    EXPECT_EQ(DateToTime(now), clientNow);
    // Advancing the wall clock 61 seconds moves CurrentLocalTime's minute to 1, so it follows
    // ScopedWallClock.
    wall.Set(clientNow + 61);
    EXPECT_EQ(CurrentLocalTime().Minute, 1);
}

const char* const kDaylightZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"};

// Packed times (the two and random ones, seconds up to 63) decoded and converted, against
// Python's datetime fields and time.mktime; the local date of each result against
// time.localtime.
TEST(PackedTime, PackedTimesAndLocalDatesMatchPython)
{
    std::vector<uint32_t> packed = {0x24DCF25A, 0x4A5B3C3D};
    // The fixed seed keeps the set repeatable. Days stop at 28 so every month is a valid date, and
    // seconds reach 63 to cover values past 59.
    std::mt19937 random(64);
    for (int i = 0; i < 40; ++i)
        packed.push_back(Pack(2000 + int(random() % 60), 1 + int(random() % 12), 1 + int(random() % 28),
                              int(random() % 24), int(random() % 60), int(random() % 64)));
    std::string args;
    for (uint32_t p : packed)
        args += std::to_string(p) + " ";
    testkit::TempDir dir;
    for (const char* zone : kDaylightZones)
    {
        SCOPED_TRACE(zone);
        // base is built without seconds, so datetime does not reject 60 to 63. mktime normalises
        // them into t, and localtime shows the carried minute.
        const std::string out =
            testkit::RunPython(dir, "packed.py",
                               "import os, sys, time, datetime\n"
                               "os.environ['TZ'] = sys.argv[1]\n"
                               "time.tzset()\n"
                               "for p in map(int, sys.argv[2].split()):\n"
                               "    y, mo, d = 2000 + (p >> 26), (p >> 22) & 15, (p >> 17) & 31\n"
                               "    h, mi, s = (p >> 12) & 31, (p >> 6) & 63, p & 63\n"
                               "    base = datetime.datetime(y, mo, d, h, mi)\n"
                               "    t = int(time.mktime((y, mo, d, h, mi, s, 0, 0, -1)))\n"
                               "    l = time.localtime(t)\n"
                               "    print(base.year, base.month, base.day, base.hour, base.minute, s, t,\n"
                               "          l.tm_year, l.tm_mon, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec)\n",
                               {zone, args});
        ScopedTimeZone tz(zone);
        std::istringstream lines(out);
        for (uint32_t p : packed)
        {
            SCOPED_TRACE(p);
            long long y, mo, d, h, mi, s, t, ly, lmo, ld, lh, lmi, ls;
            ASSERT_TRUE(lines >> y >> mo >> d >> h >> mi >> s >> t >> ly >> lmo >> ld >> lh >> lmi >> ls)
                << out;
            SYSTEM_TIME date = {};
            DecodePackedTime(p, date);
            EXPECT_EQ(date.Year, y);
            EXPECT_EQ(date.Month, mo);
            EXPECT_EQ(date.Day, d);
            EXPECT_EQ(date.Hour, h);
            EXPECT_EQ(date.Minute, mi);
            EXPECT_EQ(date.Second, s);
            EXPECT_EQ(DateToTime(date), t);
            SYSTEM_TIME local = {};
            // Preset to 6 to show that TimeToSystemTime leaves DayOfWeek alone, while Milliseconds
            // is expected to come back as 0.
            local.DayOfWeek = 6;
            ASSERT_TRUE(TimeToSystemTime(t, local));
            EXPECT_EQ(local.Year, ly);
            EXPECT_EQ(local.Month, lmo);
            EXPECT_EQ(local.Day, ld);
            EXPECT_EQ(local.Hour, lh);
            EXPECT_EQ(local.Minute, lmi);
            EXPECT_EQ(local.Second, ls);
            EXPECT_EQ(local.Milliseconds, 0);
            EXPECT_EQ(local.DayOfWeek, 6) << "left as it was";
        }
    }
}

// The remaining time's text and colour, on a set wall clock, with the server's clock level with
// the client's and one hour ahead of it, in both zones.
TEST(PackedTime, RemainingTimeTable)
{
    constexpr uint32_t kRed = 0xFFFF0000u, kOrange = 0xFFFF8000u, kYellow = 0xFFFFFF00u;
    struct Case
    {
        int64_t left; // seconds from the server's now to the end
        uint32_t extraDays;
        const char* text; // null: the time is up
        uint32_t colour;
    };
    // Under an hour shows truncated minutes (90 s is 1m, 59 s is 0m). Up to 1H is red, 2H to 12H
    // orange, and 13H and above yellow. A day or more shows whole days (47h59m is 1D). Each extra
    // day adds 86400 s, so -86400+90 with one day reads 1m. Zero or less gives null in red.
    const Case cases[] = {
        {90, 0, "1m", kRed},
        {59, 0, "0m", kRed},
        {3599, 0, "59m", kRed},
        {3600, 0, "1H", kRed},
        {2 * 3600, 0, "2H", kOrange},
        {12 * 3600 + 59 * 60, 0, "12H", kOrange},
        {13 * 3600, 0, "13H", kYellow},
        {24 * 3600, 0, "1D", kYellow},
        {47 * 3600 + 59 * 60, 0, "1D", kYellow},
        {48 * 3600, 0, "2D", kYellow},
        {-86400 + 90, 1, "1m", kRed},
        {-3600, 1, "23H", kYellow},
        {1, 0, "0m", kRed},
        {0, 0, nullptr, kRed},
        {-1, 0, nullptr, kRed},
        {-86400, 0, nullptr, kRed},
    };
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    for (const char* zone : kDaylightZones)
    {
        ScopedTimeZone tz(zone);
        // At offset 3600 the client's clock runs an hour behind the server's noon and
        // ServerTimeOffset carries that hour, so both offsets must give the same text.
        for (int64_t offset : {int64_t(0), int64_t(3600)})
        {
            // The server's 12:00 on a summer day.
            const SYSTEM_TIME serverNoon = Date(2026, 7, 1, 12, 0, 0);
            const int64_t serverNow = DateToTime(serverNoon);
            platform::ScopedWallClock wall(serverNow - offset);
            player->ServerTimeOffset = offset;
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << zone << " offset " << offset << " left " << c.left
                                                << " days " << c.extraDays);
                SYSTEM_TIME end = {};
                // Each end is the server's now plus left, taken into local fields in the current
                // zone and then packed.
                ASSERT_TRUE(TimeToSystemTime(serverNow + c.left, end));
                const uint32_t packed = Pack(end.Year, end.Month, end.Day, end.Hour, end.Minute, end.Second);
                uint32_t colour = 0;
                RemainingTimeText buffer;
                const char* text = FormatRemainingTime(packed, c.extraDays, colour, buffer);
                if (c.text)
                {
                    ASSERT_NE(text, nullptr);
                    EXPECT_STREQ(text, c.text);
                }
                else
                {
                    EXPECT_EQ(text, nullptr);
                }
                EXPECT_EQ(colour, c.colour);
            }
        }
    }
    player->ServerTimeOffset = 0;
}

// The server's clock an hour ahead: an end at the server's 12:00 at the client's 10:00.
TEST(PackedTime, ServerClockAheadShowsTheServersRemainingTime)
{
    ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    player->ServerTimeOffset = 3600;
    // The client's 10:00 plus the 3600-second offset is the server's 11:00, so an end at the
    // server's 12:00 is 1H away, which is red.
    platform::ScopedWallClock wall(DateToTime(Date(2026, 12, 15, 10, 0, 0)));
    uint32_t colour = 0;
    RemainingTimeText buffer;
    const char* text = FormatRemainingTime(Pack(2026, 12, 15, 12, 0, 0), 0, colour, buffer);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1H");
    EXPECT_EQ(colour, 0xFFFF0000u);
    player->ServerTimeOffset = 0;
}

} // namespace
