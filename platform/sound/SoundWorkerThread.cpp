#include "platform/sound/SoundWorkerThread.h"

#include <unistd.h>

#include <mutex>

namespace
{

// The running workers, linked through m_next. The lock is also held while a worker starts or is
// joined, so that a thread is never joined twice nor while it is being replaced. It is held only
// inside this file's functions, which never end the process, so exit() never comes from a thread
// that holds it. Nothing here has a destructor: a worker may end during the program's static
// teardown.
std::mutex g_workersLock;
SoundWorkerThread* g_firstWorker = nullptr;

} // namespace

SoundWorkerThread::~SoundWorkerThread()
{
    Stop();
}

void SoundWorkerThread::Start(std::function<void()> body)
{
    std::lock_guard<std::mutex> g(g_workersLock);
    m_stop.store(true);
    Join();
    Unlink();
    m_stop.store(false);
    m_thread = std::thread(std::move(body));
    m_startedBy = ::getpid();
    m_next = g_firstWorker;
    g_firstWorker = this;
}

void SoundWorkerThread::Stop()
{
    std::lock_guard<std::mutex> g(g_workersLock);
    m_stop.store(true);
    Join();
    Unlink();
}

void SoundWorkerThread::StopAll()
{
    std::lock_guard<std::mutex> g(g_workersLock);
    // Every worker is told first: each one sleeps between its rounds, and they end side by side.
    const pid_t self = ::getpid();
    for (SoundWorkerThread* w = g_firstWorker; w; w = w->m_next)
        w->m_stop.store(true);
    for (SoundWorkerThread* w = g_firstWorker; w; w = w->m_next)
        if (w->m_startedBy == self)
            w->Join();
    while (g_firstWorker)
        g_firstWorker->Unlink();
}

// Caller holds g_workersLock and has asked the thread to end.
void SoundWorkerThread::Join()
{
    // exit() from the worker itself: it does not come back to the device.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

// Caller holds g_workersLock.
void SoundWorkerThread::Unlink()
{
    for (SoundWorkerThread** at = &g_firstWorker; *at; at = &(*at)->m_next)
    {
        if (*at == this)
        {
            *at = m_next;
            break;
        }
    }
    m_next = nullptr;
}
