#include <gtest/gtest.h>

#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "tests/kit/ProcessState.h"

namespace
{

// The check names every watched value a test changed, in the order of its list; the shell values
// are put back by ScopedShellValues, a singleton is not (the test that made it must free it).
TEST(ProcessState, NamesWhatChangedAndPutsBackOnlyTheShellValues)
{
    const testkit::ProcessState before = testkit::ReadProcessState();
    const int32_t binding = KeyBindings[3];
    CGlobalDefine table;
    {
        testkit::ScopedShellValues shellValues;
        PendingUiRequest = 101;
        FrameElapsed = 0.5f;
        KeyBindings[3] = binding + 1;
        TheGlobalDefine = &table;
        EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()),
                  "TheGlobalDefine, PendingUiRequest, FrameElapsed, KeyBindings");
    }
    EXPECT_EQ(KeyBindings[3], binding);
    EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()), "TheGlobalDefine");
    TheGlobalDefine = nullptr;
    EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()), "");
}

} // namespace
