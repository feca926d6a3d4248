#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text/TextCodec.h"
#include "tests/kit/ScopedServiceRegion.h"

using namespace platform::text;

namespace
{

// Expected bytes come from Python's codecs (cp1252, cp949, cp932).
TEST(TextCodec, Region7IsWindows1252)
{
    EXPECT_EQ(RegionCodePage(), 0);
    EXPECT_EQ(SystemCodePage(), 1252);
    EXPECT_EQ(ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9"); // euro sign, e acute
    EXPECT_EQ(FromUtf8("\xE2\x82\xAC\xC3\xA9"), "\x80\xE9");
    EXPECT_EQ(ToUtf16("A\x80"), (std::u16string{u'A', 0x20AC}));
    EXPECT_EQ(FromUtf16(std::u16string{u'A', 0x20AC}), "A\x80");
    // A character the page lacks becomes "?".
    EXPECT_EQ(FromUtf8("x\xED\x95\x9C"), "x?");
    for (uint8_t b = 0x80; b != 0; ++b)
        ASSERT_FALSE(IsDbcsLeadByte(0, b));
}

TEST(TextCodec, DoubleBytePagesAndRegions)
{
    EXPECT_EQ(ToUtf16("\xC7\xD1\xB1\xDB", 949), (std::u16string{0xD55C, 0xAE00}));
    EXPECT_EQ(FromUtf16(std::u16string{0xD55C, 0xAE00}, 949), "\xC7\xD1\xB1\xDB");
    EXPECT_EQ(ToUtf8("\x8A\xBF\x8E\x9A", 932), "\xE6\xBC\xA2\xE5\xAD\x97");
    // A lone lead byte at the end is replaced, not dropped silently or read past.
    EXPECT_EQ(ToUtf8("a\xC7", 949), "a?");

    {
        ScopedServiceRegion region(4);
        EXPECT_EQ(RegionCodePage(), 932);
        EXPECT_EQ(SystemCodePage(), 932);
        EXPECT_TRUE(IsDbcsLeadByte(0, 0x8A));
        EXPECT_FALSE(IsDbcsLeadByte(0, 0xB1)); // half-width katakana is one byte
    }
    {
        ScopedServiceRegion region(3);
        EXPECT_EQ(RegionCodePage(), kCodePageUtf8);
    }
    SetSystemCodePageOverride(949);
    EXPECT_EQ(ToUtf16("\xC7\xD1"), (std::u16string{0xD55C}));
    SetSystemCodePageOverride(0);
    EXPECT_EQ(SystemCodePage(), 1252);
}

// A text that a reader cut inside a double-byte character: the safe prefix keeps all of a text
// within its room, the whole-character prefix drops the lone lead byte at its end.
TEST(TextCodec, WholeCharacterPrefixDropsALoneLeadByteAtTheEnd)
{
    struct Case
    {
        std::string_view text;
        size_t room;
        size_t safe, whole;
    } cases[] = {
        {"ab\xC7", 10, 3, 2},
        {"ab\xC7\xD1", 10, 4, 4},
        {"\xC7\xD1\xB1\xDB", 3, 2, 2},
        {"abc", 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SafePrefixLength(c.text, c.room, 949), c.safe) << c.text;
        EXPECT_EQ(WholeCharacterPrefix(c.text, c.room, 949), c.whole) << c.text;
    }
}

TEST(TextCodec, CopyToFieldNeverSplitsACharacter)
{
    struct Case
    {
        const char* src;
        size_t field;
        int codePage;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, 1252, "abc"},
        {"abc", 4, 1252, "abc"},
        {"\xC7\xD1\xB1\xDB", 4, 949, "\xC7\xD1"}, // 3 bytes of room: the second character does not fit
        {"\xC7\xD1\xB1\xDB", 5, 949, "\xC7\xD1\xB1\xDB"},
        {"a\xC7\xD1", 3, 949, "a"},
        {"\xE2\x82\xAC\xC3\xA9", 5, kCodePageUtf8, "\xE2\x82\xAC"},
        {"\xE2\x82\xAC", 3, kCodePageUtf8, ""},
        {"\xC7\xD1", 1, 949, ""},
    };
    for (const Case& c : cases)
    {
        char field[8];
        std::memset(field, 'X', sizeof(field));
        const size_t n = CopyToField(field, c.field, c.src, c.codePage);
        EXPECT_STREQ(field, c.expected) << c.src << " into " << c.field;
        EXPECT_EQ(n, std::strlen(c.expected));
        for (size_t i = n; i < c.field; ++i)
            EXPECT_EQ(field[i], 0) << "rest of the field is zero";
        if (c.field < sizeof(field))
        {
            EXPECT_EQ(field[c.field], 'X') << "nothing written past the field";
        }
    }
    char small[2] = {'X', 'X'};
    EXPECT_EQ(CopyToField(small, 0, "abc"), 0u);
    EXPECT_EQ(small[0], 'X');
    char arr[4];
    EXPECT_EQ(CopyToField(arr, std::string_view("ab\0cd", 5)), 2u);
    EXPECT_STREQ(arr, "ab");
}

} // namespace
