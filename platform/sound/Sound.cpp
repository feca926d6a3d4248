#include "platform/sound/Sound.h"

#include "platform/sound/SoundWorkerThread.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Direct3D's world is left-handed, OpenAL's right-handed: z changes sign on the way in.
namespace
{

constexpr float kSpeedOfSound = 343.3f;
constexpr uint32_t kStreamQueueDepth = 4;
constexpr auto kServiceInterval = std::chrono::milliseconds(5);

ALenum AlFormat(const SoundPcmFormat& f)
{
    if (f.formatTag != 1)
        return 0;
    if (f.channels == 1 && f.bitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (f.channels == 1 && f.bitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (f.channels == 2 && f.bitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (f.channels == 2 && f.bitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    return 0;
}

float Distance(const SoundVec& a, const SoundVec& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Params3D
{
    SoundVec position = {0, 0, 0};
    SoundVec velocity = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 1000000000.0f;
};

} // namespace

float SoundVolumeToGain(int32_t hundredthsDb)
{
    if (hundredthsDb <= SoundVolumeMin)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Everything below shares one lock: the OpenAL context, the sources, the buffers' state. Every
// OpenAL call is made under it, except in Open before the device is shared.
class SoundDeviceCore
{
public:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::mutex lock;
    // Set by Close: the device is given back; no call reaches OpenAL any more.
    bool closed = false;
    // The next open device, for the exit hook (guarded by its lock, not this one), and the process
    // that opened it.
    SoundDeviceCore* nextOpen = nullptr;
    pid_t openedBy = 0;
    std::vector<ALuint> freeSources;
    std::set<SoundBuffer*> buffers;

    struct ListenerState
    {
        SoundVec position = {0, 0, 0};
        SoundVec front = {0, 0, 1};
        SoundVec top = {0, 1, 0};
        float distanceFactor = 1.0f;
        float dopplerFactor = 1.0f;
        float rolloffFactor = 1.0f;
    };
    ListenerState listener;        // applied
    ListenerState pendingListener; // waiting for the commit
    bool listenerPending = false;

    std::thread service;
    std::condition_variable wake;
    bool stopService = false;

    ~SoundDeviceCore();
    bool Open();
    // Joins the service thread and gives every source, buffer, the context and the device back;
    // afterwards the buffers keep their settings and answer without sound. Caller holds the lock
    // (g), which is let go while the thread ends. Once is enough; a second call does nothing.
    void Close(std::unique_lock<std::mutex>& g);
    ALuint TakeSource(); // 0 once closed
    void GiveSource(ALuint source);
    void ApplyListener(); // caller holds the lock; nothing once closed
    void ServiceLoop();
};

struct SoundBuffer::Impl
{
    ALenum alFormat = 0;
    std::vector<uint8_t> data; // what the program wrote
    std::vector<uint8_t> staging;
    uint32_t lockOffset = 0;
    bool locked = false;
    bool dirty = true;

    // Static buffers: one OpenAL buffer with the whole data.
    ALuint alBuffer = 0;

    // Streaming buffers: the ring is played as a queue of segments refilled from data.
    struct Segment
    {
        uint32_t offset;
        uint32_t length;
        ALuint buffer;
    };
    uint32_t segmentSize = 0;
    std::deque<Segment> queued;
    std::vector<ALuint> spareBuffers;
    uint32_t nextOffset = 0;

    ALuint source = 0;
    bool playing = false;
    bool looping = false;
    uint32_t position = 0; // where the next play starts while no source is held

    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    Params3D applied3D;
    Params3D pending3D;
    bool pending3DSet = false;
};

// ---------------------------------------------------------------------------------------------

namespace
{

// The devices that are open, linked through nextOpen, for the exit hook. The lock is held while
// one is closed at the end of its life, so that the hook never meets a device half closed and never
// misses one that is closing; it is taken before a device's own lock. Nothing here has a
// destructor: a device may end during the program's static teardown (the engine's device holder
// is a static object), after objects of this file that had one would be gone.
std::mutex g_openLock;
SoundDeviceCore* g_firstOpen = nullptr;
bool g_exitHookSet = false;

// Runs when the process ends through exit() with a device still open (the window system ends
// the program from inside Present when the display goes away): OpenAL Soft's own teardown comes
// later (a library destructor, run after every exit handler) and must find no thread inside
// OpenAL and no device open, or it aborts in its list lock.
//
// exit() may come from any thread, also while another one is inside this layer; the locks taken
// here are then waited for. It cannot come from a thread holding one of them: they are held only
// inside the sound layer's functions, which never end the process. A child forked without exec
// inherits the hook and the list but not the threads: what its parent opened is left alone there.
void CloseAllAtExit()
{
    SoundWorkerThread::StopAll();
    std::lock_guard<std::mutex> open(g_openLock);
    for (SoundDeviceCore* core = g_firstOpen; core; core = core->nextOpen)
    {
        if (core->openedBy != ::getpid())
            continue;
        std::unique_lock<std::mutex> g(core->lock);
        core->Close(g);
    }
}

void AddOpenDevice(SoundDeviceCore* core)
{
    std::lock_guard<std::mutex> open(g_openLock);
    core->openedBy = ::getpid();
    core->nextOpen = g_firstOpen;
    g_firstOpen = core;
    // Registered once OpenAL is loaded and a device works, so that it runs before any teardown
    // OpenAL registered for itself on the way there.
    if (!g_exitHookSet)
        g_exitHookSet = std::atexit(CloseAllAtExit) == 0;
}

} // namespace

SoundDeviceCore::~SoundDeviceCore()
{
    std::lock_guard<std::mutex> open(g_openLock);
    for (SoundDeviceCore** at = &g_firstOpen; *at; at = &(*at)->nextOpen)
    {
        if (*at == this)
        {
            *at = nextOpen;
            break;
        }
    }
    std::unique_lock<std::mutex> g(lock);
    Close(g);
}

bool SoundDeviceCore::Open()
{
    device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context))
        return false;
    alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
    ApplyListener();
    service = std::thread([this] { ServiceLoop(); });
    AddOpenDevice(this);
    return true;
}

ALuint SoundDeviceCore::TakeSource()
{
    if (closed)
        return 0;
    if (!freeSources.empty())
    {
        ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    return s;
}

void SoundDeviceCore::GiveSource(ALuint source)
{
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeSources.push_back(source);
}

void SoundDeviceCore::ApplyListener()
{
    if (closed)
        return;
    const ListenerState& l = listener;
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    float orientation[6] = {l.front.x, l.front.y, -l.front.z, l.top.x, l.top.y, -l.top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alSpeedOfSound(kSpeedOfSound / (l.distanceFactor > 0 ? l.distanceFactor : 1.0f));
    alDopplerFactor(l.dopplerFactor);
}

// ---------------------------------------------------------------------------------------------

SoundBuffer::SoundBuffer(std::shared_ptr<SoundDeviceCore> core, const SoundBufferDesc& desc)
    : m_core(std::move(core)), m_impl(std::make_unique<Impl>()), m_flags(desc.flags), m_size(desc.bytes),
      m_format(desc.format)
{
    m_impl->alFormat = AlFormat(desc.format);
    m_impl->data.assign(m_size, desc.format.bitsPerSample == 8 ? 0x80 : 0x00);
    if (m_flags & SoundCaps3D)
        m_3d.reset(new Sound3DBuffer(this));
    std::lock_guard<std::mutex> g(m_core->lock);
    m_core->buffers.insert(this);
}

namespace
{

// Caller holds the core lock.
struct BufferOps
{
    static void ApplySourceParams(SoundDeviceCore& core, SoundBuffer& b, SoundBuffer::Impl& s);
};

} // namespace

float SoundBuffer::GetEffectiveGain()
{
    std::lock_guard<std::mutex> g(m_core->lock);
    float gain = SoundVolumeToGain(m_impl->volume);
    if ((m_flags & SoundCaps3D) && (m_flags & SoundCapsMute3DAtMaxDistance) &&
        Distance(m_impl->applied3D.position, m_core->listener.position) > m_impl->applied3D.maxDistance)
        gain = 0.0f;
    return gain;
}

namespace
{

// Deletes the buffer's source (unless handed back before) and OpenAL buffers; nothing is left
// playing. Caller holds the lock.
void ReleaseAl(SoundBuffer::Impl& s)
{
    if (s.source)
    {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
        s.source = 0;
    }
    for (const SoundBuffer::Impl::Segment& seg : s.queued)
        s.spareBuffers.push_back(seg.buffer);
    s.queued.clear();
    if (!s.spareBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(s.spareBuffers.size()), s.spareBuffers.data());
    s.spareBuffers.clear();
    if (s.alBuffer)
        alDeleteBuffers(1, &s.alBuffer);
    s.alBuffer = 0;
    s.dirty = true;
    s.playing = false;
}

} // namespace

SoundBuffer::~SoundBuffer()
{
    std::lock_guard<std::mutex> g(m_core->lock);
    m_core->buffers.erase(this);
    Impl& s = *m_impl;
    // The source goes on to another buffer.
    if (s.source)
        m_core->GiveSource(s.source);
    s.source = 0;
    ReleaseAl(s);
}

SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* bytes1, void** ptr2,
                              uint32_t* bytes2)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    if (!ptr1 || !bytes1 || offset >= m_size || bytes > m_size || bytes == 0 || s.locked)
        return SoundErrInvalidParam;
    s.staging.assign(s.data.begin(), s.data.end());
    s.lockOffset = offset;
    s.locked = true;
    uint32_t first = std::min(bytes, m_size - offset);
    *ptr1 = s.staging.data() + offset;
    *bytes1 = first;
    uint32_t second = bytes - first;
    if (ptr2)
        *ptr2 = second ? s.staging.data() : nullptr;
    if (bytes2)
        *bytes2 = second;
    return SoundOk;
}

SoundResult SoundBuffer::Unlock(void* ptr1, uint32_t bytes1, void* ptr2, uint32_t bytes2)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    if (!s.locked)
        return SoundErrInvalidCall;
    s.locked = false;
    auto take = [&](void* p, uint32_t n)
    {
        if (!p || n == 0)
            return;
        size_t at = static_cast<uint8_t*>(p) - s.staging.data();
        if (at >= m_size)
            return;
        n = std::min<uint32_t>(n, m_size - static_cast<uint32_t>(at));
        std::memcpy(s.data.data() + at, s.staging.data() + at, n);
    };
    take(ptr1, bytes1);
    take(ptr2, bytes2);
    s.dirty = true;
    return SoundOk;
}

void BufferOps::ApplySourceParams(SoundDeviceCore& core, SoundBuffer& b, SoundBuffer::Impl& s)
{
    ALuint src = s.source;
    if (!src)
        return;
    float gain = SoundVolumeToGain(s.volume);
    float pitch = 1.0f;
    if (s.frequency && b.m_format.samplesPerSec)
        pitch = static_cast<float>(s.frequency) / static_cast<float>(b.m_format.samplesPerSec);
    alSourcef(src, AL_PITCH, pitch);
    if (b.m_flags & SoundCaps3D)
    {
        const Params3D& p = s.applied3D;
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(src, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSource3f(src, AL_VELOCITY, p.velocity.x, p.velocity.y, -p.velocity.z);
        alSourcef(src, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(src, AL_MAX_DISTANCE, p.maxDistance);
        alSourcef(src, AL_ROLLOFF_FACTOR, core.listener.rolloffFactor);
        if ((b.m_flags & SoundCapsMute3DAtMaxDistance) &&
            Distance(p.position, core.listener.position) > p.maxDistance)
            gain = 0.0f;
    }
    else
    {
        // A flat sound sits on the listener; pan moves it along the ear axis.
        float x = 0.0f;
        if (s.pan != 0)
        {
            float away = 1.0f - SoundVolumeToGain(-std::abs(s.pan));
            x = s.pan < 0 ? -away : away;
        }
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src, AL_POSITION, x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
        alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcef(src, AL_GAIN, gain);
}

namespace
{

void UploadSegment(SoundBuffer::Impl& s, ALuint buf, uint32_t offset, uint32_t len, uint32_t rate)
{
    alBufferData(buf, s.alFormat, s.data.data() + offset, static_cast<ALsizei>(len),
                 static_cast<ALsizei>(rate));
}

void QueueStream(SoundBuffer::Impl& s, uint32_t size, uint32_t rate)
{
    while (s.queued.size() < kStreamQueueDepth)
    {
        if (s.nextOffset >= size)
        {
            if (!s.looping)
                break;
            s.nextOffset = 0;
        }
        ALuint buf = 0;
        if (!s.spareBuffers.empty())
        {
            buf = s.spareBuffers.back();
            s.spareBuffers.pop_back();
        }
        else
        {
            alGetError();
            alGenBuffers(1, &buf);
            if (alGetError() != AL_NO_ERROR)
                break;
        }
        uint32_t end = std::min(size, (s.nextOffset / s.segmentSize + 1) * s.segmentSize);
        uint32_t len = end - s.nextOffset;
        UploadSegment(s, buf, s.nextOffset, len, rate);
        alSourceQueueBuffers(s.source, 1, &buf);
        s.queued.push_back({s.nextOffset, len, buf});
        s.nextOffset = end;
    }
}

// Takes finished segments off the queue and queues new ones. Caller holds the lock.
void ServiceStream(SoundBuffer::Impl& s, uint32_t size, uint32_t rate)
{
    if (!s.source || !s.playing)
        return;
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !s.queued.empty())
    {
        ALuint buf = s.queued.front().buffer;
        alSourceUnqueueBuffers(s.source, 1, &buf);
        s.queued.pop_front();
        s.spareBuffers.push_back(buf);
    }
    QueueStream(s, size, rate);
    ALint state = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
    {
        if (s.queued.empty())
            s.playing = false; // played once to the end
        else
            alSourcePlay(s.source); // ran dry for a moment: go on
    }
}

} // namespace

SoundResult SoundBuffer::Play(uint32_t flags)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    if (m_core->closed)
        return SoundErrNoDevice;
    bool loop = (flags & SoundPlayLooping) != 0;
    if (s.playing && s.source && !(m_flags & SoundCapsStreaming))
    {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            s.playing = false; // ended by itself: play again from the start
            s.position = 0;
        }
    }
    if (s.playing && s.source)
    {
        s.looping = loop;
        if (!(m_flags & SoundCapsStreaming))
            alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        return SoundOk;
    }
    if (!s.source)
    {
        s.source = m_core->TakeSource();
        if (!s.source)
            return SoundErrOutOfResources;
    }
    s.looping = loop;
    // A sound that starts takes its waiting 3D settings along: the caller placed it for this play,
    // and the next commit may come a whole frame later, long after a short sound has ended (it
    // would be heard from where the copy played last, or from the origin).
    if (s.pending3DSet)
    {
        s.applied3D = s.pending3D;
        s.pending3DSet = false;
    }
    BufferOps::ApplySourceParams(*m_core, *this, s);
    if (m_flags & SoundCapsStreaming)
    {
        if (s.segmentSize == 0)
        {
            uint32_t align = std::max<uint32_t>(1, m_format.blockAlign);
            s.segmentSize = std::max<uint32_t>(align, (m_size / 16) / align * align);
        }
        alSourcei(s.source, AL_LOOPING, AL_FALSE);
        alSourcei(s.source, AL_BUFFER, 0);
        for (const Impl::Segment& seg : s.queued)
            s.spareBuffers.push_back(seg.buffer);
        s.queued.clear();
        s.nextOffset = s.position;
        QueueStream(s, m_size, m_format.samplesPerSec);
        if (s.queued.empty())
            return SoundErrOutOfResources;
        alSourcePlay(s.source);
        m_core->wake.notify_all();
    }
    else
    {
        if (s.dirty || !s.alBuffer)
        {
            if (!s.alBuffer)
            {
                alGetError();
                alGenBuffers(1, &s.alBuffer);
                if (alGetError() != AL_NO_ERROR)
                {
                    s.alBuffer = 0;
                    return SoundErrOutOfResources;
                }
            }
            alSourcei(s.source, AL_BUFFER, 0);
            alBufferData(s.alBuffer, s.alFormat, s.data.data(), static_cast<ALsizei>(m_size),
                         static_cast<ALsizei>(m_format.samplesPerSec));
            s.dirty = false;
        }
        alSourcei(s.source, AL_BUFFER, static_cast<ALint>(s.alBuffer));
        alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(s.source, AL_BYTE_OFFSET, static_cast<ALint>(s.position));
        alSourcePlay(s.source);
    }
    s.playing = true;
    return SoundOk;
}

namespace
{

// Where the play cursor is, in bytes from the start of the buffer. Caller holds the lock.
uint32_t CursorOf(SoundBuffer::Impl& s, uint32_t size, bool streaming)
{
    if (!s.source)
        return s.position;
    ALint offset = 0;
    alGetSourcei(s.source, AL_BYTE_OFFSET, &offset);
    if (offset < 0)
        offset = 0;
    if (streaming)
    {
        if (s.queued.empty())
            return s.nextOffset % std::max<uint32_t>(size, 1);
        return (s.queued.front().offset + static_cast<uint32_t>(offset)) % size;
    }
    return static_cast<uint32_t>(offset) % std::max<uint32_t>(size, 1);
}

} // namespace

SoundResult SoundBuffer::Stop()
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    bool streaming = (m_flags & SoundCapsStreaming) != 0;
    if (s.source)
    {
        // A sound that ended by itself starts from the beginning next time; a stopped one goes on
        // where it stopped.
        bool ended;
        if (streaming)
        {
            ServiceStream(s, m_size, m_format.samplesPerSec);
            ended = !s.playing;
        }
        else
        {
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            ended = state == AL_STOPPED || !s.playing;
        }
        s.position = ended ? 0 : CursorOf(s, m_size, streaming);
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        for (const Impl::Segment& seg : s.queued)
            s.spareBuffers.push_back(seg.buffer);
        s.queued.clear();
        m_core->GiveSource(s.source);
        s.source = 0;
    }
    s.playing = false;
    return SoundOk;
}

SoundResult SoundBuffer::GetStatus(uint32_t& status)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    status = 0;
    if (!s.source || !s.playing)
        return SoundOk;
    if (m_flags & SoundCapsStreaming)
    {
        ServiceStream(s, m_size, m_format.samplesPerSec);
    }
    else
    {
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
        {
            // Played to its end: hand the source back, next play starts at the beginning.
            s.playing = false;
            s.position = 0;
            m_core->GiveSource(s.source);
            s.source = 0;
        }
    }
    if (s.playing)
        status = SoundStatusPlaying | (s.looping ? uint32_t(SoundStatusLooping) : 0u);
    return SoundOk;
}

SoundResult SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    bool streaming = (m_flags & SoundCapsStreaming) != 0;
    if (streaming)
        ServiceStream(s, m_size, m_format.samplesPerSec);
    uint32_t p = CursorOf(s, m_size, streaming);
    if (play)
        *play = p;
    if (write)
    {
        // Data up to the end of what is queued is committed to the mixer.
        uint32_t w = p;
        if (streaming && !s.queued.empty())
            w = (s.queued.back().offset + s.queued.back().length) % m_size;
        *write = w;
    }
    return SoundOk;
}

SoundResult SoundBuffer::SetCurrentPosition(uint32_t position)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    Impl& s = *m_impl;
    if (position >= m_size)
        return SoundErrInvalidParam;
    uint32_t align = std::max<uint32_t>(1, m_format.blockAlign);
    position = position / align * align;
    s.position = position;
    if (s.source && s.playing)
    {
        if (m_flags & SoundCapsStreaming)
        {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            for (const Impl::Segment& seg : s.queued)
                s.spareBuffers.push_back(seg.buffer);
            s.queued.clear();
            s.nextOffset = position;
            QueueStream(s, m_size, m_format.samplesPerSec);
            alSourcePlay(s.source);
        }
        else
        {
            alSourcei(s.source, AL_BYTE_OFFSET, static_cast<ALint>(position));
        }
    }
    return SoundOk;
}

SoundResult SoundBuffer::SetVolume(int32_t hundredthsDb)
{
    if (!(m_flags & SoundCapsVolume))
        return SoundErrInvalidCall;
    if (hundredthsDb > SoundVolumeMax || hundredthsDb < SoundVolumeMin)
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> g(m_core->lock);
    m_impl->volume = hundredthsDb;
    BufferOps::ApplySourceParams(*m_core, *this, *m_impl);
    return SoundOk;
}

SoundResult SoundBuffer::GetVolume(int32_t& hundredthsDb)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    hundredthsDb = m_impl->volume;
    return SoundOk;
}

SoundResult SoundBuffer::SetPan(int32_t pan)
{
    if (!(m_flags & SoundCapsPan) || (m_flags & SoundCaps3D))
        return SoundErrInvalidCall;
    if (pan < SoundPanLeft || pan > SoundPanRight)
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> g(m_core->lock);
    m_impl->pan = pan;
    BufferOps::ApplySourceParams(*m_core, *this, *m_impl);
    return SoundOk;
}

SoundResult SoundBuffer::GetPan(int32_t& pan)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    pan = m_impl->pan;
    return SoundOk;
}

SoundResult SoundBuffer::SetFrequency(uint32_t frequency)
{
    if (!(m_flags & SoundCapsFrequency))
        return SoundErrInvalidCall;
    if (frequency != 0 && (frequency < 100 || frequency > 200000))
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> g(m_core->lock);
    m_impl->frequency = frequency;
    BufferOps::ApplySourceParams(*m_core, *this, *m_impl);
    return SoundOk;
}

SoundResult SoundBuffer::GetFrequency(uint32_t& frequency)
{
    std::lock_guard<std::mutex> g(m_core->lock);
    frequency = m_impl->frequency ? m_impl->frequency : m_format.samplesPerSec;
    return SoundOk;
}

SoundResult SoundBuffer::Restore()
{
    // OpenAL never takes a buffer's memory away.
    return SoundOk;
}

// ---------------------------------------------------------------------------------------------

namespace
{

template <typename F>
SoundResult Change3D(SoundDeviceCore& core, SoundBuffer& b, SoundBuffer::Impl& s, SoundApply apply, F f)
{
    std::lock_guard<std::mutex> g(core.lock);
    if (!s.pending3DSet)
    {
        s.pending3D = s.applied3D;
        s.pending3DSet = true;
    }
    f(s.pending3D);
    if (apply == SoundApply::Immediate)
    {
        s.applied3D = s.pending3D;
        s.pending3DSet = false;
        BufferOps::ApplySourceParams(core, b, s);
    }
    return SoundOk;
}

} // namespace

SoundResult Sound3DBuffer::SetPosition(const SoundVec& v, SoundApply apply)
{
    return Change3D(*m_owner->m_core, *m_owner, *m_owner->m_impl, apply,
                    [&](Params3D& p) { p.position = v; });
}

SoundResult Sound3DBuffer::SetVelocity(const SoundVec& v, SoundApply apply)
{
    return Change3D(*m_owner->m_core, *m_owner, *m_owner->m_impl, apply,
                    [&](Params3D& p) { p.velocity = v; });
}

SoundResult Sound3DBuffer::SetMinDistance(float d, SoundApply apply)
{
    if (!(d > 0.0f))
        return SoundErrInvalidParam;
    return Change3D(*m_owner->m_core, *m_owner, *m_owner->m_impl, apply,
                    [&](Params3D& p) { p.minDistance = d; });
}

SoundResult Sound3DBuffer::SetMaxDistance(float d, SoundApply apply)
{
    if (!(d > 0.0f))
        return SoundErrInvalidParam;
    return Change3D(*m_owner->m_core, *m_owner, *m_owner->m_impl, apply,
                    [&](Params3D& p) { p.maxDistance = d; });
}

SoundVec Sound3DBuffer::GetPosition() const
{
    std::lock_guard<std::mutex> g(m_owner->m_core->lock);
    return m_owner->m_impl->applied3D.position;
}

float Sound3DBuffer::GetMinDistance() const
{
    std::lock_guard<std::mutex> g(m_owner->m_core->lock);
    return m_owner->m_impl->applied3D.minDistance;
}

float Sound3DBuffer::GetMaxDistance() const
{
    std::lock_guard<std::mutex> g(m_owner->m_core->lock);
    return m_owner->m_impl->applied3D.maxDistance;
}

// ---------------------------------------------------------------------------------------------

SoundListener::~SoundListener() = default;

namespace
{

template <typename F> SoundResult ChangeListener(SoundDeviceCore& core, SoundApply apply, F f)
{
    std::lock_guard<std::mutex> g(core.lock);
    if (!core.listenerPending)
        core.pendingListener = core.listener;
    f(core.pendingListener);
    core.listenerPending = true;
    if (apply == SoundApply::Immediate)
    {
        core.listener = core.pendingListener;
        core.listenerPending = false;
        core.ApplyListener();
        for (SoundBuffer* b : core.buffers)
            BufferOps::ApplySourceParams(core, *b, *b->m_impl);
    }
    return SoundOk;
}

} // namespace

SoundResult SoundListener::SetPosition(const SoundVec& v, SoundApply apply)
{
    return ChangeListener(*m_core, apply, [&](SoundDeviceCore::ListenerState& l) { l.position = v; });
}

SoundResult SoundListener::SetOrientation(const SoundVec& front, const SoundVec& top, SoundApply apply)
{
    return ChangeListener(*m_core, apply,
                          [&](SoundDeviceCore::ListenerState& l)
                          {
                              l.front = front;
                              l.top = top;
                          });
}

SoundResult SoundListener::SetDistanceFactor(float metersPerUnit, SoundApply apply)
{
    if (!(metersPerUnit > 0.0f))
        return SoundErrInvalidParam;
    return ChangeListener(*m_core, apply,
                          [&](SoundDeviceCore::ListenerState& l) { l.distanceFactor = metersPerUnit; });
}

SoundResult SoundListener::SetDopplerFactor(float factor, SoundApply apply)
{
    if (factor < 0.0f || factor > 10.0f)
        return SoundErrInvalidParam;
    return ChangeListener(*m_core, apply,
                          [&](SoundDeviceCore::ListenerState& l) { l.dopplerFactor = factor; });
}

SoundResult SoundListener::SetRolloffFactor(float factor, SoundApply apply)
{
    if (factor < 0.0f || factor > 10.0f)
        return SoundErrInvalidParam;
    return ChangeListener(*m_core, apply,
                          [&](SoundDeviceCore::ListenerState& l) { l.rolloffFactor = factor; });
}

SoundResult SoundListener::CommitDeferredSettings()
{
    SoundDeviceCore& core = *m_core;
    std::lock_guard<std::mutex> g(core.lock);
    if (core.listenerPending)
    {
        core.listener = core.pendingListener;
        core.listenerPending = false;
        core.ApplyListener();
    }
    // Every 3D buffer: take its waiting settings, and apply everything again since the listener's
    // position and rolloff change what each one sounds like.
    for (SoundBuffer* b : core.buffers)
    {
        SoundBuffer::Impl& s = *b->m_impl;
        if (s.pending3DSet)
        {
            s.applied3D = s.pending3D;
            s.pending3DSet = false;
        }
        BufferOps::ApplySourceParams(core, *b, s);
    }
    return SoundOk;
}

SoundVec SoundListener::GetPosition() const
{
    std::lock_guard<std::mutex> g(m_core->lock);
    return m_core->listener.position;
}

float SoundListener::GetRolloffFactor() const
{
    std::lock_guard<std::mutex> g(m_core->lock);
    return m_core->listener.rolloffFactor;
}

// ---------------------------------------------------------------------------------------------

void SoundDeviceCore::Close(std::unique_lock<std::mutex>& g)
{
    stopService = true;
    wake.notify_all();
    if (service.joinable() && service.get_id() != std::this_thread::get_id())
    {
        g.unlock();
        service.join();
        g.lock();
    }
    if (closed)
        return;
    closed = true;
    if (context)
    {
        alcMakeContextCurrent(context);
        for (SoundBuffer* b : buffers)
            ReleaseAl(*b->m_impl);
        if (!freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
        freeSources.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device)
        alcCloseDevice(device);
    device = nullptr;
}

void SoundDeviceCore::ServiceLoop()
{
    std::unique_lock<std::mutex> g(lock);
    while (!stopService)
    {
        bool streaming = false;
        for (SoundBuffer* b : buffers)
        {
            if ((b->m_flags & SoundCapsStreaming) && b->m_impl->playing)
            {
                ServiceStream(*b->m_impl, b->m_size, b->m_format.samplesPerSec);
                streaming = true;
            }
        }
        // Idle devices look again now and then; a stream that starts is queued by Play itself.
        wake.wait_for(g, streaming ? kServiceInterval : kServiceInterval * 10);
    }
}

std::unique_ptr<SoundDevice> SoundDevice::Create()
{
    auto core = std::make_shared<SoundDeviceCore>();
    if (!core->Open())
        return nullptr;
    return std::unique_ptr<SoundDevice>(new SoundDevice(std::move(core)));
}

SoundDevice::~SoundDevice() = default;

SoundResult SoundDevice::SetCooperativeLevel(void*, uint32_t)
{
    return SoundOk;
}

std::unique_ptr<SoundBuffer> SoundDevice::CreateBuffer(const SoundBufferDesc& desc)
{
    if (desc.flags & SoundCapsPrimary)
        return nullptr;
    if (desc.bytes == 0 || AlFormat(desc.format) == 0 || desc.format.samplesPerSec == 0)
        return nullptr;
    if ((desc.flags & SoundCaps3D) && desc.format.channels != 1)
        return nullptr;
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(m_core, desc));
}

std::unique_ptr<SoundListener> SoundDevice::CreateListener()
{
    return std::unique_ptr<SoundListener>(new SoundListener(m_core));
}
