#pragma once

// The frames a client presented, counted from the pump passes of a test that runs it: the measure
// of a driver's deadline, which a loaded machine stretches in real time but not in frames. A
// device seen for the first time, or one whose count went back (a new device where an old one
// was), only sets the count to compare the next pass with.
//
//     testkit::FrameCounter frames;
//     frames.Pass(TheRenderer.Device());   // from every pass of the message pump
//     if (frames.Total() > budget) ...

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

namespace testkit
{

class FrameCounter
{
public:
    // The frames `device` (may be null) presented since the last pass; they add to the total.
    uint64_t Pass(const GfxDevice* device)
    {
        const uint64_t presented = device ? device->FramesPresented() : 0;
        const uint64_t fresh = device == m_device && presented >= m_presented ? presented - m_presented : 0;
        m_device = device;
        m_presented = presented;
        m_total += fresh;
        return fresh;
    }
    uint64_t Total() const { return m_total; }

private:
    const GfxDevice* m_device = nullptr;
    uint64_t m_presented = 0;
    uint64_t m_total = 0;
};

} // namespace testkit
