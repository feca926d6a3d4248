#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <thread>

// A thread above this layer that calls into the sound device: a music stream's worker. Should the
// process end through exit() while one runs (past the program's own ending), the sound device's
// exit hook asks every worker to stop and joins it before the device closes under it.
class SoundWorkerThread
{
public:
    SoundWorkerThread() = default;
    // Stops and joins the thread.
    ~SoundWorkerThread();
    SoundWorkerThread(const SoundWorkerThread&) = delete;
    SoundWorkerThread& operator=(const SoundWorkerThread&) = delete;

    // Runs `body` on a thread of its own, after stopping the one before. The body ends soon after
    // StopAsked turns true.
    void Start(std::function<void()> body);
    // Asks the thread to end and waits for it without a time limit; nothing when none was started.
    void Stop();
    bool StopAsked() const { return m_stop.load(); }

    // Asks every running worker of this process to end, then joins them all, except the calling
    // thread. The sound device's exit hook calls it.
    static void StopAll();

private:
    void Join();
    void Unlink();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // The next running worker (guarded by the workers' lock in SoundWorkerThread.cpp), and the
    // process that started it: a child forked without exec has the list but not the threads.
    SoundWorkerThread* m_next = nullptr;
    pid_t m_startedBy = 0;
};
