// The world frame on a real connection to the test peer (its serve_world step answers the looks and
// details requests and walks a character), in the zone fixture's field: characters that enter are
// asked for their looks once each, the own character's movement is reported at the server's pace
// with one final report, and standing in the portal asks the server once and carries the player
// into the dungeon.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "net/NetSenders.h"
#include "platform/net/NetSocket.h"
#include "tests/app/peer/PeerShellFixture.h"
#include "tests/kit/OwnMovement.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/TerrainKit.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/Writers.h"
#include "world/CWorldMgr.h"
#include "world/WorldUpdate.h"

namespace
{

class WorldPeer : public PeerShellFixture
{
protected:
    void SetUp() override
    {
        PeerShellFixture::SetUp();
        // The zone fixture's field (map 1, a portal to map 3) and dungeon (map 3) as loose files
        // beside the archive of tables and models.
        const std::string command = "/usr/bin/python3 -B " +
                                    (testkit::SourceDir() / ZONE_FIXTURE_PY).string() + " " +
                                    dir.Path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        mkdata::DataFolder scenery;
        mkdata::WriteEntities(scenery);
        mkdata::WriteDungeons(scenery);
        for (const auto& member : scenery.Members())
            dir.Write(member.path, member.bytes);
        terrainkit::WriteFile(dir.Path() / "data/world/Field/1/1_00_L.dds",
                              terrainkit::Solid(4, 4, 0xFFFFFFFF));
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteCloakLists(folder);
        mkdata::WriteItemModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        StartNetwork();
        ResetWorldUpdateState();
    }
    void TearDown() override
    {
        ResetWorldUpdateState();
        PeerShellFixture::TearDown();
    }
    // One world frame of 100 ms: the control step, then the own character moved by the kit as the
    // movement sub-step would, then the update.
    void Frame(float dz)
    {
        clock.Advance(100);
        FrameElapsed = 0.1f;
        NetPollEvents();
        TheWorldMgr->Process(0);
        testkit::MoveOwnCharacter(*TheWorldMgr, 0.0f, dz);
        UpdateGameWorld();
    }
};

TEST_F(WorldPeer, LooksReportsAndThePortalIntoTheDungeon)
{
    const std::string script = std::string(testkit::kPeerEntryScriptStart) + R"(
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 800, "x": 30.0, "y": 3.0, "z": 30.0}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 500, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 601, "entry": 1, "x": 34.0, "y": 3.0, "z": 34.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 602, "entry": 1, "x": 28.0, "y": 3.0, "z": 36.0}},
        {"do": "serve_world", "until": "Char_EnterPortal", "min_walks": 1, "move_every_ms": 60000,
         "walkers": [{"char_id": 601, "path": [[36.0, 3.0, 34.0]]}]},
        {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 500, "map": 3, "x": 10.0, "y": 0.0, "z": 10.0}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    ASSERT_TRUE(EnterGame());
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    AppActive = 1;
    ASSERT_TRUE(PumpUntil([] { return TheWorldMgr->GetCharacter(602) != nullptr; })) << Failure();
    CCharacter* walker = TheWorldMgr->GetCharacter(601);
    ASSERT_NE(walker, nullptr);

    // The character enters 2.1 above the fixture's ground and lands first: one landing report.
    for (int i = 0; i < 5; ++i)
        Frame(0.0f);
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Char_Move").size() >= 1; })) << Failure();
    const size_t landed = peer.Received("Char_Move").size();
    EXPECT_EQ(landed, 1u);

    // Two seconds of walking, then standing.
    for (int i = 0; i < 20; ++i)
        Frame(0.1f);
    for (int i = 0; i < 5; ++i)
        Frame(0.0f);
    ASSERT_TRUE(PumpUntil([&] { return peer.Received("Char_Move").size() >= landed + 4; })) << Failure();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto reports = peer.Received("Char_Move");
    reports.erase(reports.begin(), reports.begin() + std::ptrdiff_t(landed));
    ASSERT_EQ(reports.size(), 4u) << Failure(); // at 600, 1200 and 1800 ms, then the final one
    for (size_t i = 0; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i].Int("flags") & 0x3F, GetOwnCharacter()->RunMode) << i;
    EXPECT_EQ(reports[3].Int("flags") & 0x3F, 4);
    EXPECT_EQ(reports[3].Int("heading"), 0); // facing +z
    for (const uint32_t id : {601u, 602u})
    {
        int asked = 0;
        for (const auto& r : peer.Received("User_Appearance"))
            asked += r.Int("char_id") == int64_t(id) ? 1 : 0;
        EXPECT_EQ(asked, 1) << id;
    }
    EXPECT_GT(walker->Position[0], 34.0f); // on its way to where the server sent it

    // Into the portal: one request, then the teleport into the dungeon.
    CCharacter* own = GetOwnCharacter();
    own->Position[0] = 15.0f;
    own->Position[1] = 2.0f;
    own->Position[2] = 15.0f;
    for (int i = 0; i < 5; ++i)
        Frame(0.0f);
    ASSERT_TRUE(PumpUntil([] { return WorldRequest == RequestMapChange; })) << Failure();
    const auto portal = peer.Received("Char_EnterPortal");
    ASSERT_EQ(portal.size(), 1u);
    EXPECT_EQ(portal[0].Int("portal"), 0);
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(GameLoop(), 1);
    EXPECT_EQ(ScreenState, StateWorld);
    EXPECT_EQ(ThePlayerData->MapId, 3);
    EXPECT_EQ(TheWorldMgr->Dungeon, 1);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
}

} // namespace
