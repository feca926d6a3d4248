// World entry into the sample zones through the test peer: the outdoor zone (map 1), a teleport
// into the dungeon (map 3) and back, with the loading screen's progress and the zone's contents,
// the server's clock, and the map board following the zone (the dungeon has no zone image).
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/CScreenMachine.h"
#include "app/Seams.h"
#include "app/loading/CLoading.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/peer/SampleZonePeerFixture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CMapBoard.h"

namespace
{

class ZoneEntryPeer : public SampleZonePeerFixture
{
};

const CMapBoard* Board()
{
    const CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<const CMapBoard*>(mgr->mapBoard.get()) : nullptr;
}

// Seconds from now to the peer's clock of 0x0114 (2026-12-14 09:30:00 local time).
int64_t PeerClockOffset()
{
    std::tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t)) - int64_t(std::time(nullptr));
}

TEST_F(ZoneEntryPeer, OutdoorZoneThenTheDungeonAndBack)
{
    std::ifstream in(testkit::SourceDir() / ZONE_ENTRY_SCRIPT);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    InstallSeams(); // the manager's windows, the map board among them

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
    EXPECT_NEAR(double(ThePlayerData->ServerTimeOffset), double(PeerClockOffset()), 5.0);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Board()->boardMapId, 1);
    EXPECT_EQ(Board()->hasImage, 1);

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
        // The board of the new interface took the zone's image, or has none in the dungeon.
        ASSERT_NE(Board(), nullptr);
        EXPECT_EQ(Board()->hasImage, TheWorldMgr->Dungeon ? 0 : 1);
    }
    EXPECT_EQ(Board()->boardMapId, 1);
    EXPECT_EQ(TheWorldMgr->Ladders.LadderCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_EQ(peer.Received("Zone_CharEnter").size(), 3u);
    RemoveSeams();
}

} // namespace
