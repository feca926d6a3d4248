// The mailbox's calendar, sort-key, expiry and cutting helpers against Python's datetime, codecs
// and time modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <time.h>
#include <vector>

#include "gamedata/PackedTime.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"
#include "ui/social/LetterHelpers.h"

namespace
{

// Reads whitespace-separated integers from the script's output and stops at the first token that
// is not a number.
std::vector<long long> Numbers(const std::string& out)
{
    std::istringstream in(out);
    std::vector<long long> v;
    long long n;
    while (in >> n)
        v.push_back(n);
    return v;
}

// Compares IsLeapYear for every year from 1 to 2500 with Python's calendar.isleap; the script
// prints all 2500 answers on one line.
TEST(LetterHelpers, LeapYearsMatchPython)
{
    testkit::TempDir dir;
    const std::vector<long long> leap = Numbers(testkit::RunPython(
        dir, "leap.py", "import calendar\nprint(*[int(calendar.isleap(y)) for y in range(1, 2501)])\n"));
    ASSERT_EQ(leap.size(), 2500u);
    for (int32_t y = 1; y <= 2500; ++y)
        EXPECT_EQ(IsLeapYear(y), leap[size_t(y - 1)] != 0) << y;
}

// The pairs cover the century rules (2000 is a leap year; 1900 and 2100 are not), month and year
// crossings, a zero-day span and a span of several decades; for example, 2026-01-31 to 2026-02-01
// is 1.
TEST(LetterHelpers, DaysBetweenMatchesPythonsDates)
{
    struct Pair
    {
        int y1, m1, d1, y2, m2, d2;
    };
    const std::vector<Pair> pairs = {
        {2026, 12, 1, 2026, 12, 14}, {2026, 1, 31, 2026, 2, 1},  {2026, 1, 15, 2026, 3, 15},
        {2024, 2, 1, 2024, 3, 1},    {2026, 12, 31, 2027, 1, 1}, {2025, 11, 20, 2027, 2, 3},
        {1999, 2, 28, 2000, 3, 1},   {2000, 2, 29, 2000, 3, 1},  {1896, 1, 1, 1904, 12, 31},
        {2100, 2, 28, 2100, 3, 1},   {2099, 12, 31, 2101, 1, 1}, {1900, 2, 28, 1900, 3, 1},
        {2026, 5, 5, 2026, 5, 5},    {2000, 1, 1, 2063, 12, 31}, {2026, 2, 28, 2028, 2, 29}};
    std::string args;
    // All pairs go in one argument as "y m d y m d;" items; the final ';' leaves an empty last
    // item, which the script's [:-1] drops.
    for (const Pair& p : pairs)
        args += std::to_string(p.y1) + " " + std::to_string(p.m1) + " " + std::to_string(p.d1) + " " +
                std::to_string(p.y2) + " " + std::to_string(p.m2) + " " + std::to_string(p.d2) + ";";
    testkit::TempDir dir;
    const std::vector<long long> days =
        Numbers(testkit::RunPython(dir, "days.py",
                                   "import sys, datetime\n"
                                   "for p in sys.argv[1].split(';')[:-1]:\n"
                                   "    a = list(map(int, p.split()))\n"
                                   "    print((datetime.date(*a[3:]) - datetime.date(*a[:3])).days)\n",
                                   {args}));
    ASSERT_EQ(days.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const Pair& p = pairs[i];
        EXPECT_EQ(DaysBetween(p.y1, p.m1, p.d1, p.y2, p.m2, p.d2), days[i])
            << p.y1 << "-" << p.m1 << "-" << p.d1 << " to " << p.y2 << "-" << p.m2 << "-" << p.d2;
    }
}

// Each refusal returns 0, which is also the answer for two equal dates, so a caller cannot tell a
// refused pair from a zero span.
TEST(LetterHelpers, DaysBetweenRefusals)
{
    struct Case
    {
        const char* what;
        int y1, m1, d1, y2, m2, d2;
    } cases[] = {
        {"second year earlier", 2026, 1, 1, 2025, 12, 31},
        {"first day 0", 2026, 1, 0, 2026, 1, 5},
        {"second day 0", 2026, 1, 1, 2026, 1, 0},
        {"29 February 1900 does not exist", 1900, 2, 29, 1900, 3, 1},
        {"29 February 2100 does not exist", 2100, 2, 29, 2100, 3, 1},
        {"31 April", 2026, 4, 31, 2026, 5, 1},
        {"first month 0", 2026, 0, 1, 2026, 3, 1},
        {"first month 13", 2026, 13, 1, 2027, 3, 1},
        {"second month 0", 2026, 1, 1, 2027, 0, 1},
        {"second month 13", 2026, 1, 1, 2026, 13, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysBetween(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2), 0) << c.what;
}

// Texts as hex bytes with their code page; Python's codecs give the first character, and for a
// Hangul syllable pair the compatibility letter of its initial consonant by the syllable formula.
TEST(LetterHelpers, SortKeysMatchPythonsCodecs)
{
    struct Case
    {
        int32_t codePage;
        const char* python;
        std::string text;
    };
    const std::vector<Case> cases = {
        {949, "cp949", "\xB0\xA1\xB3\xAA"}, // ga na
        {949, "cp949", "\xB1\xE8"},         // gim: same initial as ga
        {949, "cp949", "\xB3\xAA"},         // na
        {949, "cp949", "\xC7\xCF"},         // ha: the last initial
        {949, "cp949", "\xC8\xFE"},         // the last syllable of the range
        {949, "cp949", "\xA4\xA1"},         // a compatibility letter itself
        {949, "cp949", "Zebra"},
        {949, "cp949", "apple"},
        {949, "cp949", "7 days"},
        {949, "cp949", "\x81\x41"}, // an extended syllable outside the KS X 1001 rows
        {1252, "cp1252", "\xE9t\xE9"},
        {1252, "cp1252", "\xB0\xA1"},
        {950, "cp950", "\xB0\xA1\xA4\x40"}, // Big5 characters in the lead range
        {950, "cp950", "\xC4\xA1"},
        {950, "cp950", "\xA4\x40"},
        {65001, "utf-8", "\xEA\xB0\x80"}, // a Hangul syllable in UTF-8 is its own character
        {65001, "utf-8", "\xC3\xA9"},
    };
    // Each case is passed as "codec:hex;" so that its raw bytes survive the command line
    // unchanged.
    std::string args;
    for (const Case& c : cases)
    {
        std::string hex;
        for (unsigned char b : c.text)
        {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", b);
            hex += h;
        }
        args += std::string(c.python) + ":" + hex + ";";
    }
    testkit::TempDir dir;
    // The script takes the first decoded character. For a two-byte cp949 or cp950 pair with lead
    // byte 0xB0–0xC8 and trail byte 0xA1–0xFE, it computes n = (character − 0xAC00) // 588, the
    // index of the initial consonant in Unicode's syllable layout. For n from 0 to 18, the key
    // becomes the first character decoded from TABLE[n]. Big5 characters decode below 0xAC00, so n
    // is negative and their key stays the character itself.
    const std::vector<long long> keys = Numbers(testkit::RunPython(
        dir, "keys.py",
        "import sys\n"
        "TABLE = [0xA4A1, 0xA4A2, 0xA4A4, 0xA4A7, 0xA4A8, 0xA4A9, 0xA4B1, 0xA4B2, 0xA4B3, 0xA4B5, 0xA4B6,\n"
        "         0xA4B7, 0xA4B8, 0xA4B9, 0xA4BA, 0xA4BB, 0xA4BC, 0xA4BD, 0xA4BE]\n"
        "for item in sys.argv[1].split(';')[:-1]:\n"
        "    codec, hexed = item.split(':')\n"
        "    raw = bytes.fromhex(hexed)\n"
        "    first = ord(raw.decode(codec, errors='replace')[0])\n"
        "    key = first\n"
        "    if codec in ('cp949', 'cp950') and len(raw) > 1 and 0xB0 <= raw[0] <= 0xC8 and 0xA1 <= raw[1] "
        "<= 0xFE:\n"
        "        n = (first - 0xAC00) // 588\n"
        "        if 0 <= n <= 18:\n"
        "            key = ord(TABLE[n].to_bytes(2, 'big').decode(codec, errors='replace')[0])\n"
        "    print(key)\n",
        {args}));
    ASSERT_EQ(keys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(GetInitialSortKey(cases[i].text.c_str(), cases[i].codePage), keys[i])
            << cases[i].python << " case " << i;
    // An empty text gives the key 0.
    EXPECT_EQ(GetInitialSortKey("", 949), 0);
}

TEST(LetterHelpers, SortKeysGroupSyllablesByInitialConsonant)
{
    // Both syllables share their initial consonant and map to the same key, 0x3131.
    EXPECT_EQ(GetInitialSortKey("\xB0\xA1", 949), 0x3131);
    EXPECT_EQ(GetInitialSortKey("\xB1\xE8", 949), 0x3131);
    // Keys follow character codes, so "Z" sorts before "a", and Latin letters sort before Hangul
    // initials.
    EXPECT_LT(GetInitialSortKey("Z", 949), GetInitialSortKey("a", 949));
    EXPECT_LT(GetInitialSortKey("z", 949), GetInitialSortKey("\xB0\xA1", 949));
}

// A letter sent 14 days ago to the second is still there; one second later it has gone. The
// times come from Python's mktime under the same zones; the server clock runs an hour ahead.
TEST(LetterHelpers, ExpiryAtFourteenDaysUnderTwoZones)
{
    // The second zone leaves daylight saving on the date used, so the same wall-clock time maps to
    // a different epoch second there.
    const char* const zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0"};
    testkit::TempDir dir;
    for (const char* zone : zones)
    {
        SCOPED_TRACE(zone);
        // Sent 2026-10-25 12:00:00 on the server's clock (an hour ahead): over the change back
        // from daylight saving in the second zone.
        const std::vector<long long> t =
            Numbers(testkit::RunPython(dir, "expiry.py",
                                       "import os, sys, time\n"
                                       "os.environ['TZ'] = sys.argv[1]\n"
                                       "time.tzset()\n"
                                       "print(int(time.mktime((2026, 10, 25, 12, 0, 0, 0, 0, -1))))\n",
                                       {zone}));
        ASSERT_EQ(t.size(), 1u);
        // The caller's TZ is saved here and restored at the end of each pass, so later tests keep
        // their time zone.
        const char* old = std::getenv("TZ");
        const std::string saved = old ? old : "";
        setenv("TZ", zone, 1);
        tzset();
        POSTBOX_POSTINFO letter = {};
        // The packed fields are year 26 from bit 26, month 10 from bit 22, day 25 from bit 17 and
        // hour 12 from bit 12, with minutes and seconds zero: 2026-10-25 12:00.
        DecodePackedTime(26u << 26 | 10u << 22 | 25u << 17 | 12u << 12, letter.SendDate);
        const int64_t offset = 3600;
        // The server runs 3600 seconds ahead, so the letter was sent at the local second minus
        // 3600; adding kLetterLifetime gives the last second the letter still exists.
        const int64_t lastSecond = t[0] - offset + kLetterLifetime;
        EXPECT_FALSE(LetterExpired(letter, offset, lastSecond));
        EXPECT_TRUE(LetterExpired(letter, offset, lastSecond + 1));
        POSTBOX_POSTINFO ancient = {};
        ancient.SendDate.Year = 1899;
        // A year before 1900 counts as expired whatever the time.
        EXPECT_TRUE(LetterExpired(ancient, 0, lastSecond)) << "a year before 1900 counts as expired";
        if (old)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
}

// Widths of 7 pixels per byte: a double-byte character is 14 wide and never split.
TEST(LetterHelpers, FitTextCutsWholeCharacters)
{
    // Every byte is 7 pixels wide against a limit of 100. Fourteen bytes measure 98 and stay;
    // fifteen measure 105, so the first fourteen are kept and "..." is added.
    const auto width = [](std::string_view s) { return int32_t(s.size() * 7); };
    struct Case
    {
        const char* what;
        std::string text;
        std::string fitted;
    } cases[] = {
        {"a text within the limit stays", "fourteen chars", "fourteen chars"},
        {"exactly at the limit stays", std::string(14, 'a'), std::string(14, 'a')},
        {"one more is cut before it", std::string(15, 'a'), std::string(14, 'a') + "..."},
        {"a double-byte character that would pass stays out whole", std::string(13, 'a') + "\xB0\xA1" + "b",
         std::string(13, 'a') + "..."},
        {"double-byte characters up to the limit",
         "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1",
         "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1..."},
        {"a percent sign is plain text", "100% sure of this one", "100% sure of t..."},
    };
    for (const Case& c : cases)
    {
        char out[300];
        // The result is written into the caller's buffer, whose size is passed with it.
        FitText(c.text.c_str(), 100, width, 949, out, sizeof out);
        EXPECT_EQ(std::string(out), c.fitted) << c.what;
    }
}

} // namespace
