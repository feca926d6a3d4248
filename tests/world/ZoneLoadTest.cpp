// Zone loading over world files written independently in Python (zone_fixture.py) and over small
// files built here: the field and dungeon paths and their map choices, doors, ladders, world
// objects, area names, tactics zones, the server map, refused and cut files, and the progress.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/text/TextCodec.h"
#include "render/CEffectData.h"
#include "render/CSeffEmitter.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/WorldFileKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CWorldMgr.h"

namespace
{

class ProgressLog : public ILoadProgress
{
public:
    void SetProgress(float fraction) override { steps.push_back(fraction); }
    std::vector<float> steps;
};

class ZoneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string command = "/usr/bin/python3 -B " +
                                    (testkit::SourceDir() / ZONE_FIXTURE_PY).string() + " " +
                                    dir.Path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        mkdata::DataFolder folder;
        mkdata::WriteEntities(folder);
        mkdata::WriteDungeons(folder);
        for (const auto& member : folder.Members())
            dir.Write(member.path, member.bytes);
        for (const char* stem : {"1", "4", "9", "70"})
            terrainkit::WriteFile(dir.Path() / "data/world/Field" / stem / (std::string(stem) + "_00_L.dds"),
                                  terrainkit::Solid(4, 4, 0xFFFFFFFF));
        terrainkit::WriteFile(dir.Path() / "data.saf", "");
        std::ifstream offsets(dir.Path() / "offsets.txt");
        std::string label;
        int64_t offset = 0;
        while (offsets >> label >> offset)
            sections[label] = offset;
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        SGraphic::GetInstance().SetDevice(&device);
        DestroyPlayerData();
        CreatePlayerData();
        ThePlayerData->MapId = 1;
        world = std::make_unique<testkit::SmallWorld>();
        World().InitEntityGroups();
    }
    void TearDown() override
    {
        world.reset();
        DestroyPlayerData();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        MemoryClass = savedMemoryClass;
        cwd.reset();
    }
    CWorldMgr& World() { return world->World(); }
    bool Load(uint16_t mapId, const char* file)
    {
        ThePlayerData->MapId = mapId;
        World().ClearWorld(false);
        return World().LoadWorld("data/world", file, nullptr);
    }
    // The field file with bytes replaced at an offset, or cut there.
    void WriteVariant(const char* file, int64_t at, const std::string& bytes, bool cut)
    {
        std::ifstream in(dir.Path() / "data/world/1.wld", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cut)
            all.resize(size_t(at));
        else
            all.replace(size_t(at), bytes.size(), bytes);
        terrainkit::WriteFile(dir.Path() / "data/world" / file, all);
    }

    testkit::LogCapture log;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice device{800, 600};
    std::unique_ptr<testkit::SmallWorld> world;
    std::map<std::string, int64_t> sections;
    int32_t savedMemoryClass = MemoryClass;
};

TEST_F(ZoneLoadTest, FieldZoneLoadsEverySectionAndReportsProgress)
{
    ProgressLog progress;
    ASSERT_TRUE(World().LoadZone(1, &progress));
    EXPECT_EQ(progress.steps, (std::vector<float>{0.1f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}));
    CWorldMgr& w = World();
    EXPECT_EQ(w.Dungeon, 0);
    EXPECT_EQ(w.MapSize, 1024u);
    EXPECT_STREQ(w.MinimapName, "1.bmp");
    EXPECT_EQ(w.Buildings.EntityCount(), 1); // model -1 and model 3 are skipped
    // Layer 0 walks on grass (ground kind 3), layer 1 on stone (6).
    EXPECT_EQ(w.Terrain.groundKinds[0], 3);
    EXPECT_EQ(w.Terrain.groundKinds[1], 6);

    // Two single doors and a pair; the broken pair places nothing.
    ASSERT_EQ(w.Doors.DoorCount(), 4);
    std::vector<int32_t> numbers;
    for (const SEntDoor* door : w.Doors.Doors())
        numbers.push_back(door->index);
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 2}));
    const SEntDoor& first = *w.Doors.Doors()[0];
    EXPECT_EQ(first.type, 4);
    EXPECT_FLOAT_EQ(first.slideDistance, 2.5f);
    EXPECT_FLOAT_EQ(first.openAngle, 80.0f);
    EXPECT_FLOAT_EQ(first.swingSpeed, 9.0f);
    EXPECT_FLOAT_EQ(first.slideSpeed, 1.5f);
    EXPECT_EQ(first.autoCloseDelay, 4000);
    EXPECT_EQ(first.autoClose, 0);
    EXPECT_EQ(first.extra1 * 100 + first.extra2, 1112);
    EXPECT_EQ(w.Doors.Doors()[2]->nextPartner, w.Doors.Doors()[3]);

    EXPECT_EQ(w.Ladders.LadderCount(), 1);
    const CWorldObjects& objects = w.WorldObjects;
    EXPECT_EQ(objects.Obstacles().size(), 1u);
    ASSERT_EQ(objects.Portals().size(), 2u);
    EXPECT_EQ(objects.Portals()[1]->DestinationMap(), 2);
    EXPECT_EQ(objects.PolygonGroups().size(), 2u);
    EXPECT_EQ(objects.Areas().size(), 4u);
    // A count field of 5 holds markers of 3 and 0 points.
    ASSERT_EQ(objects.MarkerCount(), 2);
    EXPECT_EQ(objects.Markers()[0].points.size(), 3u);
    EXPECT_TRUE(objects.Markers()[1].points.empty());
}

TEST_F(ZoneLoadTest, AreaNamesRenameOnlyClickableAreas)
{
    ASSERT_TRUE(Load(1, "1.wld"));
    const auto& areas = World().WorldObjects.Areas();
    EXPECT_STREQ(areas[0]->name, "Renamed area");
    EXPECT_STREQ(areas[1]->name, "walkin"); // kind 2 keeps its name
    EXPECT_STREQ(areas[2]->name, "walkin2");
    EXPECT_STREQ(areas[3]->name,
                 platform::text::FromUtf16(u"\u00e9t\u00e9", platform::text::RegionCodePage()).c_str());
}

TEST_F(ZoneLoadTest, MapChoices)
{
    // Map 70: the terrain and trees for the file's 1024, movement bounded by 1600.
    ASSERT_TRUE(Load(70, "70.wld"));
    EXPECT_EQ(World().MapSize, 1600u);
    EXPECT_FLOAT_EQ(World().EntityTrees[CWorldMgr::TreeTree].mapSize, 1024.0f);

    // A dungeon after a field prepares a 1024 world; after a dungeon it keeps the world.
    World().EntityTrees[CWorldMgr::TreeTree].mapSize = 77.0f;
    ASSERT_TRUE(Load(3, "3.wld"));
    EXPECT_EQ(World().Dungeon, 1);
    EXPECT_EQ(World().Terrain.TerrainFlag(), 1);
    EXPECT_FLOAT_EQ(World().EntityTrees[CWorldMgr::TreeTree].mapSize, 1024.0f);
    EXPECT_EQ(World().Doors.DoorCount(), 1);
    World().EntityTrees[CWorldMgr::TreeTree].mapSize = 77.0f;
    ASSERT_TRUE(Load(3, "3.wld"));
    EXPECT_FLOAT_EQ(World().EntityTrees[CWorldMgr::TreeTree].mapSize, 77.0f);

    // Memory class 0: the portal effect library whatever the file names.
    MemoryClass = 0;
    ASSERT_TRUE(Load(4, "4.wld"));
    EXPECT_NE(std::string(EffectTable[1].Path).find("L_portal.EFT"), std::string::npos);
    EXPECT_EQ(World().Dungeon, 0);
}

TEST_F(ZoneLoadTest, RefusedFilesFailBeforeTheWorldChanges)
{
    const struct
    {
        const char* what;
        int64_t at;
        std::string bytes;
    } cases[] = {
        {"tag", 0, std::string("XYZ", 4)},
        {"size 0", 4, worldkit::Le32(0)},
        {"size 3072", 4, worldkit::Le32(3072)},
        {"negative marker points", sections["sky"] - 4, worldkit::Le32(uint32_t(-1))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteVariant("9.wld", c.at, c.bytes, false);
        World().EntityTrees[CWorldMgr::TreeTree].mapSize = 77.0f;
        EXPECT_FALSE(Load(9, "9.wld"));
        if (c.at < 8)
        {
            EXPECT_FLOAT_EQ(World().EntityTrees[CWorldMgr::TreeTree].mapSize, 77.0f);
        }
    }
    EXPECT_TRUE(log.Contains("neither a field nor a dungeon map"));
}

TEST_F(ZoneLoadTest, AFileCutInsideASectionFails)
{
    for (const char* section :
         {"tag", "terrain", "water", "groups", "props", "effects", "doors", "ladders", "sounds", "objects"})
    {
        SCOPED_TRACE(section);
        WriteVariant("9.wld", sections[section] + 5, "", true);
        EXPECT_FALSE(Load(9, "9.wld"));
    }
    // What follows the objects is read without checks.
    WriteVariant("9.wld", sections["sky"] + 5, "", true);
    EXPECT_TRUE(Load(9, "9.wld"));
}

TEST_F(ZoneLoadTest, DoorsOpenWithinReachAndNearestFirst)
{
    ASSERT_TRUE(Load(1, "1.wld"));
    SEntDoor& door = *World().Doors.Doors()[0];
    const Vec3 centre = door.boundingCentre;
    Ray ray;
    ray.origin = centre - Vec3(0, 0, 5);
    ray.direction = Vec3(0, 0, 1);
    const Vec3 near = centre + Vec3(0.99f, 0, 0);
    const Vec3 far = centre + Vec3(1.0f, 0, 0);
    ASSERT_EQ(Distance(far, centre), 1.0f);
    EXPECT_FALSE(World().Doors.ActivateNearest(far, ray));
    EXPECT_EQ(door.moving, 0);
    EXPECT_TRUE(World().Doors.ActivateNearest(near, ray));
    EXPECT_EQ(door.moving, 1);
}

TEST_F(ZoneLoadTest, LadderEndsWithinReach)
{
    ASSERT_TRUE(Load(1, "1.wld"));
    CLadderList& ladders = World().Ladders;
    const SEntSadari& ladder = *ladders.Ladders()[0];
    const Vec3 foot = ladder.foot;
    const struct
    {
        float dx;
        bool found;
    } cases[] = {{0.0f, true}, {0.6f, true}, {0.61f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dx);
        ladders.CurrentLadder = nullptr;
        EXPECT_EQ(ladders.FindLadderEnd(foot.x, foot.y + 0.9f + c.dx, foot.z), c.found);
        if (c.found)
        {
            EXPECT_EQ(ladders.CurrentLadder, &ladder);
            EXPECT_EQ(ladders.AtBottom, 1);
        }
    }
    EXPECT_TRUE(ladders.FindLadderEnd(ladder.head.x, ladder.head.y, ladder.head.z));
    EXPECT_EQ(ladders.AtBottom, 0);
}

TEST_F(ZoneLoadTest, PortalsAndWalkInAreas)
{
    ASSERT_TRUE(Load(1, "1.wld"));
    CWorldObjects& objects = World().WorldObjects;
    EXPECT_EQ(objects.FindZone(Vec3(20, 5, 20)), objects.Portals()[0].get()); // the max corner
    EXPECT_EQ(objects.FindZone(Vec3(20.01f, 5, 20)), nullptr);

    CCharacter* own = world->Own(500, 85, 1, 85);
    ASSERT_NE(own, nullptr);
    Ray ray;
    ray.direction = Vec3(0, -1, 0);
    EXPECT_EQ(objects.PickArea(ray, 1000.0f), nullptr);
    EXPECT_EQ(objects.CurrentArea, 1);
    EXPECT_FLOAT_EQ(objects.BannerTime, 5.0f);
    EXPECT_STREQ(objects.BannerImage, "walkin");
    // Into the next walk-in area while the banner runs: the area changes, the banner stays.
    own->Position[0] = own->Position[2] = 97.0f;
    objects.PickArea(ray, 1000.0f);
    EXPECT_EQ(objects.CurrentArea, 2);
    EXPECT_STREQ(objects.BannerImage, "walkin");
    own->Position[0] = 0.0f;
    objects.PickArea(ray, 1000.0f);
    EXPECT_EQ(objects.CurrentArea, -1);

    // The clickable area under a ray from above.
    ray.origin = Vec3(65, 50, 65);
    const NamedArea* picked = objects.PickArea(ray, 1000.0f);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->index, 0);
    EXPECT_EQ(objects.PickArea(ray, 10.0f), nullptr); // farther than the terrain
}

TEST_F(ZoneLoadTest, TacticsZones)
{
    CWorldMgr& w = World();
    w.LoadTacticsZones("data/world/TacticsZone.zon");
    ASSERT_EQ(w.TacticsZones.size(), 3u);
    EXPECT_FLOAT_EQ(w.TacticsZones[0].yMin, -100.0f);
    EXPECT_FLOAT_EQ(w.TacticsZones[1].yMin, -50.0f); // swapped
    EXPECT_EQ(w.TacticsZones[2].index, 2);
    static const float inside[3] = {5, 0, 5};
    const struct
    {
        float p[3];
        const float* second;
        bool found;
        uint8_t type, flag;
    } cases[] = {
        {{5, 1000, 5}, nullptr, true, 1, 9}, // an infinite prism
        {{10, 0, 5}, nullptr, false, 0, 0},  // on a side plane
        {{105, 0, 5}, nullptr, true, 3, 0},  // corners listed clockwise
        {{205, 0, 5}, nullptr, false, 0, 0}, // a zone of another map
        {{-5, 0, -5}, inside, true, 1, 9},   // the second position inside
    };
    for (const auto& c : cases)
    {
        uint8_t type = 7, flag = 7;
        EXPECT_EQ(w.FindTacticsZone(c.p, c.second, type, flag), c.found) << c.p[0];
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(flag, c.flag);
    }
    // Version 2: no flag and no third and fourth corner, so never found.
    w.LoadTacticsZones("data/world/TacticsZone2.zon");
    ASSERT_EQ(w.TacticsZones.size(), 1u);
    uint8_t type = 0, flag = 0;
    const float p[3] = {5, 0, 5};
    EXPECT_FALSE(w.FindTacticsZone(p, nullptr, type, flag));
    // A missing file keeps the zones.
    w.LoadTacticsZones("data/world/none.zon");
    EXPECT_EQ(w.TacticsZones.size(), 1u);
}

TEST_F(ZoneLoadTest, ServerMapRegion)
{
    CServerMap map;
    ASSERT_EQ(map.Load(1), 1);
    ASSERT_EQ(map.RegionCount(), 1);
    const CServerMap::Region& r = map.Regions()[0];
    EXPECT_EQ(r.halfX, 10);
    EXPECT_EQ(r.halfZ, 10);
    EXPECT_EQ(r.centreX, 20);
    EXPECT_EQ(r.centreZ, 30);
    EXPECT_EQ(r.ids, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(map.Load(2), 0);
    EXPECT_EQ(map.RegionCount(), 0);
}

} // namespace

namespace
{

// The sample data's zones, read through the archive as the program reads them.
class SampleZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdata::DataFolder folder;
        mkdata::WriteZoneFamilies(folder);
        ChangeData(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(SALoadIndex());
        SGraphic::GetInstance().SetDevice(&device);
        DestroyPlayerData();
        CreatePlayerData();
        world = std::make_unique<testkit::SmallWorld>();
        ASSERT_TRUE(world->World().InitEnvironment());
    }
    void TearDown() override
    {
        world.reset();
        DestroyPlayerData();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        SAFreeIndex();
        cwd.reset();
    }
    // Lets a test replace members of the sample data before it is written.
    virtual void ChangeData(mkdata::DataFolder&) {}

    testkit::LogCapture log;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice device{800, 600};
    std::unique_ptr<testkit::SmallWorld> world;
};

TEST_F(SampleZoneTest, OutdoorZoneAndDungeonLoadAndLeadIntoEachOther)
{
    CWorldMgr& w = world->World();
    ThePlayerData->MapId = 1;
    ASSERT_TRUE(w.LoadZone(1, nullptr));
    EXPECT_EQ(w.Dungeon, 0);
    EXPECT_EQ(w.Doors.DoorCount(), 3);
    EXPECT_EQ(w.Ladders.LadderCount(), 1);
    // The ladder's foot stands on the meadow in front of the spawn, its top 4.0 above.
    const SEntSadari& ladder = *w.Ladders.Ladders()[0];
    EXPECT_NEAR(Distance(ladder.foot, Vec3(mkdata::SpawnX, mkdata::SpawnGroundHeight, mkdata::SpawnZ + 6.0f)),
                0.0f, 1e-3);
    EXPECT_NEAR(ladder.head.y - ladder.foot.y, 4.0f, 1e-4);
    // The meadow is dry at the spawn; behind it the cove's shore runs down below the sea's level.
    EXPECT_NEAR(w.GetHeight(mkdata::SpawnX, mkdata::SpawnZ), mkdata::SpawnGroundHeight, 1e-3);
    EXPECT_LT(w.GetHeight(mkdata::SpawnX, mkdata::CoveShoreZ - 16.0f), 0.0f);
    EXPECT_NEAR(w.GetHeight(mkdata::SpawnX, mkdata::CoveShoreZ - 26.0f), mkdata::CoveBottom, 0.05f);
    // The cove opens into a sea whose floor falls away, open to the map's southern edge (no wall
    // of hills close by for the water to mirror instead of the sky).
    EXPECT_NEAR(w.GetHeight(mkdata::SpawnX, mkdata::SeaNorthZ - 200.0f), mkdata::SeaFloor, 0.05f);
    EXPECT_NEAR(w.GetHeight(mkdata::SpawnX + mkdata::SeaHalfWidth, 4.0f), mkdata::SeaFloor, 0.05f);
    EXPECT_GT(w.Buildings.EntityCount(), 0);
    const PortalArea* portal = w.WorldObjects.FindZone(Vec3(43, 3, 43));
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->DestinationMap(), 3);
    EXPECT_STREQ(w.WorldObjects.Areas()[0]->name, "Old house");
    EXPECT_EQ(w.WorldObjects.MarkerCount(), 2);

    w.LoadTacticsZones("data/world/TacticsZone.zon");
    ASSERT_EQ(w.TacticsZones.size(), 4u);
    uint8_t type = 0, flag = 0;
    const float inHouse[3] = {100, 0, 100};
    EXPECT_TRUE(w.FindTacticsZone(inHouse, nullptr, type, flag));
    EXPECT_EQ(type, 1);
    CServerMap map;
    ASSERT_EQ(map.Load(1), 1);
    EXPECT_EQ(map.RegionCount(), 1);

    // The environment set-up runs again without a second set of weather effects, each still stopped.
    const CSeffEffect* snow = w.WeatherEffects[0].get();
    ASSERT_NE(snow, nullptr);
    ASSERT_TRUE(w.InitEnvironment());
    EXPECT_EQ(w.WeatherEffects[0].get(), snow);
    for (const auto& effect : w.WeatherEffects)
    {
        if (effect && effect->GetEmitter(0))
        {
            EXPECT_EQ(effect->GetEmitter(0)->Stopped, 1);
        }
    }

    ThePlayerData->MapId = 3;
    w.ClearWorld(false);
    ASSERT_TRUE(w.LoadZone(3, nullptr));
    EXPECT_EQ(w.Dungeon, 1);
    EXPECT_EQ(w.DungeonObjects.EntityCount(), 1);
    portal = w.WorldObjects.FindZone(Vec3(3, 1, 3));
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->DestinationMap(), 1);
}

// The zone's effect library replaced by a hostile list of 43 bytes: no models, textures or
// definitions, and one sequence of two entries that both name definition 0.
class HostileEffectListZoneTest : public SampleZoneTest
{
protected:
    void ChangeData(mkdata::DataFolder& folder) override
    {
        // clang-format off
        const std::string list{
            'E', 'F', 'T',
            0, 0, 0, 0,          // models
            0, 0, 0, 0,          // textures
            0, 0, 0, 0,          // definitions
            1, 0, 0, 0,          // sequences
            0, 0, 0, 0,          //   name length
            2, 0, 0, 0,          //   entries
            0, 0, 0, 0, 0, 0, 0, 0, // definition 0, delay 0
            0, 0, 0, 0, 0, 0, 0, 0};
        // clang-format on
        ASSERT_EQ(list.size(), 43u);
        folder.AddMember("data/Effect/Outdoor.EFT", list);
    }
    void SetUp() override
    {
        savedMemoryClass = MemoryClass;
        MemoryClass = 1; // the zone's own effect library, not the small machines' one
        SampleZoneTest::SetUp();
    }
    void TearDown() override
    {
        SampleZoneTest::TearDown();
        EffectTable[1].Free();
        MemoryClass = savedMemoryClass;
    }
    size_t ReportsNaming(const char* fragment) const
    {
        size_t n = 0;
        for (const testkit::LogCapture::Report& r : log.Reports())
            n += r.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    int32_t savedMemoryClass = 0;
};

TEST_F(HostileEffectListZoneTest, SequencesWithoutDefinitionsSpawnNothingAndAreReportedOnce)
{
    CWorldMgr& w = world->World();
    ThePlayerData->MapId = 1;
    ASSERT_TRUE(w.LoadZone(1, nullptr));
    ASSERT_EQ(EffectTable[1].SequenceCount, 1);
    EXPECT_EQ(w.ParticleGrid.Count(), 0) << "the zone's own effects found no definition";

    // A skill's effect set at a point, the same spread over a monster and a character of another
    // side, and an effect carried by a character: each walks the list's only sequence.
    const float at[3] = {100, 2, 100};
    const float facing[3] = {0, 0, 1};
    const float up[3] = {0, 1, 0};
    w.SpawnEffectSet(1, 0, at, facing, up, 5);
    w.SpawnEffectSet(1, 7, at, facing, up, 5);
    world->Monster(900, 101, 100);
    CCharacter* enemy = world->Character(901, 100, 2, 101, [](CCharacter& c) { c.Faction = 1; });
    ASSERT_NE(enemy, nullptr);
    w.ApplyAreaEffectToMonsters(0, 100, 2, 100, 5, 1, 0);
    enemy->AttachEffect(1, 0, 0.0f);
    enemy->AttachBodyEffect(1, 0);
    EXPECT_EQ(w.LiveEffects.GetCount(), 0);
    EXPECT_EQ(enemy->EffectsWorld.GetCount(), 0);
    EXPECT_EQ(enemy->EffectsBoneA.GetCount(), 0);
    EXPECT_EQ(EffectTable[1].SequenceCount, 1) << "the list stays loaded";
    EXPECT_EQ(ReportsNaming("Outdoor.EFT"), 1u);
}

} // namespace
