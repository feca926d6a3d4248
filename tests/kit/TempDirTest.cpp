/*
 * Checks that a nested write reads back with its \r\n intact, a missing member reads empty, and
 * the folder then disappears.
 */
#include "tests/kit/TempDir.h"

#include <gtest/gtest.h>

TEST(TempDir, WritesReadsAndCleansUp)
{
    std::filesystem::path where;
    {
        testkit::TempDir dir;
        where = dir.Path();
        dir.Write("a/b.txt", "x\r\ny");
        EXPECT_EQ(dir.Read("a/b.txt"), "x\r\ny");
        EXPECT_EQ(dir.Read("missing"), "");
    }
    EXPECT_FALSE(std::filesystem::exists(where));
}
