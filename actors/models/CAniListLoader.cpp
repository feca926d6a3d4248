#include "actors/models/CAniListLoader.h"

#include <algorithm>

#include "actors/models/CAniListData.h"

CAniListLoader& CAniListLoader::Instance()
{
    static CAniListLoader loader;
    return loader;
}

CAniListLoader::~CAniListLoader()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    workArrived.notify_all();
    if (thread.joinable())
        thread.join();
}

void CAniListLoader::Queue(CAniListData& list)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        list.loaderJob = CAniListData::LoaderJob::Queued;
        queue.push_back(&list);
        if (!thread.joinable())
            thread = std::thread(&CAniListLoader::Run, this);
    }
    workArrived.notify_one();
}

void CAniListLoader::Finish(CAniListData& list)
{
    std::unique_lock<std::mutex> hold(lock);
    if (list.loaderJob == CAniListData::LoaderJob::Queued)
    {
        // Waiting would add the thread's wake-up and every list queued before this one to the
        // caller's wait: the caller reads it now instead.
        queue.erase(std::find(queue.begin(), queue.end(), &list));
        list.loaderJob = CAniListData::LoaderJob::None;
        hold.unlock();
        list.LoadForRace();
        return;
    }
    // Sleeping through the loader thread's read would leave the lists queued behind it to that
    // thread alone, each paid for by another wake-up of the caller: the caller reads them from
    // the back of the queue, the end the thread reaches last, while it waits.
    while (list.loaderJob != CAniListData::LoaderJob::None && !queue.empty())
    {
        CAniListData* other = queue.back();
        queue.pop_back();
        other->loaderJob = CAniListData::LoaderJob::Running;
        hold.unlock();
        other->LoadForRace();
        hold.lock();
        other->loaderJob = CAniListData::LoaderJob::None;
    }
    jobEnded.wait(hold, [&] { return list.loaderJob == CAniListData::LoaderJob::None; });
}

void CAniListLoader::Wait(CAniListData& list)
{
    std::unique_lock<std::mutex> hold(lock);
    jobEnded.wait(hold, [&] { return list.loaderJob == CAniListData::LoaderJob::None; });
}

bool CAniListLoader::Busy(const CAniListData& list)
{
    std::lock_guard<std::mutex> hold(lock);
    return list.loaderJob != CAniListData::LoaderJob::None;
}

std::thread::id CAniListLoader::ThreadId()
{
    std::lock_guard<std::mutex> hold(lock);
    return thread.get_id();
}

void CAniListLoader::Run()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;)
    {
        workArrived.wait(hold, [&] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;
        CAniListData* list = queue.front();
        queue.pop_front();
        list->loaderJob = CAniListData::LoaderJob::Running;
        // The read runs unlocked so that the main thread can queue, take over and test other lists.
        hold.unlock();
        CAniListData::LoaderThread(list);
        hold.lock();
        // The list may be freed as soon as the lock is let go: it is not touched after this.
        list->loaderJob = CAniListData::LoaderJob::None;
        jobEnded.notify_all();
    }
}
