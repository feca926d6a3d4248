// After every test, the process state is where it was when the test began: no singleton or seam
// made and left behind, no shared value of shell/ left changed (tests/kit/ProcessState.h). A test
// that leaks such state can break another that runs later in the same process (the sanitizer trees
// run each executable as one).
//
// Linked into every test executable as an object of its own (client_add_test), so it registers
// itself.
#include <gtest/gtest.h>

#include "tests/kit/NullSeams.h"
#include "tests/kit/ProcessState.h"

namespace
{

class ProcessStateCheck : public ::testing::EmptyTestEventListener
{
public:
    // The seams a test does not install hold null objects while it runs, as they never are null
    // in the running program; the state compared is the one without them.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_before = testkit::ReadProcessState();
        testkit::InstallNullSeams();
    }
    // GoogleTest calls the listeners' OnTestEnd in reverse order, so this runs before the result is
    // printed and the failure belongs to the test that just ended.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        testkit::RemoveNullSeams();
        const std::string changed = testkit::ProcessStateChanges(m_before, testkit::ReadProcessState());
        EXPECT_TRUE(changed.empty()) << "the test left process state behind: " << changed;
    }

private:
    testkit::ProcessState m_before;
};

const bool ProcessStateCheckRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    return true;
}();

} // namespace
