#include "tests/kit/SlowFsync.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace
{

std::atomic<int> g_delayMs{0};
std::atomic<int> g_calls{0};

} // namespace

// The C library's fsync, wrapped: the program's calls bind to this definition.
extern "C" int fsync(int fd)
{
    g_calls.fetch_add(1);
    if (const int delay = g_delayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return int(::syscall(SYS_fsync, fd));
}

namespace testkit
{

SlowFsync::SlowFsync(std::chrono::milliseconds delay) : m_callsBefore(g_calls.load())
{
    g_delayMs.store(int(delay.count()));
}

SlowFsync::~SlowFsync()
{
    g_delayMs.store(0);
}

int SlowFsync::Calls() const
{
    return g_calls.load() - m_callsBefore;
}

} // namespace testkit
