#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/TollanNet.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedConnection.h"

namespace testkit
{

// Catches every frame the client's send path would write to the socket, for as long as it lives
// (no socket needed; without a connection it makes one for its life). Frames are as on the wire:
// uint16 length, then the payload, enciphered when the cipher's send direction is on (tests of
// payload layouts keep it off). Header-only: the test links the `net` library.
class CapturingSender
{
public:
    CapturingSender() { testkit::SetSendTap(&CapturingSender::Tap, this); }
    ~CapturingSender() { testkit::SetSendTap(nullptr, nullptr); }
    CapturingSender(const CapturingSender&) = delete;
    CapturingSender& operator=(const CapturingSender&) = delete;

    // Whole frames, length field included.
    std::vector<std::string> Frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    // Payloads (opcode first), without the length field.
    std::vector<std::string> Payloads() const
    {
        std::vector<std::string> out;
        for (const std::string& f : Frames())
            out.push_back(f.size() >= 2 ? f.substr(2) : std::string());
        return out;
    }
    // The last payload, or "" when nothing was sent.
    std::string Last() const
    {
        const auto p = Payloads();
        return p.empty() ? std::string() : p.back();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.clear();
    }

private:
    static void Tap(void* context, const uint8_t* frame, int32_t length)
    {
        auto* self = static_cast<CapturingSender*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_frames.emplace_back(reinterpret_cast<const char*>(frame), static_cast<size_t>(length));
    }

    ScopedConnection m_connection; // holds the tap
    mutable std::mutex m_mutex;
    std::vector<std::string> m_frames;
};

} // namespace testkit
