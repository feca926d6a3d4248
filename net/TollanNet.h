#pragma once

#include <cstdint>

#include "net/ITollanNet.h"
#include "net/PacketReader.h"

// The connection to the login and game servers: one TCP connection at a time, frames of
// uint16 length (counting itself) + payload, the send path with its backlog and the receive path
// that reassembles frames, deciphers them and dispatches each payload to the receiver.
//
// Socket events arrive as the message TollanNet_SocketMessage through the platform layer's event
// poll (NetPollEvents, called by the message pump in every pass) and are handled by TollanNet_WndProc.
//
// Threads: everything runs on the main thread, except that TollanNet_Send may also be called from
// the loading screen's thread (the keep-alive); the send path, the send cipher and the backlog are
// guarded by one lock. A failure met while sending is reported on the main thread, at the next
// event poll, through the receiver's OnSocketError.

inline constexpr uint32_t TollanNet_SocketMessage = 0x2B10;
inline constexpr int32_t TollanNet_ReceiveBufferSize = 16384;
inline constexpr int32_t TollanNet_BacklogSize = 16384;
// The largest frame: the length field and the largest payload a PacketReader holds.
inline constexpr int32_t TollanNet_MaxFrame = PacketReader::Capacity + 2;
// Error code reported through OnSocketError for a framing error (length below 4, above
// TollanNet_MaxFrame, or a payload the receive cipher cannot take): connection aborted.
inline constexpr int32_t TollanNet_ProtocolError = 10053;
// Error code reported when the send backlog is full: no buffer space.
inline constexpr int32_t TollanNet_BacklogFull = 10055;

// The servers' ports: the login server and every game server.
inline constexpr uint16_t kLoginServerPort = 30800;
inline constexpr uint16_t kGameServerPort = 30810;

// Results of TollanNet_Connect.
inline constexpr uint8_t TollanNet_ConnectOk = 0;
inline constexpr uint8_t TollanNet_ConnectNoSocket = 1;
inline constexpr uint8_t TollanNet_ConnectFailed = 2;
inline constexpr uint8_t TollanNet_ConnectNoEvents = 3;

// Start-up. Returns false on success and true when the socket layer could not be started (the
// caller shows its message and stops). The window handles are kept for the caller's sake only.
bool TollanNet_Init(void* mainWindow, void* instance);
void TollanNet_SetReceiver(ITollanNet* receiver);
ITollanNet* TollanNet_GetReceiver();

// Connects to a dotted IPv4 address (blocks until connected or refused). 0 on success, 1 when no
// socket could be made, 2 when the connection failed, 3 when the events could not be registered.
uint8_t TollanNet_Connect(const char* address, uint16_t port);
// Sends one payload beginning with its uint16 opcode; length counts the opcode (at most 4094).
void TollanNet_Send(const void* payload, int32_t length);
// The same for a body whose opcode is given apart.
void TollanNet_SendOp(uint16_t opcode, const void* body, int32_t length);
// Closes the socket; the receive mode is restored and the cipher switched off.
void TollanNet_Close();
// Closes the socket; for reason 6 (server move) the cipher state stays as it is.
void TollanNet_CloseReason(int32_t reason);
// True while a socket is open.
bool TollanNet_IsConnected();

// The socket-event procedure (registered with the platform layer).
void TollanNet_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
void TollanNet_OnWrite();
void TollanNet_OnClose();
void TollanNet_OnError(int32_t errorCode);

// The receive path without a socket: appends bytes to the reassembly buffer (as much as fits) and
// dispatches every complete frame. Returns the bytes taken, or -1 after a framing error (the
// connection is closed and OnSocketError reported). The socket's read event ends here too.
int32_t TollanNet_Receive(const void* bytes, int32_t length);
// Bytes held in the reassembly buffer and in the send backlog.
int32_t TollanNet_ReceiveFill();
int32_t TollanNet_BacklogLength();

// Chooses what reads the body of one payload (the reader is positioned after the opcode).
void TollanNet_Dispatch(uint16_t opcode, PacketReader& reader);
// Tells the receiver that a packet is finished (PacketError with null).
void TollanNet_EndPacket();

// The action-reply gate: attacks and skills set it waiting; item use and 0x0557 wait for it.
void TollanNet_SetReplyPending(uint32_t flag, uint32_t time);
uint32_t TollanNet_CheckReply(uint32_t now);

// Movement flags byte: bits 0-5 motion code, bit 6 movement-mode flag, bit 7 moving flag.
void PackMoveFlags(uint8_t* destination, uint8_t motionCode, uint8_t modeFlag, uint8_t movingFlag);
void UnpackMoveFlags(uint8_t flags, uint8_t* motionCode, uint8_t* modeFlag, uint8_t* movingFlag);
