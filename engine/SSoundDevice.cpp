/*
 * Wraps the platform sound device and the 3D listener. A single process-wide SSoundDevice, reached
 * through GetSoundDevice, creates buffers and listeners only after Create has made the device.
 * SSoundListener forwards each listener setting as a deferred change, and Commit applies all of
 * them together.
 */
#include "engine/SSoundDevice.h"

bool SSoundDevice::Create(void* window, uint32_t level)
{
    m_device = SoundDevice::Create();
    if (!m_device)
        return false;
    // If SetCooperativeLevel fails, the device stays created, so IsCreated reports true even
    // though Create returned false.
    return m_device->SetCooperativeLevel(window, level) == SoundOk;
}

std::unique_ptr<SoundBuffer> SSoundDevice::CreateBuffer(uint32_t bytes, const SoundPcmFormat& format,
                                                        uint32_t flags, Sound3DAlgorithm algorithm)
{
    if (!m_device)
        return nullptr;
    SoundBufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    desc.format = format;
    desc.algorithm = algorithm;
    // The caller owns the returned buffer; null comes back if the device cannot make it.
    return m_device->CreateBuffer(desc);
}

std::unique_ptr<SoundListener> SSoundDevice::CreateListener()
{
    if (!m_device)
        return nullptr;
    return m_device->CreateListener();
}

void SSoundDevice::Release()
{
    // After this, CreateBuffer and CreateListener return null until Create runs again.
    m_device.reset();
}

namespace
{
// Holds no device until Create; GameExit releases it after the sound manager is gone.
constinit SSoundDevice TheSoundDevice;
} // namespace

SSoundDevice& GetSoundDevice()
{
    return TheSoundDevice;
}

bool SSoundListener::Set(std::unique_ptr<SoundListener> listener)
{
    // A null listener is refused and leaves any listener already held in place.
    if (!listener)
        return false;
    m_listener = std::move(listener);
    return true;
}

void SSoundListener::SetPosition(const SoundVec& position)
{
    // Deferred: the new position takes effect only at the next Commit.
    if (m_listener)
        m_listener->SetPosition(position, SoundApply::Deferred);
}

void SSoundListener::SetOrientation(const SoundVec& front, const SoundVec& top)
{
    if (m_listener)
        m_listener->SetOrientation(front, top, SoundApply::Deferred);
}

void SSoundListener::SetDistanceFactor(float factor)
{
    if (m_listener)
        m_listener->SetDistanceFactor(factor, SoundApply::Deferred);
}

void SSoundListener::SetDopplerFactor(float factor)
{
    if (m_listener)
        m_listener->SetDopplerFactor(factor, SoundApply::Deferred);
}

void SSoundListener::SetRolloffFactor(float factor)
{
    if (m_listener)
        m_listener->SetRolloffFactor(factor, SoundApply::Deferred);
}

void SSoundListener::Commit()
{
    // Applies every deferred change from these setters and from buffers' 3D settings at once.
    if (m_listener)
        m_listener->CommitDeferredSettings();
}
