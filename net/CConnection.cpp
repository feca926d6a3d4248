#include "net/CConnection.h"

#include <cstring>

#include "net/Cipher.h"
#include "net/PacketDump.h"

// Link-time seams for the tests (tests/kit/ProgramTaps.cpp defines them; no program library
// does, so in the program they are null): the send tap takes a frame in place of the socket (true:
// taken), the connect tap answers a connect in place of one.
bool TollanNetSendTap(const uint8_t* frame, int32_t length) __attribute__((weak));
bool TollanNetConnectTap(const char* address, uint16_t port, uint8_t& result) __attribute__((weak));

CConnection* TheConnection = nullptr;

void CreateConnection()
{
    if (!TheConnection)
        TheConnection = new CConnection();
}

void DestroyConnection()
{
    delete TheConnection;
    TheConnection = nullptr;
}

namespace
{

constexpr uint32_t EventsNormal = NetEventRead | NetEventClose;
constexpr uint32_t EventsWithWrite = NetEventRead | NetEventWrite | NetEventClose;
constexpr int32_t ReadChunk = 8192;

// Tells the receiver that a packet is finished, however its handler left.
struct EndPacketGuard
{
    CConnection& connection;
    ~EndPacketGuard() { connection.EndPacket(); }
};

} // namespace

CConnection::CConnection() = default;

CConnection::~CConnection()
{
    CloseSocketOnly();
}

bool CConnection::Init(void* mainWindow, void* instance)
{
    m_mainWindow = mainWindow;
    m_instance = instance;
    return !NetStartup();
}

void CConnection::RegisterEvents(uint32_t mask)
{
    NetAsyncSelect(m_socket, TollanNet_WndProc, TollanNet_SocketMessage, mask);
}

// The connection is lost: reported on the main thread at the next event poll (a send may run on
// another thread, or inside a handler). Called with m_sendLock held.
void CConnection::SendFailedLocked(int32_t errorCode)
{
    if (m_sendFailed)
        return;
    m_sendFailed = true;
    m_backlogLength = 0;
    NetPostEvent(m_socket, NetEventClose, errorCode);
}

void CConnection::QueueLocked(const uint8_t* bytes, int32_t length)
{
    if (m_backlogLength + length > TollanNet_BacklogSize)
    {
        SendFailedLocked(TollanNet_BacklogFull);
        return;
    }
    std::memcpy(m_backlog + m_backlogLength, bytes, static_cast<size_t>(length));
    m_backlogLength += length;
    RegisterEvents(EventsWithWrite);
}

// Frames leave in the order in which they were enciphered: while the backlog holds data, a new
// frame goes behind it; a partial send queues the remainder.
void CConnection::SendFrameLocked(const uint8_t* frame, int32_t length)
{
    if (TollanNetSendTap && TollanNetSendTap(frame, length))
        return;
    if (m_socket == NetInvalidSocket || m_sendFailed)
        return;
    int32_t sent = 0;
    if (m_backlogLength == 0)
    {
        const int32_t result = NetSend(m_socket, frame, length);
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

void CConnection::CloseSocketOnly()
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_socket != NetInvalidSocket)
        NetClose(m_socket);
    m_socket = NetInvalidSocket;
    m_sendFailed = false;
    ++m_generation;
}

// Closes the connection and tells the receiver it is lost.
void CConnection::LoseConnection(int32_t errorCode)
{
    CloseSocketOnly();
    m_recvStart = m_recvEnd = 0;
    if (m_receiver)
        m_receiver->OnSocketError(errorCode);
}

void CConnection::CompactReceiveBuffer()
{
    if (m_recvStart == 0)
        return;
    const int32_t held = m_recvEnd - m_recvStart;
    if (held > 0)
        std::memmove(m_recv, m_recv + m_recvStart, static_cast<size_t>(held));
    m_recvStart = 0;
    m_recvEnd = held;
}

// Dispatches every complete frame held. False after a framing error (connection closed, reported).
bool CConnection::ProcessFrames()
{
    const uint32_t generation = m_generation;
    while (m_recvEnd - m_recvStart >= 4)
    {
        const uint8_t* frame = m_recv + m_recvStart;
        const int32_t length = frame[0] | (frame[1] << 8);
        if (length < 4 || length > TollanNet_MaxFrame)
        {
            LoseConnection(TollanNet_ProtocolError);
            return false;
        }
        if (length > m_recvEnd - m_recvStart)
            break;
        PacketReader reader(frame + 2, length - 2, m_receiver);
        m_recvStart += length;
        if (!CipherDecrypt(reader.Data(), reader.Size()))
        {
            LoseConnection(TollanNet_ProtocolError);
            return false;
        }
        const uint16_t opcode = reader.ReadU16();
        PacketDump("RECV>>", opcode, reader.Data(), reader.Size());
        {
            EndPacketGuard endPacket{*this};
            TollanNet_Dispatch(opcode, reader);
        }
        if (m_generation != generation)
            return true; // a handler closed or replaced the connection: the rest belonged to it
    }
    CompactReceiveBuffer();
    return true;
}

void CConnection::OnReadEvent()
{
    CompactReceiveBuffer();
    int32_t room = TollanNet_ReceiveBufferSize - m_recvEnd;
    if (room > ReadChunk)
        room = ReadChunk;
    if (room <= 0)
    {
        // Cannot happen: a held frame is never longer than TollanNet_MaxFrame.
        LoseConnection(TollanNet_ProtocolError);
        return;
    }
    const int32_t result = NetRecv(m_socket, m_recv + m_recvEnd, room);
    if (result < 0)
    {
        const int32_t error = NetLastError();
        if (error != NetErrWouldBlock)
            LoseConnection(error);
        return;
    }
    if (result == 0)
        return; // the end of the stream comes as the close event
    m_recvEnd += result;
    ProcessFrames();
}

uint8_t CConnection::Connect(const char* address, uint16_t port)
{
    if (uint8_t tapped = 0; TollanNetConnectTap && TollanNetConnectTap(address, port, tapped))
        return tapped;
    const NetSocketHandle socket = NetSocketCreate();
    if (socket == NetInvalidSocket)
        return TollanNet_ConnectNoSocket;
    if (NetConnect(socket, address, port) != 0)
    {
        NetClose(socket);
        return TollanNet_ConnectFailed;
    }
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_socket != NetInvalidSocket)
        NetClose(m_socket);
    m_socket = socket;
    m_sendFailed = false;
    ++m_generation;
    m_recvStart = m_recvEnd = 0;
    // What the backlog holds belongs to the previous connection: enciphered with a stream the new
    // server never runs, possibly the tail of a partly sent frame. Sent first, it would break the
    // new connection's framing and its plain login; it is dropped.
    m_backlogLength = 0;
    if (!NetAsyncSelect(m_socket, TollanNet_WndProc, TollanNet_SocketMessage, EventsNormal))
    {
        NetClose(m_socket);
        m_socket = NetInvalidSocket;
        return TollanNet_ConnectNoEvents;
    }
    return TollanNet_ConnectOk;
}

void CConnection::Send(const void* payload, int32_t length)
{
    if (!payload || length < 2 || length > 4094)
        return;
    uint8_t frame[4096];
    const auto* bytes = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> lock(m_sendLock);
    PacketDump("SEND>>", static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)), bytes, length);
    const int32_t frameLength = length + 2;
    frame[0] = static_cast<uint8_t>(frameLength);
    frame[1] = static_cast<uint8_t>(frameLength >> 8);
    std::memcpy(frame + 2, bytes, static_cast<size_t>(length));
    CipherEncrypt(frame + 2, length);
    SendFrameLocked(frame, frameLength);
}

void CConnection::SendOp(uint16_t opcode, const void* body, int32_t length)
{
    if (length < 0 || length > 4092 || (length > 0 && !body))
        return;
    uint8_t frame[4096];
    std::lock_guard<std::mutex> lock(m_sendLock);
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

void CConnection::Close()
{
    CloseSocketOnly();
    CipherRestoreRecvMode();
    CipherDisable();
}

void CConnection::CloseReason(int32_t reason)
{
    if (reason == 6)
        CloseSocketOnly();
    else
        Close();
}

void CConnection::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != TollanNet_SocketMessage)
        return;
    // Events of a socket that is no longer the connection are stale.
    if (static_cast<NetSocketHandle>(wParam) != m_socket || m_socket == NetInvalidSocket)
        return;
    const int32_t error = NetErrorOf(lParam);
    if (error != 0)
    {
        OnError(error);
        return;
    }
    switch (NetEventOf(lParam))
    {
    case NetEventWrite:
        OnWrite();
        break;
    case NetEventClose:
        OnClose();
        break;
    case NetEventRead:
        OnReadEvent();
        break;
    default:
        break;
    }
}

void CConnection::OnWrite()
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_socket == NetInvalidSocket || m_sendFailed)
        return;
    if (m_backlogLength > 0)
    {
        const int32_t result = NetSend(m_socket, m_backlog, m_backlogLength);
        if (result < 0)
        {
            const int32_t error = NetLastError();
            if (error != NetErrWouldBlock && error != NetErrIoPending)
                SendFailedLocked(error);
            return; // would block: the backlog stays and the write event stays requested
        }
        m_backlogLength -= result;
        if (m_backlogLength > 0)
        {
            std::memmove(m_backlog, m_backlog + result, static_cast<size_t>(m_backlogLength));
            return;
        }
        std::memset(m_backlog, 0, sizeof m_backlog);
    }
    RegisterEvents(EventsNormal);
}

void CConnection::OnClose()
{
    if (m_receiver)
        m_receiver->OnSocketClose();
}

void CConnection::OnError(int32_t errorCode)
{
    // The socket goes first, so that a handler that reconnects keeps its new socket.
    CloseSocketOnly();
    m_recvStart = m_recvEnd = 0;
    if (m_receiver)
        m_receiver->OnSocketError(errorCode);
}

int32_t CConnection::Receive(const void* bytes, int32_t length)
{
    if (length <= 0)
        return 0;
    CompactReceiveBuffer();
    int32_t room = TollanNet_ReceiveBufferSize - m_recvEnd;
    const int32_t taken = length < room ? length : room;
    std::memcpy(m_recv + m_recvEnd, bytes, static_cast<size_t>(taken));
    m_recvEnd += taken;
    return ProcessFrames() ? taken : -1;
}

int32_t CConnection::BacklogLength()
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_backlogLength;
}

void CConnection::EndPacket()
{
    if (m_receiver)
        m_receiver->PacketError(nullptr);
}

void CConnection::SetReplyPending(uint32_t flag, uint32_t time)
{
    m_replyFree = flag;
    m_replySendTime = flag == 1 ? 0 : time;
}

uint32_t CConnection::CheckReply(uint32_t now)
{
    if (m_replyFree != 0)
        return m_replyFree;
    if (now <= m_replySendTime + 1000u)
        return 0;
    m_replyFree = 1;
    return 1;
}
