#pragma once

#include "platform/sound/Sound.h"

#include <cstdint>
#include <memory>

// Cooperative level the sound manager asks for (kept for the program's sake).
constexpr uint32_t kSoundLevelPriority = 2;

// The process's one sound device: Create makes it (CSoundManager::Init), Release ends it. GameExit
// releases it after deleting the sound manager, so every sound is freed into a live device.
class SSoundDevice
{
public:
    bool Create(void* window, uint32_t level);
    // Null when there is no device or the buffer cannot be made.
    std::unique_ptr<SoundBuffer> CreateBuffer(uint32_t bytes, const SoundPcmFormat& format, uint32_t flags,
                                              Sound3DAlgorithm algorithm);
    std::unique_ptr<SoundListener> CreateListener();
    void Release();
    bool IsCreated() const { return m_device != nullptr; }

private:
    std::unique_ptr<SoundDevice> m_device;
};

SSoundDevice& GetSoundDevice();

// Holder of the 3D listener; every operation does nothing while no listener is held.
class SSoundListener
{
public:
    bool Set(std::unique_ptr<SoundListener> listener);
    void SetPosition(const SoundVec& position);
    void SetOrientation(const SoundVec& front, const SoundVec& top);
    void SetDistanceFactor(float factor);
    void SetDopplerFactor(float factor);
    void SetRolloffFactor(float factor);
    void Commit();
    void Release() { m_listener.reset(); }
    bool IsSet() const { return m_listener != nullptr; }
    SoundVec GetPosition() const { return m_listener ? m_listener->GetPosition() : SoundVec{0, 0, 0}; }

private:
    std::unique_ptr<SoundListener> m_listener;
};
