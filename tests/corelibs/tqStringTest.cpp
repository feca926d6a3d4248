/*
 * Tests the tqString helpers against tables of inputs and expected results. The areas covered are
 * trimming, splitting and joining, and wildcard and prefix comparisons. Also covered are bounded
 * copies, the memory helpers and their error codes, and printf-style formatting of any length.
 * Further cases test comma, Roman and hex numbers, IPv4 addresses, character classes, file and
 * folder queries, and word wrapping. Tests that depend on the system code page set an override and
 * reset it to 0 at the end, so double-byte handling is the same on every machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqString.h"
#include "platform/text/TextCodec.h"
#include "tests/kit/TempDir.h"

namespace
{

using Lines = std::vector<std::string>;

TEST(tqString, TrimSplitJoin)
{
    std::string t = " \t a b \r";
    // Spaces, tabs and a carriage return go from both ends only; the inner space stays.
    EXPECT_EQ(tqTrim(t), "a b");
    std::string blank = " \t\r ";
    EXPECT_EQ(tqTrim(blank), "");

    struct Case
    {
        const char* text;
        const char* seps;
        Lines expected;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"", ",", {""}},
        {",,,", ",", {}},
        {"a, b ,c", ",", {"a", "b", "c"}},
        {"x  =  1", " =", {"x", "1"}},
        {"a, ,b", ",", {"a", "", "b"}},
        {"one", ",", {"one"}},
    };
    // tqSplit trims each field and drops fields that are empty between separators or at either
    // end. A run of separators counts as one, as "x  =  1" shows. An empty text still gives one
    // empty field. A field that only becomes empty after trimming, as in "a, ,b", is kept.
    for (const Case& c : cases)
        EXPECT_EQ(tqSplit(c.text, c.seps), c.expected) << '"' << c.text << '"';

    EXPECT_EQ(tqJoin({"a"}, ", "), "a");
    EXPECT_EQ(tqJoin({"a", "b", "c"}, "-"), "a-b-c");
    // Joining an empty list gives an empty string, with no separator.
    EXPECT_EQ(tqJoin({}, "-"), "");
}

TEST(tqString, Comparisons)
{
    struct Wild
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool match;
    } wild[] = {
        {"Readme.TXT", "*.txt", false, true},
        {"Readme.TXT", "*.txt", true, false},
        {"abab", "*b", false, false},
        {"abc", "a*", false, true},
        {"a", "a*", false, true},
        {"", "*", false, true},
        {"anything", "*", true, true},
        {"abc", "abc", true, true},
        {"abc", "abd", true, false},
        {"ab", "abc", true, false},
        {"abc", "ab", true, false},
    };
    // A trailing '*' matches any tail, including none. Without '*' the text must equal the pattern
    // in full, so neither a shorter nor a longer text matches. Case is ignored only when
    // caseSensitive is false.
    for (const Wild& w : wild)
        EXPECT_EQ(tqWildcardMatch(w.text, w.pattern, w.caseSensitive), w.match)
            << w.text << " ~ " << w.pattern;

    // An empty prefix or suffix counts as no match, and tqEndsWith compares case.
    EXPECT_FALSE(tqStartsWith("abc", ""));
    EXPECT_TRUE(tqStartsWith("abc", "ab"));
    EXPECT_FALSE(tqStartsWith("ab", "abc"));
    EXPECT_TRUE(tqEndsWith("abc", "bc"));
    EXPECT_FALSE(tqEndsWith("abc", "Bc"));
    EXPECT_FALSE(tqEndsWith("abc", ""));
    EXPECT_TRUE(tqStartsWithNoCase("HeLLo world", "hello"));
    // Within 2 characters "abc" and "ABD" are equal; at 3, 'c' sorts before 'D'.
    EXPECT_LT(tqStrnicmp("abc", "ABD", 3), 0);
    EXPECT_EQ(tqStrnicmp("abc", "ABD", 2), 0);
    // Returns 0 because "DATA" matches the start of "Data/Map" when case is ignored.
    EXPECT_EQ(tqStrPrefixICmp("Data/Map", "DATA"), 0);
    std::string s = "MiXeD";
    tqToLower(s);
    EXPECT_EQ(s, "mixed");
    tqToUpper(s);
    EXPECT_EQ(s, "MIXED");
}

TEST(tqString, BoundedCopies)
{
    char buf[4];
    std::memset(buf, 'X', sizeof(buf));
    // A 4-byte buffer holds 3 characters and the terminator, so copying 6 gives "abc", while a
    // count of 2 copies only "ab".
    EXPECT_STREQ(tqStrncpy(buf, sizeof(buf), "abcdef", 6), "abc");
    EXPECT_STREQ(tqStrncpy(buf, sizeof(buf), "abcdef", 2), "ab");
    EXPECT_STREQ(tqStrcpy(buf, sizeof(buf), "xy"), "xy");
    // tqStrcat fills the buffer and cuts off the rest: "xy" plus "zzz" gives "xyz", and a full
    // buffer takes nothing more.
    EXPECT_STREQ(tqStrcat(buf, sizeof(buf), "zzz"), "xyz");
    EXPECT_STREQ(tqStrcat(buf, sizeof(buf), "q"), "xyz");

    // A cut copy keeps double-byte characters whole in a double-byte code page.
    platform::text::SetSystemCodePageOverride(949);
    char name[4];
    // Three bytes of room would end inside the second two-byte pair, so only the first pair is
    // copied.
    EXPECT_STREQ(tqStrcpy(name, sizeof(name), "\xC7\xD1\xB1\xDB"), "\xC7\xD1");
    platform::text::SetSystemCodePageOverride(0);

    char text[] = "a,b;;c";
    std::vector<std::string> tokens;
    // Runs of separators count as one, and a null first argument continues the same text.
    for (char* t = tqStrtok(text, ",;"); t; t = tqStrtok(nullptr, ",;"))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (Lines{"a", "b", "c"}));
}

TEST(tqString, MemoryHelpersReportMisuse)
{
    char dst[8] = {};
    const char src[10] = "123456789";
    // A 10-byte copy into 8 bytes is refused before anything is written, so dst keeps its zero and
    // the error is TQ_ERR_OVERFLOW.
    EXPECT_FALSE(tqMemcpy(dst, sizeof(dst), src, 10));
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_OVERFLOW);
    EXPECT_TRUE(tqMemcpy(dst, sizeof(dst), src, 8));
    EXPECT_EQ(std::memcmp(dst, "12345678", 8), 0);
    // A null destination reports TQ_ERR_OUT_OF_MEMORY.
    EXPECT_FALSE(tqMemcpy(nullptr, 4, src, 4));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_OUT_OF_MEMORY);
    EXPECT_TRUE(tqZeroMemory(dst, sizeof(dst)));
    EXPECT_EQ(dst[7], 0);
    // Cleared so the next check shows that tqZeroMemory sets the error itself.
    SetLastErrorCode(0);
    EXPECT_FALSE(tqZeroMemory(nullptr, 4));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_OUT_OF_MEMORY);
}

TEST(tqString, FormatAnyLength)
{
    // "%05.1f" pads 3.1 to five characters with zeros.
    EXPECT_EQ(tqFormatString("%s-%d-%05.1f", "x", 42, 3.14159), "x-42-003.1");
    const std::string big(5000, 'q');
    // Results of 5000 and of exactly 4095 characters come back whole. The output stops at 1000000
    // characters, so 1000010 are cut to 1000000.
    EXPECT_EQ(tqFormatString("%s", big.c_str()), big);
    const std::string exact(4095, 'e');
    EXPECT_EQ(tqFormatString("%s", exact.c_str()), exact);
    const std::string huge(1000010, 'h');
    EXPECT_EQ(tqFormatString("%s", huge.c_str()).size(), 1000000u);
}

TEST(tqString, Numbers)
{
    struct Comma
    {
        int32_t value;
        const char* text;
    } commas[] = {{1234567, "1,234,567"},
                  {123456, "123,456"},
                  {1000, "1,000"},
                  {999, "999"},
                  {0, "0"},
                  {-1000, "-1,000"},
                  {-999, "-999"},
                  {INT32_MIN, "-2,147,483,648"}};
    for (const Comma& c : commas)
    {
        EXPECT_EQ(tqNumberWithCommas(c.value), c.text);
        // Each text parses back to its value, INT32_MIN included, whose magnitude does not fit in
        // int32.
        EXPECT_EQ(tqParseNumberWithCommas(c.text), c.value);
    }
    EXPECT_EQ(tqNumberWithCommas64(INT64_C(-9223372036854775807) - 1), "-9,223,372,036,854,775,808");
    EXPECT_EQ(tqParseNumberWithCommas64("12,345,678,901,234"), INT64_C(12345678901234));

    struct Roman
    {
        uint32_t value;
        const char* text;
    } romans[] = {{1994, "MCMXCIV"},   {0, ""},        {4, "IV"},  {9, "IX"},
                  {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {14, "XIV"}};
    // Zero gives an empty string, and values past 3999 keep adding M, so 4000 is "MMMM".
    for (const Roman& r : romans)
        EXPECT_EQ(tqToRoman(r.value), r.text) << r.value;

    EXPECT_EQ(tqHexDigit(0), '0');
    EXPECT_EQ(tqHexDigit(9), '9');
    EXPECT_EQ(tqHexDigit(10), 'A');
    EXPECT_EQ(tqHexDigit(15), 'F');
    // A digit value past 15 gives 'x'.
    EXPECT_EQ(tqHexDigit(16), 'x');
    EXPECT_EQ(tqHexDigit(0x10A), 'A'); // low 8 bits only

    struct Hex
    {
        const char* text;
        int32_t value;
    } hexes[] = {{"1F", 31}, {"0x1F", 31},    {"-1F", -31}, {"1 F", 15},
                 {"", 0},    {"  ff  ", 255}, {"zz", 0},    {"7FFFFFFF", INT32_MAX}};
    // Blanks around the digits and a "0x" prefix are skipped, and a leading minus negates. Text
    // with no hex digit gives 0.
    for (const Hex& h : hexes)
        EXPECT_EQ(tqHexToInt(h.text), h.value) << h.text;
}

TEST(tqString, Addresses)
{
    const uint32_t loopback = 127u << 24 | 1u;
    EXPECT_EQ(tqIpToString(loopback), "127.0.0.1");
    EXPECT_EQ(tqStringToIp("127.0.0.1"), loopback);
    EXPECT_EQ(tqIpToString(0xC0A80A01u), "192.168.10.1");
    EXPECT_EQ(tqStringToIp("1.2"), 0x01020000u);
    EXPECT_EQ(tqStringToIp("1.2.3.4.5"), 0x01020304u);
    EXPECT_EQ(tqStringToIp("256.1.1.1"), 0x00010101u);
}

TEST(tqString, CharacterClasses)
{
    // Region 7: the Western page has no lead bytes, but the Japanese and Chinese pages' tests
    // (and the UTF-8 pattern) still count.
    EXPECT_EQ(tqLeadByteSize('a'), 0);
    EXPECT_EQ(tqLeadByteSize(0x81), 2);
    EXPECT_EQ(tqLeadByteSize(0xFF), 4);
    EXPECT_EQ(tqLeadByteSize(0x80), 0);

    EXPECT_TRUE(tqHasSymbolChar("a\xA1\xA2", false));
    EXPECT_FALSE(tqHasSymbolChar("\xB0\xA1", false)); // a hangul syllable
    EXPECT_FALSE(tqHasSymbolChar("\xAA\xA1", false));
    EXPECT_TRUE(tqHasSymbolChar("\xAA\xA1", true)); // hiragana
    EXPECT_FALSE(tqHasSymbolChar("\xA1", false));   // a lone lead byte at the end is no character

    EXPECT_TRUE(tqHasSpecialChar("say \"hi\""));
    EXPECT_TRUE(tqHasSpecialChar("a\\b"));
    EXPECT_FALSE(tqHasSpecialChar("plain name 12"));
    EXPECT_FALSE(tqHasSpecialChar("\x81@")); // the "@" is the trail byte of a double-byte character
    // An apostrophe counts as unsafe, while a percent sign does not.
    EXPECT_TRUE(tqHasUnsafeChar("it's"));
    EXPECT_FALSE(tqHasUnsafeChar("100%"));
}

TEST(tqString, FileExistsAndCurrentFolder)
{
    testkit::TempDir dir;
    dir.Write("f.txt", "x");
    // Only a file gives true; the folder itself and a missing name give false.
    EXPECT_TRUE(tqFileExists(dir.File("f.txt")));
    EXPECT_FALSE(tqFileExists(dir.Path().string()));
    EXPECT_FALSE(tqFileExists(dir.File("missing")));
    testkit::ScopedWorkingDir cd(dir.Path());
    const std::string cwd = tqGetCurrentDirectory();
    // The current folder comes back in canonical form with a trailing '/'.
    EXPECT_EQ(cwd, std::filesystem::canonical(dir.Path()).string() + "/");
}

TEST(tqString, WrapText)
{
    struct Case
    {
        std::string text;
        int width;
        Lines expected;
    } cases[] = {
        {"short", 10, {"short"}},
        {"hello world again", 10, {"hello", "world", "again"}},
        {"hello world again and again", 10, {"hello", "world", "again and", "again"}},
        {"a bb ccc dddd eeeee ffffff", 8, {"a bb ccc", "dddd", "eeeee", "ffffff"}},
        {"line1\nline2", 20, {"line1\nline2"}}, // fits whole: kept unchanged
        {"first line\nsecond line is here", 12, {"first line", "second line", "is here"}},
        {"first\\nsecond and more", 12, {"first", "second and", "more"}},
        {"abcdefghijklmnop", 5, {"abcd", "efgh", "ijkl", "mnop"}},
    };
    // Text that fits is returned unchanged, newlines included. Otherwise lines break at spaces,
    // and a line may fill the whole width. A real newline, or the two characters backslash and n,
    // force a break. A word longer than the width is cut into pieces one shorter than it, so a
    // width of 5 gives four-letter pieces.
    for (const Case& c : cases)
        EXPECT_EQ(tqWrapText(c.text, c.width), c.expected) << '"' << c.text << "\" / " << c.width;
}

// A hard break must not separate a lead byte from its trail byte, wherever the break falls.
TEST(tqString, WrapTextKeepsDoubleByteCharactersWhole)
{
    platform::text::SetSystemCodePageOverride(949);
    const std::string han = "\xC7\xD1"; // one hangul syllable
    // Prefixes of zero, one and two letters shift where each pair starts, so widths 2 to 7 fall on
    // both pair boundaries and pair middles.
    for (const std::string& prefix : {std::string(), std::string("a"), std::string("ab")})
    {
        std::string text = prefix;
        for (int i = 0; i < 12; ++i)
            text += han;
        for (int width = 2; width <= 7; ++width)
        {
            const Lines lines = tqWrapText(text, width);
            std::string joined;
            for (const std::string& line : lines)
            {
                EXPECT_LE(line.size(), static_cast<size_t>(width)) << "width " << width;
                // Each line is whole characters: prefix letters, then complete pairs.
                size_t i = 0;
                while (i < line.size() && static_cast<uint8_t>(line[i]) < 0x80)
                    ++i;
                EXPECT_EQ((line.size() - i) % 2, 0u) << "width " << width << " prefix " << prefix;
                for (; i + 1 < line.size(); i += 2)
                    EXPECT_EQ(line.substr(i, 2), han);
                joined += line;
            }
            EXPECT_EQ(joined, text) << "nothing lost, width " << width;
        }
    }
    platform::text::SetSystemCodePageOverride(0);
}

} // namespace
