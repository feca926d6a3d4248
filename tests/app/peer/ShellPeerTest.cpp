// The game loop on a real connection to the test peer: the world entry builds the own character
// from what the server sent and announces it, a warp and a map change follow the server, and the
// server move reconnects and logs in with the saved user id and session block.
#include <chrono>
#include <thread>

#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/peer/PeerShellFixture.h"
#include "tests/kit/PeerLauncher.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kSession = "0102030405060708090a0b0c0d0e0f10";

class ShellPeer : public PeerShellFixture
{
protected:
    void SetUp() override
    {
        PeerShellFixture::SetUp();
        WriteSampleTables();
        StartNetwork();
    }
};

TEST_F(ShellPeer, WorldEntryWarpMapChangeAndServerMove)
{
    const std::string script = std::string(testkit::kPeerEntryScriptStart) + R"(
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 800, "x": 10.5, "y": 1.0, "z": 20.5,
                                                         "direction": 180}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 500, "map": 2}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Char_Warp", "fields": {"char_id": 500, "kind": 5, "x": 30.0, "y": 2.0, "z": 40.0}},
        {"do": "expect", "msg": "Char_Move", "fields": {"heading": 180}, "skip": "*"},
        {"do": "expect", "msg": "Conn_KeepAlive", "skip": "*"},
        {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 500, "map": 9, "x": 5.0, "y": 0.0, "z": 6.0}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "server_move"},
        {"do": "expect_close"}]},
      {"port": "game", "steps": [
        {"do": "game_login", "mode": 3},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 501, "map": 3}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 900, "x": 7.0, "y": 0.0, "z": 8.0}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Char_Logout"}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();

    // The login and server-list screens' part.
    ASSERT_TRUE(EnterGame());

    // World entry: the own character from the details and zone, announced to the server.
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    CCharacter* own = GetOwnCharacter();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Id, 500u);
    EXPECT_EQ(own->HpMax, 800);
    EXPECT_FLOAT_EQ(own->Position[2], 20.5f);

    // A warp inside the map, reported at the character's heading; then a teleport to map 9.
    ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestWarp; })) << Failure();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(WorldRequest, RequestNone);
    EXPECT_FLOAT_EQ(GetOwnCharacter()->Position[0], 30.0f);
    SendConn_KeepAlive();
    ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestMapChange; })) << Failure();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    EXPECT_EQ(ThePlayerData->MapId, 9);

    // The server move: the loop reconnects and logs in with the saved id, not the character's.
    ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestServerMove; })) << Failure();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(ThePlayerData->OwnId, 501u);
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateWorld);
    const auto logins = peer.Received("GameServer_Login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].Int("user_id"), 77);
    EXPECT_EQ(logins[1].Field("session"), kSession);

    // Leaving the world: back to the character selection.
    ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestSelect; })) << Failure();
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateSelect);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_EQ(peer.Received("Zone_CharEnter").size(), 3u);
}

} // namespace
