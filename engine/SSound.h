#pragma once

#include "engine/SWaveFile.h"
#include "platform/sound/Sound.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class SSound;

// One playable copy of a sound.
class SSoundBuffer
{
public:
    SSoundBuffer(SSound* owner, std::unique_ptr<SoundBuffer> buffer);
    ~SSoundBuffer();

    void Set3D(const SoundVec& position, const SoundVec& velocity, float minDistance, float maxDistance);
    void SetDistances(float minDistance, float maxDistance);
    void SetPosition(const SoundVec& position);
    // Hundredths of a decibel; above full volume counts as full volume, below -10000 as silence.
    void SetVolume(int32_t hundredthsDb);
    bool Play();
    bool Stop();
    bool IsPlaying();
    void AddToPlaying();
    void Return();
    void Release();

    SSound* GetOwner() const { return m_owner; }
    SoundBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    SSound* m_owner;
    std::unique_ptr<SoundBuffer> m_buffer;
    Sound3DBuffer* m_3d = nullptr;
};

// A sound effect: one WAV file read into memory and played through a pool of copies, so that it
// can sound several times at once.
class SSound
{
public:
    SSound() = default;
    ~SSound();
    SSound(const SSound&) = delete;
    SSound& operator=(const SSound&) = delete;

    bool Load(const char* folder, const char* file, bool loop, bool flat);
    bool LoadCopies(const char* folder, const char* file, int32_t count, bool loop, bool flat);
    SSoundBuffer* AcquireInstance();
    SSoundBuffer* TakeIdleInstance();
    void ReturnInstance(SSoundBuffer* copy);
    // Returns the copies that finished; true while copies are in use.
    bool Update(int32_t elapsedMs);
    void ReleaseAll();

    const char* GetName() const { return m_name; }
    int32_t GetInUseCount() const { return m_inUse; }
    size_t GetIdleCount() const { return m_idle.size(); }
    size_t GetPlayingCount() const { return m_playing.size(); }
    size_t GetCopyCount() const { return m_copies.size(); }
    bool IsLooping() const { return m_loop != 0; }
    bool IsFlat() const { return m_flat != 0; }

private:
    friend class SSoundBuffer;
    bool LoadImpl(const char* folder, const char* file, int32_t count, bool loop, bool flat, bool batch);
    std::unique_ptr<SSoundBuffer> MakeCopy(bool loadCopiesFlags);
    bool FillBuffer(SoundBuffer& buffer);

    int32_t m_dataSize = 0;
    SWaveFile m_wave;
    std::list<SSoundBuffer*> m_playing;
    std::list<SSoundBuffer*> m_idle;
    char m_name[256] = {};
    int32_t m_inUse = 0;
    uint8_t m_loop = 0;
    uint8_t m_flat = 0;
    // Owns every copy, wherever it is.
    std::vector<std::unique_ptr<SSoundBuffer>> m_copies;
};
