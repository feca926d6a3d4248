#pragma once

// The process-wide state a test must leave as it found it: the singletons, the seams between the
// layers and the shared values of shell/ (the list is tests/kit/ProcessState.inc). The kit's state
// check (ProcessStateCheck.cpp, linked into every test executable) compares it before and after
// every test.
//
// A value whose library the test executable does not link reads as absent.

#include <string>
#include <vector>

namespace testkit
{

// One reading of every watched value, in the order of the list.
using ProcessState = std::vector<std::string>;

ProcessState ReadProcessState();
// The names of the values that differ between two readings, joined by ", " (empty: none).
std::string ProcessStateChanges(const ProcessState& before, const ProcessState& after);

// Puts the shared values of shell/ back as they were when it was made, the frame timer too. For
// a test that runs the whole client: the program leaves its main loop's last values there as it
// ends (a process would end with it). Singletons and seams are not touched: what the program made
// it must also free.
class ScopedShellValues
{
public:
    ScopedShellValues();
    ~ScopedShellValues();
    ScopedShellValues(const ScopedShellValues&) = delete;
    ScopedShellValues& operator=(const ScopedShellValues&) = delete;

private:
    ProcessState m_saved;
    bool m_timerAtRest;
};

} // namespace testkit
