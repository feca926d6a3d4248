/*
 * Exercises the sound device and its buffers while the mixer runs in real time. Format builds a
 * PCM description, and Make passes flags, a size and that format to the device to create a buffer.
 * Fill locks the whole buffer and sets every byte, and WaitUntil polls a condition every 5 ms
 * until a deadline. The tests cover refused formats, how Lock splits a range that runs past the
 * end, the play cursor after one-shot and looping play, volume in hundredths of a decibel,
 * deferred 3D settings, a streaming ring refilled during play, and buffers that outlive the
 * device. Checks that depend on timing use wide bounds.
 */
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

// OpenAL Soft's null back end mixes in real time without a sound card.
class SoundDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test goes on with a null device.
        m_device = SoundDevice::Create();
        ASSERT_NE(m_device, nullptr);
    }

    static SoundPcmFormat Format(uint16_t channels, uint16_t bits, uint32_t rate)
    {
        SoundPcmFormat f{};
        // Tag 1 is the one these tests expect to be accepted; RefusesFormatsItCannotPlay shows tag
        // 2 refused.
        f.formatTag = 1;
        f.channels = channels;
        f.bitsPerSample = bits;
        f.samplesPerSec = rate;
        // blockAlign is bytes per frame. Two channels of 16 bits give 4 bytes, so at 8000 Hz
        // avgBytesPerSec is 32000, the rate the streaming test relies on.
        f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        f.avgBytesPerSec = f.blockAlign * rate;
        return f;
    }

    std::unique_ptr<SoundBuffer> Make(uint32_t flags, uint32_t bytes, SoundPcmFormat f)
    {
        SoundBufferDesc d;
        d.flags = flags;
        d.bytes = bytes;
        d.format = f;
        return m_device->CreateBuffer(d);
    }

    static void Fill(SoundBuffer& b, uint8_t value)
    {
        void *p1, *p2;
        uint32_t n1, n2;
        // Locking from offset 0 for the whole size never wraps, so only the first part is filled.
        ASSERT_EQ(b.Lock(0, b.GetSize(), &p1, &n1, &p2, &n2), SoundOk);
        std::memset(p1, value, n1);
        ASSERT_EQ(b.Unlock(p1, n1, p2, n2), SoundOk);
    }

    static bool WaitUntil(const std::function<bool()>& f, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            if (f())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check after the deadline still counts a condition that turned true during the
        // final sleep.
        return f();
    }

    std::unique_ptr<SoundDevice> m_device;
};

TEST_F(SoundDeviceTest, RefusesFormatsItCannotPlay)
{
    // Refused in turn: zero bytes, three channels, 24-bit samples, a stereo 3D buffer, and format
    // tag 2. 8-bit stereo at 8000 Hz is accepted.
    EXPECT_EQ(Make(SoundCapsVolume, 0, Format(1, 16, 22050)), nullptr);
    EXPECT_EQ(Make(SoundCapsVolume, 100, Format(3, 16, 22050)), nullptr);
    EXPECT_EQ(Make(SoundCapsVolume, 100, Format(1, 24, 22050)), nullptr);
    EXPECT_EQ(Make(SoundCaps3D, 100, Format(2, 16, 22050)), nullptr) << "3D sounds are mono";
    SoundPcmFormat f = Format(1, 16, 22050);
    f.formatTag = 2;
    EXPECT_EQ(Make(SoundCapsVolume, 100, f), nullptr);
    EXPECT_NE(Make(SoundCapsVolume, 100, Format(2, 8, 8000)), nullptr);
}

TEST_F(SoundDeviceTest, LockWrapsPastTheEnd)
{
    auto b = Make(SoundCapsVolume, 1000, Format(1, 8, 8000));
    ASSERT_NE(b, nullptr);
    void *p1, *p2;
    uint32_t n1, n2;
    // In a 1000-byte buffer, a lock of 300 bytes at offset 900 gives 100 bytes up to the end and
    // then 200 bytes from the start.
    ASSERT_EQ(b->Lock(900, 300, &p1, &n1, &p2, &n2), SoundOk);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 200u);
    EXPECT_NE(p2, nullptr);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), SoundOk);
    // An offset equal to the size, or a length above it, is refused.
    EXPECT_NE(b->Lock(1000, 1, &p1, &n1, &p2, &n2), SoundOk);
    EXPECT_NE(b->Lock(0, 1001, &p1, &n1, &p2, &n2), SoundOk);
}

TEST_F(SoundDeviceTest, OneShotPlaysToItsEndAndStartsOverNextTime)
{
    // 8000 samples/s times 2 bytes, divided by 20, gives 800 bytes, which is 50 ms.
    auto b = Make(SoundCapsVolume, 8000 * 2 / 20, Format(1, 16, 8000)); // 50 ms
    ASSERT_NE(b, nullptr);
    Fill(*b, 0x10);
    ASSERT_EQ(b->Play(0), SoundOk);
    uint32_t status = 0;
    b->GetStatus(status);
    EXPECT_TRUE(status & SoundStatusPlaying);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            b->GetStatus(status);
            return !(status & SoundStatusPlaying);
        },
        2000));
    // Starting at 1 makes a read that leaves the value untouched fail. When a one-shot finishes,
    // its cursor is back at 0.
    uint32_t play = 1;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    ASSERT_EQ(b->Play(0), SoundOk);
    b->GetStatus(status);
    EXPECT_TRUE(status & SoundStatusPlaying);
}

TEST_F(SoundDeviceTest, StopKeepsThePositionAndPlayGoesOnFromThere)
{
    auto b = Make(SoundCapsVolume, 8000 * 10, Format(1, 8, 8000)); // 10 s
    ASSERT_NE(b, nullptr);
    Fill(*b, 0x90);
    ASSERT_EQ(b->Play(SoundPlayLooping), SoundOk);
    uint32_t status = 0;
    b->GetStatus(status);
    EXPECT_EQ(status, SoundStatusPlaying | SoundStatusLooping);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    b->Stop();
    uint32_t stopped = 0;
    b->GetCurrentPosition(&stopped, nullptr);
    EXPECT_GT(stopped, 0u);
    b->GetStatus(status);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(b->Play(0), SoundOk);
    uint32_t resumed = 0;
    b->GetCurrentPosition(&resumed, nullptr);
    EXPECT_GE(resumed, stopped);
    // 8-bit mono at 8000 Hz moves 8000 bytes/s, so the bound of 4000 allows half a second for the
    // mixer to run on between Play and the read.
    EXPECT_LT(resumed, stopped + 4000);
    ASSERT_EQ(b->SetCurrentPosition(100), SoundOk);
    // The buffer holds 80000 bytes, so 80000 is one past the last valid position.
    EXPECT_EQ(b->SetCurrentPosition(8000 * 10), SoundErrInvalidParam);
}

TEST_F(SoundDeviceTest, VolumeIsHundredthsOfADecibel)
{
    EXPECT_FLOAT_EQ(SoundVolumeToGain(0), 1.0f);
    // -600 is -6 dB, and 10^(-6/20) is about 0.501. -2000 is -20 dB, giving 0.1. -10000 maps to
    // exactly 0 rather than 10^-5.
    EXPECT_NEAR(SoundVolumeToGain(-600), 0.501f, 0.001f);
    EXPECT_NEAR(SoundVolumeToGain(-2000), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(SoundVolumeToGain(-10000), 0.0f);
    auto b = Make(SoundCapsVolume, 100, Format(1, 8, 8000));
    // Accepted volumes run from -10000 to 0.
    EXPECT_EQ(b->SetVolume(1), SoundErrInvalidParam);
    EXPECT_EQ(b->SetVolume(-10001), SoundErrInvalidParam);
    EXPECT_EQ(b->SetVolume(-2000), SoundOk);
    int32_t v = 0;
    b->GetVolume(v);
    EXPECT_EQ(v, -2000);
    EXPECT_NEAR(b->GetEffectiveGain(), 0.1f, 1e-6f);
    // Pan needs SoundCapsPan at creation, and calling it without that flag is an invalid call
    // rather than an invalid parameter.
    EXPECT_EQ(b->SetPan(100), SoundErrInvalidCall) << "no pan control asked for";
    auto p = Make(SoundCapsVolume | SoundCapsPan | SoundCapsFrequency, 100, Format(1, 8, 8000));
    EXPECT_EQ(p->SetPan(-10000), SoundOk);
    EXPECT_EQ(p->SetFrequency(16000), SoundOk);
    uint32_t f = 0;
    p->GetFrequency(f);
    EXPECT_EQ(f, 16000u);
    // A frequency of 0 goes back to the format's own rate of 8000.
    p->SetFrequency(0);
    p->GetFrequency(f);
    EXPECT_EQ(f, 8000u);
}

TEST_F(SoundDeviceTest, DeferredThreeDSettingsWaitForTheCommitAndMuteBeyondTheMaximum)
{
    auto listener = m_device->CreateListener();
    auto b = Make(SoundCapsVolume | SoundCaps3D | SoundCapsMute3DAtMaxDistance, 1000, Format(1, 8, 8000));
    ASSERT_NE(b, nullptr);
    Sound3DBuffer* b3 = b->Get3D();
    ASSERT_NE(b3, nullptr);
    b3->SetPosition({0, 0, 50}, SoundApply::Deferred);
    b3->SetMaxDistance(30.0f, SoundApply::Deferred);
    // Before the commit, the deferred position and distance do not show, so the position is still
    // 0 and the gain is unchanged.
    EXPECT_FLOAT_EQ(b3->GetPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(b->GetEffectiveGain(), 1.0f);
    listener->CommitDeferredSettings();
    EXPECT_FLOAT_EQ(b3->GetPosition().z, 50.0f);
    // The buffer is 50 from the listener at the origin, past the maximum of 30, and the mute flag
    // turns its gain to 0.
    EXPECT_FLOAT_EQ(b->GetEffectiveGain(), 0.0f) << "beyond the maximum distance";
    listener->SetPosition({0, 0, 30}, SoundApply::Deferred);
    listener->CommitDeferredSettings();
    // With the listener at z 30, the distance is 20, within the maximum, so the full gain returns.
    EXPECT_FLOAT_EQ(b->GetEffectiveGain(), 1.0f);
    auto flat = Make(SoundCapsVolume, 1000, Format(1, 8, 8000));
    EXPECT_EQ(flat->Get3D(), nullptr);

    // A buffer that starts takes its own waiting settings along: a short sound started between two
    // commits would otherwise play out where its copy was placed before.
    b3->SetPosition({0, 0, 90}, SoundApply::Deferred);
    ASSERT_EQ(b->Play(SoundPlayLooping), SoundOk);
    EXPECT_FLOAT_EQ(b3->GetPosition().z, 90.0f);
    // The listener is still at z 30, so the buffer at 90 is 60 away.
    EXPECT_FLOAT_EQ(b->GetEffectiveGain(), 0.0f) << "60 from the listener, beyond the maximum";
    // While it plays, a move waits for the commit again.
    b3->SetPosition({0, 0, 35}, SoundApply::Deferred);
    ASSERT_EQ(b->Play(SoundPlayLooping), SoundOk);
    EXPECT_FLOAT_EQ(b3->GetPosition().z, 90.0f);
    listener->CommitDeferredSettings();
    EXPECT_FLOAT_EQ(b3->GetPosition().z, 35.0f);
    EXPECT_FLOAT_EQ(b->GetEffectiveGain(), 1.0f);
    b->Stop();
}

TEST_F(SoundDeviceTest, StreamingRingWrapsAndIsRefilledWhilePlaying)
{
    // 0.25 s ring at 32 kB/s.
    auto b = Make(SoundCapsVolume | SoundCapsStreaming, 8000, Format(2, 16, 8000));
    ASSERT_NE(b, nullptr);
    Fill(*b, 0);
    ASSERT_EQ(b->Play(SoundPlayLooping), SoundOk);
    uint32_t last = 0;
    uint64_t travelled = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < end)
    {
        uint32_t play = 0;
        b->GetCurrentPosition(&play, nullptr);
        EXPECT_LT(play, 8000u);
        // This adds the distance moved since the last read, modulo the ring, so a wrap still
        // counts forward. For example, last 7900 and play 100 give (100 + 8000 - 7900) % 8000 =
        // 200.
        travelled += (play + 8000 - last) % 8000;
        last = play;
        // Write behind the cursor as a stream does.
        void *p1, *p2;
        uint32_t n1, n2;
        if (b->Lock(play, 4000, &p1, &n1, &p2, &n2) == SoundOk)
            b->Unlock(p1, n1, p2, n2);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // 0.7 s at 32 kB/s is 22,400 bytes: the cursor went round the ring more than once.
    EXPECT_GT(travelled, 12000u);
    uint32_t status = 0;
    b->GetStatus(status);
    EXPECT_TRUE(status & SoundStatusPlaying);
    b->Stop();
    b->GetStatus(status);
    EXPECT_EQ(status, 0u);
}

TEST_F(SoundDeviceTest, BuffersMayOutliveTheDeviceObject)
{
    auto b = Make(SoundCapsVolume, 1000, Format(1, 8, 8000));
    // The device goes first; the buffer can still play and is released afterwards.
    m_device.reset();
    EXPECT_EQ(b->Play(0), SoundOk);
    b.reset();
}

} // namespace
