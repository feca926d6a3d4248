#pragma once

#include <chrono>

namespace testkit
{

// The disk under a slow device: while one lives, every fsync of this process (the program's
// flushes of its settings files) first waits the delay given, as a hard disk or an SD card makes
// it wait, and is counted. The object file holding the wrapper is linked only into a program that
// uses this class, and there it stands in for the C library's fsync; with no SlowFsync alive it
// flushes at once.
class SlowFsync
{
public:
    explicit SlowFsync(std::chrono::milliseconds delay);
    ~SlowFsync();
    SlowFsync(const SlowFsync&) = delete;
    SlowFsync& operator=(const SlowFsync&) = delete;

    // The flushes since this object was made.
    int Calls() const;

private:
    int m_callsBefore = 0;
};

} // namespace testkit
