/*
 * Forwards each network entry point to TheConnection, with a fixed fallback result when there is
 * none. It routes each received payload to its unpacker through the opcode table of
 * ServerMessages.inc, and it packs and unpacks the movement flags byte. Dispatch runs in two
 * stages: first the opcodes handled here whatever the receiver, then, only when a receiver is set,
 * the table and the unhandled fallback.
 */
#include "net/TollanNet.h"

#include "net/CConnection.h"
#include "net/NetSenders.h"
#include "net/NetUnpackers.h"

// Every call goes to the connection; without one nothing is connected, sent or received.

bool TollanNet_Init(void* mainWindow, void* instance)
{
    // Without a connection, the result is the negation of NetStartup's result.
    return TheConnection ? TheConnection->Init(mainWindow, instance) : !NetStartup();
}

void TollanNet_SetReceiver(ITollanNet* receiver)
{
    if (TheConnection)
        TheConnection->SetReceiver(receiver);
}

ITollanNet* TollanNet_GetReceiver()
{
    return TheConnection ? TheConnection->Receiver() : nullptr;
}

uint8_t TollanNet_Connect(const char* address, uint16_t port)
{
    // Without a connection, the result is TollanNet_ConnectNoSocket (1).
    return TheConnection ? TheConnection->Connect(address, port) : TollanNet_ConnectNoSocket;
}

void TollanNet_Send(const void* payload, int32_t length)
{
    if (TheConnection)
        TheConnection->Send(payload, length);
}

void TollanNet_SendOp(uint16_t opcode, const void* body, int32_t length)
{
    if (TheConnection)
        TheConnection->SendOp(opcode, body, length);
}

void TollanNet_Close()
{
    if (TheConnection)
        TheConnection->Close();
}

void TollanNet_CloseReason(int32_t reason)
{
    if (TheConnection)
        TheConnection->CloseReason(reason);
}

bool TollanNet_IsConnected()
{
    return TheConnection && TheConnection->IsConnected();
}

void TollanNet_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (TheConnection)
        TheConnection->WndProc(message, wParam, lParam);
}

void TollanNet_OnWrite()
{
    if (TheConnection)
        TheConnection->OnWrite();
}

void TollanNet_OnClose()
{
    if (TheConnection)
        TheConnection->OnClose();
}

void TollanNet_OnError(int32_t errorCode)
{
    if (TheConnection)
        TheConnection->OnError(errorCode);
}

int32_t TollanNet_Receive(const void* bytes, int32_t length)
{
    return TheConnection ? TheConnection->Receive(bytes, length) : 0;
}

int32_t TollanNet_ReceiveFill()
{
    return TheConnection ? TheConnection->ReceiveFill() : 0;
}

int32_t TollanNet_BacklogLength()
{
    return TheConnection ? TheConnection->BacklogLength() : 0;
}

void TollanNet_EndPacket()
{
    if (TheConnection)
        TheConnection->EndPacket();
}

void TollanNet_Dispatch(uint16_t opcode, PacketReader& reader)
{
    ITollanNet* receiver = TollanNet_GetReceiver();
    switch (opcode)
    {
    case 0x0509: // dropped unread
        return;
    // This case is handled before the receiver check, so the echo goes out even while no receiver
    // is set.
    case 0x0B1B:
    {
        // The server's probe is answered at once with the same two values.
        const uint32_t value = reader.ReadU32();
        const uint8_t flag = reader.ReadU8();
        SendParty_Echo(value, flag);
        return;
    }
    default:
        break;
    }
    // Without a receiver, the payload is dropped unread.
    if (!receiver)
        return;
    switch (opcode)
    {
// Each table row becomes a case that calls its unpacker. A repeated opcode would be a duplicate
// case label and would not compile. Rows for 0x0509 or 0x0B1B are never reached because the first
// switch returns for them.
#define NET_SERVER_MSG(op, Name, ...)                                                                        \
    case op:                                                                                                 \
        NetUnpack_##Name(reader, *receiver);                                                                 \
        return;
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
    default:
        // The reader is still positioned after the opcode, so the receiver reads the body itself.
        receiver->OnUnhandledPacket(opcode, reader);
        return;
    }
}

void TollanNet_SetReplyPending(uint32_t flag, uint32_t time)
{
    if (TheConnection)
        TheConnection->SetReplyPending(flag, time);
}

uint32_t TollanNet_CheckReply(uint32_t now)
{
    // Without a connection, the check returns 1.
    return TheConnection ? TheConnection->CheckReply(now) : 1;
}

// For example, motion code 5, mode flag 1 and moving flag 1 give 0x05 | 0x40 | 0x80 = 0xC5.
void PackMoveFlags(uint8_t* destination, uint8_t motionCode, uint8_t modeFlag, uint8_t movingFlag)
{
    uint8_t flags = motionCode;
    if (movingFlag)
        flags |= 0x80;
    if (modeFlag)
        flags |= 0x40;
    *destination = flags;
}

// Reverses PackMoveFlags: 0xC5 gives motion code 5, mode flag 1 and moving flag 1.
void UnpackMoveFlags(uint8_t flags, uint8_t* motionCode, uint8_t* modeFlag, uint8_t* movingFlag)
{
    *modeFlag = (flags >> 6) & 1;
    *movingFlag = (flags >> 7) & 1;
    *motionCode = flags & 0x3F;
}
