/*
 * Tests CGlobalDefine, the feature table behind IsDefined. Each row holds a feature id followed by
 * codes closed by kEndMark. The features that count as defined depend on the service region, on
 * whether LoginServerAddress matches the internal test server that the deployment file names, and
 * on the global MemoryClass. The tests set these globals through scoped helpers and restore them
 * afterwards.
 */
#include "shell/GlobalDefine.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

// Sets MemoryClass for the life of the object.
struct ScopedMemoryClass
{
    // The member initializer runs before the constructor body, so previous keeps the value from
    // before the change.
    int32_t previous = MemoryClass;
    explicit ScopedMemoryClass(int32_t c) { MemoryClass = c; }
    ~ScopedMemoryClass() { MemoryClass = previous; }
};

TEST(GlobalDefineTest, RegionSevenHasExactlyItsFeatures)
{
    // With no deployment loaded, the region is 7, and the scan below also covers negative ids and
    // ids past the table.
    ResetDeployment();
    CGlobalDefine table;
    const std::set<int> expected = {0,  3,  4,  10, 11, 13, 14, 15, 16, 17, 19, 22, 25, 29, 30, 32, 33, 36,
                                    37, 38, 39, 40, 41, 42, 44, 47, 49, 52, 58, 62, 63, 64, 68, 69, 75, 77};
    std::set<int> got;
    for (int id = -5; id < 100; ++id)
        if (table.IsDefined(id))
            got.insert(id);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(table.GetServiceRegion(), 7);
}

TEST(GlobalDefineTest, RowsAreStoredWithTheirEndMarks)
{
    CGlobalDefine table;
    std::set<int> ids;
    // In each row, the codes after [0] must reach an end mark, and only end marks may follow the
    // first one.
    for (int r = 0; r < CGlobalDefine::kRowCount; ++r)
    {
        const auto& row = table.Row(r);
        ids.insert(row[0]);
        bool ended = false;
        for (int s = 1; s < CGlobalDefine::kRowWidth; ++s)
        {
            if (row[s] == CGlobalDefine::kEndMark)
                ended = true;
            else
                EXPECT_FALSE(ended) << "row " << r << ": a code after the end mark";
        }
        EXPECT_TRUE(ended);
    }
    EXPECT_EQ(ids.size(), 84u);
    // The row index is not the feature id: row 37 holds 39, and row 39 holds 15.
    EXPECT_EQ(table.Row(36)[0], 37);
    EXPECT_EQ(table.Row(37)[0], 39);
    EXPECT_EQ(table.Row(38)[0], 38);
    EXPECT_EQ(table.Row(39)[0], 15);
}

TEST(GlobalDefineTest, InternalTestServerOpensEveryRowThatListsZero)
{
    testkit::TempDir dir;
    dir.Write("data/Deployment.cfg", mkdata::DeploymentText("127.0.0.1", "127.0.0.9"));
    testkit::ScopedWorkingDir cwd(dir.Path());
    LoadDeployment();
    ASSERT_EQ(InternalTestServerAddress(), "127.0.0.9");
    ScopedMemoryClass memory(4);
    CGlobalDefine table;

    std::strcpy(LoginServerAddress, "127.0.0.1");
    EXPECT_FALSE(table.IsDefined(20));
    std::strcpy(LoginServerAddress, "127.0.0.9");
    EXPECT_TRUE(IsInternalServerAddress());
    for (int id : {1, 2, 20, 45, 70, 80, 83, 21})
        EXPECT_TRUE(table.IsDefined(id)) << id;
    for (int id : {18, 35, 43, 51, 65, 66, 84, -1})
        EXPECT_FALSE(table.IsDefined(id)) << id;
    {
        // Region 1 opens 36 and 79 on top of the internal server's set.
        ScopedServiceRegion region(1);
        EXPECT_TRUE(table.IsDefined(36));
        EXPECT_TRUE(table.IsDefined(79));
    }
    std::strcpy(LoginServerAddress, "127.0.0.1");
    ResetDeployment();
    EXPECT_EQ(InternalTestServerAddress(), "") << "no internal test server without a deployment file";
}

// The test resets the deployment, so the internal-server rows cannot open 21 on their own. Under
// region 1, feature 21 needs memory class 4, and class 2 still has 24.
TEST(GlobalDefineTest, FeatureTwentyOneNeedsTheHighestMemoryClass)
{
    ResetDeployment();
    ScopedServiceRegion region(1);
    {
        ScopedMemoryClass memory(2);
        CGlobalDefine table;
        EXPECT_FALSE(table.IsDefined(21));
        EXPECT_TRUE(table.IsDefined(24));
    }
    {
        ScopedMemoryClass memory(4);
        CGlobalDefine table;
        EXPECT_TRUE(table.IsDefined(21));
    }
}

} // namespace
