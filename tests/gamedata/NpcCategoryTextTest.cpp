/*
 * Checks how NPC category texts load from INI text into per-category row tables, and how they are
 * looked up by category, value and column. The first test reads back the data tool's sample priest
 * tables. It also counts the sample's ROW lines itself and compares each count with
 * CategoryRowCount. The second test feeds malformed rows, an oversized and a negative COUNT, and
 * then an empty reload, to fix which rows survive and that each load replaces the last.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gamedata/CNPCFile.h"
#include "tools/mkdata/Writers.h"

namespace
{

std::string Text(const CNPCFile& file, int category, int value, int column)
{
    const char* t = file.LookupCategoryText(category, value, column);
    return t ? t : "<none>";
}

TEST(NpcCategoryText, TheSampleTablesReadBack)
{
    CNPCFile file;
    const std::string ini = mkdata::PriestCategoryIni();
    file.LoadCategoryTexts(ini);
    struct Case
    {
        int category, value, column;
        const char* text;
    };
    // Column 2 and category 4 are both expected to miss in the sample tables.
    const Case cases[] = {
        {0, 0, 0, "The warrior in you sleeps."},
        {0, 99, 1, "The warrior in you sleeps in shadow."},
        {2, 100, 0, "The leader in you wakes."},
        {1, 255, 1, "The righteousness in you shines in shadow."},
        {3, 199, 0, "The companion in you wakes."},
        {0, 5, 2, "<none>"},
        {4, 5, 0, "<none>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.category << " " << c.value << " " << c.column);
        EXPECT_EQ(Text(file, c.category, c.value, c.column), c.text);
    }
    // Every row the sample writes is read (a skipped row is an error line at every start).
    size_t rows[4] = {};
    int category = -1;
    std::istringstream lines(ini);
    for (std::string line; std::getline(lines, line);)
    {
        // Headers have the form [CATEGORYn], so index 9 is the single-digit category. ROW lines
        // before any header or under category 4 or higher are not counted.
        if (line.rfind("[CATEGORY", 0) == 0)
            category = line[9] - '0';
        else if (line.rfind("ROW", 0) == 0 && category >= 0 && category < 4)
            ++rows[category];
    }
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(file.CategoryRowCount(c), rows[c]) << "CATEGORY" << c;
}

TEST(NpcCategoryText, BadRowsAreSkippedAndTheCountIsBounded)
{
    // Only ROW0 and ROW5 of category 0 are expected to survive. The others carry a value of x,
    // 300, empty or 1234, carry a single text, or repeat the value 20 after ROW5. Value 15 finds
    // the row of 10 and value 25 the row of 20.
    std::string ini = "[category0]\nCOUNT=9\nROW0=10,a,b\nROW1=x,c,d\nROW2=300,e,f\nROW3=20,only one\n"
                      "ROW4=,g,h\nROW5=20,i,j,k\nROW6=20,l,m\nROW7=1234,n,o\n"
                      "[CATEGORY1]\nCOUNT=1000\n";
    for (int i = 0; i < 150; ++i)
        ini += "ROW" + std::to_string(i) + "=" + std::to_string(i) + ",t" + std::to_string(i) + ",u\n";
    ini += "[CATEGORY2]\nCOUNT=-4\nROW0=0,a,b\n";
    CNPCFile file;
    file.LoadCategoryTexts(ini);
    EXPECT_EQ(file.CategoryRowCount(0), 2u);
    EXPECT_EQ(Text(file, 0, 15, 0), "a");
    EXPECT_EQ(Text(file, 0, 25, 1), "j,k") << "the second text keeps its commas";
    EXPECT_EQ(Text(file, 0, 5, 0), "<none>");
    // Category 1 declares COUNT=1000 but is capped. Value 200 landing on t99 shows that no row
    // above 99 was kept.
    EXPECT_EQ(file.CategoryRowCount(1), size_t(CNPCFile::kCategoryRows));
    EXPECT_EQ(Text(file, 1, 200, 0), "t99");
    // A negative COUNT keeps nothing, even though a valid ROW0 follows it.
    EXPECT_EQ(file.CategoryRowCount(2), 0u);

    // A new text replaces the tables; no text leaves them empty.
    file.LoadCategoryTexts("");
    EXPECT_EQ(file.CategoryRowCount(0), 0u);
    EXPECT_EQ(Text(file, 0, 15, 0), "<none>");
}

} // namespace
