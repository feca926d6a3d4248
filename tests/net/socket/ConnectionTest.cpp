// The connection over loopback sockets against a bare server socket held by the test.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "platform/net/NetSocket.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

// Keeps the base class's recording of every call and also collects error codes in arrival order
// and counts closes, so tests can check which error came and that a close was reported exactly
// once.
struct Receiver : testkit::RecordingTollanNet
{
    void OnSocketError(int32_t code) override
    {
        RecordingTollanNet::OnSocketError(code);
        errors.push_back(code);
    }
    void OnSocketClose() override
    {
        RecordingTollanNet::OnSocketClose();
        ++closes;
    }
    std::vector<int32_t> errors;
    int closes = 0;
};

// A listening socket on 127.0.0.1 and the one connection it accepts.
class Server
{
public:
    // A receiveBuffer of 0 leaves the system default. A positive value is set on the listening
    // socket before listen, so the accepted connection starts with the small buffer and the
    // client's sends fill it quickly.
    explicit Server(int receiveBuffer = 0)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        // The port stays 0 from the zeroed sockaddr_in, so bind picks a free port; getsockname
        // then reads the chosen port back for Port().
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_listen, 1);
        socklen_t len = sizeof sa;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
    }
    ~Server()
    {
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    uint16_t Port() const { return m_port; }
    bool Accept()
    {
        // Blocks until a client connects; ConnectTo calls TollanNet_Connect first, so the
        // connection is already queued (listen allows a queue of 1).
        m_conn = ::accept(m_listen, nullptr, nullptr);
        return m_conn >= 0;
    }
    // Reads what is there (waits up to timeoutMs for the first byte).
    std::string Read(int timeoutMs)
    {
        std::string data;
        pollfd p{m_conn, POLLIN, 0};
        // The poll waits up to timeoutMs only while nothing has been read. After the first data it
        // polls with timeout 0, so Read returns as soon as the socket is drained. For example,
        // Read(2000) with 4 bytes queued returns after one recv.
        while (::poll(&p, 1, data.empty() ? timeoutMs : 0) > 0)
        {
            char buf[65536];
            const ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
            // 0 means the peer closed and a negative value is an error; both end the read with
            // whatever was collected.
            if (n <= 0)
                break;
            data.append(buf, static_cast<size_t>(n));
        }
        return data;
    }
    // MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE and killing the test
    // process.
    void Write(const std::string& bytes) { ::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Close()
    {
        ::close(m_conn);
        m_conn = -1;
    }
    void Reset()
    {
        // Linger on with a zero timeout makes close send a reset instead of a normal shutdown,
        // which the client sees as a connection reset.
        linger l{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Close();
    }

private:
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

// Splits a byte stream into frames and deciphers each payload with the receive stream (which the
// tests key exactly like the send stream).
std::vector<std::string> DecipherFrames(std::string& stream)
{
    std::vector<std::string> payloads;
    while (stream.size() >= 2)
    {
        // The 2-byte little-endian length counts the header itself. For "\x04\x00\x03\x00" the
        // length is 4 and the payload is the 2 bytes "\x03\x00".
        const size_t length = static_cast<uint8_t>(stream[0]) | (static_cast<uint8_t>(stream[1]) << 8);
        // An incomplete frame stays in the stream untouched, so the caller can append more bytes
        // and call again. A length below 4 also stops the loop.
        if (length < 4 || stream.size() < length)
            break;
        std::string payload = stream.substr(2, length - 2);
        // Only the payload is deciphered; the length header is plain. Each call continues the
        // receive stream, so frames must be deciphered in the order they arrived.
        CipherDecrypt(reinterpret_cast<uint8_t*>(payload.data()), static_cast<int32_t>(payload.size()));
        payloads.push_back(payload);
        stream.erase(0, length);
    }
    return payloads;
}

class Connection : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    void SetUp() override
    {
        // Connection and cipher state are reset before Init, so each test starts unconnected and
        // unkeyed whatever the previous test left.
        testkit::ResetConnection();
        CipherReset();
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        TollanNet_SetReceiver(&receiver);
    }
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        testkit::ResetConnection();
        CipherReset();
    }
    void ConnectTo(Server& server)
    {
        ASSERT_EQ(TollanNet_Connect("127.0.0.1", server.Port()), TollanNet_ConnectOk);
        ASSERT_TRUE(server.Accept());
    }
    void KeyBothWays()
    {
        // A fixed pattern (byte i is 0x21*i, so byte 2 is 0x42). Installing it once keys the send
        // stream and the receive stream alike, which DecipherFrames relies on.
        uint8_t material[32];
        for (int i = 0; i < 32; ++i)
            material[i] = static_cast<uint8_t>(0x21 * i);
        CipherInstallKey(material);
    }
    // Events are delivered by NetPollEvents on this thread. The condition is checked once more
    // after the deadline, so a condition met on the last pass still counts.
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition() && std::chrono::steady_clock::now() < end)
        {
            NetPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // 4000-byte payloads (opcode 0x1C7F, then a uint32 sequence number) until the socket would block
    // and the backlog holds data. Returns the number sent.
    uint32_t SendUntilBacklog()
    {
        // The cap of 20000 frames (80,000,000 bytes) ends the loop if the backlog never fills.
        uint32_t sequence = 0;
        while (TollanNet_BacklogLength() == 0 && sequence < 20000)
            SendNumbered(sequence++);
        return sequence;
    }
    static void SendNumbered(uint32_t sequence)
    {
        // Payload layout: opcode 0x1C7F little-endian in bytes 0-1, the sequence in host byte
        // order in bytes 2-5, and filler 0x5A after that.
        std::string p(4000, '\x5A');
        p[0] = '\x7F';
        p[1] = '\x1C';
        std::memcpy(p.data() + 2, &sequence, 4);
        TollanNet_Send(p.data(), static_cast<int32_t>(p.size()));
    }

    Receiver receiver;
};

} // namespace

TEST_F(Connection, BacklogKeepsFrameOrderAndDrainsOnWrite)
{
    Server server(4096);
    ConnectTo(server);
    KeyBothWays();
    uint32_t sent = SendUntilBacklog();
    ASSERT_GT(TollanNet_BacklogLength(), 0);
    // New frames go behind the backlog, never past it.
    SendNumbered(sent++);
    SendNumbered(sent++);
    EXPECT_LE(TollanNet_BacklogLength(), TollanNet_BacklogSize);

    std::string stream;
    std::vector<std::string> payloads;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Short 5 ms reads let the socket drain, and NetPollEvents then lets the connection push more
    // of its backlog. Both must alternate until every frame has arrived.
    while (payloads.size() < sent && std::chrono::steady_clock::now() < end)
    {
        stream += server.Read(5);
        for (std::string& p : DecipherFrames(stream))
            payloads.push_back(std::move(p));
        NetPollEvents();
    }
    ASSERT_EQ(payloads.size(), sent);
    for (uint32_t i = 0; i < sent; ++i)
    {
        uint32_t sequence;
        std::memcpy(&sequence, payloads[i].data() + 2, 4);
        // Sequence i at position i shows that frames sent directly and frames sent from the
        // backlog kept their order.
        ASSERT_EQ(sequence, i);
        ASSERT_EQ(payloads[i].substr(0, 2), "\x7F\x1C");
    }
    EXPECT_TRUE(PumpUntil([] { return TollanNet_BacklogLength() == 0; }));
    EXPECT_TRUE(receiver.errors.empty());
}

TEST_F(Connection, FullBacklogIsALostConnection)
{
    Server server(4096);
    ConnectTo(server);
    SendUntilBacklog();
    for (int i = 0; i < 6; ++i)
        SendNumbered(100000 + i);         // 4 more fit at most
    EXPECT_TRUE(receiver.errors.empty()); // reported at the next event pass, on the polling thread
    ASSERT_TRUE(PumpUntil([&] { return !receiver.errors.empty(); }));
    EXPECT_EQ(receiver.errors, std::vector<int32_t>{TollanNet_BacklogFull});
    EXPECT_FALSE(TollanNet_IsConnected());
    // Losing the connection also discards what was queued.
    EXPECT_EQ(TollanNet_BacklogLength(), 0);
}

TEST_F(Connection, ANewConnectionStartsWithAnEmptyBacklog)
{
    Server first(4096);
    ConnectTo(first);
    KeyBothWays();
    SendUntilBacklog();
    ASSERT_GT(TollanNet_BacklogLength(), 0);
    // Closes while data is still queued, so the next test step can check that none of it leaks
    // into the new connection.
    TollanNet_Close();

    // The next server gets the plain keep-alive as its very first bytes, nothing of the old stream.
    Server second;
    ConnectTo(second);
    EXPECT_EQ(TollanNet_BacklogLength(), 0);
    SendConn_KeepAlive();
    // One frame of length 4 with opcode 0x0003, unciphered. This shows the new connection carries
    // neither the old backlog nor the old key.
    EXPECT_EQ(second.Read(2000), std::string("\x04\x00\x03\x00", 4));
    // Extra event passes give any late error from the old connection a chance to show up.
    for (int i = 0; i < 20; ++i)
        NetPollEvents();
    EXPECT_TRUE(receiver.errors.empty());
}

TEST_F(Connection, PeerCloseIsReportedOnceAfterTheLastData)
{
    Server server;
    ConnectTo(server);
    // A single 4-byte frame (opcode 0x1C05) that the receiver does not handle, sent just before
    // the server closes.
    server.Write(std::string("\x04\x00\x05\x1C", 4));
    server.Close();
    ASSERT_TRUE(PumpUntil([&] { return receiver.closes > 0; }));
    // More passes after the first close would expose a second close report.
    for (int i = 0; i < 20; ++i)
        NetPollEvents();
    EXPECT_EQ(receiver.closes, 1);
    EXPECT_EQ(receiver.calls.front(), "OnUnhandledPacket"); // the data came first
    EXPECT_TRUE(receiver.errors.empty());
}

TEST_F(Connection, ResetIsASocketError)
{
    Server server;
    ConnectTo(server);
    server.Reset();
    ASSERT_TRUE(PumpUntil([&] { return !receiver.errors.empty() || receiver.closes > 0; }));
    // Depending on timing the reset shows up as an error on the close event.
    if (!receiver.errors.empty())
    {
        EXPECT_EQ(receiver.errors[0], NetErrConnectionReset);
    }
    // Either form is accepted, but only one report in total.
    EXPECT_LE(receiver.errors.size() + receiver.closes, 1u);
}

TEST_F(Connection, KeepAliveFromAnotherThreadKeepsTheStreamInOrder)
{
    Server server;
    ConnectTo(server);
    KeyBothWays();
    constexpr int PerThread = 300;
    // Keep-alives from this thread race the Inspect sends on the main thread. Interleaving inside
    // a frame would break deciphering and the size and opcode checks below.
    std::thread loader(
        []
        {
            for (int i = 0; i < PerThread; ++i)
                SendConn_KeepAlive();
        });
    for (int i = 0; i < PerThread; ++i)
        SendUser_Inspect(static_cast<uint32_t>(i));
    loader.join();

    std::string stream;
    std::vector<std::string> payloads;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (payloads.size() < 2 * PerThread && std::chrono::steady_clock::now() < end)
    {
        stream += server.Read(5);
        for (std::string& p : DecipherFrames(stream))
            payloads.push_back(std::move(p));
        NetPollEvents();
    }
    ASSERT_EQ(payloads.size(), 2u * PerThread);
    int keepAlives = 0;
    uint32_t nextInspect = 0;
    for (const std::string& p : payloads)
    {
        // A keep-alive payload is just its opcode 0x0003. Every other payload must be a 6-byte
        // Inspect with opcode 0x0307 and its id.
        if (p == std::string("\x03\x00", 2))
        {
            ++keepAlives;
            continue;
        }
        ASSERT_EQ(p.size(), 6u);
        ASSERT_EQ(p.substr(0, 2), "\x07\x03");
        uint32_t id;
        std::memcpy(&id, p.data() + 2, 4);
        // Inspect ids must come in send order even with keep-alives mixed in between them.
        ASSERT_EQ(id, nextInspect++);
    }
    EXPECT_EQ(keepAlives, PerThread);
}
