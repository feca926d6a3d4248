/*
 * Implements the socket layer on POSIX sockets. Errno values are mapped into the program's error
 * numbers and kept per thread for NetLastError. One registration and a queue of posted events are
 * shared under a single mutex. NetAsyncSelect sets the registration, NetPostEvent adds to the
 * queue, and NetClose removes the registration and the socket's queued events. NetPollEvents
 * empties the queue and then polls the socket with a zero timeout; it copies state under the lock
 * and calls the procedure outside it, so a procedure may close the socket, re-register or post
 * events.
 */
#include "platform/net/NetSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Kept per thread so that a failed send on another thread cannot overwrite the polling thread's
// error.
thread_local int32_t t_lastError = 0;

struct Registration
{
    NetSocketHandle socket = NetInvalidSocket;
    NetEventProc proc = nullptr;
    uint32_t message = 0;
    uint32_t mask = 0;
    // Set once a close is found; after that, neither polling nor NetPostEvent delivers anything.
    // Registering the same socket again keeps the flag; registering a different socket resets it.
    bool closeDelivered = false;
};

struct PostedEvent
{
    NetSocketHandle socket;
    uint32_t event;
    int32_t error;
};

std::mutex g_mutex;
Registration g_registration;
// First in, first out. An event whose socket is no longer registered when it is taken out is
// dropped.
std::deque<PostedEvent> g_posted;

// Any unlisted errno becomes 10000 + errno; errno 13, for example, gives 10013.
int32_t MapErrno(int e)
{
    switch (e)
    {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    // A non-blocking connect still in progress counts as would-block.
    case EINPROGRESS:
        return NetErrWouldBlock;
    case EINVAL:
        return NetErrInvalidArgument;
    case EBADF:
    case ENOTSOCK:
        return NetErrNotSocket;
    case EADDRNOTAVAIL:
        return NetErrAddressNotAvailable;
    case ENETUNREACH:
    case ENETDOWN:
        return NetErrNetUnreachable;
    case ECONNABORTED:
        return NetErrConnectionAborted;
    case ECONNRESET:
        return NetErrConnectionReset;
    case ENOBUFS:
    case ENOMEM:
        return NetErrNoBuffers;
    case ENOTCONN:
        return NetErrNotConnected;
    case EPIPE:
        return NetErrShutdown;
    case ETIMEDOUT:
        return NetErrTimedOut;
    case ECONNREFUSED:
        return NetErrConnectionRefused;
    case EHOSTUNREACH:
        return NetErrHostUnreachable;
    default:
        return 10000 + e;
    }
}

void SetError(int e)
{
    t_lastError = MapErrno(e);
}

} // namespace

bool NetStartup()
{
    // A write to a connection the peer has reset must come back as an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

NetSocketHandle NetSocketCreate()
{
    // SOCK_CLOEXEC keeps the socket out of programs the client starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        SetError(errno);
        return NetInvalidSocket;
    }
    // TCP_NODELAY sends small frames at once instead of batching them; a failure here is ignored.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

int32_t NetConnect(NetSocketHandle socket, const char* dottedAddress, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // A null or unparsable address fails before connect is called; the code is both stored and
    // returned.
    if (!dottedAddress || ::inet_pton(AF_INET, dottedAddress, &address.sin_addr) != 1)
    {
        t_lastError = NetErrAddressNotAvailable;
        return t_lastError;
    }
    int result;
    // Retries when a signal interrupts the call.
    do
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result < 0 && errno == EINTR);
    if (result < 0)
    {
        SetError(errno);
        return t_lastError;
    }
    return 0;
}

int32_t NetSend(NetSocketHandle socket, const void* bytes, int32_t length)
{
    // A zero or negative length returns 0 without touching the socket.
    if (length <= 0)
        return 0;
    ssize_t n;
    do
        n = ::send(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0)
    {
        SetError(errno);
        return -1;
    }
    return static_cast<int32_t>(n);
}

int32_t NetRecv(NetSocketHandle socket, void* buffer, int32_t length)
{
    if (length <= 0)
        return 0;
    ssize_t n;
    do
        n = ::recv(socket, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0)
    {
        SetError(errno);
        return -1;
    }
    return static_cast<int32_t>(n);
}

void NetClose(NetSocketHandle socket)
{
    if (socket == NetInvalidSocket)
        return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Queued events for the socket are erased before the descriptor is closed, because the
        // system may reuse the same number for a later socket.
        if (g_registration.socket == socket)
            g_registration = Registration{};
        for (auto it = g_posted.begin(); it != g_posted.end();)
            it = it->socket == socket ? g_posted.erase(it) : it + 1;
    }
    ::close(socket);
}

int32_t NetLastError()
{
    return t_lastError;
}

bool NetAsyncSelect(NetSocketHandle socket, NetEventProc proc, uint32_t message, uint32_t mask)
{
    if (socket == NetInvalidSocket)
    {
        t_lastError = NetErrNotSocket;
        return false;
    }
    const int flags = ::fcntl(socket, F_GETFL, 0);
    // The socket is made non-blocking before the registration changes, so a failure leaves the old
    // registration in place.
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        SetError(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only a new socket clears closeDelivered; re-registering the same socket changes only the
    // procedure, message and mask.
    if (g_registration.socket != socket)
    {
        g_registration = Registration{};
        g_registration.socket = socket;
    }
    g_registration.proc = proc;
    g_registration.message = message;
    g_registration.mask = mask;
    return true;
}

void NetPostEvent(NetSocketHandle socket, uint32_t event, int32_t error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // After the close event nothing more is reported for the socket: the loss is known already.
    if (socket == NetInvalidSocket || g_registration.socket != socket || g_registration.closeDelivered)
        return;
    g_posted.push_back({socket, event, error});
}

void NetPollEvents()
{
    // Events are delivered one at a time. A poll made while an event procedure runs (a modal box
    // pumping messages inside a packet handler) delivers nothing: a second frame would otherwise
    // be dispatched in the middle of the first. Posted events and waiting bytes stay for the
    // outer poll.
    static thread_local bool delivering = false;
    if (delivering)
        return;
    delivering = true;
    // The destructor resets the flag on every return path.
    struct Done
    {
        ~Done() { delivering = false; }
    } done;

    // Posted events first, each delivered only while its socket is still the registered one.
    for (;;)
    {
        // Each event is copied under the lock and delivered outside it. Events posted by a
        // procedure during this loop are delivered in the same call.
        Registration reg;
        PostedEvent ev{};
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_posted.empty())
                break;
            ev = g_posted.front();
            g_posted.pop_front();
            if (ev.socket != g_registration.socket || !g_registration.proc)
                continue;
            reg = g_registration;
        }
        reg.proc(reg.message, static_cast<uintptr_t>(ev.socket), NetMakeEventParam(ev.event, ev.error));
    }

    Registration reg;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        reg = g_registration;
    }
    if (reg.socket == NetInvalidSocket || !reg.proc || reg.mask == 0 || reg.closeDelivered)
        return;

    pollfd pfd{};
    pfd.fd = reg.socket;
    // POLLIN is always requested, even when the mask lacks read, because the close can only be
    // found through it.
    pfd.events = POLLIN | ((reg.mask & NetEventWrite) ? POLLOUT : 0);
    // Zero timeout; when nothing is ready, or poll fails, the pass ends without an event.
    if (::poll(&pfd, 1, 0) <= 0)
        return;

    uint32_t closeEvent = 0;
    int32_t closeError = 0;
    bool readReady = false;
    if (pfd.revents & POLLERR)
    {
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(reg.socket, SOL_SOCKET, SO_ERROR, &soError, &len);
        closeEvent = NetEventClose;
        // An error condition with no pending socket error is reported as a connection reset.
        closeError = soError ? MapErrno(soError) : NetErrConnectionReset;
    }
    else if (pfd.revents & (POLLIN | POLLHUP))
    {
        // Data first; the close is reported once every byte has been read.
        uint8_t probe;
        // Peeking one byte leaves the data for NetRecv. A result of 0 means the peer has closed
        // and all data has been read. EAGAIN means the readiness was spurious, so no event is
        // raised.
        const ssize_t n = ::recv(reg.socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            readReady = true;
        else if (n == 0)
            closeEvent = NetEventClose;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        {
            closeEvent = NetEventClose;
            closeError = MapErrno(errno);
        }
    }

    auto stillRegistered = [&reg]()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        return g_registration.socket == reg.socket && g_registration.proc != nullptr;
    };

    if (closeEvent)
    {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The close is marked delivered even when the mask leaves out NetEventClose, so later
            // polls stop. If another thread replaced the registration since the copy, nothing is
            // reported.
            if (g_registration.socket != reg.socket)
                return;
            g_registration.closeDelivered = true;
        }
        if (reg.mask & NetEventClose)
            reg.proc(reg.message, static_cast<uintptr_t>(reg.socket),
                     NetMakeEventParam(NetEventClose, closeError));
        return;
    }
    // Write is reported before read. The check afterwards stops the read event when the write
    // procedure closed or replaced the socket.
    if ((pfd.revents & POLLOUT) && (reg.mask & NetEventWrite))
    {
        reg.proc(reg.message, static_cast<uintptr_t>(reg.socket), NetMakeEventParam(NetEventWrite, 0));
        if (!stillRegistered())
            return;
    }
    // The read event repeats on every pass for as long as unread data waits.
    if (readReady && (reg.mask & NetEventRead))
        reg.proc(reg.message, static_cast<uintptr_t>(reg.socket), NetMakeEventParam(NetEventRead, 0));
}

bool NetSecureRandom(void* buffer, uint32_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < length)
    {
        // getrandom may fill fewer bytes than asked; the loop continues from where it stopped. A
        // zero length returns true without any call.
        const ssize_t n = ::getrandom(out + done, length - done, 0);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<uint32_t>(n);
    }
    return true;
}
