#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/ITollanNet.h"

namespace testkit
{

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// A receiver whose every operation does nothing. Derive from it and override what a test looks at.
class NullTollanNet : public ITollanNet
{
public:
#define NET_SLOT(Name, params)                                                                               \
    void Name params override {}
#include "net/ReceiverSlots.inc"
#undef NET_SLOT
};

// A receiver that notes the name of every operation called, in order. PacketError calls are kept
// apart: packetErrors counts the calls with a reader (noted as "PacketError"), packetEnds those with
// null (one per packet). Override an operation to look at its arguments (call the base to keep the
// note).
class NotingTollanNet : public ITollanNet
{
public:
#define NET_SLOT(Name, params)                                                                               \
    void Name params override                                                                                \
    {                                                                                                        \
        Note(#Name);                                                                                         \
    }
#include "net/ReceiverSlots.inc"
#undef NET_SLOT
    virtual void Note(const char* name) = 0;
};

class RecordingTollanNet : public NotingTollanNet
{
public:
    void Note(const char* name) override { calls.push_back(name); }
    void PacketError(PacketReader* reader) override
    {
        if (reader)
        {
            ++packetErrors;
            calls.push_back("PacketError");
        }
        else
        {
            ++packetEnds;
        }
    }

    std::vector<std::string> calls;
    int packetErrors = 0;
    int packetEnds = 0;
};

#pragma GCC diagnostic pop

} // namespace testkit
