#pragma once

// A character action list (.ALT): for one race, sex and job group, the animation of every motion
// id with its end mode, chained motion, trail window and hit frames. The list may load on a
// thread of its own; its animations are read from their .ANI files when first asked for.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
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
    CAniListData() = default;
    // Waits for a loader thread still running.
    virtual ~CAniListData();
    CAniListData(const CAniListData&) = delete;
    CAniListData& operator=(const CAniListData&) = delete;

    // Reads folder/name; 1 at once when loaded. Refused: a missing file, another magic than
    // "AL3", a short file, a count the bytes cannot hold, a name over 260 bytes or one that is not
    // a plain file name.
    int32_t Load(const char* folder, const char* name);
    int32_t Decode(const uint8_t* data, size_t size, const char* folder);
    // Takes a reference; the first one loads the list (on a thread when ThreadedLoading is on).
    // Permanent lists are neither counted nor loaded here.
    CAniListData* StartLoad();
    // Drops a reference; never unloads.
    void Release();
    void Clear();
    // Waits for the loader thread, then Clear.
    void WaitAndClear();
    // Waits for a loader thread still running; the list stays as it is.
    void WaitForLoader() { JoinLoader(); }
    // For a caller that needs the list now: a loader thread that has not begun yet finds the list
    // read here, on the calling thread, instead of being waited for; one at work is waited for.
    void FinishLoad();
    // Reads the file of this race, sex and job group, then the race's shadow mesh; the loader
    // thread's body.
    int32_t LoadForRace();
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
    std::thread loaderThread;
    // Written last by whichever thread reads the list (release), read by the main thread before
    // it touches entries (acquire).
    std::atomic<int32_t> loaded{0};
    // Set by whichever thread takes the read on: the loader thread or one waiting for it.
    std::atomic<int32_t> readTaken{0};
    std::vector<std::unique_ptr<CAnimation>> entries;
    uint16_t refs = 0;

private:
    void JoinLoader();
};
