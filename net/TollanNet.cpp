#include "net/TollanNet.h"

#include <cstring>
#include <mutex>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/NetUnpackers.h"
#include "net/PacketDump.h"
#include "platform/net/NetSocket.h"

namespace
{

constexpr uint32_t EventsNormal = NetEventRead | NetEventClose;
constexpr uint32_t EventsWithWrite = NetEventRead | NetEventWrite | NetEventClose;
constexpr int32_t ReadChunk = 8192;

void* g_mainWindow = nullptr;
void* g_instance = nullptr;
ITollanNet* g_receiver = nullptr;
IGlobalDefine* g_options = nullptr;

// Connection. The socket changes only on the main thread, always under g_sendLock.
NetSocketHandle g_socket = NetInvalidSocket;
// Changes at every connect and close: a receive loop stops when the connection it read from is gone.
uint32_t g_generation = 0;

// Reassembly buffer: bytes [g_recvStart, g_recvEnd) are held; consumed frames are dropped from the
// front by moving the rest down once per pass.
uint8_t g_recv[TollanNet_ReceiveBufferSize];
int32_t g_recvStart = 0;
int32_t g_recvEnd = 0;

// Send path, guarded by g_sendLock (the loading screen's thread sends too).
std::mutex g_sendLock;
uint8_t g_backlog[TollanNet_BacklogSize];
int32_t g_backlogLength = 0;
// Set once a send failure was reported for the current connection; later frames are dropped.
bool g_sendFailed = false;

// Test hook replacing the socket on the send path.
TollanNet_FrameTap g_sendTap = nullptr;
void* g_sendTapContext = nullptr;

// Action-reply gate.
uint32_t g_replyFree = 1;
uint32_t g_replySendTime = 0;

void RegisterEvents(uint32_t mask)
{
    NetAsyncSelect(g_socket, TollanNet_WndProc, TollanNet_SocketMessage, mask);
}

// The connection is lost: reported on the main thread at the next event poll (a send may run on
// another thread, or inside a handler). Called with g_sendLock held.
void SendFailedLocked(int32_t errorCode)
{
    if (g_sendFailed)
        return;
    g_sendFailed = true;
    g_backlogLength = 0;
    NetPostEvent(g_socket, NetEventClose, errorCode);
}

void QueueLocked(const uint8_t* bytes, int32_t length)
{
    if (g_backlogLength + length > TollanNet_BacklogSize)
    {
        SendFailedLocked(TollanNet_BacklogFull);
        return;
    }
    std::memcpy(g_backlog + g_backlogLength, bytes, static_cast<size_t>(length));
    g_backlogLength += length;
    RegisterEvents(EventsWithWrite);
}

// Frames leave in the order in which they were enciphered: while the backlog holds data, a new
// frame goes behind it; a partial send queues the remainder.
void SendFrameLocked(const uint8_t* frame, int32_t length)
{
    if (g_sendTap)
    {
        g_sendTap(g_sendTapContext, frame, length);
        return;
    }
    if (g_socket == NetInvalidSocket || g_sendFailed)
        return;
    int32_t sent = 0;
    if (g_backlogLength == 0)
    {
        const int32_t result = NetSend(g_socket, frame, length);
        if (result < 0)
        {
            const int32_t error = NetLastError();
            if (error != NetErrWouldBlock && error != NetErrIoPending)
            {
                SendFailedLocked(error);
                return;
            }
        }
        else
        {
            sent = result;
        }
        if (sent >= length)
            return;
    }
    QueueLocked(frame + sent, length - sent);
}

void CloseSocketOnly()
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    if (g_socket != NetInvalidSocket)
        NetClose(g_socket);
    g_socket = NetInvalidSocket;
    g_sendFailed = false;
    ++g_generation;
}

// Closes the connection and tells the receiver it is lost.
void LoseConnection(int32_t errorCode)
{
    CloseSocketOnly();
    g_recvStart = g_recvEnd = 0;
    if (g_receiver)
        g_receiver->OnSocketError(errorCode);
}

void CompactReceiveBuffer()
{
    if (g_recvStart == 0)
        return;
    const int32_t held = g_recvEnd - g_recvStart;
    if (held > 0)
        std::memmove(g_recv, g_recv + g_recvStart, static_cast<size_t>(held));
    g_recvStart = 0;
    g_recvEnd = held;
}

struct EndPacketGuard
{
    ~EndPacketGuard() { TollanNet_EndPacket(); }
};

// Dispatches every complete frame held. False after a framing error (connection closed, reported).
bool ProcessFrames()
{
    const uint32_t generation = g_generation;
    while (g_recvEnd - g_recvStart >= 4)
    {
        const uint8_t* frame = g_recv + g_recvStart;
        const int32_t length = frame[0] | (frame[1] << 8);
        if (length < 4 || length > TollanNet_MaxFrame)
        {
            LoseConnection(TollanNet_ProtocolError);
            return false;
        }
        if (length > g_recvEnd - g_recvStart)
            break;
        PacketReader reader(frame + 2, length - 2, g_receiver);
        g_recvStart += length;
        if (!CipherDecrypt(reader.Data(), reader.Size()))
        {
            LoseConnection(TollanNet_ProtocolError);
            return false;
        }
        const uint16_t opcode = reader.ReadU16();
        PacketDump("RECV>>", opcode, reader.Data(), reader.Size());
        {
            EndPacketGuard endPacket;
            TollanNet_Dispatch(opcode, reader);
        }
        if (g_generation != generation)
            return true; // a handler closed or replaced the connection: the rest belonged to it
    }
    CompactReceiveBuffer();
    return true;
}

void OnReadEvent()
{
    CompactReceiveBuffer();
    int32_t room = TollanNet_ReceiveBufferSize - g_recvEnd;
    if (room > ReadChunk)
        room = ReadChunk;
    if (room <= 0)
    {
        // Cannot happen: a held frame is never longer than TollanNet_MaxFrame.
        LoseConnection(TollanNet_ProtocolError);
        return;
    }
    const int32_t result = NetRecv(g_socket, g_recv + g_recvEnd, room);
    if (result < 0)
    {
        const int32_t error = NetLastError();
        if (error != NetErrWouldBlock)
            LoseConnection(error);
        return;
    }
    if (result == 0)
        return; // the end of the stream comes as the close event
    g_recvEnd += result;
    ProcessFrames();
}

} // namespace

bool TollanNet_Init(void* mainWindow, void* instance)
{
    g_mainWindow = mainWindow;
    g_instance = instance;
    return !NetStartup();
}

void TollanNet_SetOptions(IGlobalDefine* options)
{
    g_options = options;
}
void TollanNet_SetReceiver(ITollanNet* receiver)
{
    g_receiver = receiver;
}
IGlobalDefine* TollanNet_GetOptions()
{
    return g_options;
}
ITollanNet* TollanNet_GetReceiver()
{
    return g_receiver;
}

uint8_t TollanNet_Connect(const char* address, uint16_t port)
{
    const NetSocketHandle socket = NetSocketCreate();
    if (socket == NetInvalidSocket)
        return TollanNet_ConnectNoSocket;
    if (NetConnect(socket, address, port) != 0)
    {
        NetClose(socket);
        return TollanNet_ConnectFailed;
    }
    std::lock_guard<std::mutex> lock(g_sendLock);
    if (g_socket != NetInvalidSocket)
        NetClose(g_socket);
    g_socket = socket;
    g_sendFailed = false;
    ++g_generation;
    g_recvStart = g_recvEnd = 0;
    // What the backlog holds belongs to the previous connection: enciphered with a stream the new
    // server never runs, possibly the tail of a partly sent frame. Sent first, it would break the
    // new connection's framing and its plain login; it is dropped.
    g_backlogLength = 0;
    if (!NetAsyncSelect(g_socket, TollanNet_WndProc, TollanNet_SocketMessage, EventsNormal))
    {
        NetClose(g_socket);
        g_socket = NetInvalidSocket;
        return TollanNet_ConnectNoEvents;
    }
    return TollanNet_ConnectOk;
}

void TollanNet_Send(const void* payload, int32_t length)
{
    if (!payload || length < 2 || length > 4094)
        return;
    uint8_t frame[4096];
    const auto* bytes = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> lock(g_sendLock);
    PacketDump("SEND>>", static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)), bytes, length);
    const int32_t frameLength = length + 2;
    frame[0] = static_cast<uint8_t>(frameLength);
    frame[1] = static_cast<uint8_t>(frameLength >> 8);
    std::memcpy(frame + 2, bytes, static_cast<size_t>(length));
    CipherEncrypt(frame + 2, length);
    SendFrameLocked(frame, frameLength);
}

void TollanNet_SendOp(uint16_t opcode, const void* body, int32_t length)
{
    if (length < 0 || length > 4092 || (length > 0 && !body))
        return;
    uint8_t frame[4096];
    std::lock_guard<std::mutex> lock(g_sendLock);
    PacketDump("SEND>>", opcode, static_cast<const uint8_t*>(body), length, false);
    const int32_t frameLength = length + 4;
    frame[0] = static_cast<uint8_t>(frameLength);
    frame[1] = static_cast<uint8_t>(frameLength >> 8);
    frame[2] = static_cast<uint8_t>(opcode);
    frame[3] = static_cast<uint8_t>(opcode >> 8);
    if (length > 0)
        std::memcpy(frame + 4, body, static_cast<size_t>(length));
    CipherEncrypt(frame + 2, length + 2);
    SendFrameLocked(frame, frameLength);
}

void TollanNet_Close()
{
    CloseSocketOnly();
    CipherRestoreRecvMode();
    CipherDisable();
}

void TollanNet_CloseReason(int32_t reason)
{
    if (reason == 6)
        CloseSocketOnly();
    else
        TollanNet_Close();
}

bool TollanNet_IsConnected()
{
    return g_socket != NetInvalidSocket;
}

void TollanNet_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != TollanNet_SocketMessage)
        return;
    // Events of a socket that is no longer the connection are stale.
    if (static_cast<NetSocketHandle>(wParam) != g_socket || g_socket == NetInvalidSocket)
        return;
    const int32_t error = NetErrorOf(lParam);
    if (error != 0)
    {
        TollanNet_OnError(error);
        return;
    }
    switch (NetEventOf(lParam))
    {
    case NetEventWrite:
        TollanNet_OnWrite();
        break;
    case NetEventClose:
        TollanNet_OnClose();
        break;
    case NetEventRead:
        OnReadEvent();
        break;
    default:
        break;
    }
}

void TollanNet_OnWrite()
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    if (g_socket == NetInvalidSocket || g_sendFailed)
        return;
    if (g_backlogLength > 0)
    {
        const int32_t result = NetSend(g_socket, g_backlog, g_backlogLength);
        if (result < 0)
        {
            const int32_t error = NetLastError();
            if (error != NetErrWouldBlock && error != NetErrIoPending)
                SendFailedLocked(error);
            return; // would block: the backlog stays and the write event stays requested
        }
        g_backlogLength -= result;
        if (g_backlogLength > 0)
        {
            std::memmove(g_backlog, g_backlog + result, static_cast<size_t>(g_backlogLength));
            return;
        }
        std::memset(g_backlog, 0, sizeof g_backlog);
    }
    RegisterEvents(EventsNormal);
}

void TollanNet_OnClose()
{
    if (g_receiver)
        g_receiver->OnSocketClose();
}

void TollanNet_OnError(int32_t errorCode)
{
    // The socket goes first, so that a handler that reconnects keeps its new socket.
    CloseSocketOnly();
    g_recvStart = g_recvEnd = 0;
    if (g_receiver)
        g_receiver->OnSocketError(errorCode);
}

int32_t TollanNet_Receive(const void* bytes, int32_t length)
{
    if (length <= 0)
        return 0;
    CompactReceiveBuffer();
    int32_t room = TollanNet_ReceiveBufferSize - g_recvEnd;
    const int32_t taken = length < room ? length : room;
    std::memcpy(g_recv + g_recvEnd, bytes, static_cast<size_t>(taken));
    g_recvEnd += taken;
    return ProcessFrames() ? taken : -1;
}

int32_t TollanNet_ReceiveFill()
{
    return g_recvEnd - g_recvStart;
}

int32_t TollanNet_BacklogLength()
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    return g_backlogLength;
}

void TollanNet_EndPacket()
{
    if (g_receiver)
        g_receiver->PacketError(nullptr);
}

void TollanNet_Dispatch(uint16_t opcode, PacketReader& reader)
{
    ITollanNet* receiver = g_receiver;
    switch (opcode)
    {
    case 0x0509: // dropped unread
        return;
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
    if (!receiver)
        return;
    switch (opcode)
    {
#define NET_SERVER_MSG(op, Name, ...)                                                                        \
    case op:                                                                                                 \
        NetUnpack_##Name(reader, *receiver);                                                                 \
        return;
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
    default:
        receiver->OnUnhandledPacket(opcode, reader);
        return;
    }
}

void TollanNet_SetReplyPending(uint32_t flag, uint32_t time)
{
    g_replyFree = flag;
    g_replySendTime = flag == 1 ? 0 : time;
}

uint32_t TollanNet_CheckReply(uint32_t now)
{
    if (g_replyFree != 0)
        return g_replyFree;
    if (now <= g_replySendTime + 1000u)
        return 0;
    g_replyFree = 1;
    return 1;
}

void PackMoveFlags(uint8_t* destination, uint8_t motionCode, uint8_t modeFlag, uint8_t movingFlag)
{
    uint8_t flags = motionCode;
    if (movingFlag)
        flags |= 0x80;
    if (modeFlag)
        flags |= 0x40;
    *destination = flags;
}

void UnpackMoveFlags(uint8_t flags, uint8_t* motionCode, uint8_t* modeFlag, uint8_t* movingFlag)
{
    *modeFlag = (flags >> 6) & 1;
    *movingFlag = (flags >> 7) & 1;
    *motionCode = flags & 0x3F;
}

void TollanNet_SetSendTap(TollanNet_FrameTap tap, void* context)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    g_sendTap = tap;
    g_sendTapContext = context;
}

void TollanNet_ResetForTest()
{
    CloseSocketOnly();
    {
        std::lock_guard<std::mutex> lock(g_sendLock);
        g_backlogLength = 0;
        std::memset(g_backlog, 0, sizeof g_backlog);
    }
    g_recvStart = g_recvEnd = 0;
    g_replyFree = 1;
    g_replySendTime = 0;
}
