// World entry into the sample zones through the test peer: the outdoor zone (map 1), a teleport
// into the dungeon (map 3) and back, with the loading screen's progress and the zone's contents.
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/CLoading.h"
#include "app/CScreenMachine.h"
#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/peer/SampleZonePeerFixture.h"
#include "tests/kit/PeerLauncher.h"

namespace
{

class ZoneEntryPeer : public SampleZonePeerFixture
{
};

TEST_F(ZoneEntryPeer, OutdoorZoneThenTheDungeonAndBack)
{
    std::ifstream in(ZONE_ENTRY_SCRIPT);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();

    // The login and server-list screens' part.
    ASSERT_TRUE(EnterGame());

    // The outdoor zone.
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    EXPECT_EQ(TheWorldMgr->Dungeon, 0);
    EXPECT_EQ(TheWorldMgr->Doors.DoorCount(), 3);
    EXPECT_EQ(TheWorldMgr->WorldObjects.MarkerCount(), 2);
    EXPECT_EQ(TheWorldMgr->WorldObjects.Portals()[0]->DestinationMap(), 3);

    // Into the dungeon and back.
    for (uint16_t map : {3, 1})
    {
        ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestMapChange; })) << Failure();
        EXPECT_EQ(GameLoop(), 1);
        EXPECT_EQ(ScreenState, StateMapChange);
        EXPECT_EQ(GameLoop(), 1);
        ASSERT_EQ(ScreenState, StateWorld) << map;
        // The next teleport may already have arrived: the loaded zone tells which map it was.
        EXPECT_EQ(TheWorldMgr->Dungeon, map == 3 ? 1 : 0);
    }
    EXPECT_EQ(TheWorldMgr->Ladders.LadderCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_EQ(peer.Received("Zone_CharEnter").size(), 3u);
}

} // namespace
