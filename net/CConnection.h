#pragma once

#include <cstdint>
#include <mutex>

#include "net/CipherModule.h"
#include "net/ITollanNet.h"
#include "net/TollanNet.h"
#include "platform/net/NetSocket.h"

// The connection to the servers and everything it keeps between calls: the socket, the
// reassembly buffer, the send backlog and its lock, the cipher's streams and the action-reply gate. The
// TollanNet_* and Cipher* functions work on the one that exists (TheConnection), created and destroyed
// together with the network object.
class CConnection
{
public:
    CConnection();
    ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    bool Init(void* mainWindow, void* instance);
    void SetReceiver(ITollanNet* receiver) { m_receiver = receiver; }
    ITollanNet* Receiver() const { return m_receiver; }

    uint8_t Connect(const char* address, uint16_t port);
    void Send(const void* payload, int32_t length);
    void SendOp(uint16_t opcode, const void* body, int32_t length);
    void Close();
    void CloseReason(int32_t reason);
    bool IsConnected() const { return m_socket != NetInvalidSocket; }

    void WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnWrite();
    void OnClose();
    void OnError(int32_t errorCode);

    int32_t Receive(const void* bytes, int32_t length);
    int32_t ReceiveFill() const { return m_recvEnd - m_recvStart; }
    int32_t BacklogLength();
    void EndPacket();

    void SetReplyPending(uint32_t flag, uint32_t time);
    uint32_t CheckReply(uint32_t now);

    // The cipher's state and the lock that serialises its send side with every change of state.
    CipherModule& Cipher() { return m_cipher; }
    std::mutex& CipherLock() { return m_cipherLock; }

private:
    void RegisterEvents(uint32_t mask);
    void SendFailedLocked(int32_t errorCode);
    void QueueLocked(const uint8_t* bytes, int32_t length);
    void SendFrameLocked(const uint8_t* frame, int32_t length);
    void CloseSocketOnly();
    void LoseConnection(int32_t errorCode);
    void CompactReceiveBuffer();
    bool ProcessFrames();
    void OnReadEvent();

    void* m_mainWindow = nullptr;
    void* m_instance = nullptr;
    ITollanNet* m_receiver = nullptr;

    // The socket changes only on the main thread, always under m_sendLock.
    NetSocketHandle m_socket = NetInvalidSocket;
    // Changes at every connect and close: a receive loop stops when the connection it read from is gone.
    uint32_t m_generation = 0;

    // Reassembly buffer: bytes [m_recvStart, m_recvEnd) are held; consumed frames are dropped from
    // the front by moving the rest down once per pass.
    uint8_t m_recv[TollanNet_ReceiveBufferSize] = {};
    int32_t m_recvStart = 0;
    int32_t m_recvEnd = 0;

    // Send path, guarded by m_sendLock (the loading screen's thread sends too).
    std::mutex m_sendLock;
    uint8_t m_backlog[TollanNet_BacklogSize] = {};
    int32_t m_backlogLength = 0;
    // Set once a send failure was reported for the current connection; later frames are dropped.
    bool m_sendFailed = false;

    // Action-reply gate.
    uint32_t m_replyFree = 1;
    uint32_t m_replySendTime = 0;

    CipherModule m_cipher;
    std::mutex m_cipherLock;
};

// The connection while the network object exists; null before GameInit and after GameExit.
// Without one, the TollanNet_* and Cipher* functions do nothing (nothing is connected, nothing
// sent or received).
extern CConnection* TheConnection;
void CreateConnection();
void DestroyConnection();
