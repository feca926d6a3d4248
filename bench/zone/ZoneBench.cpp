// A whole zone load (ClearWorld, then LoadZone) on the sample outdoor zone and dungeon, and on
// 2048 fields placing 1,000 and 10,000 buildings. The counter "constructed" is the number of
// pooled objects the timed reloads constructed beyond the first load: a reload after ClearWorld
// reuses every one.
//
// The two large zones share one field (terrain and sea) and differ in their buildings. The load's
// own progress reports split each load of a field zone: "field_ms" from the start of the terrain
// to the sea read (progress 0.1 to 0.4), "entities_ms" from there to the end of the map file
// (0.4 to 1.0: scenery, map effects, doors, ladders, sound zones, objects and sky), and
// "other_ms" the rest (character sets, the map file's opening, the world's containers made ready,
// area names). A dungeon has no field part: all of its load counts as other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "shell/ILoadProgress.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CCamera.h"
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
        CreateGameCamera(); // the terrain is seen through it
        CreateWorldMgr()->InitEnvironment();
    }
};

// The times of a load's progress reports at 0.1 (the field begins), 0.4 (the field is read) and
// 1.0 (the map file is read), summed over the timed loads.
class PhaseClock : public ILoadProgress
{
public:
    using Clock = std::chrono::steady_clock;

    void Begin() { begin = Clock::now(), fieldStart = fieldEnd = fileEnd = Clock::time_point{}; }
    void SetProgress(float fraction) override
    {
        if (fraction == 0.1f)
            fieldStart = Clock::now();
        else if (fraction == 0.4f)
            fieldEnd = Clock::now();
        else if (fraction == 1.0f)
            fileEnd = Clock::now();
    }
    void End()
    {
        const Clock::time_point end = Clock::now();
        if (fieldEnd != Clock::time_point{} && fileEnd != Clock::time_point{})
        {
            field += Ms(fieldEnd - fieldStart);
            entities += Ms(fileEnd - fieldEnd);
            other += Ms(end - begin) - Ms(fileEnd - fieldStart);
        }
        else
            other += Ms(end - begin);
    }

    double field = 0, entities = 0, other = 0;

private:
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    Clock::time_point begin, fieldStart, fieldEnd, fileEnd;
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
    PhaseClock phases;
    for (auto _ : state)
    {
        world.ClearWorld(true);
        phases.Begin();
        benchmark::DoNotOptimize(world.LoadZone(mapId, &phases));
        phases.End();
    }
    const auto perLoad = benchmark::Counter::kAvgIterations;
    state.counters["field_ms"] = benchmark::Counter(phases.field, perLoad);
    state.counters["entities_ms"] = benchmark::Counter(phases.entities, perLoad);
    state.counters["other_ms"] = benchmark::Counter(phases.other, perLoad);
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
