// The receiver against the Python test peer: the test plays the waiting screens (set the login
// step, send, pump until a handler moves it) through the security steps, the server list, the
// faction and the character list into the world, and follows teleports, warps, a server move,
// logout and quit. The peer checks what the client sends back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "actors/CCharacterModelSets.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/net/NetSocket.h"
#include "platform/region/ServiceRegion.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SysMsgStub.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// Stands in for the shell during the tests: it takes the network-interface calls as a null seam
// and the message-log calls as an IMessageLog, recording the fatal texts and counting
// message-manager rebuilds so the tests can check both.
struct Shell : testkit::NullNetWorkInterface, IMessageLog
{
    // Each fatal text is kept in arrival order and the flag is ignored; the key-offer test expects
    // exactly one text per refused offer.
    void ShowFatal(const char* text, bool) override { fatal.push_back(text); }
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t, const char*) override {}
    // The world test expects 1 here after the server move and 2 after the logout, so each of those
    // handlers must rebuild the message manager once.
    void RecreateMessageMgr() override { ++recreated; }
    // Reports the interface as present on every call.
    bool InterfaceExists() override { return true; }
    std::vector<std::string> fatal;
    int recreated = 0;
};

std::string Dotted(const uint8_t a[4])
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return text;
}

// The session field the peer puts into the account reply; the tests expect it back unchanged in
// every GameServer_Login the client sends.
constexpr const char* kSession = "00112233445566778899aabbccddeeff";

// Each test runs the real receiver against a scripted peer process, with the network, world and
// player globals pointed at the fixture's own objects.
class HandlersPeer : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // SetUp also runs again inside the key-offer loop, right after TearDown, so it must bring
    // every global back to its starting state.
    void SetUp() override
    {
        // Saved here and restored at the end of TearDown, because ServiceRegion is a global shared
        // with other tests.
        region = ServiceRegion;
        ServiceRegion = 7; // a region that keeps the server list in arrival order
        // The connection and the cipher are reset before init, so nothing left over from an
        // earlier test or loop pass leaks into this one.
        testkit::ResetConnection();
        CipherReset();
        // The fixture expects a false return from a successful init.
        ASSERT_FALSE(TollanNet_Init(nullptr, nullptr));
        // Routes the incoming messages to net, whose handlers move LoginStep and the other fields
        // that the tests wait on.
        TollanNet_SetReceiver(&net);
        // The cipher starts off; GameServerLogin switches it on only after the plain game-server
        // login has gone out.
        CipherDisable();
        TheNetWork = &net;
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // Makes the builder's data the global player data, so the handlers write into what
        // player.Data() returns later.
        player.AsThePlayerData();
        CreateWorldMgr();
        CreateGameCamera(); // the skill effects shake it
        // Cleared so that every wait on WorldRequest starts from RequestNone.
        WorldRequest = RequestNone;
    }
    // Undoes SetUp in roughly reverse order and clears the globals. The key-offer loop calls it
    // directly between offers.
    void TearDown() override
    {
        TollanNet_Close();
        TollanNet_SetReceiver(nullptr);
        testkit::ResetConnection();
        CipherReset();
        DestroyGameCamera();
        DestroyWorldMgr();
        TheNetWork = nullptr;
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        WorldRequest = RequestNone;
        ServiceRegion = region;
    }

    // Polls the condition, then the network events, and sleeps 1 ms each pass until the deadline.
    // With a condition that is always false, it serves as a plain timed wait for the network (see
    // the refused-login and key-offer tests).
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 8000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            if (condition())
                return true;
            // A quit ends the wait at once with false, so a fatal network error does not hold the
            // test for the full timeout; the key-offer test relies on this.
            if (net.QuitRequested)
                return false;
            NetPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last check, so a condition that became true on the final pass still counts.
        return condition();
    }
    // The peer's account of what went wrong, streamed into failed assertions.
    std::string Failure() const { return peer.FailureText(); }

    // The login screen: account login; the server-list screen: choice of the given server, then
    // the plain game-server login on the re-keyed streams with the user id and session block.
    void LoginAndChooseServer(uint8_t serverId)
    {
        // The peer's first login step is the key exchange, which brings the client to LoginStep 1.
        ASSERT_EQ(TollanNet_Connect(peer.Address().c_str(), testkit::PeerLauncher::LoginPort),
                  TollanNet_ConnectOk);
        ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 1; })) << Failure();
        // Only the letters are copied, without a terminator; the peer expects "alice" and
        // "secret".
        std::memcpy(net.AccountId, "alice", 5);
        std::memcpy(net.PasswordBlock, "secret", 6);
        net.SendLogin(0);
        // Marks the login screen as waiting; the reply handler brings the step below 16, and 0
        // means the account was accepted.
        net.LoginStep = 17;
        ASSERT_TRUE(PumpUntil([&] { return net.LoginStep < 16; })) << Failure();
        ASSERT_EQ(net.LoginStep, 0);
        // The list counts as complete once at least one server has arrived and no card or OTP step
        // is open.
        ASSERT_TRUE(PumpUntil([&] { return net.ServerCount > 0 && !net.SecurityStepPending; })) << Failure();
        ChooseServer(serverId);
    }
    void ChooseServer(uint8_t serverId)
    {
        // 240 is the server-list screen's waiting value; any change shows the Server_Select reply
        // was handled, and 0 means the server was granted.
        net.LoginStep = 240;
        SendServer_Select(serverId);
        ASSERT_TRUE(PumpUntil([&] { return net.LoginStep != 240; })) << Failure();
        ASSERT_EQ(net.LoginStep, 0);
        // The login connection closes and the cipher is re-keyed before the game connection,
        // matching the peer's expect_close on the login port.
        TollanNet_Close();
        CipherRekey();
        GameServerLogin(net.UserId);
    }
    // Connects to GameServerAddress on the game port and logs in (as after a server choice or a
    // server move), then waits for the faction: LoginStep 0, 1, 2.
    void GameServerLogin(uint32_t userId)
    {
        // GameServerAddress holds the four bytes from the Server_Select reply; Dotted turns them
        // into the host to connect to.
        ASSERT_EQ(TollanNet_Connect(Dotted(net.GameServerAddress).c_str(), testkit::PeerLauncher::GamePort),
                  TollanNet_ConnectOk);
        // The login goes out in plain, then the cipher is switched on for the rest of the session.
        // Swapping the two calls would encrypt the login that the peer reads in plain.
        CipherDisable();
        net.LoginStep = 0;
        SendGameServer_Login(userId, net.SessionBlock);
        CipherEnable();
    }
    // The peer's sign that the test is ready for the next message.
    static void Next() { SendConn_KeepAlive(); }

    // The ServiceRegion value from before the test, restored in TearDown.
    int32_t region = 0;
    CNetWork net;
    Shell shell;
    testkit::PlayerDataBuilder player;
    testkit::PeerLauncher peer;
};

// A login-port session with no security steps: a key exchange of kind 0, the account reply, a list
// of two servers, a check that server 2 is chosen, the address reply and then the client's close.
// It pairs with LoginAndChooseServer(2).
std::string PlainLogin()
{
    return R"({"port": "login", "steps": [
        {"do": "key_exchange", "kind": 0},
        {"do": "expect", "msg": "Login_Account", "fields": {"account": "alice", "password": "secret"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 50, "session": ")" +
           std::string(kSession) + R"("}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1, "name": "One"}, {"id": 2, "name": "Two"}]}},
        {"do": "expect", "msg": "Server_Select", "fields": {"server_id": 2}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]})";
}

// Slot 0 holds a character with a cloak (the six emblem bytes follow), slot 1 one without, the
// rest are empty.
const char* const kCharacterList = R"(
    {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 900, "time": 604799, "level": 33,
        "race": 1, "grow": 3, "hair": 4, "face": 5, "height": 2, "class": 5, "sex": 1, "map": 2,
        "str": 10, "dex": 11, "rec": 12, "int": 13, "wis": 14, "luc": 15, "hp": 100, "mp": 200, "sp": 300,
        "item_types": "0102030405061807", "item_ids": "0b0c0d0e0f101112", "name": "Arwen",
        "deleted": 0, "rename": 1, "emblem": "a1a2a3a4a5a6"}},
    {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1, "char_id": 901, "level": 1, "name": "Boromir",
        "deleted": 1, "item_types": "0100000000000000", "item_ids": "0100000000000000"}},
    {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2, "char_id": 0}},
    {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3, "char_id": 0}},
    {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4, "char_id": 0}},)";

// Walks the card and OTP steps, a server list split over two messages, the faction, the five
// character slots, and each character answer in turn, checking the client's state after every
// message.
TEST_F(HandlersPeer, SecurityStepsServerListFactionAndCharacterList)
{
    // Built from replies: for each answer, one keep-alive expect followed by the answer itself,
    // each step ending in a comma so the script's final expect can follow.
    std::string answers;
    // Every character answer, each after the test's sign: (message, result).
    const std::vector<std::pair<std::string, int>> replies = {
        {"Char_Create", 0}, {"Char_Create", 1},  {"Char_Create", 2},  {"Char_Create", 3}, {"Char_Delete", 0},
        {"Char_Delete", 1}, {"Char_Restore", 0}, {"Char_Restore", 2}, {"Char_Rename", 0}, {"Char_Rename", 1},
        {"Char_Rename", 2}, {"Char_Rename", 7},  {"Char_Select", 1},  {"Char_Select", 0}};
    for (const auto& r : replies)
    {
        // Only these three answers carry a char_id; 901 is slot 1's character.
        const bool withId = r.first == "Char_Delete" || r.first == "Char_Restore" || r.first == "Char_Select";
        // For example, {"Char_Delete", 0} adds an expect of Conn_KeepAlive and then a send of
        // Char_Delete with result 0 and char_id 901.
        answers += R"({"do": "expect", "msg": "Conn_KeepAlive"}, {"do": "send", "msg": ")" + r.first +
                   R"(", "fields": {"result": )" + std::to_string(r.second) +
                   (withId ? R"(, "char_id": 901)" : "") + "}},";
    }
    // The login session uses key-exchange kind 1 and inserts the card and OTP challenges, each
    // released by a keep-alive. The two Server_List messages carry 3 and 4 servers, and server 3
    // is the one the peer expects to be chosen.
    const std::string script = R"({"sessions": [{"port": "login", "steps": [
        {"do": "key_exchange", "kind": 1},
        {"do": "expect", "msg": "Login_Account", "fields": {"account": "alice", "password": "secret"}},
        {"do": "send", "msg": "Login_Account", "fields": {"result": 0, "user_id": 77, "admin": 10, "session": ")" +
                               std::string(kSession) + R"("}},
        {"do": "send", "msg": "Login_CardChallenge", "fields": {"text": "B7 C2 A1", "cells": [11, 22, 33]}},
        {"do": "expect", "msg": "Login_CardAnswer", "fields": {"count": 3}},
        {"do": "send", "msg": "Login_CardAnswer", "fields": {"result": 2}},
        {"do": "expect", "msg": "Conn_KeepAlive"},
        {"do": "send", "msg": "Login_OtpRequest"},
        {"do": "expect", "msg": "Login_OtpAnswer", "fields": {"otp": 123456}},
        {"do": "send", "msg": "Login_OtpAnswer", "fields": {"result": 0, "code": 5}},
        {"do": "expect", "msg": "Conn_KeepAlive"},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 1}, {"id": 2}, {"id": 3, "name": "Third", "users": 5, "capacity": 900}]}},
        {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 4}, {"id": 5}, {"id": 6}, {"id": 7}]}},
        {"do": "expect", "msg": "Server_Select", "fields": {"server_id": 3}},
        {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
        {"do": "expect_close"}]},
        {"port": "game", "steps": [
        {"do": "game_login", "mode": 3},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 1, "second": 6}},)" +
                               kCharacterList + answers + R"(
        {"do": "expect", "msg": "Conn_KeepAlive"}]}]})";
    // The peer plays the sessions in order; the second one waits on the game port.
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();

    ASSERT_EQ(TollanNet_Connect(peer.Address().c_str(), testkit::PeerLauncher::LoginPort),
              TollanNet_ConnectOk);
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 1; })) << Failure();
    std::memcpy(net.AccountId, "alice", 5);
    std::memcpy(net.PasswordBlock, "secret", 6);
    net.SendLogin(0);
    // Same waiting marker as in LoginAndChooseServer.
    net.LoginStep = 17;
    // The reply, then the card challenge right behind it.
    ASSERT_TRUE(PumpUntil([&] { return net.CardCellCount == 3; })) << Failure();
    EXPECT_EQ(net.UserId, 77u);
    EXPECT_EQ(net.SavedUserId, 77u);
    // The reply's admin value of 10 is expected to show as IsGM 1.
    EXPECT_EQ(ThePlayerData->IsGM, 1u);
    EXPECT_EQ(net.SessionBlock[15], 0xFF);
    // After the reply, the first 35 bytes of the password block are expected to be all zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(net.PasswordBlock), 35), std::string(35, '\0'));
    EXPECT_EQ(net.LoginStep, 0);
    // The card challenge leaves a security step open while LoginStep stays at 0.
    EXPECT_EQ(net.SecurityStepPending, 1u);
    EXPECT_STREQ(net.CardText, "B7 C2 A1");
    EXPECT_EQ(net.CardCells[2], 33);

    // Only the first three of the 20 cells are set, and the count of 3 matches the peer's expected
    // count.
    const uint8_t cells[20] = {1, 2, 3};
    SendLogin_CardAnswer(3, cells);
    // The peer's card result of 2 is expected to show as SecurityCode 1, while the OTP result's
    // code of 5 below shows as 5.
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 4; })) << Failure();
    EXPECT_EQ(net.SecurityStepPending, 0u);
    EXPECT_EQ(net.SecurityCode, 1);
    // Releases the peer's OTP request.
    Next();
    ASSERT_TRUE(PumpUntil([&] { return net.SecurityStepPending == 1; })) << Failure();
    EXPECT_EQ(net.LoginStep, 0);
    // 123456 is the value the peer's expect step checks for.
    SendLogin_OtpAnswer(0, 123456);
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 4; })) << Failure();
    EXPECT_EQ(net.SecurityCode, 5);
    Next();

    // 3 + 4 = 7: region 7 keeps the two lists joined in arrival order, so ids 1 to 7 land in
    // order.
    ASSERT_TRUE(PumpUntil([&] { return net.ServerCount == 7; })) << Failure();
    EXPECT_EQ(net.LoginStep, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(net.ServerList[i].ServerId, i + 1);
    EXPECT_STREQ(net.ServerList[2].Name, "Third");
    EXPECT_EQ(net.ServerList[2].Capacity, 900);
    // Server 3, which the peer expects this time.
    ChooseServer(3);

    // Game-server login and faction: 0, 1, 2.
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 2; })) << Failure();
    EXPECT_EQ(ThePlayerData->Faction, 1);
    EXPECT_EQ(ThePlayerData->FactionValue, 6);
    EXPECT_EQ(net.OwnFaction, 1);
    // Every slot must have had its entry, the empty ones with char_id 0 included.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const CHARACTER_SLOT& s : net.CharacterSlots)
                if (!s.Occupied)
                    return false;
            return true;
        }))
        << Failure();
    const CHARACTER_SLOT& a = net.CharacterSlots[0];
    EXPECT_EQ(a.CharacterId, 900u);
    EXPECT_EQ(a.TimeValue, 604799u);
    EXPECT_EQ(a.Level, 33);
    EXPECT_EQ(a.Race, 1);
    EXPECT_EQ(a.GrowType, 3);
    EXPECT_EQ(a.Class, 5);
    EXPECT_EQ(a.Sex, 1);
    EXPECT_EQ(a.Map, 2);
    EXPECT_EQ(a.Stats[3], 13);
    EXPECT_EQ(a.Vitals[2], 300);
    // Byte 6 of item_types "0102030405061807" is 0x18, and byte 7 of item_ids "0b0c0d0e0f101112"
    // is 0x12.
    EXPECT_EQ(a.LookTypes[6], 0x18);
    EXPECT_EQ(a.LookTypeIds[7], 0x12);
    EXPECT_STREQ(a.Name, "Arwen");
    EXPECT_EQ(a.RenameFlag, 1);
    EXPECT_EQ(a.DeletedFlag, 0);
    // The last of the six emblem bytes "a1a2a3a4a5a6".
    EXPECT_EQ(a.Extra[5], 0xA6);
    EXPECT_EQ(net.CharacterSlots[1].DeletedFlag, 1);
    EXPECT_EQ(net.CharacterSlots[1].Extra[0], 0) << "no cloak, no emblem";
    EXPECT_EQ(net.CharacterSlots[4].CharacterId, 0u);

    // (LoginStep, UserId) after each answer, starting from (99, 5).
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {1, 5},  {2, 5}, {3, 5}, {99, 5}, {1, 901}, {99, 5}, {1, 901},
        {99, 5}, {3, 5}, {1, 5}, {2, 5},  {3, 5},   {99, 5}, {99, 901}};
    for (size_t i = 0; i < replies.size(); ++i)
    {
        SCOPED_TRACE(replies[i].first + " " + std::to_string(replies[i].second));
        // Sentinel values: any change shows the answer was handled.
        net.LoginStep = 99;
        net.UserId = 5;
        // Waits until the peer has actually sent the answer, because answers that change nothing
        // leave no state to wait on.
        const size_t before = peer.Sent().size();
        Next();
        ASSERT_TRUE(PumpUntil([&] { return peer.Sent().size() > before; })) << Failure();
        // A short wait for the handler; a timeout is accepted only where the expected result is
        // the unchanged (99, 5).
        ASSERT_TRUE(PumpUntil([&] { return net.LoginStep != 99 || net.UserId != 5; }, 300) ||
                    expected[i] == std::make_pair(99, 5u));
        EXPECT_EQ(net.LoginStep, expected[i].first);
        EXPECT_EQ(net.UserId, expected[i].second);
    }
    // Satisfies the script's last keep-alive expect so the peer can finish.
    Next();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    // Only one game-server login happens here, carrying user id 77 from the account reply.
    const auto logins = peer.Received("GameServer_Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Int("user_id"), 77);
    EXPECT_EQ(logins[0].Field("session"), kSession);
}

// The peer refuses the game-server login; the step must not advance past 0.
TEST_F(HandlersPeer, RefusedGameServerLoginLeavesTheStepAtZero)
{
    const std::string script = R"({"sessions": [)" + PlainLogin() + R"(,
        {"port": "game", "steps": [{"do": "game_login", "result": 1},
                                   {"do": "expect", "msg": "Conn_KeepAlive"}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    LoginAndChooseServer(2);
    // True once the peer has sent its refusing GameServer_Login reply.
    auto replied = [&]
    {
        for (const testkit::PeerFrame& f : peer.Sent())
            if (f.name == "GameServer_Login")
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(replied)) << Failure();
    // A plain 200 ms pump so the client handles the refusal before the step is read.
    PumpUntil([] { return false; }, 200);
    Next();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_EQ(net.LoginStep, 0);
}

// Each malformed key offer must end the client with a single "connection lost" fatal message and a
// quit request, without any key-exchange answer being sent.
TEST_F(HandlersPeer, EveryRefusedKeyOfferShowsConnectionLostAndEnds)
{
    // Supplies message 10069's text, which the fatal text below begins with.
    testkit::SysMsgStub messages{{10069, "connection lost"}};
    testkit::LogCapture log;
    const char* const offers[] = {
        R"("modulus_length": 0, "modulus": "")", // no modulus
        R"("modulus": "00000000")",              // a modulus of zero
        R"("modulus_length": 129)",              // longer than the client holds
        R"("exponent_length": 65)",              // likewise the exponent
    };
    for (const char* offer : offers)
    {
        SCOPED_TRACE(offer);
        // Each offer leaves the client quitting, so the fixture is rebuilt. QuitRequested lives in
        // net, which SetUp does not reset, so it is cleared by hand.
        TearDown();
        SetUp();
        net.QuitRequested = 0;
        shell.fatal.clear();
        // A fresh peer per offer. Its hold step keeps the connection open, so only the client's
        // own reaction can end it.
        testkit::PeerLauncher bad;
        ASSERT_TRUE(bad.Start(std::string(R"({"sessions": [{"port": "login", "steps": [
            {"do": "key_offer", "kind": 0, )") +
                              offer + R"(}, {"do": "hold", "ms": 5000}]}]})"))
            << bad.LastError();
        ASSERT_EQ(TollanNet_Connect(bad.Address().c_str(), testkit::PeerLauncher::LoginPort),
                  TollanNet_ConnectOk);
        // The wait has to end early through QuitRequested; lasting the full 5000 ms would mean the
        // offer was accepted.
        EXPECT_FALSE(PumpUntil([&] { return false; }, 5000)) << "the wait stops when the client quits";
        EXPECT_EQ(net.QuitRequested, 1u);
        EXPECT_EQ(shell.fatal, std::vector<std::string>{"connection lost\nERROR\n10053"});
        EXPECT_EQ(WorldRequest, RequestQuit);
        EXPECT_EQ(net.LoginStep, 0);
        // The peer must see the client close its connection 0.
        EXPECT_TRUE(bad.WaitUntil([&] { return bad.ClientClosed(0); }, 5000)) << bad.LogText();
        EXPECT_TRUE(bad.Received("Login_KeyExchange").empty());
    }
}

// The world part of a game session: selection, entry, the own character's entry values, two
// teleports and every warp kind; each step waits for the test's sign.
std::string WorldSteps()
{
    std::string warps;
    // Each warp carries exp 1000 + kind, which lets the test see through pd.Exp that this
    // particular warp was handled.
    for (int kind = 0; kind <= 6; ++kind)
    {
        warps += R"({"do": "send", "msg": "Char_Warp", "fields": {"char_id": 500, "kind": )" +
                 std::to_string(kind) + R"(, "exp": )" + std::to_string(1000 + kind) +
                 R"(, "x": 100.25, "y": 7.5, "z": -3.125}},)";
        // For kinds 3 to 5 the peer expects the client's Char_Move before the keep-alive.
        if (kind >= 3 && kind <= 5)
            warps += R"({"do": "expect", "msg": "Char_Move"},)";
        warps += R"({"do": "expect", "msg": "Conn_KeepAlive"},)";
    }
    // The game session from the character list through selection, details, inventory, zone, entry
    // and two teleports, with each later step gated on a keep-alive.
    return std::string(R"(
        {"do": "game_login", "mode": 3},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},)") +
           kCharacterList + R"(
        {"do": "expect", "msg": "Char_Select", "fields": {"char_id": 900}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 900}},
        {"do": "send", "msg": "Char_Details", "fields": {"stat_points": 5, "skill_points": 6, "max_hp": 800,
            "max_mp": 400, "max_sp": 300, "direction": 90, "exp_level": 1000, "exp_next": 2000, "exp": 1500,
            "money": 77777, "x": 10.5, "y": 2.0, "z": -3.25, "kills": 1, "deaths": 2, "duels_won": 3,
            "duels_lost": 260, "guild": "Fellowship"}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [
            {"bag": 0, "slot": 5, "type": 1, "type_id": 2, "durability": 700, "gem1": 3, "gem6": 4, "count": 1,
             "craft": "12345678901234567890"},
            {"bag": 5, "slot": 23, "type": 30, "type_id": 1, "durability": 0, "count": 20, "craft": ""}]}},
        {"do": "send", "msg": "Char_0116", "fields": {"values": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 500, "map": 2}},
        {"do": "expect", "msg": "Zone_CharEnter"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 500, "entry": 1, "direction": 90, "x": 10.5,
            "y": 2.0, "z": -3.25, "value": 3, "transform": 1}},
        {"do": "expect", "msg": "Conn_KeepAlive"},
        {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 500, "map": 2, "x": 1.5, "y": 2.5, "z": 3.5}},
        {"do": "expect", "msg": "Conn_KeepAlive"},
        {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 500, "map": 9, "x": 4.0, "y": 5.0, "z": 6.0}},
        {"do": "expect", "msg": "Conn_KeepAlive"},)" +
           warps;
}

// Drives one character from selection through world entry, teleports, warps and quick-slot saves,
// then a server move to a second game session, a logout and a quit.
TEST_F(HandlersPeer, WorldEntryTeleportsWarpsServerMoveLogoutAndQuit)
{
    // Three sessions: the plain login, the world session ending in a server move, and a second
    // game session that handles the logout and the quit.
    const std::string script = R"({"sessions": [)" + PlainLogin() + R"(,
        {"port": "game", "steps": [)" +
                               WorldSteps() + R"(
            {"do": "expect", "msg": "Char_QuickSlots"},
            {"do": "expect", "msg": "Char_QuickSlots"},
            {"do": "server_move"},
            {"do": "expect_close"}]},
        {"port": "game", "steps": [
            {"do": "game_login", "mode": 3},
            {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 501, "map": 3}},
            {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 10}},
            {"do": "expect", "msg": "Conn_KeepAlive"},
            {"do": "send", "msg": "Char_Logout"},
            {"do": "expect", "msg": "Conn_KeepAlive"},
            {"do": "send", "msg": "Char_Quit"},
            {"do": "expect", "msg": "Conn_KeepAlive"}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    LoginAndChooseServer(2);
    // Slot 4 is the last list entry, so the whole list has arrived.
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 2 && net.CharacterSlots[4].Occupied; })) << Failure();

    // The selection screen: select, then wait for the details and the zone.
    SendChar_Select(net.CharacterSlots[0].CharacterId);
    // Reset after the select is sent; the details, inventory and zone must bring it to 1.
    net.LoginStep = 0;
    ASSERT_TRUE(PumpUntil([&] { return net.ZoneReceived && net.LoginStep == 1; })) << Failure();
    // The selection replaces UserId with the character id 900; the account id stays in
    // SavedUserId.
    EXPECT_EQ(net.UserId, 900u);
    // The builder's data, which SetUp made the global player data.
    const CPlayerData& pd = player.Data();
    EXPECT_EQ(pd.StatPoints, 5);
    EXPECT_EQ(pd.SkillPoints, 6);
    EXPECT_EQ(pd.MaxHp, 800u);
    EXPECT_EQ(pd.MaxSp, 300u);
    EXPECT_EQ(pd.Direction, 90);
    EXPECT_EQ(pd.ExpLevelEnd, 2000u);
    EXPECT_EQ(pd.Exp, 1500u);
    EXPECT_EQ(pd.Money, 77777u);
    EXPECT_EQ(pd.Position[0], 10.5f);
    EXPECT_EQ(pd.Position[2], -3.25f);
    // 260 does not fit in a byte, so this checks the field's full width.
    EXPECT_EQ(pd.DuelLosses, 260u);
    EXPECT_EQ(pd.GuildName, "Fellowship");
    const ITEM_DATA& weapon = pd.Bags[0][5];
    EXPECT_EQ(weapon.Type, 1);
    EXPECT_EQ(weapon.TypeId, 2);
    EXPECT_EQ(weapon.Durability, 700);
    // gem1 lands in Gems[0] and gem6 in Gems[5].
    EXPECT_EQ(weapon.Gems[0], 3);
    EXPECT_EQ(weapon.Gems[5], 4);
    EXPECT_STREQ(weapon.CraftText, "12345678901234567890");
    EXPECT_EQ(pd.Bags[5][23].Count, 20);
    // The last of the 21 values from Char_0116.
    EXPECT_EQ(pd.RateTable[20], 21);
    // From Char_SetZone's object_id.
    EXPECT_EQ(pd.OwnId, 500u);
    EXPECT_EQ(pd.MapId, 2);

    // World entry: the own character from the player data, then the entry message.
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    // A second call hands back the same character rather than creating a duplicate.
    EXPECT_EQ(TheWorldMgr->CreateOwnCharacter(), own);
    EXPECT_EQ(own->Id, 500u);
    EXPECT_EQ(own->HpMax, 800);
    EXPECT_EQ(own->GuildName, "Fellowship");
    SendZone_CharEnter();
    // The entry reply's value 3 reaches EntryValues[0]; its transform 1 is expected to show as
    // VehicleKind 2.
    ASSERT_TRUE(PumpUntil([&] { return own->EntryValues[0] == 3; })) << Failure();
    EXPECT_EQ(own->VehicleKind, 2);

    // Teleports: the same map warps, another changes the map.
    Next();
    // Map 2 is the current map, so this teleport asks for a warp; the next one, to map 9, asks for
    // a map change.
    ASSERT_TRUE(PumpUntil([&] { return WorldRequest == RequestWarp; })) << Failure();
    EXPECT_EQ(pd.Position[1], 2.5f);
    EXPECT_EQ(own->NextMotion, 91) << "the teleport motion blends in";
    // Cleared so the next wait cannot be satisfied by this request.
    WorldRequest = RequestNone;
    Next();
    ASSERT_TRUE(PumpUntil([&] { return WorldRequest == RequestMapChange; })) << Failure();
    EXPECT_EQ(pd.MapId, 9);
    EXPECT_EQ(pd.Position[2], 6.0f);

    // Every warp kind; kinds 3 to 5 report the new place (facing +x: heading 270).
    own->Facing[0] = 1.0f;
    // Facing +x, which the Char_Move checks below expect as heading 270.
    own->Facing[1] = 0.0f;
    own->Facing[2] = 0.0f;
    own->RunMode = 1;
    for (uint32_t kind = 0; kind <= 6; ++kind)
    {
        SCOPED_TRACE(kind);
        // Cleared for every kind, because kinds 0 to 2 and 6 must leave it at RequestNone.
        WorldRequest = RequestNone;
        Next();
        // pd.Exp equal to 1000 + kind shows that this kind's warp was handled.
        ASSERT_TRUE(PumpUntil([&] { return pd.Exp == 1000 + kind; })) << Failure();
        EXPECT_EQ(WorldRequest, kind >= 3 && kind <= 5 ? RequestWarp : RequestNone);
        // The expected CorpseState for kinds 0 to 6, indexed by kind.
        const uint8_t corpse[] = {0, 0, 0, 4, 3, 3, 3};
        EXPECT_EQ(own->CorpseState, corpse[kind]);
    }
    // Releases the last warp's keep-alive; by then the peer should have three Char_Move messages,
    // one each for kinds 3 to 5.
    Next();
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Char_Move").size() == 3; })) << Failure();
    const auto moves = peer.Received("Char_Move");
    // Kinds 3 and 4 stand on the ground (0 until terrain exists) plus 0.9, as float32; kind 5 keeps y.
    // The server's z lies just outside the map's square: the place is held on its edge.
    const char* const heights[] = {"0.8999999761581421", "0.8999999761581421", "7.5"};
    for (int i = 0; i < 3; ++i)
    {
        // The fields are compared as the peer's text of each number, which makes the float32
        // rounding visible.
        EXPECT_EQ(moves[i].Int("flags"), 0x80 | 0x40 | 4);
        EXPECT_EQ(moves[i].Int("heading"), 270);
        EXPECT_EQ(moves[i].Field("x"), "100.25");
        EXPECT_EQ(moves[i].Field("y"), heights[i]);
        EXPECT_EQ(moves[i].Field("z"), "0.0");
    }

    // The quick slots as the game's exit sends them: a missing skill gives slot 0, the page last.
    player->Skills.Add(new SKILL_DATA{0, 0x1234, 1, 0, 0, 0});
    // Page 0, place 2 refers to bag 1, slot 7; page 1, place 0 (Bag 100, Slot 5) refers to a skill
    // that is missing, so it goes out as bar 1, slot 0.
    player->QuickSlots[0][2].Bag = 1;
    player->QuickSlots[0][2].Slot = 7;
    player->QuickSlots[0][2].Used = 1;
    player->QuickSlots[1][0].Bag = 100;
    player->QuickSlots[1][0].Slot = 5;
    player->QuickSlots[1][0].Used = 1;
    // Each save sends one Char_QuickSlots: the two used places plus the page entry, hence a count
    // of 3.
    player->SaveQuickSlots();
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Char_QuickSlots").size() == 1; })) << Failure();
    const testkit::PeerFrame slots = peer.Received("Char_QuickSlots")[0];
    EXPECT_EQ(slots.Int("count"), 3);
    EXPECT_EQ(slots.Int("slots.0.bag"), 1);
    EXPECT_EQ(slots.Int("slots.0.slot"), 7);
    EXPECT_EQ(slots.Int("slots.1.bar"), 1);
    EXPECT_EQ(slots.Int("slots.1.slot"), 0);
    EXPECT_EQ(slots.Int("slots.2.bag"), 255);
    // Page 79 names the potion bar's place 1: the potion there is sent, the page entry is not.
    player->PotionSlots[1].Bag = 3;
    player->PotionSlots[1].Slot = 9;
    player->PotionSlots[1].Used = 1;
    player->QuickSlotPage = 79;
    player->QuickSlotPlusPage = 1;
    player->SaveQuickSlots();
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Char_QuickSlots").size() == 2; })) << Failure();
    const testkit::PeerFrame again = peer.Received("Char_QuickSlots")[1];
    // Still 3 entries, but the third is now the potion (bar 100, position 1) in place of the page
    // entry.
    EXPECT_EQ(again.Int("count"), 3);
    EXPECT_EQ(again.Int("slots.2.bar"), 100);
    EXPECT_EQ(again.Int("slots.2.position"), 1);
    EXPECT_EQ(again.Int("slots.2.bag"), 3);
    EXPECT_EQ(again.Int("slots.2.slot"), 9);

    // The server move: a new message manager, then the game loop's reconnection with the saved id.
    ASSERT_TRUE(PumpUntil([&] { return WorldRequest == RequestServerMove; })) << Failure();
    // The move leaves LoginStep at 1, rebuilds the message manager once, and points
    // GameServerAddress back at the same peer.
    EXPECT_EQ(net.LoginStep, 1);
    EXPECT_EQ(shell.recreated, 1);
    EXPECT_EQ(Dotted(net.GameServerAddress), peer.Address());
    // The test closes the old connection itself before reconnecting.
    TollanNet_CloseReason(6);
    WorldRequest = RequestNone;
    // Cleared so the wait below sees the second session's Char_SetZone.
    net.ZoneReceived = 0;
    // SavedUserId still holds the account id 77, while UserId has held the character id since the
    // selection.
    GameServerLogin(net.SavedUserId);
    ASSERT_TRUE(PumpUntil([&] { return net.ZoneReceived != 0; })) << Failure();
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep != 0; })) << Failure();
    // From the second session's Char_SetZone.
    EXPECT_EQ(pd.OwnId, 501u);
    const auto logins = peer.Received("GameServer_Login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].Int("user_id"), 77);
    EXPECT_EQ(logins[1].Field("session"), kSession);

    // Logout back to the selection, then quit.
    player->TradePartnerId = 3;
    Next();
    ASSERT_TRUE(PumpUntil([&] { return WorldRequest == RequestSelect; })) << Failure();
    // The logout sets UserId to all ones, clears the character slots and rebuilds the message
    // manager a second time.
    EXPECT_EQ(net.UserId, 0xFFFFFFFFu);
    EXPECT_EQ(net.CharacterSlots[0].Occupied, 0u);
    EXPECT_EQ(player->TradePartnerId, -1);
    EXPECT_EQ(shell.recreated, 2);
    Next();
    // Char_Quit asks for the quit after the fade.
    ASSERT_TRUE(PumpUntil([&] { return WorldRequest == RequestQuitAfterFade; })) << Failure();
    Next();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

// Three other players of both sides come into view with the sample data: their looks arrive and
// each is built from its model set; they walk, run, stop, sit and wave, leave, and a body appears
// and goes (tests/peer/others_world.json).
TEST_F(HandlersPeer, OtherPlayersAppearWithTheirLooksMoveAndLeave)
{
    // The script comes from the source tree; an unreadable file leaves it empty and stops the test
    // below.
    std::ifstream file(testkit::SourceDir() / "tests/peer/others_world.json");
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    // Lives until the end of the test, so the sample data stays available while the other
    // characters are built.
    charkit::SampleData data;
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    LoginAndChooseServer(2);
    ASSERT_TRUE(PumpUntil([&] { return net.LoginStep == 2 && net.CharacterSlots[4].Occupied; })) << Failure();
    SendChar_Select(900);
    net.LoginStep = 0;
    ASSERT_TRUE(PumpUntil([&] { return net.ZoneReceived && net.LoginStep == 1; })) << Failure();
    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    SendZone_CharEnter();
    Next();

    // The world update asks for the looks of the characters that came into view.
    ASSERT_TRUE(PumpUntil([&] { return TheWorldMgr->CharacterCount() == 4; })) << Failure();
    for (uint32_t id : {601u, 602u, 603u})
        SendUser_Appearance(id);
    // Waits until all three characters reach AppearanceState 2.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (uint32_t id : {601u, 602u, 603u})
                if (TheWorldMgr->GetCharacter(id)->AppearanceState != 2)
                    return false;
            return true;
        }))
        << Failure();
    // Pairs each character id with the model set code expected for its looks.
    struct Look
    {
        uint32_t id;
        int32_t setCode;
    };
    for (const Look& look : {Look{601, 0}, Look{602, 11}, Look{603, 15}})
    {
        SCOPED_TRACE(look.id);
        const CCharacter& c = *TheWorldMgr->GetCharacter(look.id);
        EXPECT_EQ(c.GetSetCode(), look.setCode);
        EXPECT_EQ(c.Loaded, 1);
        // Actions must point into the shared action table at that set code, not at a copy.
        ASSERT_EQ(c.Actions, &CharacterModels().ActionTable[look.setCode]);
        EXPECT_TRUE(c.Actions->IsLoaded());
        // Every body part must have a mesh.
        for (int part = 0; part < CCharacter::PartCount; ++part)
            EXPECT_NE(c.PartMesh[part], nullptr) << part;
    }
    const CCharacter& aldric = *TheWorldMgr->GetCharacter(601);
    EXPECT_STREQ(aldric.Name, "Aldric");
    EXPECT_EQ(aldric.GuildName, "Dawnguard");
    ASSERT_NE(aldric.WeaponItem[0], nullptr);
    EXPECT_EQ(aldric.WeaponItem[0]->Enchant, 3);
    // Part 5 must be the very mesh that the model sets hand out for this helmet.
    EXPECT_EQ(aldric.PartMesh[5], CharacterModels().Helmet(0, 0, 0)->meshes[0].get());
    const CCharacter& vexa = *TheWorldMgr->GetCharacter(602);
    EXPECT_NE(vexa.WeaponItem[1], nullptr) << "a dual weapon in both hands";
    EXPECT_EQ(vexa.CloakData, 0x04030201u);
    // Releases the movement messages.
    Next();

    // Walking and running toward the server's positions.
    ASSERT_TRUE(PumpUntil([&] { return TheWorldMgr->GetCharacter(602)->ServerPosition[0] == 520.0f; }))
        << Failure();
    // 601 walks and 602 runs toward their server positions.
    EXPECT_EQ(TheWorldMgr->GetCharacter(601)->RunMode, 0);
    EXPECT_EQ(TheWorldMgr->GetCharacter(602)->RunMode, 1);
    Next();
    // Motion 124 on 601 comes with the stop; 603 sits down and 602 waves in the same batch.
    ASSERT_TRUE(PumpUntil([&] { return TheWorldMgr->GetCharacter(601)->Motion == 124; })) << Failure();
    EXPECT_EQ(TheWorldMgr->GetCharacter(601)->KeepMoving, 0) << "stopped";
    EXPECT_EQ(TheWorldMgr->GetCharacter(603)->ActionState, CharacterAction::SittingDown) << "sitting down";
    EXPECT_EQ(TheWorldMgr->GetCharacter(602)->Motion, 117u) << "waving";
    Next();

    // Body 700 comes through GetCharacter2; with it in place, only the own character is left in
    // CharacterCount.
    ASSERT_TRUE(PumpUntil([&] { return TheWorldMgr->GetCharacter2(700) != nullptr; })) << Failure();
    EXPECT_EQ(TheWorldMgr->CharacterCount(), 1);
    const CCharacter& body = *TheWorldMgr->GetCharacter2(700);
    EXPECT_EQ(body.ActionState, CharacterAction::Dead);
    // The body's actions come from entry 4 of the shared action table.
    EXPECT_EQ(body.Actions, &CharacterModels().ActionTable[4]);
    Next();
    // The final batch removes the body again.
    ASSERT_TRUE(PumpUntil([&] { return TheWorldMgr->BodyCount() == 0; })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

} // namespace
