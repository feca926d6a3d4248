/*
 * Plays one WAV sound through a pool of device buffers. LoadImpl opens the file, then MakeCopy
 * creates each buffer and FillBuffer copies the PCM data into it. Every copy is owned by m_copies,
 * while raw pointers to it sit in m_idle or m_playing. AcquireInstance hands out an idle copy, or
 * makes a new one, and counts it in m_inUse. Update and ReturnInstance stop finished copies, put
 * them back in m_idle and lower the count.
 */
#include "engine/SSound.h"

#include "engine/SSoundDevice.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

// Restores a lost buffer before it is written.
bool RestoreBuffer(SoundBuffer& buffer, bool& restored)
{
    uint32_t status = 0;
    if (buffer.GetStatus(status) != SoundOk)
        return false;
    restored = false;
    // If the buffer is not lost, restored stays false and the caller can write at once.
    if (status & SoundStatusBufferLost)
    {
        // Blocks the calling thread, retrying every 10 ms while Restore still reports the buffer
        // lost; any other result ends the loop.
        while (buffer.Restore() == SoundErrBufferLost)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        restored = true;
    }
    return true;
}

} // namespace

// --- SSoundBuffer ---

SSoundBuffer::SSoundBuffer(SSound* owner, std::unique_ptr<SoundBuffer> buffer)
    : m_owner(owner), m_buffer(std::move(buffer))
{
    // Flat sounds are created without the 3D capability, so m_3d can stay null; every 3D setter
    // checks it.
    if (m_buffer)
        m_3d = m_buffer->Get3D();
}

SSoundBuffer::~SSoundBuffer()
{
    Release();
}

void SSoundBuffer::Set3D(const SoundVec& position, const SoundVec& velocity, float minDistance,
                         float maxDistance)
{
    if (!m_buffer || !m_3d)
        return;
    // All four changes are deferred and take effect together when the listener commits its
    // deferred settings.
    m_3d->SetPosition(position, SoundApply::Deferred);
    m_3d->SetVelocity(velocity, SoundApply::Deferred);
    m_3d->SetMinDistance(minDistance, SoundApply::Deferred);
    m_3d->SetMaxDistance(maxDistance, SoundApply::Deferred);
}

void SSoundBuffer::SetDistances(float minDistance, float maxDistance)
{
    if (!m_buffer || !m_3d)
        return;
    m_3d->SetMinDistance(minDistance, SoundApply::Deferred);
    m_3d->SetMaxDistance(maxDistance, SoundApply::Deferred);
}

void SSoundBuffer::SetPosition(const SoundVec& position)
{
    if (!m_buffer || !m_3d)
        return;
    m_3d->SetPosition(position, SoundApply::Deferred);
}

void SSoundBuffer::SetVolume(int32_t hundredthsDb)
{
    // Out-of-range values are clamped to SoundVolumeMin..SoundVolumeMax before they reach the
    // device.
    if (m_buffer)
        m_buffer->SetVolume(std::clamp(hundredthsDb, SoundVolumeMin, SoundVolumeMax));
}

bool SSoundBuffer::Play()
{
    if (!m_buffer)
        return false;
    // Stopping first lets a copy that is still sounding be restarted; looping follows the owner's
    // m_loop flag.
    m_buffer->Stop();
    return m_buffer->Play(m_owner && m_owner->m_loop ? SoundPlayLooping : 0) == SoundOk;
}

bool SSoundBuffer::Stop()
{
    return m_buffer && m_buffer->Stop() == SoundOk;
}

bool SSoundBuffer::IsPlaying()
{
    uint32_t status = 0;
    // False when there is no buffer or when the status query itself fails.
    return m_buffer && m_buffer->GetStatus(status) == SoundOk && (status & SoundStatusPlaying);
}

void SSoundBuffer::AddToPlaying()
{
    // The copy leaves m_playing again through the owner's Update or ReturnInstance.
    if (m_owner)
        m_owner->m_playing.push_back(this);
}

void SSoundBuffer::Return()
{
    if (m_owner)
        m_owner->ReturnInstance(this);
}

void SSoundBuffer::Release()
{
    if (m_buffer)
    {
        m_buffer->Stop();
        // m_3d came from this buffer, so it is cleared before the buffer is freed; a second
        // Release does nothing.
        m_3d = nullptr;
        m_buffer.reset();
    }
}

// --- SSound ---

SSound::~SSound()
{
    ReleaseAll();
}

std::unique_ptr<SSoundBuffer> SSound::MakeCopy(bool loadCopiesFlags)
{
    // Example: Load on a 3D sound passes false and gets Volume|3D|Mute3DAtMaxDistance with
    // HrtfLight; LoadCopies passes true and gets Volume|3D with the default algorithm; a flat
    // sound gets Volume only.
    uint32_t flags = SoundCapsVolume;
    Sound3DAlgorithm algorithm = Sound3DAlgorithm::Default;
    if (!m_flat)
    {
        flags |= SoundCaps3D;
        if (!loadCopiesFlags)
        {
            flags |= SoundCapsMute3DAtMaxDistance;
            algorithm = Sound3DAlgorithm::HrtfLight;
        }
    }
    std::unique_ptr<SoundBuffer> buffer = GetSoundDevice().CreateBuffer(
        static_cast<uint32_t>(m_dataSize), m_wave.GetPcmFormat(), flags, algorithm);
    if (!buffer || !FillBuffer(*buffer))
        return nullptr;
    // A 3D sound whose buffer comes back without a 3D interface is refused, so a non-flat copy
    // always has m_3d.
    if (!m_flat && !buffer->Get3D())
        return nullptr;
    return std::make_unique<SSoundBuffer>(this, std::move(buffer));
}

bool SSound::FillBuffer(SoundBuffer& buffer)
{
    bool restored = false;
    if (!RestoreBuffer(buffer, restored))
        return false;
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (buffer.Lock(0, static_cast<uint32_t>(m_dataSize), &p1, &n1, &p2, &n2) != SoundOk)
        return false;
    // The region is prefilled with silence: 8-bit PCM is unsigned and centred on 0x80, while wider
    // samples are signed and centred on 0. Only the first locked region is written. ResetFile
    // rewinds, so each copy reads from the start of the data.
    std::memset(p1, m_wave.GetBitsPerSample() == 8 ? 0x80 : 0x00, n1);
    m_wave.ResetFile();
    m_wave.Read(p1, n1);
    buffer.Unlock(p1, n1, p2, n2);
    return true;
}

bool SSound::Load(const char* folder, const char* file, bool loop, bool flat)
{
    return LoadImpl(folder, file, 1, loop, flat, false);
}

bool SSound::LoadCopies(const char* folder, const char* file, int32_t count, bool loop, bool flat)
{
    return LoadImpl(folder, file, count, loop, flat, true);
}

bool SSound::LoadImpl(const char* folder, const char* file, int32_t count, bool loop, bool flat, bool batch)
{
    if (!folder || !file)
        return false;
    m_flat = flat ? 1 : 0;
    char path[2048];
    // A longer path is cut short by snprintf to fit the 2048-byte buffer.
    std::snprintf(path, sizeof(path), "%s/%s", folder, file);
    platform::text::CopyToField(m_name, file);
    if (!m_wave.Open(path, false))
        return false;
    m_dataSize = m_wave.GetDataSize();
    if (m_dataSize <= 0)
        return false;
    m_loop = loop ? 1 : 0;
    // Copies made in a batch (keyed sounds) are not muted at their maximum distance.
    if (count < 1)
        count = 1;
    for (int32_t i = 0; i < count; ++i)
    {
        // If one copy fails, the copies made before it stay in the pool and false is returned.
        std::unique_ptr<SSoundBuffer> copy = MakeCopy(batch);
        if (!copy)
            return false;
        m_idle.push_back(copy.get());
        m_copies.push_back(std::move(copy));
    }
    return true;
}

SSoundBuffer* SSound::AcquireInstance()
{
    SSoundBuffer* copy = TakeIdleInstance();
    if (!copy)
    {
        // m_dataSize stays 0 until a load reaches the wave data, so a sound that is not loaded
        // makes no copies on demand.
        if (m_dataSize <= 0)
            return nullptr;
        std::unique_ptr<SSoundBuffer> made = MakeCopy(false);
        if (!made)
            return nullptr;
        copy = made.get();
        m_copies.push_back(std::move(made));
    }
    // m_inUse counts copies handed out and not yet returned.
    ++m_inUse;
    return copy;
}

SSoundBuffer* SSound::TakeIdleInstance()
{
    if (m_idle.empty())
        return nullptr;
    SSoundBuffer* copy = m_idle.front();
    m_idle.pop_front();
    return copy;
}

void SSound::ReturnInstance(SSoundBuffer* copy)
{
    if (!copy)
        return;
    copy->Stop();
    // A copy is in one list at most.
    m_playing.remove(copy);
    // The find keeps a copy from entering m_idle twice.
    if (std::find(m_idle.begin(), m_idle.end(), copy) == m_idle.end())
        m_idle.push_back(copy);
    --m_inUse;
}

bool SSound::Update(int32_t)
{
    for (auto it = m_playing.begin(); it != m_playing.end();)
    {
        SSoundBuffer* copy = *it;
        if (!copy->IsPlaying())
        {
            // erase moves the iterator on first, so the remove inside ReturnInstance finds nothing
            // left to invalidate.
            it = m_playing.erase(it);
            ReturnInstance(copy);
        }
        else
        {
            ++it;
        }
    }
    // Example: two copies acquired and one found stopped here leaves m_inUse at 1, so true is
    // returned.
    return m_inUse != 0;
}

void SSound::ReleaseAll()
{
    // The lists hold only raw pointers, so they are emptied before m_copies destroys each copy,
    // which also stops and frees its buffer.
    m_playing.clear();
    m_idle.clear();
    m_copies.clear();
    m_inUse = 0;
}
