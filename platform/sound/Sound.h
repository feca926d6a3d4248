#pragma once

#include <cstdint>
#include <memory>

// A sound device in the manner of DirectSound 8, on OpenAL Soft: secondary buffers that are
// locked, written and played (static, or streamed as a looping ring that is written ahead of the
// play cursor), volume in hundredths of a decibel (0 full, -10000 silent), pan, frequency, 3D
// positions in the program's left-handed coordinates, and the listener.
//
// Buffers may be used from several threads (a music stream's worker writes its ring while the main
// thread sets its volume); every call takes the device's one lock. One device at a time.
//
// A device still open when the process ends through exit() (past the program's own ending) is
// closed before OpenAL tears itself down: the running SoundWorkerThreads are stopped and joined,
// then the device's own thread, and its sources, buffers, context and device are given back. Its
// buffers then keep answering, without sound.

enum SoundResult : int32_t
{
    SoundOk = 0,
    SoundErrInvalidParam = 1,
    SoundErrInvalidCall = 2,
    SoundErrBufferLost = 3,
    SoundErrNoDevice = 4,
    SoundErrOutOfResources = 5,
    SoundErrBadFormat = 6,
};

// Buffer capabilities (creation flags).
enum : uint32_t
{
    SoundCapsPrimary = 0x00000001,
    SoundCaps3D = 0x00000010,
    SoundCapsFrequency = 0x00000020,
    SoundCapsPan = 0x00000040,
    SoundCapsVolume = 0x00000080,
    SoundCapsMute3DAtMaxDistance = 0x00020000,
    // Ours: the buffer is a ring that is written while it plays (music streams).
    SoundCapsStreaming = 0x40000000,
};

// Status bits.
enum : uint32_t
{
    SoundStatusPlaying = 0x1,
    SoundStatusBufferLost = 0x2,
    SoundStatusLooping = 0x4,
};

constexpr uint32_t SoundPlayLooping = 0x1;
constexpr int32_t SoundVolumeMax = 0;
constexpr int32_t SoundVolumeMin = -10000;
constexpr int32_t SoundPanLeft = -10000;
constexpr int32_t SoundPanRight = 10000;

// 3D algorithm asked for at creation; OpenAL has one spatialiser, so both sound the same.
enum class Sound3DAlgorithm
{
    Default,
    HrtfLight,
};

// Deferred settings wait for SoundListener::CommitDeferredSettings.
enum class SoundApply
{
    Immediate,
    Deferred,
};

struct SoundPcmFormat
{
    uint16_t formatTag; // 1: PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

struct SoundVec
{
    float x;
    float y;
    float z;
};

struct SoundBufferDesc
{
    uint32_t flags = 0;
    uint32_t bytes = 0;
    SoundPcmFormat format = {};
    Sound3DAlgorithm algorithm = Sound3DAlgorithm::Default;
};

class SoundDeviceCore;

// The 3D control of a buffer made with SoundCaps3D; lives as long as its buffer.
class Sound3DBuffer
{
public:
    SoundResult SetPosition(const SoundVec& v, SoundApply apply);
    SoundResult SetVelocity(const SoundVec& v, SoundApply apply);
    SoundResult SetMinDistance(float d, SoundApply apply);
    SoundResult SetMaxDistance(float d, SoundApply apply);
    SoundVec GetPosition() const;
    float GetMinDistance() const;
    float GetMaxDistance() const;

private:
    friend class SoundBuffer;
    explicit Sound3DBuffer(class SoundBuffer* owner) : m_owner(owner) {}
    class SoundBuffer* m_owner;
};

class SoundBuffer
{
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Gives up to two regions (the second when the range wraps past the end); write them, then
    // Unlock with the same pointers. Bytes are taken at Unlock.
    SoundResult Lock(uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* bytes1, void** ptr2,
                     uint32_t* bytes2);
    SoundResult Unlock(void* ptr1, uint32_t bytes1, void* ptr2, uint32_t bytes2);
    // Plays from the current position; SoundPlayLooping loops at the end.
    SoundResult Play(uint32_t flags);
    // Stops and keeps the position.
    SoundResult Stop();
    SoundResult GetStatus(uint32_t& status);
    SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write);
    SoundResult SetCurrentPosition(uint32_t position);
    SoundResult SetVolume(int32_t hundredthsDb);
    SoundResult GetVolume(int32_t& hundredthsDb);
    SoundResult SetPan(int32_t pan);
    SoundResult GetPan(int32_t& pan);
    // Samples per second; 0 restores the format's own rate.
    SoundResult SetFrequency(uint32_t frequency);
    SoundResult GetFrequency(uint32_t& frequency);
    SoundResult Restore();
    // Null for a buffer without 3D control.
    Sound3DBuffer* Get3D() { return m_3d.get(); }
    uint32_t GetSize() const { return m_size; }
    const SoundPcmFormat& GetFormat() const { return m_format; }
    uint32_t GetFlags() const { return m_flags; }
    // The gain the mixer applies to the buffer now (volume, mute at the maximum distance); 0..1.
    float GetEffectiveGain();

    // Internal to the sound layer.
    struct Impl;
    SoundBuffer(std::shared_ptr<SoundDeviceCore> core, const SoundBufferDesc& desc);
    std::shared_ptr<SoundDeviceCore> m_core;
    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<Sound3DBuffer> m_3d;
    uint32_t m_flags;
    uint32_t m_size;
    SoundPcmFormat m_format;
};

class SoundListener
{
public:
    ~SoundListener();
    SoundResult SetPosition(const SoundVec& v, SoundApply apply);
    SoundResult SetOrientation(const SoundVec& front, const SoundVec& top, SoundApply apply);
    SoundResult SetDistanceFactor(float metersPerUnit, SoundApply apply);
    SoundResult SetDopplerFactor(float factor, SoundApply apply);
    SoundResult SetRolloffFactor(float factor, SoundApply apply);
    SoundResult CommitDeferredSettings();
    SoundVec GetPosition() const;
    float GetRolloffFactor() const;

private:
    friend class SoundDevice;
    explicit SoundListener(std::shared_ptr<SoundDeviceCore> core) : m_core(std::move(core)) {}
    std::shared_ptr<SoundDeviceCore> m_core;
};

class SoundDevice
{
public:
    // Opens the default output device; null when there is none.
    static std::unique_ptr<SoundDevice> Create();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Accepted for the program's sake; the level does not change anything here.
    SoundResult SetCooperativeLevel(void* window, uint32_t level);
    // Null when the format is not 8/16-bit PCM with 1 or 2 channels or the size is 0.
    std::unique_ptr<SoundBuffer> CreateBuffer(const SoundBufferDesc& desc);
    // Buffers with SoundCapsPrimary | SoundCaps3D give the listener; this is that listener.
    std::unique_ptr<SoundListener> CreateListener();

private:
    explicit SoundDevice(std::shared_ptr<SoundDeviceCore> core) : m_core(std::move(core)) {}
    std::shared_ptr<SoundDeviceCore> m_core;
};

// hundredths of a decibel to a linear gain (-10000 and below: 0).
float SoundVolumeToGain(int32_t hundredthsDb);
