#pragma once

// The program's clock for a test that runs the whole client: real time, plus a leap for every frame
// the client draws and for every sleep it asks for.
// - A drawn frame counts kFrameMs on top of the real time it took: what the client measures in
//   frames (fades, fly-ins, a screen's pauses) passes in a few frames however slowly they draw.
// - A sleep after a look at the messages is a wait for the outside (a server's answer): it sleeps
//   a millisecond at most and counts what was asked, so such a wait still runs at least half its
//   time in real time and its bound stays generous on a loaded machine.
// - A sleep with no look at the messages since the last one is a wait for time alone (a logo
//   shown for two seconds): nothing can arrive meanwhile, so it passes at once.
// - FixFrames(ms) stops the real time from counting: from then on only the frames (each `ms`) and
//   the sleeps move the clock, so the frame times the client measures no longer depend on how long
//   a frame took to draw (a walk whose steps must stay short on a loaded machine). FreeFrames()
//   lets real time run on from where it stood.
//
//     testkit::FrameClock clock;       // the millisecond clock, the high-resolution counter and
//     ...                              // the sleep go through it while it lives
//     clock.PumpPass(TheRenderer.Device());    // from every pass of the message pump (its hook)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/gfx/GfxDevice.h"
#include "platform/sys/Clock.h"
#include "tests/kit/FrameCounter.h"
#include "tests/kit/ManualClock.h"

namespace testkit
{

class FrameClock
{
public:
    // The time one drawn frame counts for, on top of the real time it took: 2.5 frames a second, so
    // that a fade or a screen's pause costs few drawn frames.
    static constexpr uint32_t kFrameMs = 400;

    FrameClock()
        : m_start(std::chrono::steady_clock::now()), m_originUs(uint64_t{platform::GetTickCount()} * 1000)
    {
        platform::SetTickSource([this] { return static_cast<uint32_t>(NowUs() / 1000); });
        platform::SetPerfSource([this] { return static_cast<int64_t>(NowUs() * 1000); }, 1000000000);
        platform::SetSleepSource([this](uint32_t ms) { Sleep(ms); });
    }
    ~FrameClock()
    {
        platform::SetSleepSource(nullptr);
        platform::SetTickSource(nullptr);
        platform::SetPerfSource(nullptr, 1);
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // A pass of the message pump: the frames `device` (may be null) presented since the last pass
    // move the clock, and the next sleep waits for the outside. A device seen for the first time,
    // or one whose count went back (a new device where an old one was), only sets the count to
    // compare the next pass with.
    void PumpPass(const GfxDevice* device)
    {
        m_leapUs += m_frames.Pass(device) * m_frameMs.load() * 1000;
        m_looked = true;
    }

    // Frames of `frameMs` and the sleeps alone move the clock from now on.
    void FixFrames(uint32_t frameMs)
    {
        m_frozenUs = RealUs();
        m_frameMs = frameMs;
        m_fixed = true;
    }
    // Real time counts again from where it stood, and frames count kFrameMs.
    void FreeFrames()
    {
        if (!m_fixed)
            return;
        m_pausedUs = ElapsedUs() - m_frozenUs.load();
        m_frameMs = kFrameMs;
        m_fixed = false;
    }

    // What the frames and sleeps added, in microseconds.
    uint64_t LeapUs() const { return m_leapUs.load(); }
    // Microseconds on the program's clock.
    uint64_t NowUs() const { return m_originUs + (m_fixed ? m_frozenUs.load() : RealUs()) + m_leapUs.load(); }

private:
    uint64_t ElapsedUs() const
    {
        const auto real = std::chrono::steady_clock::now() - m_start;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(real).count());
    }
    // The real time that counts: what passed since the start, less the time the frames were fixed.
    uint64_t RealUs() const { return ElapsedUs() - m_pausedUs.load(); }

    void Sleep(uint32_t ms)
    {
        if (m_looked.exchange(false) && ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms, 1)));
        else
            std::this_thread::yield();
        m_leapUs += uint64_t{ms} * 1000;
    }

    const std::chrono::steady_clock::time_point m_start;
    const uint64_t m_originUs;
    std::atomic<uint64_t> m_leapUs{0};
    std::atomic<bool> m_looked{false};
    std::atomic<uint32_t> m_frameMs{kFrameMs};
    std::atomic<bool> m_fixed{false};
    std::atomic<uint64_t> m_frozenUs{0}, m_pausedUs{0};
    FrameCounter m_frames;
};

} // namespace testkit
