/*
 * Checks that WordFilter finds listed words in a text and reports their flags, either giving back
 * the matched part or replacing it in place, and that a word list file read through the archive
 * index is parsed as the test expects. Each test builds a filter with AddWord or Load, then runs
 * texts through Filter, which calls Check with a fixed buffer of WordFilter::kTextSize bytes. The
 * two booleans pick name checking and replacement, and Lookup reads back a stored payload. The
 * archive test must call SALoadIndex before Load and SAFreeIndex at its end.
 */
#include "shell/WordFilter.h"
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The default empty replacement makes a matched word vanish from the text, as the "gone" and
// "frak" words show.
std::unique_ptr<WordFilterPayload> Payload(int32_t flags, const std::string& replacement = "")
{
    auto p = std::make_unique<WordFilterPayload>();
    p->flags = flags;
    p->replacement = replacement;
    return p;
}

struct Checked
{
    int32_t result;
    std::string text;
};

// The result starts at -1 so that a Check that never writes it shows up in the test; the text is
// read from out up to its terminating nul.
Checked Filter(const WordFilter& f, const std::string& text, bool names, bool replace)
{
    char out[WordFilter::kTextSize];
    int32_t result = -1;
    f.Check(text.c_str(), out, &result, names, replace);
    return {result, out};
}

TEST(WordFilterTest, ModesOnListedWords)
{
    WordFilter f;
    ASSERT_TRUE(f.AddWord("abc", Payload(1)));
    // With names on and replacement off, out holds the matched slice as it was written in the text
    // ("ABC"), while the word was listed as "abc".
    auto r = Filter(f, "xxABCyy", true, false);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.text, "ABC") << "the matched part in the text's own case";

    WordFilter g;
    g.AddWord("abc", Payload(2, "1"));
    g.AddWord("abcd", Payload(2, "2"));
    // Both words match at offset 0 of "abcde"; "abcd" is taken, replaced by "2", and the trailing
    // "e" is copied on.
    EXPECT_EQ(Filter(g, "abcde", false, true).text, "2e") << "the longer word wins";
    EXPECT_EQ(Filter(g, "abcde", false, false).text, "abcd") << "replaced word in name mode";
    EXPECT_EQ(Filter(g, "abcde", false, false).result, 2);

    WordFilter h;
    h.AddWord("abc", Payload(2, "***"));
    h.AddWord("name", Payload(4));
    h.AddWord("gone", Payload(2));
    // "ab" is not a listed word, so the first "abc" is replaced with "***" and the second is left
    // alone.
    EXPECT_EQ(Filter(h, "ab abc abc", false, true).text, "ab *** abc") << "only the first word is replaced";
    auto skipped = Filter(h, "a name abc", false, true);
    EXPECT_EQ(skipped.text, "a name ***") << "a name word is skipped in chat mode";
    EXPECT_EQ(Filter(h, "my name", true, false).result, 4);
    // The empty replacement removes "gone" but keeps the spaces on both sides, which leaves two
    // spaces.
    EXPECT_EQ(Filter(h, "it is gone now", false, true).text, "it is  now");
    EXPECT_EQ(Filter(h, "", false, true).result, 0);
    EXPECT_EQ(Filter(h, "", false, true).text, "");

    // The second listing returns false but ORs the flags into the stored payload: 2 | 1 = 3, and
    // "ABC" still finds "abc".
    EXPECT_FALSE(h.AddWord("abc", Payload(1))) << "a second listing merges";
    const WordFilterPayload* p = nullptr;
    // In every Lookup call in this file, the first argument is one less than the length of the
    // word.
    ASSERT_TRUE(h.Lookup(2, "ABC", &p));
    EXPECT_EQ(p->flags, 3);
    // Longer than 80 characters, or all spaces, is refused; a word with inner spaces is stored
    // without them, so "a b" is found as "ab".
    EXPECT_FALSE(h.AddWord(std::string(81, 'a'), Payload(1)));
    EXPECT_FALSE(h.AddWord(std::string(256, ' '), Payload(1)));
    EXPECT_FALSE(h.AddWord("   ", Payload(1)));
    EXPECT_TRUE(h.AddWord("a b", Payload(1)));
    EXPECT_TRUE(h.Lookup(1, "ab", nullptr));
}

// The scan steps by whole characters and tries the lengths that end on a character boundary:
// a listed word never matches across a character's two bytes or with a half character at the
// end of the text; letters match in either case, also at a word's first byte.
TEST(WordFilterTest, WordsMatchOnWholeCharacters)
{
    struct Row
    {
        int32_t region;
        const char* word;
        const char* text;
        int32_t result;
        const char* out;
    };
    // clang-format off
    const Row rows[] = {
        {7, "darn", "oh DaRn it", 2, "oh ** it"},
        {7, "darn", "oh dar", 0, "oh dar"},
        {5, "\xA4\x40\xA4\x41", "x\xA4\x40\xA4\x41y", 2, "x**y"},
        {5, "\x40\xA4", "\xA4\x40\xA4\x41", 0, "\xA4\x40\xA4\x41"},  // a trail byte and the next lead
        {5, "b\xA4", "ab\xA4", 0, "ab\xA4"},                          // half a character at the end
        {5, "b\xA4\x40", "ab\xA4\x40" "c", 2, "a**c"},
    };
    // clang-format on
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // The region decides which bytes start a two-byte character: in region 5 these rows use
        // 0xA4 as a lead byte, and in region 7 the plain letters match in either case.
        ScopedServiceRegion region(row.region);
        WordFilter f;
        ASSERT_TRUE(f.AddWord(row.word, Payload(2, "**")));
        const Checked r = Filter(f, row.text, false, true);
        EXPECT_EQ(r.result, row.result);
        EXPECT_EQ(r.text, row.out);
    }
}

TEST(WordFilterTest, ReplacementThatWouldOverflowOnlyRemovesTheWord)
{
    WordFilter f;
    // The text has 100 dots, then "x", then 50 dots. A 200-byte replacement would make the text
    // 350 bytes long, so the word is only removed and the result stays 0.
    f.AddWord("x", Payload(2, std::string(200, 'R')));
    std::string text = std::string(100, '.') + "x" + std::string(50, '.');
    auto r = Filter(f, text, false, true);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.text, std::string(150, '.'));

    // Texts longer than the filter's field are cut, never overrun.
    std::string huge(1000, 'y');
    auto cut = Filter(f, huge, false, true);
    // The output stops at 259 characters, with the terminating nul in the next byte of the buffer.
    EXPECT_EQ(cut.text.size(), 259u);
}

TEST(WordFilterTest, LoadsTheSampleFileFromTheArchive)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    mkdata::WriteWordFilter(folder);
    // The "noise" line comes before any marker and so lists nothing. On "spaced   out  extra" the
    // second word becomes the replacement, and the last line has no line feed.
    folder.AddMember("data/odd.txt", "noise before markers\n<ban> and <filter> and <char>\nboth\n"
                                     "<filter>\nsolo\n  spaced   out  extra\nlast word");
    // The archive is written in the Wide64 layout and the index is loaded from inside that folder.
    // Load then reads "data/filter.txt" through the index, not from disk.
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, nullptr));
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());

    WordFilter f;
    ASSERT_TRUE(f.Load("data/filter.txt"));
    EXPECT_EQ(Filter(f, "what a BadWord", true, false).result, 1);
    EXPECT_EQ(Filter(f, "oh darn it", false, true).text, "oh **** it");
    EXPECT_EQ(Filter(f, "oh frak it", false, true).text, "oh  it");
    EXPECT_EQ(Filter(f, "I am the admin", true, false).result, 4);
    // "admin" is a flag-4 word, so it is reported when names are checked and left alone in chat
    // mode.
    EXPECT_EQ(Filter(f, "I am the admin", false, true).result, 0);
    EXPECT_EQ(Filter(f, "gamemaster", true, false).result, 4) << "the file's last word is kept";

    WordFilter odd;
    ASSERT_TRUE(odd.Load("data/odd.txt"));
    const WordFilterPayload* p = nullptr;
    ASSERT_TRUE(odd.Lookup(3, "both", &p)) << "the names marker wins on a line with several";
    EXPECT_EQ(p->flags, 4);
    ASSERT_TRUE(odd.Lookup(5, "spaced", &p));
    EXPECT_EQ(p->replacement, "out");
    ASSERT_TRUE(odd.Lookup(3, "solo", &p));
    EXPECT_EQ(p->replacement, "");
    EXPECT_TRUE(odd.Lookup(3, "last", nullptr)) << "a last line without line feed";
    EXPECT_FALSE(odd.Lookup(4, "noise", nullptr));

    WordFilter none;
    // A file the index does not list makes Load return false.
    EXPECT_FALSE(none.Load("data/missing.txt"));
    SAFreeIndex();
}

} // namespace
