// The launcher against the real peer, with a bare socket as the client: the peer starts on an
// address of its own, decodes what it receives, reports script failures and misbehaves on request.

#include "tests/kit/PeerLauncher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// A bare TCP client that sends length-prefixed frames and collects raw bytes. It closes its socket
// on destruction.
class RawClient
{
public:
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool Connect(const std::string& address, uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }

    // Uses the same framing as the client: a two-byte little-endian length that counts itself,
    // then the payload.
    void SendFrame(const std::string& payload)
    {
        std::string frame;
        uint16_t len = static_cast<uint16_t>(payload.size() + 2);
        frame.push_back(static_cast<char>(len & 0xFF));
        frame.push_back(static_cast<char>(len >> 8));
        frame += payload;
        // A short send records a fatal failure, but it returns only from this helper, not from the
        // calling test.
        ASSERT_EQ(::send(m_fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    }

    // Everything that arrives until the peer closes (or the time is up).
    std::string ReadUntilClosed(int timeoutMs, bool* closed)
    {
        std::string data;
        *closed = false;
        for (;;)
        {
            pollfd p{m_fd, POLLIN, 0};
            // The timeout applies to each wait, not to the whole read. A peer that keeps sending
            // within the limit extends the total time, and a timeout returns what arrived with
            // `*closed` still false.
            if (::poll(&p, 1, timeoutMs) <= 0)
                return data;
            char buf[4096];
            ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            // Zero from recv is an orderly close. An error is also reported as closed.
            if (n <= 0)
            {
                *closed = true;
                return data;
            }
            data.append(buf, static_cast<size_t>(n));
        }
    }

private:
    int m_fd = -1;
};

// 01 A3 is opcode 0xA301, then the user id low byte first (513 gives 01 02 00 00), then 16 bytes
// B0 to BF. That makes 22 bytes, matching the payload size and session hex checked below.
std::string GameLoginPayload(uint32_t userId)
{
    std::string p = {'\x01', '\xA3'};
    for (int i = 0; i < 4; ++i)
        p.push_back(static_cast<char>((userId >> (8 * i)) & 0xFF));
    for (int i = 0; i < 16; ++i)
        p.push_back(static_cast<char>(0xB0 + i));
    return p;
}

TEST(PeerLauncher, DecodesWhatTheClientSendsAndFinishesTheScript)
{
    testkit::PeerLauncher peer;
    // One game-port session: it expects the login with these exact fields, sends a kick, then
    // closes the connection.
    ASSERT_TRUE(peer.Start(R"({"sessions": [{"port": "game", "after": "close", "steps": [
        {"do": "expect", "msg": "GameServer_Login", "fields": {"user_id": 513, "session": "b0b1b2b3b4b5b6b7b8b9babbbcbdbebf"}},
        {"do": "send", "msg": "Conn_Kick", "fields": {"reason": 1}}]}]})"))
        << peer.LastError();
    // Each peer takes its own loopback address, which must not be 127.0.0.1.
    EXPECT_EQ(peer.Address().rfind("127.0.0.", 0), 0u);
    EXPECT_NE(peer.Address(), "127.0.0.1");

    RawClient client;
    ASSERT_TRUE(client.Connect(peer.Address(), testkit::PeerLauncher::GamePort));
    client.SendFrame(GameLoginPayload(513)); // the first game-server frame travels in plain
    ASSERT_TRUE(peer.WaitFinished(5000)) << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    auto frames = peer.Received("GameServer_Login");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].opcode, 0xA301);
    EXPECT_EQ(frames[0].port, testkit::PeerLauncher::GamePort);
    EXPECT_EQ(frames[0].payload.size(), 22u);
    EXPECT_EQ(frames[0].Int("user_id"), 513);
    EXPECT_EQ(frames[0].Field("session"), "b0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::GamePort), 1);

    auto sent = peer.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Conn_Kick");
    // Opcode 0x0004 followed by reason 1. On the wire it gains the two length bytes, which gives
    // the 5 bytes read below.
    EXPECT_EQ(sent[0].payload, std::string("\x04\x00\x01", 3));
    bool closed = false;
    EXPECT_EQ(client.ReadUntilClosed(3000, &closed).size(), 5u); // one enciphered 5-byte frame
    EXPECT_TRUE(closed);
}

TEST(PeerLauncher, ReportsAnUnmetExpectation)
{
    testkit::PeerLauncher peer;
    // The script expects user id 7, but the client sends 8, so exactly one error naming user_id is
    // expected.
    ASSERT_TRUE(peer.Start(R"({"sessions": [{"port": "game", "steps": [
        {"do": "expect", "msg": "GameServer_Login", "fields": {"user_id": 7}}]}]})"))
        << peer.LastError();
    RawClient client;
    ASSERT_TRUE(client.Connect(peer.Address(), testkit::PeerLauncher::GamePort));
    client.SendFrame(GameLoginPayload(8));
    ASSERT_TRUE(peer.WaitFinished(5000)) << peer.LogText();
    auto errors = peer.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("user_id"), std::string::npos) << errors[0];
    bool closed = false;
    client.ReadUntilClosed(2000, &closed);
    EXPECT_TRUE(closed); // a failed script drops the connection
}

TEST(PeerLauncher, MisbehavesOnRequest)
{
    struct Case
    {
        const char* step;
        std::string expectedBytes;
    };
    // Each case pairs one misbehaving step with the exact bytes the client must see before the
    // close. A plain close sends nothing.
    const Case cases[] = {
        {R"({"do": "short_frame"})", std::string("\x03\x00\xaa\xbb\xcc\xdd", 6)},
        {R"({"do": "huge_length", "bytes": 2})", std::string("\xff\xff\x00\x00", 4)},
        {R"({"do": "raw", "hex": "0102"})", std::string("\x01\x02", 2)},
        {R"({"do": "close"})", std::string()},
    };
    // One peer for every case: each connection takes the next login session of the script.
    std::string script = R"({"sessions": [)";
    // A comma precedes every session but the first, found by comparing the element's address with
    // the start of the array.
    for (const Case& c : cases)
        script += std::string(&c == cases ? "" : ",") + R"({"port": "login", "after": "close", "steps": [)" +
                  c.step + "]}";
    script += "]}";
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    // Connections are made in the same order as the cases, so each one meets its own session. That
    // session's "after": "close" lets ReadUntilClosed return.
    for (const Case& c : cases)
    {
        RawClient client;
        ASSERT_TRUE(client.Connect(peer.Address(), testkit::PeerLauncher::LoginPort));
        bool closed = false;
        EXPECT_EQ(client.ReadUntilClosed(3000, &closed), c.expectedBytes) << c.step;
        EXPECT_TRUE(closed) << c.step;
    }
}

TEST(PeerLauncher, ParallelPeersGetTheirOwnAddresses)
{
    testkit::PeerLauncher a, b;
    // A script with no sessions is finished as soon as it starts. Stopping one peer must leave the
    // other running.
    const char* script = R"({"sessions": []})";
    ASSERT_TRUE(a.Start(script)) << a.LastError();
    ASSERT_TRUE(b.Start(script)) << b.LastError();
    EXPECT_NE(a.Address(), b.Address());
    EXPECT_TRUE(a.Finished()); // nothing to do
    a.Stop();
    EXPECT_FALSE(a.Running());
    EXPECT_TRUE(b.Running());
}

TEST(PeerLauncher, RefusesABadScript)
{
    testkit::PeerLauncher peer;
    // An unknown step kind is rejected by Start itself, and LastError names it.
    EXPECT_FALSE(peer.Start(R"({"sessions": [{"port": "login", "steps": [{"do": "dance"}]}]})"));
    EXPECT_NE(peer.LastError().find("unknown step"), std::string::npos) << peer.LastError();
}

} // namespace

namespace
{

TEST(PeerCodec, EncodesAndDecodesWithThePeerTables)
{
    std::string error;
    auto payloads = testkit::PeerCodec::Encode("server", R"([
        {"msg": "Server_Select", "fields": {"status": 0, "address": "10.1.2.3"}},
        {"msg": "Char_ListEntry", "fields": {"slot": 3, "char_id": 0}}])",
                                               &error);
    ASSERT_EQ(payloads.size(), 2u) << error;
    // 02 A2 is opcode 0xA202, followed by status 0 and the address as the four bytes 0A 01 02 03.
    EXPECT_EQ(payloads[0], std::string("\x02\xA2\x00\x0A\x01\x02\x03", 7));
    EXPECT_EQ(payloads[1], std::string("\x01\x01\x03\x00\x00\x00\x00", 7));

    // 02 01 is opcode 0x0102, and the name "Ab" ends in a NUL byte. The second frame, 04 01 05, is
    // only three bytes, and its decoding carries `_short` set to "1".
    std::string create = std::string("\x02\x01\x01\x02\x03\x04\x05\x02\x00\x01", 10) + std::string("Ab\0", 3);
    auto frames = testkit::PeerCodec::Decode("client", {create, std::string("\x04\x01\x05", 3)}, &error);
    ASSERT_EQ(frames.size(), 2u) << error;
    EXPECT_EQ(frames[0].name, "Char_Create");
    EXPECT_EQ(frames[0].Field("name"), "Ab");
    EXPECT_EQ(frames[0].Int("sex"), 1);
    EXPECT_EQ(frames[1].name, "Char_Select");
    EXPECT_EQ(frames[1].Int("char_id"), 5);
    EXPECT_EQ(frames[1].Field("_short"), "1");

    // An unknown message name yields no payloads and an error text naming that message.
    EXPECT_TRUE(testkit::PeerCodec::Encode("server", R"({"msg": "No_Such"})", &error).empty());
    EXPECT_NE(error.find("No_Such"), std::string::npos) << error;
}

} // namespace
