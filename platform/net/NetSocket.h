#pragma once

#include <cstdint>

// One TCP socket over IPv4 with asynchronous notifications, the stand-in for a socket registered
// for window-message notification. Events (read, write, close) reach the program as calls of the
// registered event procedure with (message, socket, event | error << 16), made from NetPollEvents,
// which the message pump calls in every pass (tests call it directly). NetPollEvents never blocks.
//
// Error codes are the socket-library numbers the rest of the program knows (10035 would block,
// 10054 connection reset, ...); errno values are mapped once, here.
//
// Thread safety: NetSend, NetAsyncSelect and NetPostEvent may be called from any thread (the
// loading screen's thread sends the keep-alive); events are delivered on the thread that polls.

using NetSocketHandle = int32_t;
inline constexpr NetSocketHandle NetInvalidSocket = -1;

// Event bits (low word of the event's lParam).
inline constexpr uint32_t NetEventRead = 1;
inline constexpr uint32_t NetEventWrite = 2;
inline constexpr uint32_t NetEventClose = 32;

// Error codes.
inline constexpr int32_t NetErrInvalidArgument = 10022;
inline constexpr int32_t NetErrWouldBlock = 10035;
inline constexpr int32_t NetErrNotSocket = 10038;
inline constexpr int32_t NetErrAddressNotAvailable = 10049;
inline constexpr int32_t NetErrNetUnreachable = 10051;
inline constexpr int32_t NetErrConnectionAborted = 10053;
inline constexpr int32_t NetErrConnectionReset = 10054;
inline constexpr int32_t NetErrNoBuffers = 10055;
inline constexpr int32_t NetErrNotConnected = 10057;
inline constexpr int32_t NetErrShutdown = 10058;
inline constexpr int32_t NetErrTimedOut = 10060;
inline constexpr int32_t NetErrConnectionRefused = 10061;
inline constexpr int32_t NetErrHostUnreachable = 10065;
inline constexpr int32_t NetErrIoPending = 997;

using NetEventProc = void (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Builds an event's lParam from the event bit and an error code (0 = none).
inline intptr_t NetMakeEventParam(uint32_t event, int32_t error)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(error & 0xFFFF) << 16) | (event & 0xFFFF));
}
inline uint32_t NetEventOf(intptr_t lParam)
{
    return static_cast<uint32_t>(lParam) & 0xFFFF;
}
inline int32_t NetErrorOf(intptr_t lParam)
{
    return static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}

// Process-wide set-up (broken-pipe signals off). True on success.
bool NetStartup();

// A new blocking TCP socket, or NetInvalidSocket (NetLastError tells why).
NetSocketHandle NetSocketCreate();
// Connects to a dotted IPv4 address; blocks until connected or refused. 0 or an error code.
int32_t NetConnect(NetSocketHandle socket, const char* dottedAddress, uint16_t port);
// Bytes written (possibly fewer than asked), or -1 with NetLastError set (NetErrWouldBlock when the
// socket cannot take data now).
int32_t NetSend(NetSocketHandle socket, const void* bytes, int32_t length);
// Bytes read, 0 at the end of the stream, or -1 with NetLastError set.
int32_t NetRecv(NetSocketHandle socket, void* buffer, int32_t length);
// Closes the socket; its registration and any event not yet delivered go with it.
void NetClose(NetSocketHandle socket);
// The error of the calling thread's last failed call.
int32_t NetLastError();

// Registers the socket for the events in mask (NetEventRead | NetEventWrite | NetEventClose),
// delivered to proc with the given message; makes the socket non-blocking. A mask of 0 stops the
// events. One socket is registered at a time: a new registration replaces the previous one. False
// when the socket is not valid.
bool NetAsyncSelect(NetSocketHandle socket, NetEventProc proc, uint32_t message, uint32_t mask);
// Queues an event for the registered socket, delivered by the next NetPollEvents (used to report a
// failure met on another thread, or inside a handler, on the polling thread). Ignored when the
// socket is not the registered one or its close event was delivered already.
void NetPostEvent(NetSocketHandle socket, uint32_t event, int32_t error);

// One pass: delivers the queued events, then what the registered socket is ready for (a read event
// while data waits; a close event once, when the peer has closed and every byte was read, or with
// an error code when the connection failed; a write event while registered for it and the socket
// can take data). Never blocks. A call made from inside an event procedure delivers nothing.
void NetPollEvents();

// Fills the buffer from the system's random source (for key material). False when it cannot.
bool NetSecureRandom(void* buffer, uint32_t length);
