#pragma once

// What the tests ask of the program's modules beyond what the program itself uses: putting a
// module back to its start-up state and asking whether it is there (the kit's state check, see
// ProcessState.h). The modules define these functions beside their state; no program header
// declares them, so only the tests (through the kit) reach them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/msgbox/MessageBox.h"

namespace platform::window
{
// Empties the queue, destroys every window and forgets the input layer's keys and buttons.
void ResetForTest();
// True when no window is open, no message waits and no key is held: as a fresh process finds the
// window layer.
bool AtRestForTest();
} // namespace platform::window

namespace platform::msgbox
{
// Forces headless mode on or off; -1 returns to the automatic choice (SDL_VIDEODRIVER).
void SetHeadlessOverride(int mode);
// The boxes headless mode answered, oldest first, and forgetting them.
std::vector<Shown> ShownBoxes();
void ClearShownBoxes();
} // namespace platform::msgbox

// Whether ErrorMessage answers by itself: 0 or 1 forces it, -1 (the start value) follows the
// system message boxes (ErrorMessageAnswersItself).
void SetErrorMessageAutoAnswer(int32_t mode);
// True while ErrorMessage's loop runs (read from the pump hook).
bool ErrorMessageShowing();
// The texts ErrorMessage showed, oldest first, and forgetting them.
const std::vector<std::string>& ErrorMessageTexts();
void ClearErrorMessageTexts();

namespace platform
{
// Which of the clock's replaceable sources (tick, counter, sleep, wall time) is installed (a test
// puts back the real sources before it ends).
void ClockSourcesForTest(bool& tick, bool& perf, bool& sleep, bool& wall);

// For tests that run the client's entry in their own process: the path ExecutablePath reports
// instead, so that the files beside the executable (CONFIG.INI) are the test's; empty restores the
// real one.
void SetExecutablePathForTest(const std::string& path);
} // namespace platform

// True when no key or button is held or waits for a read, no motion or wheel waits, and the cursor
// is neither clipped nor hidden: as a fresh process finds the input layer.
bool InputAtRestForTest();

// The frame timer back to its state at program start (stopped, the counter asked again), and
// whether it is there (stopped, no count taken; the frequency asked or not).
void GameTimerResetForTest();
bool GameTimerAtRestForTest();

// The crash reporter back to its state before Install (no report, empty texts, the dump folder the
// executable's), and the folder its dump and report files go to instead ("": the executable's).
void MiniDumperResetForTest();
void MiniDumperSetDumpFolderForTest(const std::string& folder);

// The input method back to its start: no composition, an empty queue, the settings forgotten.
void ImeResetState();

// The world update back to the start of the run: no movement reported yet, the request cooldowns
// run out, the report time taken afresh on the next update.
void ResetWorldUpdateState();

// Deletes the screen machine and puts the main loop's shell values back to their start.
void ResetGameLoopForTest();
