#include <gtest/gtest.h>

#include "platform/font/FontFace.h"

namespace
{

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
    // A code point the face lacks still has an advance (its missing-glyph box), no crash.
    EXPECT_GE(f->Glyph(0x10FFFD).advance, 0);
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
