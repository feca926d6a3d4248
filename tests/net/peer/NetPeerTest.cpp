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
#include "tests/kit/CipherProbe.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

// The least of the login handling the tests need (the real one is CNetWork's): answers the key
// offer, keeps the login and server-choice replies, applies the game server's table and modes.
struct Client : testkit::RecordingTollanNet
{
    // Records the offer, then lets CipherKeyExchange compute the answer from the offered exponent
    // and modulus. A refused offer returns before anything is sent, so loginStep stays 0 and the
    // cipher stays off, which the misbehaving-peer cases check. On success the answer is sent
    // before CipherEnable, so it leaves with the cipher still off as SetUp left it. The length
    // goes out as a single byte, and only then does loginStep become 1.
    void OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength,
                             const uint8_t* exponent, const uint8_t* modulus) override
    {
        RecordingTollanNet::OnLogin_KeyExchange(mode, exponentLength, modulusLength, exponent, modulus);
        // The misbehaving cases expect an offer with a modulus over 128 bytes or an exponent over
        // 64 bytes to be refused, so no answer of that size is written here.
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
    // The unnamed third value is dropped and recorded as 0. The user id and the 16-byte session
    // block kept here are exactly what EnterGameServer later passes to SendGameServer_Login.
    void OnLogin_Account(uint32_t result, uint32_t id, uint32_t, const uint8_t* session) override
    {
        RecordingTollanNet::OnLogin_Account(result, id, 0, session);
        userId = id;
        std::memcpy(sessionBlock, session, 16);
        loginStep = 2;
    }
    // LoginAndEnterGameServer needs status 0 before it moves on. The address is the packed IPv4
    // value that Dotted turns into text for the next connect.
    void OnServer_Select(uint32_t status, uint32_t address) override
    {
        RecordingTollanNet::OnServer_Select(status, address);
        selectStatus = status;
        gameAddress = address;
        loginStep = 3;
    }
    // Only a successful reply (result 0) installs the XOR table from mode and seed. loginStep
    // becomes 4 in every case, so EnterGameServer's wait also ends on a failed login instead of
    // running to its timeout.
    void OnGameServer_Login(uint32_t result, uint32_t mode, const uint8_t* seed) override
    {
        RecordingTollanNet::OnGameServer_Login(result, mode, seed);
        if (result == 0)
            CipherSetXorTable(mode, seed);
        loginStep = 4;
    }
    // Char_QuickSlots has its own handler here, so it never reaches unhandled. That is why
    // ReceiveModesZeroToFour expects three unhandled packets out of five sends.
    void OnChar_QuickSlots(uint32_t count, const uint8_t* records) override
    {
        RecordingTollanNet::OnChar_QuickSlots(count, records);
        ++quickSlots;
    }
    // The receive mode switches while Char_CipherMode is being handled, so every packet after it
    // gets the mode's treatment. ReceiveModesZeroToFour sends 0x1C03 after the switch to check
    // exactly that.
    void OnChar_CipherMode() override
    {
        RecordingTollanNet::OnChar_CipherMode();
        CipherSwitchRecvMode();
    }
    // A nonzero address ends the wait in LoginGameServerProbeAndServerMove, so an address of 0
    // would look the same as no move at all.
    void OnChar_ServerMove(uint32_t address) override
    {
        RecordingTollanNet::OnChar_ServerMove(address);
        moveAddress = address;
    }
    // Copies every byte left in the body so tests can compare it with the peer's body_hex. For
    // example, body_hex a1a2a3 arrives under opcode 0x1C05 as the three bytes A1 A2 A3.
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        RecordingTollanNet::OnUnhandledPacket(opcode, reader);
        std::string body(static_cast<size_t>(reader.BytesLeft()), '\0');
        reader.Read(body.data(), reader.BytesLeft());
        unhandled.push_back({opcode, body});
    }
    // Both an error and a close set lost, which PumpUntil checks so it can stop waiting early.
    // Only the error path keeps a code, which the short-frame and huge-length cases read.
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

    // Login progress as the handlers set it: 0 none, 1 key answer sent, 2 account reply, 3 server
    // choice reply, 4 game-server login reply. Tests reset it to 0 before each new connection they
    // wait on.
    int loginStep = 0;
    uint32_t userId = 0;
    uint8_t sessionBlock[16] = {};
    // 0xFFFF marks that no server-choice reply has arrived, so it cannot be mistaken for the
    // success status 0.
    uint32_t selectStatus = 0xFFFF;
    uint32_t gameAddress = 0;
    uint32_t moveAddress = 0;
    int quickSlots = 0;
    // Set only when CipherKeyExchange refuses an offer; the misbehaving test clears it after each
    // case.
    bool offerRefused = false;
    bool lost = false;
    int32_t errorCode = 0;
    // Opcode and raw body of each packet that no override claimed, in arrival order.
    std::vector<std::pair<uint16_t, std::string>> unhandled;
};

std::string Dotted(uint32_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF,
                  (address >> 16) & 0xFF, address >> 24);
    return text;
}

class NetPeer : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // Every test starts from a reset connection and cipher, with client as the receiver and the
    // cipher off, so the first key exchange runs plain. The test expects TollanNet_Init to return
    // false here.
    void SetUp() override
    {
        testkit::ResetConnection();
        CipherReset();
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        TollanNet_SetReceiver(&client);
        CipherDisable();
    }
    // Closes while client is still the receiver, then detaches it and resets the shared connection
    // and cipher state, so nothing carries into the next test.
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        testkit::ResetConnection();
        CipherReset();
    }

    // One poll of socket events. The 1 ms sleep keeps the waiting loops from spinning at full
    // speed.
    static void Pump()
    {
        NetPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Pumps socket events until the condition holds (true) or the time is up or the connection was
    // lost (false).
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 8000, bool stopWhenLost = true)
    {
        // The deadline comes from the steady clock, so changes to wall-clock time neither stretch
        // nor cut the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (condition())
                return true;
            // A lost connection fails the wait at once instead of after the full timeout. The
            // misbehaving-peer test turns this off because a lost connection is the very thing it
            // waits for.
            if (stopWhenLost && client.lost)
                return false;
            Pump();
        }
        // One last check after the deadline, so a condition met by the final Pump still counts.
        return condition();
    }
    std::string Failure() const { return peer.FailureText(); }

    // Login server: key exchange, account login, server choice; then the plain game-server login on
    // the re-keyed streams. Leaves the client connected to the game server after its login reply.
    void LoginAndEnterGameServer()
    {
        // Each request waits for the reply that advances loginStep before the next one is sent.
        // Every assertion appends the peer's failure text, so a stalled step shows what the peer
        // saw.
        ASSERT_EQ(TollanNet_Connect(peer.Address().c_str(), testkit::PeerLauncher::LoginPort),
                  TollanNet_ConnectOk)
            << Failure();
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 1; })) << Failure();
        // Fixed 35-byte fields, zero-padded after the text; the peer's script expects alice and
        // secret.
        uint8_t account[35] = {'a', 'l', 'i', 'c', 'e'};
        uint8_t password[35] = {'s', 'e', 'c', 'r', 'e', 't'};
        SendLogin_Account(account, password, false);
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 2; })) << Failure();
        SendServer_Select(1);
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 3; })) << Failure();
        ASSERT_EQ(client.selectStatus, 0u);
        // The first hop from the login server to the game server takes the rekey path.
        EnterGameServer(client.gameAddress, true);
    }

    // With rekey, the old connection is closed and CipherRekey runs. Without it, the connection
    // closes with reason 6 and CipherRekey is not called. Either way the game-server login is sent
    // with the cipher disabled and enabled right after, so that request itself leaves plain.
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
        ASSERT_EQ(TollanNet_Connect(Dotted(address).c_str(), testkit::PeerLauncher::GamePort),
                  TollanNet_ConnectOk)
            << Failure();
        CipherDisable();
        // Reset so the wait below sees the 4 set by this login's reply, not one left from an
        // earlier login.
        client.loginStep = 0;
        SendGameServer_Login(client.userId, client.sessionBlock);
        CipherEnable();
        ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 4; })) << Failure();
    }

    // The receiver that SetUp installs; its fields carry login results from one step to the next.
    Client client;
    // The scripted peer that each test starts with its own JSON script; its Received, Finished and
    // Errors report the peer's side of the exchange.
    testkit::PeerLauncher peer;
};

// Builds one login-port session for the given stream kind: key exchange, then the expected account
// login and server choice with their replies, then a wait for the client to close. The text lives
// in a static string, so the returned pointer is valid only until the next call; every caller
// appends it to its script at once.
const char* LoginSession(int kind)
{
    static std::string text;
    text = R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": )" +
           std::to_string(kind) + R"(},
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
    // The peer serves three sessions in order: the login, a game session with a given seed that
    // ends in a server move, and a second game session reached after the move.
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
    // Client has no handler for 0x1C05, so it shows up as the first unhandled packet with its body
    // intact.
    ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 1; })) << Failure();
    EXPECT_EQ(client.unhandled[0].first, 0x1C05);
    EXPECT_EQ(client.unhandled[0].second, "\xA1\xA2\xA3");
    // The probe is answered by the dispatcher; then our own keep-alive follows on the same stream.
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Party_Echo").size() == 1; })) << Failure();
    SendConn_KeepAlive();
    // The peer's server_move step delivers the new address; until then moveAddress stays 0.
    ASSERT_TRUE(PumpUntil([&] { return client.moveAddress != 0; })) << Failure();

    // The move takes the path without CipherRekey.
    EnterGameServer(client.moveAddress, false);
    // The second game session's 0x1C06 body arrives as the second unhandled entry.
    ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 2; })) << Failure();
    EXPECT_EQ(client.unhandled[1].second, "\xB1\xB2");
    SendUser_Inspect(42);
    // Finished means the peer ran every step of every session, including the expected
    // User_Inspect.
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_FALSE(client.lost);
    // One game connection before the move and one after it.
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::GamePort), 2);
}

// Stream kinds 0 and 1, one test instance each.
INSTANTIATE_TEST_SUITE_P(AesAndGenerator, NetPeerStreamKind, ::testing::Values(0, 1));

TEST_F(NetPeer, ReceiveModesZeroToFour)
{
    // Five login-and-game session pairs, one per receive mode from 0 to 4, served in order to five
    // successive logins.
    std::string script = R"({"sessions": [)";
    for (int mode = 0; mode <= 4; ++mode)
    {
        if (mode > 0)
            script += ",";
        // Each mode gets its own login session, because every pass below logs in from scratch.
        script += LoginSession(0);
        // Before the switch the stream (or plain for mode 0); after it the mode's treatment.
        script += R"(, {"port": "game", "steps": [
            {"do": "game_login", "mode": )" +
                  std::to_string(mode) + R"(, "seed": "0f0e0d0c0b0a09080706050403020100"},
            {"do": "send", "msg": "0x1C01", "body_hex": "0101"},
            {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": []}},
            {"do": "send", "msg": "0x1C02", "body_hex": "020202020202"},
            {"do": "send", "msg": "Char_CipherMode"},
            {"do": "send", "msg": "0x1C03", "body_hex": "03"},
            {"do": "probe", "value": )" +
                  std::to_string(100 + mode) + R"(, "flag": 2},
            {"do": "expect_close"}]})";
    }
    script += "]}";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    // Each pass closes, logs in again and waits for this mode's packets. SCOPED_TRACE tags any
    // failure with the mode.
    for (int mode = 0; mode <= 4; ++mode)
    {
        SCOPED_TRACE(mode);
        // Cleared so that the counts and indexes below refer only to this pass.
        client.unhandled.clear();
        client.loginStep = 0;
        TollanNet_Close();
        LoginAndEnterGameServer();
        // Three unhandled packets are expected: 0x1C01 and 0x1C02 before the switch and 0x1C03
        // after it. Char_QuickSlots and Char_CipherMode go to Client's own handlers.
        ASSERT_TRUE(PumpUntil([&] { return client.unhandled.size() == 3; })) << Failure();
        EXPECT_EQ(client.unhandled[0].second, std::string("\x01\x01"));
        EXPECT_EQ(client.unhandled[1].second, std::string(6, '\x02'));
        EXPECT_EQ(client.unhandled[2].second, std::string("\x03"));
        // The peer keeps every echo it received across passes, so after mode m there are m + 1 of
        // them.
        ASSERT_TRUE(
            PumpUntil([&] { return peer.Received("Party_Echo").size() == static_cast<size_t>(mode + 1); }))
            << Failure();
        TollanNet_Close();
    }
    // After all five passes, the peer must have finished every session without errors.
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

// In each case the peer breaks the login protocol in one way. The client must notice and lose the
// connection, and for the malformed key offers it must also refuse to answer.
TEST_F(NetPeer, MisbehavingPeersLoseTheConnectionCleanly)
{
    struct Case
    {
        const char* name;
        const char* steps;
        // Set for the case where a full key exchange comes before the garbage, so loginStep must
        // have reached 1.
        bool afterKeyExchange;
        // Defaults to false, so only the last three cases, whose offers are malformed, expect a
        // refusal.
        bool offerRefused = false;
    } cases[] = {
        {"closes before the key offer", R"([{"do": "close"}])", false},
        {"closes mid-handshake", R"([{"do": "key_offer", "kind": 0}, {"do": "close"}])", false},
        {"short frame", R"([{"do": "short_frame"}, {"do": "hold", "ms": 3000}])", false},
        {"huge length", R"([{"do": "huge_length"}, {"do": "hold", "ms": 3000}])", false},
        {"garbage", R"([{"do": "garbage", "count": 512, "seed": 3}, {"do": "close"}])", false},
        {"garbage after the key exchange",
         R"([{"do": "key_exchange", "kind": 1}, {"do": "garbage", "count": 300, "seed": 5}, {"do": "close"}])",
         true},
        {"exponent longer than 64 bytes",
         R"([{"do": "key_offer", "kind": 0, "exponent_length": 200}, {"do": "close"}])", false, true},
        {"modulus longer than 128 bytes",
         R"([{"do": "key_offer", "kind": 1, "modulus_length": 129}, {"do": "close"}])", false, true},
        {"zero modulus", R"([{"do": "key_offer", "kind": 0, "modulus": "0000"}, {"do": "close"}])", false,
         true},
    };
    // One peer for every case: each connection takes the next login session of the script.
    std::string script = R"({"sessions": [)";
    // The comma goes before every session but the first, which is found by comparing the element's
    // address with the start of the array.
    for (const Case& c : cases)
        script += std::string(&c == cases ? "" : ",") + R"({"port": "login", "steps": )" + c.steps + "}";
    script += "]}";
    // A launcher of its own, separate from the fixture's peer, serves every case in order.
    testkit::PeerLauncher misbehaving;
    ASSERT_TRUE(misbehaving.Start(script)) << misbehaving.LastError();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Per-case state is reset by hand because the fixture's client is shared across the loop.
        // CipherReset keeps one case's keys from reaching the next.
        client.lost = false;
        client.loginStep = 0;
        CipherReset();
        ASSERT_EQ(TollanNet_Connect(misbehaving.Address().c_str(), testkit::PeerLauncher::LoginPort),
                  TollanNet_ConnectOk);
        // The lost flag is the condition itself, so stopWhenLost is off. On timeout, the peer's
        // log is printed.
        EXPECT_TRUE(PumpUntil([&] { return client.lost; }, 8000, false)) << misbehaving.LogText();
        // Only the framing cases check the error code. A frame that is too short or a length that
        // is too large must be reported as TollanNet_ProtocolError, not as a plain close.
        if (std::string(c.name) == "short frame" || std::string(c.name) == "huge length")
        {
            EXPECT_EQ(client.errorCode, TollanNet_ProtocolError);
        }
        if (c.afterKeyExchange)
        {
            EXPECT_EQ(client.loginStep, 1);
        }
        // A refused offer is never answered: no key answer leaves and the cipher stays off.
        EXPECT_EQ(client.offerRefused, c.offerRefused);
        if (c.offerRefused)
        {
            EXPECT_EQ(client.loginStep, 0);
            EXPECT_FALSE(CipherGetState().sendEnabled);
        }
        client.offerRefused = false;
        // Closes before the next case connects and takes the peer's next session.
        TollanNet_Close();
    }
}

// One login session with a kind 0 key exchange, then one expect step per row in the same order.
// Each sender is called once, and the peer checks the decoded name, fields and payload size.
TEST_F(NetPeer, EverySenderOfTheLoginAndCharacterFamiliesDecodesOnThePeer)
{
    struct Row
    {
        std::function<void()> send;
        const char* expect; // the peer's expect step, without "do"
    };
    // Static so the capture-free lambdas in rows can use them; each array is zero-padded after the
    // listed bytes.
    static const uint8_t account[35] = {'b', 'o', 'b'};
    static const uint8_t password[35] = {'p', 'w'};
    static const uint8_t cards[20] = {'4', '2'};
    static const uint8_t session[16] = {0xAA, 0xBB};
    // Two 5-byte records. The slot of each is read little-endian from its bytes 3 and 4: 0x34,
    // 0x12 gives 4660, and 7, 0 gives 7. Byte 0 of the first record gives bar 1, and byte 2 of the
    // second gives bag 255.
    static const uint8_t slots[10] = {1, 2, 3, 0x34, 0x12, 2, 0, 255, 7, 0};
    // payload_size counts the 2-byte opcode plus the fields. Conn_KeepAlive, with no fields, is 2;
    // Char_Delete with its id is 6 = 2 + 4; Login_CardAnswer is 2 + 1 count byte + 20 answer bytes
    // = 23.
    const std::vector<Row> rows = {
        {[] { SendConn_KeepAlive(); }, R"("msg": "Conn_KeepAlive", "payload_size": 2)"},
        {[] { SendLogin_Account(account, password, false); },
         R"("msg": "0xA102", "fields": {"account": "bob", "password": "pw"}, "payload_size": 50)"},
        {[] { SendLogin_Account(account, password, true); },
         R"("msg": "0xA106", "fields": {"account": "bob"}, "payload_size": 50)"},
        {[] { SendLogin_CardAnswer(2, cards); },
         R"("msg": "Login_CardAnswer", "fields": {"count": 2, "answers": "3432"}, "payload_size": 23)"},
        {[] { SendLogin_OtpAnswer(1, 987654); },
         R"("msg": "Login_OtpAnswer", "fields": {"flag": 1, "otp": 987654}, "payload_size": 7)"},
        {[] { SendServer_Select(4); },
         R"("msg": "Server_Select", "fields": {"server_id": 4, "version": 302196224}, "payload_size": 7)"},
        {[] { SendGameServer_Login(5, session); },
         R"("msg": "GameServer_Login", "fields": {"user_id": 5, "session": "aabb"}, "payload_size": 22)"},
        {[] { SendChar_Create(1, 2, 3, 4, 5, 2, 6, 1, "Ab"); },
         R"("msg": "Char_Create", "fields": {"slot": 1, "race": 2, "mode": 3, "hair": 4, "face": 5, "height": 2, "class": 6, "sex": 1, "name": "Ab"}, "payload_size": 13)"},
        {[] { SendChar_Delete(11); },
         R"("msg": "Char_Delete", "fields": {"char_id": 11}, "payload_size": 6)"},
        {[] { SendChar_Select(12); },
         R"("msg": "Char_Select", "fields": {"char_id": 12}, "payload_size": 6)"},
        {[] { SendChar_Logout(); }, R"("msg": "Char_Logout", "payload_size": 2)"},
        {[] { SendChar_SelectCountry(1); },
         R"("msg": "Char_SelectCountry", "fields": {"faction": 1}, "payload_size": 3)"},
        {[] { SendChar_QuickSlots(2, slots); },
         R"("msg": "Char_QuickSlots", "fields": {"count": 2, "slots.0.bar": 1, "slots.0.slot": 4660, "slots.1.bag": 255, "slots.1.slot": 7}, "payload_size": 13)"},
        {[] { SendChar_Quit(); }, R"("msg": "Char_Quit", "payload_size": 2)"},
        {[] { SendChar_Rename(13, "Zed"); },
         R"("msg": "Char_Rename", "fields": {"char_id": 13, "name": "Zed"}, "payload_size": 27)"},
        {[] { SendChar_Restore(14); },
         R"("msg": "Char_Restore", "fields": {"char_id": 14}, "payload_size": 6)"},
        {[] { SendZone_CharEnter(); }, R"("msg": "Zone_CharEnter", "payload_size": 2)"},
        {[] { SendItem_Move(1, 2, 3, 4); },
         R"("msg": "Item_Move", "fields": {"from_bag": 1, "from_slot": 2, "to_bag": 3, "to_slot": 4}, "payload_size": 6)"},
        {[] { SendItem_Pickup(99); },
         R"("msg": "Item_Pickup", "fields": {"item_id": 99}, "payload_size": 6)"},
        {[] { SendItem_SlotChange(1, 5, 3); },
         R"("msg": "Item_SlotChange", "fields": {"bag": 1, "slot": 5, "count": 3}, "payload_size": 5)"},
        {[] { SendChar_SetStats(1, 5, 2, 3, 4, 6); },
         R"("msg": "Char_SetStats", "fields": {"row1": 1, "row5": 5, "row2": 2, "row3": 3, "row4": 4, "row6": 6}, "payload_size": 14)"},
        {[] { SendSkill_Learn(300, 2); },
         R"("msg": "Skill_Learn", "fields": {"skill_id": 300, "level": 2}, "payload_size": 5)"},
        {[] { SendChar_EnterPortal(8); },
         R"("msg": "Char_EnterPortal", "fields": {"portal": 8}, "payload_size": 3)"},
        {[] { SendGateKeeper_Move(77, 2); },
         R"("msg": "GateKeeper_Move", "fields": {"keeper": 77, "destination": 2}, "payload_size": 7)"},
        {[] { SendStore_Money(1, 5000); },
         R"("msg": "Store_Money", "fields": {"direction": 1, "amount": 5000}, "payload_size": 7)"},
        {[] { SendChar_MoveMode(); }, R"("msg": "Char_MoveMode", "payload_size": 2)"},
        {[] { SendChar_0212(); }, R"("msg": "Char_0212", "payload_size": 2)"},
        {[] { SendChar_ResetStats(); }, R"("msg": "Char_ResetStats", "payload_size": 2)"},
        {[] { SendSkill_Reset(); }, R"("msg": "Skill_Reset", "payload_size": 2)"},
        {[] { SendChar_0216(); }, R"("msg": "Char_0216", "payload_size": 2)"},
        {[] { SendChar_0218(); }, R"("msg": "Char_0218", "payload_size": 2)"},
        {[] { SendWar_0219(); }, R"("msg": "War_0219", "payload_size": 2)"},
        {[] { SendWar_021A(); }, R"("msg": "War_021A", "payload_size": 2)"},
        {[] { SendChar_Transform(); }, R"("msg": "Char_Transform", "payload_size": 2)"},
        {[] { SendChar_021D(15); }, R"("msg": "Char_021D", "fields": {"char_id": 15}, "payload_size": 6)"},
        {[] { SendChar_021E(1); }, R"("msg": "Char_021E", "fields": {"answer": 1}, "payload_size": 3)"},
        {[] { SendSavePos_Save(2, 301, 1.5f, -2.0f, 3.25f); },
         R"("msg": "SavePos_Save", "fields": {"slot": 2, "map": 301, "x": 1.5, "y": -2.0, "z": 3.25}, "payload_size": 17)"},
        {[] { SendChar_0224(0); }, R"("msg": "Char_0224", "fields": {"answer": 0}, "payload_size": 3)"},
        {[] { SendChar_ChangeLook(1, 2, 3, 4, 2, 1); },
         R"("msg": "Char_ChangeLook", "fields": {"bag": 1, "slot": 2, "look1": 3, "look2": 4, "preview": 2, "sex": 1}, "payload_size": 8)"},
        {[] { SendChar_0227(9); }, R"("msg": "Char_0227", "fields": {"value": 9}, "payload_size": 3)"},
        {[] { SendUser_Info(21); }, R"("msg": "User_Info", "fields": {"char_id": 21}, "payload_size": 6)"},
        {[] { SendUser_Target(22); },
         R"("msg": "User_Target", "fields": {"char_id": 22}, "payload_size": 6)"},
        {[] { SendUser_Appearance(23); },
         R"("msg": "User_Appearance", "fields": {"char_id": 23}, "payload_size": 6)"},
        {[] { SendUser_MobInfo(24); },
         R"("msg": "User_MobInfo", "fields": {"mob_id": 24}, "payload_size": 6)"},
        {[] { SendUser_MobTarget(25); },
         R"("msg": "User_MobTarget", "fields": {"mob_id": 25}, "payload_size": 6)"},
        {[] { SendUser_Inspect(26); },
         R"("msg": "User_Inspect", "fields": {"char_id": 26}, "payload_size": 6)"},
    };
    // The kind 0 key exchange comes first, so every sender below goes through the enabled cipher.
    std::string script = R"({"sessions": [{"port": "login", "steps": [{"do": "key_exchange", "kind": 0})";
    for (const Row& row : rows)
        script += std::string(R"(, {"do": "expect", )") + row.expect + "}";
    script += "]}]}";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    ASSERT_EQ(TollanNet_Connect(peer.Address().c_str(), testkit::PeerLauncher::LoginPort),
              TollanNet_ConnectOk);
    // The senders are called only once the key answer has gone out and the cipher is on.
    ASSERT_TRUE(PumpUntil([&] { return client.loginStep == 1; })) << Failure();
    // All rows are sent back to back without pumping in between; the peer matches them to its
    // expect steps in order.
    for (const Row& row : rows)
        row.send();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

TEST_F(NetPeer, ConnectFailsWithoutAServer)
{
    // Nothing listens on this port of the loopback network.
    EXPECT_EQ(TollanNet_Connect("127.0.0.1", 1), TollanNet_ConnectFailed);
    // An address that does not parse also fails, and neither attempt leaves a connection open.
    EXPECT_EQ(TollanNet_Connect("not an address", 30800), TollanNet_ConnectFailed);
    EXPECT_FALSE(TollanNet_IsConnected());
}
