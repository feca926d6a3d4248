// The network layer against the Python test peer: key exchange with both stream kinds, the login
// and server choice, the re-keyed plain game-server login, receive modes 0 to 4, the server move
// with fresh keys, the probe echo, and peers that misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "platform/net/NetSocket.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/PeerLauncher.h"

namespace
{

// The least of the login handling the tests need (the real one is CNetWork's): answers the key
// offer, keeps the login and server-choice replies, applies the game server's table and modes.
struct Client : testkit::RecordingTollanNet
{
    void OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength, const uint8_t* exponent,
                             const uint8_t* modulus) override
    {
        RecordingTollanNet::OnLogin_KeyExchange(mode, exponentLength, modulusLength, exponent, modulus);
        uint8_t answer[128];
        uint32_t answerLength = 0;
        if (!CipherKeyExchange(mode, exponent, exponentLength, modulus, modulusLength, answer, &answerLength))
        {
            offerRefused = true;
            return;
        }
        SendLogin_KeyExchange(static_cast<uint8_t>(answerLength), answer);
        CipherEnable();
        loginStep = 1;
    }
    void OnLogin_Account(uint32_t result, uint32_t id, uint32_t, const uint8_t* session) override
    {
        RecordingTollanNet::OnLogin_Account(result, id, 0, session);
        userId = id;
        std::memcpy(sessionBlock, session, 16);
        loginStep = 2;
    }
    void OnServer_Select(uint32_t status, uint32_t address) override
    {
        RecordingTollanNet::OnServer_Select(status, address);
        selectStatus = status;
        gameAddress = address;
        loginStep = 3;
    }
    void OnGameServer_Login(uint32_t result, uint32_t mode, const uint8_t* seed) override
    {
        RecordingTollanNet::OnGameServer_Login(result, mode, seed);
        if (result == 0)
            CipherSetXorTable(mode, seed);
        loginStep = 4;
    }
    void OnChar_QuickSlots(uint32_t count, const uint8_t* records) override
    {
        RecordingTollanNet::OnChar_QuickSlots(count, records);
        ++quickSlots;
    }
    void OnChar_CipherMode() override
    {
        RecordingTollanNet::OnChar_CipherMode();
        CipherSwitchRecvMode();
    }
    void OnChar_ServerMove(uint32_t address) override
    {
        RecordingTollanNet::OnChar_ServerMove(address);
        moveAddress = address;
    }
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        RecordingTollanNet::OnUnhandledPacket(opcode, reader);
        std::string body(static_cast<size_t>(reader.BytesLeft()), '\0');
        reader.Read(body.data(), reader.BytesLeft());
        unhandled.push_back({opcode, body});
    }
    void OnSocketError(int32_t code) override
    {
        RecordingTollanNet::OnSocketError(code);
        lost = true;
        errorCode = code;
    }
    void OnSocketClose() override
    {
        RecordingTollanNet::OnSocketClose();
        lost = true;
    }

    int loginStep = 0;
    uint32_t userId = 0;
    uint8_t sessionBlock[16] = {};
    uint32_t selectStatus = 0xFFFF;
    uint32_t gameAddress = 0;
    uint32_t moveAddress = 0;
    int quickSlots = 0;
    bool offerRefused = false;
    bool lost = false;
    int32_t errorCode = 0;
    std::vector<std::pair<uint16_t, std::string>> unhandled;
};

std::string Dotted(uint32_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                  address >> 24);
    return text;
}

class NetPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TollanNet_ResetForTest();
        CipherReset();
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        TollanNet_SetReceiver(&client);
        CipherDisable();
    }
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        TollanNet_ResetForTest();
        CipherReset();
    }

    static void Pump()
    {
        NetPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Pumps socket events until the condition holds (true) or the time is up or the connection was
    // lost (false).
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 8000, bool stopWhenLost = true)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (condition())
                return true;
            if (stopWhenLost && client.lost)
                return false;
            Pump();
        }
        return condition();
    }
    std::string Failure() const
    {
        std::string text = peer.LogText();
        for (const std::string& e : peer.Errors())
            text += "\nERROR " + e;
        return text;
    }

    // Login server: key exchange, account login, server choice; then the plain game-server login on
    // the re-keyed streams. Leaves the client connected to the game server after its login reply.
    void LoginAndEnterGameServer()
    {
        ASSERT_EQ(TollanNet_Connect(peer.Address().c_str(), testkit::PeerLauncher::LoginPort), TollanNet_ConnectOk)
            << Failure();
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 1; })) << Failure();
        uint8_t account[35] = {'a', 'l', 'i', 'c', 'e'};
        uint8_t password[35] = {'s', 'e', 'c', 'r', 'e', 't'};
        SendLogin_Account(account, password, false);
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 2; })) << Failure();
        SendServer_Select(1);
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 3; })) << Failure();
        ASSERT_EQ(client.selectStatus, 0u);
        EnterGameServer(client.gameAddress, true);
    }

    void EnterGameServer(uint32_t address, bool rekey)
    {
        if (rekey)
        {
            TollanNet_Close();
            CipherRekey();
        }
        else
        {
            TollanNet_CloseReason(6);
        }
        ASSERT_EQ(TollanNet_Connect(Dotted(address).c_str(), testkit::PeerLauncher::GamePort), TollanNet_ConnectOk)
            << Failure();
        CipherDisable();
        client.loginStep = 0;
        SendGameServer_Login(client.userId, client.sessionBlock);
        CipherEnable();
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 4; })) << Failure();
    }

    Client client;
    testkit::PeerLauncher peer;
};

const char* LoginSession(int kind)
{
    static std::string text;
    text = R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": )" + std::to_string(kind) + R"(},
        {"do": "expect", "msg": "Login_Account", "fields": {"account": "alice", "password": "secret"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "session": "00112233445566778899aabbccddeeff"}},
        {"do": "expect", "msg": "Server_Select", "fields": {"server_id": 1, "version": 302196224}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]})";
    return text.c_str();
}

} // namespace

class NetPeerStreamKind : public NetPeer, public ::testing::WithParamInterface<int>
{
};

TEST_P(NetPeerStreamKind, LoginGameServerProbeAndServerMove)
{
    const std::string script = std::string(R"({"sessions": [)") + LoginSession(GetParam()) + R"(,
        {"port": "game", "steps": [
            {"do": "game_login", "mode": 3, "seed": "000102030405060708090a0b0c0d0e0f"},
            {"do": "send", "msg": "0x1C05", "body_hex": "a1a2a3"},
            {"do": "probe", "value": 7, "flag": 1},
            {"do": "expect", "msg": "Conn_KeepAlive"},
            {"do": "server_move"},
            {"do": "expect_close"}]},
        {"port": "game", "steps": [
            {"do": "game_login", "mode": 3},
            {"do": "probe", "value": 123456, "flag": 9},
            {"do": "send", "msg": "0x1C06", "body_hex": "b1b2"},
            {"do": "expect", "msg": "User_Inspect", "fields": {"char_id": 42}}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    LoginAndEnterGameServer();
    ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 1; })) << Failure();
    EXPECT_EQ(client.unhandled[0].first, 0x1C05);
    EXPECT_EQ(client.unhandled[0].second, "\xA1\xA2\xA3");
    // The probe is answered by the dispatcher; then our own keep-alive follows on the same stream.
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Party_Echo").size() == 1; })) << Failure();
    SendConn_KeepAlive();
    ASSERT_TRUE(PumpUntil([&] { return client.moveAddress != 0; })) << Failure();

    EnterGameServer(client.moveAddress, false);
    ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 2; })) << Failure();
    EXPECT_EQ(client.unhandled[1].second, "\xB1\xB2");
    SendUser_Inspect(42);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_FALSE(client.lost);
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::GamePort), 2);
}

INSTANTIATE_TEST_SUITE_P(AesAndGenerator, NetPeerStreamKind, ::testing::Values(0, 1));

TEST_F(NetPeer, ReceiveModesZeroToFour)
{
    std::string script = R"({"sessions": [)";
    for (int mode = 0; mode <= 4; ++mode)
    {
        if (mode > 0)
            script += ",";
        script += LoginSession(0);
        // Before the switch the stream (or plain for mode 0); after it the mode's treatment.
        script += R"(, {"port": "game", "steps": [
            {"do": "game_login", "mode": )" + std::to_string(mode) + R"(, "seed": "0f0e0d0c0b0a09080706050403020100"},
            {"do": "send", "msg": "0x1C01", "body_hex": "0101"},
            {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": []}},
            {"do": "send", "msg": "0x1C02", "body_hex": "020202020202"},
            {"do": "send", "msg": "Char_CipherMode"},
            {"do": "send", "msg": "0x1C03", "body_hex": "03"},
            {"do": "probe", "value": )" + std::to_string(100 + mode) + R"(, "flag": 2},
            {"do": "expect_close"}]})";
    }
    script += "]}";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    for (int mode = 0; mode <= 4; ++mode)
    {
        SCOPED_TRACE(mode);
        client.unhandled.clear();
        client.loginStep = 0;
        TollanNet_Close();
        LoginAndEnterGameServer();
        ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 3; })) << Failure();
        EXPECT_EQ(client.unhandled[0].second, std::string("\x01\x01"));
        EXPECT_EQ(client.unhandled[1].second, std::string(6, '\x02'));
        EXPECT_EQ(client.unhandled[2].second, std::string("\x03"));
        ASSERT_TRUE(PumpUntil([&] { return peer.Received("Party_Echo").size() == static_cast<size_t>(mode + 1); }))
            << Failure();
        TollanNet_Close();
    }
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

TEST_F(NetPeer, MisbehavingPeersLoseTheConnectionCleanly)
{
    struct Case
    {
        const char* name;
        const char* steps;
        bool afterKeyExchange;
    } cases[] = {
        {"closes before the key offer", R"([{"do": "close"}])", false},
        {"closes mid-handshake", R"([{"do": "key_offer", "kind": 0}, {"do": "close"}])", false},
        {"short frame", R"([{"do": "short_frame"}, {"do": "hold", "ms": 3000}])", false},
        {"huge length", R"([{"do": "huge_length"}, {"do": "hold", "ms": 3000}])", false},
        {"garbage", R"([{"do": "garbage", "count": 512, "seed": 3}, {"do": "close"}])", false},
        {"garbage after the key exchange", R"([{"do": "key_exchange", "kind": 1}, {"do": "garbage", "count": 300, "seed": 5}, {"do": "close"}])", true},
        {"bad key offer", R"([{"do": "key_offer", "kind": 0, "exponent_length": 200}, {"do": "close"}])", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testkit::PeerLauncher misbehaving;
        ASSERT_TRUE(misbehaving.Start(std::string(R"({"sessions": [{"port": "login", "steps": )") + c.steps + "}]}"))
            << misbehaving.LastError();
        client.lost = false;
        client.loginStep = 0;
        CipherReset();
        ASSERT_EQ(TollanNet_Connect(misbehaving.Address().c_str(), testkit::PeerLauncher::LoginPort),
                  TollanNet_ConnectOk);
        EXPECT_TRUE(PumpUntil([&] { return client.lost; }, 8000, false)) << misbehaving.LogText();
        if (std::string(c.name) == "short frame" || std::string(c.name) == "huge length")
            EXPECT_EQ(client.errorCode, TollanNet_ProtocolError);
        if (c.afterKeyExchange)
            EXPECT_EQ(client.loginStep, 1);
        TollanNet_Close();
    }
}

TEST_F(NetPeer, ConnectFailsWithoutAServer)
{
    // Nothing listens on this port of the loopback network.
    EXPECT_EQ(TollanNet_Connect("127.0.0.1", 1), TollanNet_ConnectFailed);
    EXPECT_EQ(TollanNet_Connect("not an address", 30800), TollanNet_ConnectFailed);
    EXPECT_FALSE(TollanNet_IsConnected());
}
