#pragma once

#include "engine/SWaveFile.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundWorkerThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A music stream: a looping 256 KB ring buffer that a worker thread of its own keeps filled a
// little ahead of the play cursor. Its owner stops the worker (StopWorker) before destroying it.
class SMusic
{
public:
    static constexpr int32_t kRingSize = 262144;

    explicit SMusic(int32_t ringSize = kRingSize);
    ~SMusic();
    SMusic(const SMusic&) = delete;
    SMusic& operator=(const SMusic&) = delete;

    // "%s/%s" of folder and file; null (after an error report) when it cannot be opened.
    static std::unique_ptr<SMusic> CreateStream(const char* folder, const char* file);

    bool Open(const char* path);
    void SetLoop(bool loop) { m_loopMode = loop ? -1 : 1; }
    void Play();
    void Stop();
    void SetVolume(int32_t hundredthsDb);
    int32_t GetVolume();
    bool IsPlaying();
    // The stopping protocol: ask the worker to end and wait for it without a time limit.
    void StopWorker();
    bool IsRunning() const { return m_running.load(); }
    int32_t GetDataSize() const { return m_dataSize; }
    int32_t GetLoopMode() const { return m_loopMode; }

private:
    void StreamThread();
    int UpdateStream();
    void Fill(int64_t n);
    void WriteBlock(int32_t ringOffset, int32_t n);

    SoundWorkerThread m_worker;
    std::atomic<bool> m_running{false};
    SWaveFile m_wave;
    std::unique_ptr<SoundBuffer> m_buffer;
    int32_t m_dataSize = 0;
    int32_t m_ringSize;
    int32_t m_loopMode = 1;
    // Absolute byte counts since Play; 64-bit so that hours of looping never overflow.
    int64_t m_lastPlayPos = 0;
    int64_t m_playBase = 0;
    int64_t m_writePos = 0;
    int64_t m_dataBase = 0;
};
