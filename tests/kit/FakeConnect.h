#pragma once

#include <cstdint>
#include <string>

#include "net/TollanNet.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedConnection.h"

namespace testkit
{

// Stands in for the server's socket while it lives: every connection the client opens
// (TollanNet_Connect) is recorded as "address:port" and answered with `result` (0: connected),
// and no socket is made (without a connection it makes one for its life). Frames sent afterwards go
// where the send path sends them (a CapturingSender catches them). Header-only: the test links the
// `net` library.
class FakeConnect
{
public:
    FakeConnect() { testkit::SetConnectTap(&FakeConnect::Tap, this); }
    ~FakeConnect() { Stop(); }
    FakeConnect(const FakeConnect&) = delete;
    FakeConnect& operator=(const FakeConnect&) = delete;

    // From here on connections are real again.
    void Stop() { testkit::SetConnectTap(nullptr, nullptr); }

    uint8_t result = 0;
    // The last connection asked for ("" before the first) and how many there were.
    std::string last;
    int count = 0;

private:
    static uint8_t Tap(void* context, const char* address, uint16_t port)
    {
        auto* self = static_cast<FakeConnect*>(context);
        self->last = std::string(address ? address : "") + ":" + std::to_string(port);
        ++self->count;
        return self->result;
    }

    ScopedConnection m_connection; // holds the tap
};

} // namespace testkit
