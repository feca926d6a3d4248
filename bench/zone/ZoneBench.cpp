// A whole zone load (ClearWorld, then LoadZone) on the sample outdoor zone and dungeon, and on
// 2048 fields placing 1,000 and 10,000 buildings. The counter "constructed" is the number of
// pooled objects the timed reloads constructed beyond the first load: a reload after ClearWorld
// reuses every one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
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

constexpr uint16_t kOutdoor = 1, kDungeon = 3, kThousand = 11, kTenThousand = 12;

// A copy of the 2048 field ("2") as map `stem`, placing `count` houses.
void AddLargeZone(mkdata::DataFolder& folder, int count, const std::string& stem)
{
    mkdata::WorldRest rest;
    rest.scenery.building.models = {"House.SMOD"};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(10, 2038);
    for (int i = 0; i < count; ++i)
    {
        mkdata::GroupInstance house;
        house.at.position[0] = xz(rng);
        house.at.position[1] = 2;
        house.at.position[2] = xz(rng);
        rest.scenery.building.instances.push_back(house);
    }
    rest.scenery.effectLibrary = "Outdoor.EFT";
    folder.AddMember("data/world/" + stem + ".wld",
                     folder.Get("data/world/2.wld") + mkdata::EncodeWorldRest(rest, true));
    const std::string blocks = "data/world/Field/2/2_";
    for (const auto& member : std::vector<mkdata::ArchiveMember>(folder.Members()))
        if (member.path.rfind(blocks, 0) == 0)
            folder.AddMember("data/world/Field/" + stem + "/" + stem + "_" +
                                 member.path.substr(blocks.size()),
                             member.bytes);
}

struct Zones
{
    GfxRecordingDevice device{800, 600};

    Zones()
    {
        const auto root =
            std::filesystem::temp_directory_path() / ("zone-bench-" + std::to_string(std::random_device()()));
        mkdata::DataFolder folder;
        mkdata::WriteEffects(folder);
        mkdata::WriteEntities(folder);
        mkdata::WriteScenery(folder);
        mkdata::WriteTerrain(folder);
        mkdata::WriteDungeons(folder);
        mkdata::WriteZones(folder);
        AddLargeZone(folder, 1000, std::to_string(kThousand));
        AddLargeZone(folder, 10000, std::to_string(kTenThousand));
        std::string error;
        folder.Write(root, mkdata::IndexLayout::Wide64, &error);
        std::filesystem::current_path(root);
        SALoadIndex();
        SGraphic::GetInstance().SetDevice(&device);
        CreatePlayerData();
        CreateWorldMgr()->InitEnvironment();
    }
};

void BM_LoadZone(benchmark::State& state)
{
    static Zones zones;
    const uint16_t mapId = uint16_t(state.range(0));
    CWorldMgr& world = *TheWorldMgr;
    auto pooled = [&world]
    {
        return world.Buildings.PooledObjects() + world.DungeonObjects.PooledObjects() +
               world.Doors.PooledObjects();
    };
    ThePlayerData->MapId = mapId;
    world.ClearWorld(true);
    if (!world.LoadZone(mapId, nullptr))
    {
        state.SkipWithError("the zone did not load");
        return;
    }
    const size_t first = pooled();
    for (auto _ : state)
    {
        world.ClearWorld(true);
        benchmark::DoNotOptimize(world.LoadZone(mapId, nullptr));
    }
    state.counters["entities"] = double(world.Buildings.EntityCount());
    state.counters["constructed"] = double(pooled() - first);
}
BENCHMARK(BM_LoadZone)
    ->Arg(kOutdoor)
    ->Arg(kDungeon)
    ->Arg(kThousand)
    ->Arg(kTenThousand)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
