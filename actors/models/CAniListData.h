#pragma once

// A character action list (.ALT): for one race, sex and job group, the animation of every motion
// id with its end mode, chained motion, trail window and hit frames. The list may load on a
// thread of its own; its animations are read from their .ANI files when first asked for.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/models/CAnimation.h"

// Loads the shadow mesh of a race, sex and job group; the loader calls it after reading that
// list (on its thread when it has one). The shadows live above the model files: the program
// installs it at start-up; without it no shadow mesh is loaded with the lists. Atomic: loader threads
// read it while the program may remove it.
using RaceShadowMeshLoad = bool (*)(int32_t race, int32_t sex, int32_t jobGroup);
extern std::atomic<RaceShadowMeshLoad> RaceShadowMeshLoader;

class CAniListData
{
public:
    CAniListData();
    // Waits for the loader thread while it still has this list.
    virtual ~CAniListData();
    CAniListData(const CAniListData&) = delete;
    CAniListData& operator=(const CAniListData&) = delete;

    // Reads folder/name; 1 at once when loaded. Refused: a missing file, another magic than
    // "AL3", a short file, a count the bytes cannot hold, a name over 260 bytes or one that is not
    // a plain file name.
    int32_t Load(const char* folder, const char* name);
    int32_t Decode(const uint8_t* data, size_t size, const char* folder);
    // Takes a reference; the first one loads the list (queued for the loader thread when
    // ThreadedLoading is on). Permanent lists are neither counted nor loaded here.
    CAniListData* StartLoad();
    // Drops a reference; never unloads.
    void Release();
    void Clear();
    // Waits for the loader thread, then Clear.
    void WaitAndClear();
    // Waits until the loader thread has read the list, when it is queued or being read; the list
    // stays as it is.
    void WaitForLoader();
    // For a caller that needs the list now: a list still queued is taken from the loader thread
    // and read here, on the calling thread; one being read is waited for.
    void FinishLoad();
    // True while the list is queued for the loader thread or being read by it.
    bool LoaderBusy() const;
    // Reads the file of this race, sex and job group, then the race's shadow mesh.
    int32_t LoadForRace();
    // The loader thread's work on one list.
    static int32_t LoaderThread(CAniListData* list);

    // The animation of a motion id: null while the list is not loaded, outside 0..count-1, for an
    // empty entry, or when its .ANI file does not read. Reads the file on first use.
    CAnimation* GetAnimation(int32_t motion);
    // Main thread: true once the list (whoever read it) is loaded.
    bool IsLoaded() const { return loaded.load(std::memory_order_acquire) != 0; }

    int32_t count = 0;
    int32_t permanent = 0;
    uint8_t race = 0;
    uint8_t sex = 0;
    uint8_t jobGroup = 0;
    // Written last by whichever thread reads the list (release), read by the main thread before
    // it touches entries (acquire).
    std::atomic<int32_t> loaded{0};
    std::vector<std::unique_ptr<CAnimation>> entries;
    uint16_t refs = 0;

private:
    friend class CAniListLoader;
    enum class LoaderJob : uint8_t
    {
        None,
        Queued,
        Running,
    };
    // Guarded by the loader's lock.
    LoaderJob loaderJob = LoaderJob::None;
};
