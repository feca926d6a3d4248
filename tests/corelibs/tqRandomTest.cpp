/*
 * Tests the tq random generators. A 48-bit generator is checked step by step against the C
 * library's nrand48 and erand48. Its range and weighted-pick helpers run on it and on
 * tqGlobalRandom. The TT800 generator's state table is shown to regenerate once all of its values
 * are used.
 */
#include "corelibs/tqcommon/tqRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// The C library's nrand48 / erand48 on the same three state words are the oracle.
TEST(tqRandomTest, EqualsTheCLibrary48BitGenerator)
{
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        tqRandom48 r(seed);
        // The C functions update these copies in place, so each call advances them in step with
        // r's own words.
        unsigned short xsubi[3] = {r.x0, r.x1, r.x2};
        unsigned short xsubf[3] = {r.x0, r.x1, r.x2};
        for (int i = 0; i < 1000; ++i)
        {
            ASSERT_EQ(r.GetInt(), static_cast<int32_t>(nrand48(xsubi))) << seed << " " << i;
            ASSERT_EQ(r.x0, xsubi[0]);
            ASSERT_EQ(r.x2, xsubi[2]);
        }
        tqRandom48 f(seed);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(f.GetFloat(), static_cast<float>(erand48(xsubf)));
    }
    tqRandom48 zero(0);
    // A zero seed does not leave the state all zero; every word is set to 0x5A5A.
    EXPECT_EQ(zero.x0, 0x5A5A);
    EXPECT_EQ(zero.x1, 0x5A5A);
    EXPECT_EQ(zero.x2, 0x5A5A);
}

TEST(tqRandomTest, RangesAndEdges)
{
    tqRandom48 a(99), b(99);
    for (int i = 0; i < 100; ++i)
    {
        // GetRange(5, 6) always gives 5, so the upper bound is excluded. It uses one step of the
        // state, as GetInt does, which the x0 check after the loop confirms.
        EXPECT_EQ(a.GetRange(5, 6), 5);
        int32_t n = b.GetInt(); // one step per call
        (void)n;
    }
    EXPECT_EQ(a.x0, b.x0);
    EXPECT_EQ(a.GetRange(7, 7), 7); // no division by zero
    for (int i = 0; i < 100; ++i)
        EXPECT_GE(a.GetRange(10, 3), 10);
}

TEST(tqRandomTest, WeightedPick)
{
    tqGlobalRandom.Seed(42);
    int counts[2] = {0, 0};
    const int32_t even[2] = {1, 1};
    for (int i = 0; i < 2000; ++i)
        counts[tqRandomPick(2, even)]++;
    // With equal weights each index should get about 1000 of 2000 picks; 850 leaves room for
    // chance.
    EXPECT_GT(counts[0], 850);
    EXPECT_GT(counts[1], 850);
    const int32_t middle[3] = {0, 3, 0};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(tqRandomPick(3, middle), 1);
    const int32_t zeros[2] = {0, 0};
    // All-zero weights, an empty list and weights whose sum overflows int32 all give index 0.
    EXPECT_EQ(tqRandomPick(2, zeros), 0);
    EXPECT_EQ(tqRandomPick(0, nullptr), 0);
    const int32_t overflow[2] = {0x7FFFFFFF, 0x7FFFFFFF};
    EXPECT_EQ(tqRandomPick(2, overflow), 0);
}

TEST(tqRandomTest, TT800Regenerates)
{
    tqRandomTT800 r;
    r.Seed(30);
    EXPECT_EQ(r.k, 0u);
    tqRandomTT800 p;
    p.SeedPlain(0);
    uint32_t first = p.x[0];
    // Seeding leaves k at 0. Each of 25 Next calls only moves k on, leaving the table as it was.
    for (int i = 0; i < 25; ++i)
        p.Next();
    EXPECT_EQ(p.k, 25u);
    EXPECT_EQ(p.x[0], first);
    p.Next(); // the 26th value regenerates the state
    EXPECT_EQ(p.k, 1u);
    EXPECT_NE(p.x[0], first);
}

} // namespace
