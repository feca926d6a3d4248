/*
 * Defines one sender for each regular row of the client message table. Each sender starts a
 * payload with the row's opcode, appends the fields in row order and passes the payload to
 * TollanNet_Send.
 */
#include "net/NetSenders.h"

#include "net/NetMessageBuilder.h"
#include "net/TollanNet.h"

// The regular senders, one per NET_CLIENT_MSG row. CUSTOM rows are written by hand in NetSend*.cpp.
#define NET_CLIENT_MSG(opcode, Name, ...)                                                                    \
    void Send##Name(NET_FOR_EACH_COMMA(NET_PARAM, __VA_ARGS__))                                              \
    {                                                                                                        \
        NetMessageBuilder netBuilder_(opcode);                                                               \
        NET_FOR_EACH(NET_PUT, __VA_ARGS__)                                                                   \
        TollanNet_Send(netBuilder_.Data(), netBuilder_.Size());                                              \
    }
// CUSTOM rows expand to nothing here, so the only definitions of those senders are the
// hand-written ones in NetSend*.cpp.
#define NET_CLIENT_MSG_CUSTOM(opcode, Name, params)
#include "net/ClientMessages.inc"
#undef NET_CLIENT_MSG
