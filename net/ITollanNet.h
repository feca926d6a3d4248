#pragma once

#include <cstdint>

class PacketReader;

// The receiver of everything the network layer delivers: one operation per server message, plus
// the socket error and close notifications, the packet-error report and the operation for opcodes
// without an unpacker. CNetWork is its one implementation. The operations and their order come from
// ReceiverSlots.inc.
//
// Who calls what: the unpackers call the message operations; the network layer calls OnSocketError
// (error code) when the connection is lost (socket error, failed send or receive, protocol error in
// the framing), OnSocketClose when the peer closed the connection, PacketError with the reader after
// a short read and with null after every dispatched packet, and OnUnhandledPacket for opcodes that
// have no row in ServerMessages.inc.
class ITollanNet
{
public:
#define NET_SLOT(Name, params) virtual void Name params = 0;
#include "net/ReceiverSlots.inc"
#undef NET_SLOT

    virtual ~ITollanNet() = default;
};
