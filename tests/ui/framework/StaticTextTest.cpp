/*
 * Tests CStaticText's layout of brace markup into coloured runs, icons and line counts, its
 * bounded formatted text, its drawing of a window of lines with per-call and shared icon drawers,
 * and its character stepping under service region 4. The fixture fixes every byte at ten pixels
 * and restores WrapAtSpaces and the shared IconDrawers after each test, so cases may change both
 * freely. Describe flattens runs, then icons, into strings, so one vector comparison checks order,
 * position, colour and text together.
 */
#include "ui/framework/CStaticText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/WrapAtSpaces.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedServiceRegion.h"

namespace
{

// Every byte 10 pixels wide, so widths read straight from the byte counts.
class StaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With ten pixels a byte, a wrap width of 50 is expected to hold only four bytes ("abcd"
        // at 40), so a byte whose end would reach the width already starts a new line.
        testkit::SetTextWidth([](const char*, int32_t bytes) { return bytes * 10; });
        // WrapAtSpaces is a global that the cases overwrite, so its value is kept here and put
        // back in TearDown.
        savedWrap = WrapAtSpaces;
    }
    void TearDown() override
    {
        testkit::SetTextWidth(nullptr);
        WrapAtSpaces = savedWrap;
        // IconDrawers is static and shared, so a lambda that captured a finished test's locals
        // must not stay installed for the next test.
        for (auto& drawer : CStaticText::IconDrawers)
            drawer = nullptr;
    }
    // "line:x:rrggbb:text" per run and "icon line:x:index" per icon.
    static std::vector<std::string> Describe(const CStaticText& t)
    {
        std::vector<std::string> out;
        // Wide enough for the longest run here (259 bytes plus the prefix); snprintf would cut
        // anything longer.
        char buffer[400];
        for (const CStaticText::Run& r : t.runs)
        {
            // Each colour channel prints as two hex digits, so the default 255, 255, 255 reads
            // ffffff.
            std::snprintf(buffer, sizeof buffer, "%d:%d:%02x%02x%02x:%s", r.line, r.x, r.red, r.green, r.blue,
                          r.text.c_str());
            out.push_back(buffer);
        }
        // Icons come after every run, so expected vectors list them last whatever their line.
        for (const CStaticText::Icon& i : t.icons)
        {
            std::snprintf(buffer, sizeof buffer, "icon %d:%d:%d", i.line, i.x, i.index);
            out.push_back(buffer);
        }
        return out;
    }
    bool savedWrap = false;
};

TEST_F(StaticTextTest, LaysOutMarkupIntoRunsAndLines)
{
    // texts are fed to SetText one by one, wrap is the box width in pixels, wordWrap sets
    // WrapAtSpaces, and lines is the expected lineCount.
    struct Case
    {
        const char* name;
        std::vector<const char*> texts; // appended one after the other
        int32_t wrap;
        int32_t wordWrap;
        std::vector<std::string> expected;
        int32_t lines;
    };
    // 300 bytes on one line come out as two runs, 259 and 41 bytes, the second at x 2590 (259
    // times 10) on the same line.
    const std::string longRun(300, 'x');
    // Expected runs show that {/c} returns to the colour given to Create, {c99} falls back to it,
    // upper-case {C51} is read like {c51}, and a break at the end of the text still adds to
    // lineCount.
    const std::vector<Case> cases = {
        {"colour run then default",
         {"{c2}Hello{/c} world"},
         1000,
         1,
         {"0:0:00ff00:Hello", "0:50:ffffff: world"},
         1},
        {"backslash n breaks", {"A\\nB"}, 1000, 1, {"0:0:ffffff:A", "1:0:ffffff:B"}, 2},
        {"LF and CR break", {"A\nB\rC"}, 1000, 1, {"0:0:ffffff:A", "1:0:ffffff:B", "2:0:ffffff:C"}, 3},
        {"break at the end counts a line", {"A\n"}, 1000, 1, {"0:0:ffffff:A"}, 2},
        {"overlong word breaks where it overflows",
         {"abcdefgh"},
         50,
         1,
         {"0:0:ffffff:abcd", "1:0:ffffff:efgh"},
         2},
        {"word wrap at the last space", {"aaa bbb"}, 50, 1, {"0:0:ffffff:aaa", "1:0:ffffff:bbb"}, 2},
        {"no word wrap fills the line", {"aaa bbb"}, 50, 0, {"0:0:ffffff:aaa ", "1:0:ffffff:bbb"}, 2},
        {"leading spaces of a line skipped", {"  ab\n  cd"}, 1000, 1, {"0:0:ffffff:ab", "1:0:ffffff:cd"}, 2},
        {"trailing {/c} adds a line", {"{c3}X{/c}"}, 1000, 1, {"0:0:ffff00:X"}, 2},
        {"{fn7} adds no icon", {"a{fn7}b"}, 1000, 1, {"0:0:ffffff:a", "0:10:ffffff:b"}, 1},
        {"{fn2} takes no width", {"a{fn2}b"}, 1000, 1, {"0:0:ffffff:a", "0:10:ffffff:b", "icon 0:10:2"}, 1},
        {"colour table",
         {"{c0}a{c1}b{c4}c{c5}d{c50}e{C51}f{c99}g"},
         1000,
         1,
         {"0:0:ff00ff:a", "0:10:80ffff:b", "0:20:ff0000:c", "0:30:a19e9c:d", "0:40:ffcc00:e", "0:50:ccff33:f",
          "0:60:ffffff:g"},
         1},
        {"colour carries to the next line", {"{c4}a\nb"}, 1000, 1, {"0:0:ff0000:a", "1:0:ff0000:b"}, 2},
        {"other tags vanish, and the spaces after them on the first line",
         {"{b}  hi\n{b} yo"},
         1000,
         1,
         {"0:0:ffffff:hi", "1:0:ffffff: yo"},
         2},
        {"a tag is not measured", {"{c2}aaaa{/c}b"}, 50, 1, {"0:0:00ff00:aaaa", "1:0:ffffff:b"}, 2},
        {"appending goes below", {"one", "two"}, 1000, 1, {"0:0:ffffff:one", "1:0:ffffff:two"}, 2},
        {"brace without close is text", {"a{c2"}, 1000, 1, {"0:0:ffffff:a{c2"}, 1},
        {"brace as the last character is text", {"ab{"}, 1000, 1, {"0:0:ffffff:ab{"}, 1},
        {"wrap 0 still takes a character a line",
         {"abc"},
         0,
         1,
         {"0:0:ffffff:a", "1:0:ffffff:b", "2:0:ffffff:c"},
         3},
        {"wrap 1 the same without word wrap", {"ab"}, 1, 0, {"0:0:ffffff:a", "1:0:ffffff:b"}, 2},
        {"a run longer than the copy goes on",
         {longRun.c_str()},
         100000,
         1,
         {"0:0:ffffff:" + std::string(259, 'x'), "0:2590:ffffff:" + std::string(41, 'x')},
         1},
    };
    for (const Case& c : cases)
    {
        // The layout reads the global flag, so it must be set before SetText.
        WrapAtSpaces = c.wordWrap != 0;
        CStaticText t;
        // The last three arguments are the default colour; -1 as the visible line count means
        // every line, as the drawing test shows.
        t.Create(0, 0, 0, 0, c.wrap, -1, 255, 255, 255);
        // Each call adds its text below what is already laid out instead of replacing it.
        for (const char* text : c.texts)
            t.SetText(text);
        EXPECT_EQ(Describe(t), c.expected) << c.name;
        EXPECT_EQ(t.lineCount, c.lines) << c.name;
    }
}

TEST_F(StaticTextTest, ClearEmptiesAndAFormatIsBounded)
{
    // Without word wrap the big text below breaks only by width, so no space is dropped at a break
    // and the shown byte count stays exact.
    WrapAtSpaces = false;
    CStaticText t;
    t.Create(0, 0, 0, 0, 1000, -1, 255, 255, 255);
    // A null text lays out nothing and leaves lineCount at 0.
    t.SetText(nullptr);
    EXPECT_EQ(t.lineCount, 0);
    t.SetText("a b{fn1}");
    t.Clear();
    EXPECT_TRUE(t.runs.empty());
    EXPECT_TRUE(t.icons.empty());
    EXPECT_EQ(t.lineCount, 0);
    // Formatting stops at 2047 bytes; the text then wraps by the box as any other.
    const std::string big(3000, 'z');
    // The format makes "7 " plus 3000 bytes, 3002 in all, which the cap cuts to 2047.
    t.SetTextF("%d %s", 7, big.c_str());
    size_t shown = 0;
    for (const CStaticText::Run& r : t.runs)
        shown += r.text.size();
    EXPECT_EQ(shown, 2047u);
}

TEST_F(StaticTextTest, DrawsOnlyTheVisibleWindowOfLines)
{
    std::vector<std::pair<int32_t, int32_t>> drawn;
    CStaticText::IconDrawers[0] = [&](int32_t x, int32_t y) { drawn.push_back({x, y}); };
    CStaticText t;
    // Stored position 100, 200 with offsets 5 and 6 and three visible lines; the first icon draws
    // at 105, 206.
    t.Create(100, 200, 5, 6, 1000, 3, 255, 255, 255);
    t.SetText("{fn0}\n{fn0}\n{fn0}\n{fn0}\n{fn0}\n{fn0}\n{fn2}");
    t.SetTopLine(2);
    t.RenderAtStoredPos();
    const std::vector<std::pair<int32_t, int32_t>> expected = {{105, 206}, {105, 224}, {105, 242}};
    EXPECT_EQ(drawn, expected) << "lines 2, 3 and 4 at 18 pixels a line";
    drawn.clear();
    t.SetVisibleLines(-1);
    t.Render(0, 0, 0, 0);
    EXPECT_EQ(drawn.size(), 4u) << "every line from the top line; {fn2} has no drawer";
}

// A drawer handed to one Render call draws that text's {fn0}; the shared drawers serve the other
// icons and every later call.
TEST_F(StaticTextTest, AnIconDrawerOfOneCallLeavesTheSharedOnes)
{
    std::vector<std::string> drawn;
    CStaticText::IconDrawers[0] = [&](int32_t, int32_t y)
    { drawn.push_back("shared0@" + std::to_string(y)); };
    CStaticText::IconDrawers[1] = [&](int32_t, int32_t y)
    { drawn.push_back("shared1@" + std::to_string(y)); };
    CStaticText t;
    t.Create(0, 0, 0, 0, 1000, 5, 255, 255, 255);
    t.SetText("{fn0}\n{fn1}");
    // This drawer stands in for IconDrawers[0] during this call only; the {fn1} on the second
    // line, at y 18, still uses the shared drawer.
    t.Render(0, 0, 0, 0, [&](int32_t, int32_t y) { drawn.push_back("own@" + std::to_string(y)); });
    t.Render(0, 0, 0, 0);
    const std::vector<std::string> expected = {"own@0", "shared1@18", "shared0@0", "shared1@18"};
    EXPECT_EQ(drawn, expected);
}

// The character lengths of code page 932 as Python's codec reads them: every character it decodes
// lies alone on a line at wrap width 1, double-byte characters with a brace or backslash trail
// byte included.
TEST_F(StaticTextTest, Region4CharactersMatchPythonsCodec)
{
    testkit::TempDir dir;
    // For each lead byte the script keeps the first listed trail byte that decodes to one
    // character, so brace and backslash trails are tried first; it adds every single byte from
    // 0xA1 to 0xDF and two ASCII letters, then prints the encoded bytes as hex and each
    // character's byte length.
    const std::string out = testkit::RunPython(dir, "cp932.py", R"(chars = []
for lead in range(0x81, 0x100):
    for trail in (0x5C, 0x7B, 0x6E, 0x40, 0x80, 0x9F):
        try:
            c = bytes([lead, trail]).decode('cp932')
        except UnicodeDecodeError:
            continue
        if len(c) == 1:
            chars.append(c)
            break
chars += [bytes([b]).decode('cp932') for b in range(0xA1, 0xE0)] + ['a', 'Z']
data = ''.join(chars).encode('cp932')
print(data.hex())
print(' '.join(str(len(c.encode('cp932'))) for c in chars))
)");
    std::istringstream lines(out);
    std::string hex, lengthLine;
    std::getline(lines, hex);
    std::getline(lines, lengthLine);
    ASSERT_FALSE(hex.empty());
    std::string bytes;
    // Two hex digits per byte; an odd trailing digit would be ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    std::vector<size_t> expected;
    std::istringstream ls(lengthLine);
    for (size_t v; ls >> v;)
        expected.push_back(v);

    // The region is set only for this scope, so other tests lay out bytes as before.
    ScopedServiceRegion region(4);
    CStaticText t;
    // Wrap width 1 puts each character on its own line, so run sizes read off as character byte
    // lengths.
    t.Create(0, 0, 0, 0, 1, -1, 255, 255, 255);
    t.SetText(bytes.c_str());
    std::vector<size_t> got;
    for (const CStaticText::Run& r : t.runs)
        got.push_back(r.text.size());
    EXPECT_EQ(got, expected);
}

// Random bytes rich in braces, breaks and lead bytes, each text in a heap block of exactly its
// size, so the sanitizers see any read past the end.
TEST_F(StaticTextTest, RandomTextsStayInsideTheirBytes)
{
    ScopedServiceRegion region(4);
    // A fixed seed makes every round repeatable, so a failure can be reproduced.
    std::mt19937 random(52);
    const char alphabet[] = {'{', '}', 'c', 'f', 'n',    '/',    '\\',  '\n',
                             ' ', '1', '7', 'a', '\x82', '\x81', '\xE0'};
    for (int round = 0; round < 400; ++round)
    {
        // Texts run from 0 to 39 bytes.
        const size_t n = random() % 40;
        // The block is exactly n + 1 bytes, terminator included, so reading past it is outside the
        // allocation.
        auto text = std::make_unique<char[]>(n + 1);
        for (size_t i = 0; i < n; ++i)
            text[i] = alphabet[random() % sizeof alphabet];
        text[n] = 0;
        WrapAtSpaces = random() % 2 != 0;
        CStaticText t;
        t.Create(0, 0, 0, 0, int32_t(random() % 60), -1, 255, 255, 255);
        t.SetKeepLeadingSpaces(int32_t(random() % 2));
        t.SetText(text.get());
        size_t shown = 0;
        for (const CStaticText::Run& r : t.runs)
            shown += r.text.size();
        // Markup only removes bytes and layout adds none, so the shown total can never exceed the
        // input length.
        EXPECT_LE(shown, n);
        EXPECT_GE(t.lineCount, 1);
    }
}

} // namespace
