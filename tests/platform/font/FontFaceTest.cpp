#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/font/FontFace.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

// The advance of a font file's missing glyph (glyph 0) at a cell height in pixels, read from its
// tables by Python: hmtx's first advance scaled by the cell over hhea's ascender minus descender.
// -1 when Python cannot read the file.
int MissingGlyphAdvance(const std::string& path, int cellHeight)
{
    static const char* const kScript = R"(import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack(">H", data[4:6])[0]
tables = {}
for i in range(count):
    tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    tables[tag] = offset
hhea, hmtx = tables[b"hhea"], tables[b"hmtx"]
ascender, descender = struct.unpack(">hh", data[hhea + 4:hhea + 8])
advance = struct.unpack(">H", data[hmtx:hmtx + 2])[0]
print(round(advance * int(sys.argv[2]) / (ascender - descender)))
)";
    testkit::TempDir dir;
    int status = 0;
    const std::string out =
        testkit::RunPython(dir, "missing_glyph.py", kScript, {path, std::to_string(cellHeight)}, &status);
    return status == 0 && !out.empty() ? std::atoi(out.c_str()) : -1;
}

TEST(FontFace, UnknownNamesFallBackToDejaVu)
{
    std::string error;
    auto f = FontFace::Open("No Such Face At All", 13, 400, &error);
    ASSERT_TRUE(f) << error;
    EXPECT_NE(f->FamilyName().find("DejaVu"), std::string::npos) << f->FamilyName();
    EXPECT_EQ(f->CellHeight(), 13);
    EXPECT_GT(f->Ascent(), f->Descent());
}

TEST(FontFace, GlyphsAndExtents)
{
    auto f = FontFace::Open("DejaVu Sans", 17, 400);
    ASSERT_TRUE(f);
    const FontGlyph& a = f->Glyph('A');
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    EXPECT_LE(a.top, f->Ascent() + 1);
    EXPECT_EQ(a.coverage.size(), size_t(a.width) * a.height);
    EXPECT_EQ(f->TextWidth(U"AA "), 2 * f->Advance('A') + f->Advance(' '));
    EXPECT_EQ(f->Glyph(' ').width, 0);
    // A code point the face lacks gets the face's missing-glyph box and its advance (the hinter
    // may round it by a pixel).
    const int missing = MissingGlyphAdvance(f->FilePath(), 17);
    ASSERT_GT(missing, 0) << f->FilePath();
    EXPECT_NEAR(f->Glyph(0x10FFFD).advance, missing, 1);
}

// The file fontconfig's own matcher names for a character at a weight (empty when none): the
// face the program's text should borrow the character from.
std::string FcMatchFileFor(uint32_t codepoint, int weight)
{
    char command[160];
    std::snprintf(command, sizeof(command),
                  "fc-match -f '%%{file}' ':charset=%x:weight=%d:slant=0:scalable=true' 2>/dev/null",
                  codepoint, weight >= 600 ? 200 : 80);
    std::string out;
    if (FILE* p = popen(command, "r"))
    {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof(buf), p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool HasInk(const FontGlyph& g)
{
    for (uint8_t v : g.coverage)
        if (v > 128)
            return true;
    return false;
}

TEST(FontFace, CharactersTheFaceLacksAreDrawnFromAFaceThatHasThem)
{
    // Hangul (the Korean labels of the services) beside Latin text, regular and bold.
    const std::u32string hangul = U"\uD655\uC778\uCDE8\uC18C";
    for (int weight : {400, 700})
    {
        const std::string donor = FcMatchFileFor(hangul[0], weight);
        auto main = FontFace::Open("DejaVu Sans", 16, weight);
        ASSERT_TRUE(main);
        auto own = FontFace::Open("DejaVu Sans", 16, weight);
        const FontGlyph box = main->Glyph(0x10FFFD);
        auto other = donor.empty() ? nullptr : FontFace::OpenFile(donor, 16, weight);
        if (!other || other->FilePath() == main->FilePath())
            GTEST_SKIP() << "no face with Hangul is installed";
        for (char32_t c : hangul)
        {
            const FontGlyph& g = main->Glyph(c);
            const FontGlyph& want = other->Glyph(c);
            EXPECT_TRUE(HasInk(g)) << weight << " " << uint32_t(c);
            EXPECT_NE(g.coverage, box.coverage) << "missing-glyph box for " << uint32_t(c);
            EXPECT_EQ(g.coverage, want.coverage) << uint32_t(c) << " not as in " << donor;
            EXPECT_EQ(g.advance, want.advance);
        }
        // The face's own letters stay its own.
        EXPECT_EQ(main->FilePath(), own->FilePath());
        EXPECT_EQ(main->Glyph('A').coverage, own->Glyph('A').coverage);
        EXPECT_EQ(main->TextWidth(U"A" + hangul), own->Advance('A') + other->TextWidth(hangul));
    }
}

TEST(FontFace, BoldIsWider)
{
    auto regular = FontFace::Open("DejaVu Sans", 15, 400);
    auto bold = FontFace::Open("DejaVu Sans", 15, 700);
    ASSERT_TRUE(regular && bold);
    EXPECT_GT(bold->TextWidth(U"Wwwww"), regular->TextWidth(U"Wwwww"));
}

TEST(FontFace, RefusesSillySizes)
{
    EXPECT_FALSE(FontFace::Open("DejaVu Sans", 0, 400));
    EXPECT_FALSE(FontFace::OpenFile("/nonexistent/font.ttf", 12, 400));
}

} // namespace
