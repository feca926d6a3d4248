/*
 * Tests the helpers in ShellUtil and QuotedArgument. These are RandomInt and RandomFloat over the
 * seeded CRT generator, the lead-byte check and code page for each service region, and reading the
 * first quoted string from a line. The random tests seed with fixed values so their draws repeat,
 * and each region case sets the region only for its own loop pass.
 */
#include "shell/ShellUtil.h"
#include "platform/sys/CrtRand.h"
#include "shell/QuotedArgument.h"
#include "tests/kit/ScopedServiceRegion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

TEST(ShellUtilTest, RandomIntCoversItsRange)
{
    platform::Srand(1);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i)
    {
        int32_t v = RandomInt(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        seen.insert(v);
    }
    // 500 draws from the seed 1 hit all ten values from 0 to 9.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(RandomInt(5, 5), 5);
    std::set<int32_t> reversed;
    for (int i = 0; i < 100; ++i)
        reversed.insert(RandomInt(0, -1));
    EXPECT_EQ(reversed, (std::set<int32_t>{0, 1})) << "a above b lands between a and a + (a - b)";
}

TEST(ShellUtilTest, RandomFloatUsesTheFifteenBitGenerator)
{
    platform::Srand(7);
    int r = platform::Rand();
    platform::Srand(7);
    // RandomFloat takes one Rand() draw as a + (r / 32767) * (b - a). For example, r = 16383 gives
    // 2 + 0.49998 * 2, about 3.0, for the range 2 to 4.
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 4.0f), 2.0f + static_cast<float>(r / 32767.0) * 2.0f);
    EXPECT_EQ(RandomFloat(1.0f, 1.0f), 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        float v = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(ShellUtilTest, LeadBytesAndCodePagesByRegion)
{
    struct Case
    {
        int region;
        uint8_t byte;
        bool lead;
        int32_t length;
    } cases[] = {
        {7, 0x41, false, 1}, {7, 0xA4, false, 1}, {7, 0xFF, false, 1}, {3, 0x41, false, 1},
        {3, 0xC3, true, 2},  {3, 0xE4, true, 3},  {3, 0xF0, true, 4},  {3, 0x80, false, 1},
        {5, 0xA4, true, 2},  {5, 0x41, false, 1}, {4, 0x82, true, 2},  {4, 0xA4, false, 1},
    };
    // Region 7 treats no byte as a lead byte. Region 3 (code page 65001) reports a UTF-8 sequence
    // length from the first byte and rejects the continuation byte 0x80. Every byte that is not a
    // lead byte sets the length to 1.
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        int32_t length = -1;
        EXPECT_EQ(IsLeadByte(c.byte, length), c.lead) << c.region << " " << int(c.byte);
        EXPECT_EQ(length, c.length) << c.region << " " << int(c.byte);
    }
    struct Page
    {
        int region, codePage;
    } pages[] = {{3, 65001}, {4, 932}, {5, 950}, {8, 950}, {9, 950}, {12, 1254}, {15, 1250}, {7, 0}, {1, 0}};
    for (const Page& p : pages)
    {
        ScopedServiceRegion region(p.region);
        EXPECT_EQ(GetRegionCodePage(), p.codePage) << p.region;
    }
}

// A doubled quote inside the string becomes one quote. The returned pointer sits just past the
// closing quote, or at the end if the string never closes. For example, in "12 \"hello\" 5" the
// closing quote is at offset 9, so the result is offset 10.
TEST(QuotedArgumentTest, ReadsTheFirstQuotedString)
{
    struct Case
    {
        const char* source;
        const char* text;
        size_t rest; // offset of the returned position
    } cases[] = {
        {"12 \"hello\" 5", "hello", 10},    {"\"say \"\"hi\"\"\" x", "say \"hi\"", 12},
        {"\"open ended", "open ended", 11}, {"\"\"", "", 2},
        {"a \"b\" \"c\"", "b", 5},
    };
    for (const Case& c : cases)
    {
        char out[32];
        // The 'z' fill makes a missing terminator show up as extra text.
        std::memset(out, 'z', sizeof(out));
        const char* rest = ParseQuotedArgument(out, c.source);
        EXPECT_STREQ(out, c.text) << c.source;
        EXPECT_EQ(static_cast<size_t>(rest - c.source), c.rest) << c.source;
    }
    char untouched[8] = "keep";
    const char* src = "no quotes here";
    // With no quote, the source pointer comes back and the destination keeps its text.
    EXPECT_EQ(ParseQuotedArgument(untouched, src), src);
    EXPECT_STREQ(untouched, "keep");

    // Six bytes hold five characters and the terminator. Offset 11 is the closing quote, so the
    // return is " 42".
    char small[6];
    const char* longer = "\"abcdefghij\" 42";
    const char* rest = ParseQuotedArgument(small, longer);
    EXPECT_STREQ(small, "abcde") << "cut to the destination and terminated";
    EXPECT_STREQ(rest, " 42") << "the scan still ends after the closing quote";
}

} // namespace
