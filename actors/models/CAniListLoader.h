#pragma once

// The one loader thread of the action lists. A list's first reference puts it in a queue and the
// thread reads the queued lists one after the other; it starts with the first list queued and
// lasts until the program ends. A thread of its own for every list paid for the thread's creation
// and first scheduling on each load, which cost more than the read.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class CAniListData;

class CAniListLoader
{
public:
    // Made by the first action list constructed, so that it outlives every list.
    static CAniListLoader& Instance();

    CAniListLoader() = default;
    // Reads what is still queued, then ends the thread.
    ~CAniListLoader();
    CAniListLoader(const CAniListLoader&) = delete;
    CAniListLoader& operator=(const CAniListLoader&) = delete;

    // The list must have no job: its caller waits for a previous one first.
    void Queue(CAniListData& list);
    // A job not yet begun is taken out of the queue and read on the calling thread; a begun one is
    // waited for, the caller reading lists still queued meanwhile. Only the thread that queues
    // calls it.
    void Finish(CAniListData& list);
    // Waits until the loader thread has read the list, when it is queued or being read.
    void Wait(CAniListData& list);
    // True while the list is queued or being read.
    bool Busy(const CAniListData& list);
    // The loader thread; a default id until the first list is queued.
    std::thread::id ThreadId();

private:
    void Run();

    // Guards the queue, stopping and the job state of every list.
    std::mutex lock;
    // Signalled when a list is queued or the loader stops.
    std::condition_variable workArrived;
    // Signalled when the thread has read a list.
    std::condition_variable jobEnded;
    std::deque<CAniListData*> queue;
    bool stopping = false;
    std::thread thread;
};
