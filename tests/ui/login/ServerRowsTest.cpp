/*
 * Checks the login screen's server-list rules against fixed expectations: the load thresholds
 * derived from a server's capacity, the state text, colour and position chosen for a row, and
 * whether a comma-separated sort order may be used. Thresholds are checked for every 16-bit
 * capacity against a Python computation that repeats the single-precision arithmetic. Row texts
 * are checked at capacity 100 across the threshold edges. Sort-order strings are parsed first,
 * then judged against a server count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "net/handlers/CNetWork.h"
#include "tests/kit/PythonOracle.h"
#include "ui/login/ServerRows.h"

namespace
{

// Every capacity 0..65535 against Python: the single-precision factors widened to double
// precision (struct's "f"), the product truncated.
TEST(ServerRows, ThresholdsOfEveryCapacityFollowTheWidenedFactors)
{
    testkit::TempDir dir;
    // Python rounds each factor through a 32-bit float before multiplying, so 0.45 becomes
    // 0.44999998 and capacity 100 gives busy 44, not 45; full stays 85 and normal 30.
    const std::string out = testkit::RunPython(dir, "oracle.py", R"(import struct
f = [struct.unpack('<f', struct.pack('<f', v))[0] for v in (0.85, 0.45, 0.3)]
print('\n'.join('%d %d %d' % tuple(int(c * x) for x in f) for c in range(65536)))
)");
    std::istringstream in(out);
    for (int32_t c = 0; c < 65536; ++c)
    {
        int32_t full = -1, busy = -1, normal = -1;
        ASSERT_TRUE(in >> full >> busy >> normal) << "python gave no line for " << c;
        // The whole sweep uses region 7.
        const serverrows::Thresholds t = serverrows::ThresholdsFor(uint16_t(c), 7);
        ASSERT_EQ(t.full, full) << c;
        ASSERT_EQ(t.busy, busy) << c;
        ASSERT_EQ(t.normal, normal) << c;
    }
    // Under region 2, capacity 100 gives 3000, 2000 and 1000 instead of values from the factors.
    const serverrows::Thresholds fixed = serverrows::ThresholdsFor(100, 2);
    EXPECT_EQ(fixed.full, 3000);
    EXPECT_EQ(fixed.busy, 2000);
    EXPECT_EQ(fixed.normal, 1000);
}

TEST(ServerRows, StateTextOfARow)
{
    struct Case
    {
        uint8_t state;
        uint16_t users;
        int32_t region;
        bool show;
        const char* text;
        int32_t message;
        uint32_t colour;
        int32_t x;
    };
    // clang-format off
    const Case cases[] = {
        {0, 86, 7,  true,  "Full",   0,     0xFFF3A0A0, 225},
        {0, 85, 7,  true,  nullptr,  10080, 0xFFF3DEA0, 200},
        {0, 45, 7,  true,  nullptr,  10080, 0xFFF3DEA0, 200},
        {0, 44, 7,  true,  nullptr,  10081, 0xFFA8F3A0, 200},
        {0, 31, 7,  true,  nullptr,  10081, 0xFFA8F3A0, 200},
        {0, 30, 7,  true,  nullptr,  10082, 0xFFA0CFF3, 200},
        {0, 30, 1,  true,  nullptr,  10082, 0xFFA0CFF3, 225},
        {0, 86, 11, true,  "Full",   10097, 0xFFF3A0A0, 225},
        {1, 0,  7,  true,  "Lock",   0,     0xFFF3A0A0, 225},
        {2, 0,  7,  true,  "Closed", 0,     0xFFF3A0A0, 225},
        {1, 0,  11, true,  "Lock",   10110, 0xFFF3A0A0, 225},
        {3, 0,  7,  false, nullptr,  0,     0,          225},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "state " << int(c.state) << " users " << c.users << " region " << c.region);
        // With capacity 100 and region 7 the thresholds are 85, 44 and 30, and a row passes one
        // only when its users exceed it: 86 is Full, 45 gets 10080, 31 gets 10081 and 30 gets
        // 10082.
        SERVER_INFO entry{};
        entry.State = c.state;
        entry.Users = c.users;
        entry.Capacity = 100;
        const serverrows::StateText s = serverrows::StateTextFor(entry, c.region);
        EXPECT_EQ(s.show, c.show);
        // A hidden row's other fields are not compared.
        if (!c.show)
            continue;
        EXPECT_EQ(s.messageId, c.message);
        // Only rows with a fixed word compare the text; the other rows are checked through their
        // message id.
        if (c.text)
        {
            EXPECT_STREQ(s.text, c.text);
        }
        EXPECT_EQ(s.colour, c.colour);
        EXPECT_EQ(s.x, c.x);
    }
}

TEST(ServerRows, SortOrderCountsOnlyAsAPermutationOfTheServers)
{
    struct Case
    {
        const char* value;
        int32_t servers;
        bool usable;
    };
    // A list is usable only when it names each of 1..servers exactly once; the cases cover short,
    // long, zero, negative, repeated, out-of-range, empty and non-numeric lists, a server count of
    // zero and a 20-entry list.
    const Case cases[] = {
        {"3,1,2", 3, true},  {"1", 1, true},
        {"3,1", 3, false},   {"3,1,2,4", 3, false},
        {"0,1,2", 3, false}, {"-1,1,2", 3, false},
        {"1,1,2", 3, false}, {"1,2,4", 3, false},
        {"", 3, false},      {"a,b,c", 3, false},
        {"2,1", 0, false},   {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const serverrows::SortOrder sort = serverrows::ParseSortOrder(c.value);
        EXPECT_EQ(serverrows::SortOrderUsable(sort, c.servers), c.usable);
    }
    // Parsing does not stop at 20 entries: all 22 are kept, in order.
    const serverrows::SortOrder many =
        serverrows::ParseSortOrder("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22");
    EXPECT_EQ(many.count, 22);
    EXPECT_EQ(many.order[19], 20);
}

} // namespace
