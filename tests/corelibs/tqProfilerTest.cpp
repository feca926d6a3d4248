/*
 * Tests tqProfileManager's call tree, its per-name statistics and the report it writes to the log.
 * The fixture runs each test in a fresh temporary working directory, and the report test reads the
 * log file from there. StartProfile and StopProfile are called as matched pairs. The tests expect
 * each outermost stop to count one frame, and a repeated name under itself to reuse the open node.
 */
#include "corelibs/tqcommon/tqProfiler.h"

#include <gtest/gtest.h>

#include "corelibs/tqcommon/tqLogger.h"
#include "tests/kit/TempDir.h"

namespace
{

class tqProfilerTest : public ::testing::Test
{
protected:
    testkit::TempDir m_dir;
    // Declared after m_dir, so the directory exists before the working directory moves into it. On
    // teardown the old working directory comes back before the directory is removed.
    testkit::ScopedWorkingDir m_cwd{m_dir.Path()};
};

TEST_F(tqProfilerTest, TreeAndStatistics)
{
    tqProfileManager p;
    // Both passes of A containing B reuse the same two nodes, so each ends with 2 calls and A has
    // no sibling.
    for (int i = 0; i < 2; ++i)
    {
        p.StartProfile("A");
        p.StartProfile("B");
        p.StopProfile();
        p.StopProfile();
    }
    tqProfileNode* a = p.GetRoot()->GetChild();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(a->GetSibling(), nullptr);
    ASSERT_NE(a->GetChild(), nullptr);
    EXPECT_EQ(a->GetChild()->GetName(), "B");
    EXPECT_EQ(a->GetTotalCalls(), 2u);
    EXPECT_EQ(a->GetChild()->GetTotalCalls(), 2u);
    EXPECT_EQ(p.GetStats().at("A").calls, 2u);
    EXPECT_EQ(p.GetStats().at("B").calls, 2u);
    EXPECT_EQ(p.GetFrameCount(), 2);

    auto it = p.GetIterator();
    // The iterator starts at the root's first child, not at the root.
    EXPECT_EQ(it->GetCurrent(), a);
}

TEST_F(tqProfilerTest, RecursionIsTimedOnce)
{
    tqProfileManager p;
    p.StartProfile("A");
    // Starting A while A is open adds a second call to the same node instead of creating a child,
    // and only the outer pair ends a frame.
    p.StartProfile("A");
    p.StopProfile();
    p.StopProfile();
    tqProfileNode* a = p.GetRoot()->GetChild();
    EXPECT_EQ(a->GetTotalCalls(), 2u);
    EXPECT_EQ(a->GetChild(), nullptr);
    EXPECT_EQ(p.GetStats().at("A").calls, 2u);
    EXPECT_EQ(p.GetFrameCount(), 1);
    p.StopProfile(); // an unmatched stop at the root changes nothing but the frame count
}

TEST_F(tqProfilerTest, DisabledChangesNothingAndReportHasNoDivisionByZero)
{
    tqLogManager::Init();
    {
        tqProfileManager p;
        p.RequestEnable(false);
        // The disable request takes effect only after this pair: X is still recorded, and Y,
        // started once disabled, adds no sibling.
        p.StartProfile("X");
        p.StopProfile();
        EXPECT_FALSE(p.IsEnabled());
        p.StartProfile("Y");
        p.StopProfile();
        EXPECT_EQ(p.GetRoot()->GetChild()->GetSibling(), nullptr);
        p.RequestEnable(true);
        p.StartProfile("b");
        p.StopProfile();
    }
    tqLogger* log = tqLogManager::GetLog("Profiler.xls");
    ASSERT_NE(log, nullptr);
    std::string report = m_dir.Read(log->GetPath());
    ASSERT_FALSE(report.empty()) << log->GetPath();
    EXPECT_NE(report.find("HierarchicalLvl\tFuncName\tMin\tMax\tTot\tCall\tAvg"), std::string::npos);
    // The root row has zero calls, so its average must print 0.000000 and no value anywhere may be
    // nan.
    EXPECT_NE(report.find("0\t########### Root ###########\t0.000000\t0.000000\t0.000000\t0\t0.000000"),
              std::string::npos);
    EXPECT_EQ(report.find("nan"), std::string::npos);
    EXPECT_LT(report.find("\nX\t"), report.find("\nb\t")); // statistics in byte order of the names
    tqLogManager::Shutdown();
}

} // namespace
