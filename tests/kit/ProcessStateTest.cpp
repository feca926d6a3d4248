#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/CInput.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/sys/Clock.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/UiRequest.h"
#include "tests/kit/ManualClock.h"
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
        PendingUiRequest = UiRequest::Shop;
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

// A key held in the input layer and a clock source left installed are named too: a key the last
// client saw pressed, and never released, is read by the next one as held.
TEST(ProcessState, NamesAHeldKeyAndAClockSourceLeftInstalled)
{
    const testkit::ProcessState before = testkit::ReadProcessState();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_RETURN;
    InputHandleEvent(press);
    platform::SetSleepSource([](uint32_t) {});
    EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()),
              "the input layer at rest, the clock's sleep source");
    platform::SetSleepSource(nullptr);
    InputResetState();
    EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()), "");
}

// A keyboard flag left set on the input object is named: the suites that make the object once
// share it between tests, so the next test would find its keys going to a text field.
TEST(ProcessState, NamesAKeyboardFlagLeftOnTheInputObject)
{
    struct Case
    {
        const char* name;
        int32_t CInput::*flag;
    };
    const Case cases[] = {{"text field has the keyboard", &CInput::textEntryActive},
                          {"chat input line open", &CInput::chatInputOpen}};
    CreateInput();
    const testkit::ProcessState before = testkit::ReadProcessState();
    for (const Case& c : cases)
    {
        TheInput->*c.flag = 1;
        EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()),
                  "the input object's text focus")
            << c.name;
        TheInput->*c.flag = 0;
        EXPECT_EQ(testkit::ProcessStateChanges(before, testkit::ReadProcessState()), "") << c.name;
    }
    DestroyInput();
}

} // namespace
