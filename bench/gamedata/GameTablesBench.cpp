// Loading the item table and looking items up by id.

#include "corelibs/tqcommon/tqEnc.h"
#include "gamedata/CDataFile.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/SDataWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int ItemTypes = 100;
// Types and ids both start at 1 (t + 1, i + 1), matching the look-ups below.
constexpr int ItemsPerType = 200; // 20,000 items

std::string GeneratedItemFile()
{
    // One row list per item type.
    mkdata::ItemTable types(ItemTypes);
    for (int t = 0; t < ItemTypes; ++t)
    {
        for (int i = 0; i < ItemsPerType; ++i)
        {
            mkdata::ItemRow r;
            r.name = "Item " + std::to_string(t + 1) + "-" + std::to_string(i + 1);
            r.description = "A generated item used to time the table loader.";
            r.fixed.Set8(15, t + 1).Set8(1, i + 1).Set16(37, 1000);
            types[t].push_back(std::move(r));
        }
    }
    return mkdata::EncodeSData(mkdata::ItemBody(types));
}

void BM_LoadItemTable(benchmark::State& state)
{
    // Puts the built-in keys back to their starting state before the file is encoded and loaded in
    // this process.
    tqEncUtil::ResetBuiltinKeys();
    testkit::TempDir dir;
    const std::string file = GeneratedItemFile();
    dir.Write("data/Item/item.SData", file);
    // The loader is given relative paths, so the working directory is the temporary one for the
    // whole benchmark.
    testkit::ScopedWorkingDir cwd(dir.Path());
    for (auto _ : state)
    {
        CDataFile tables;
        if (!tables.LoadItemTable("data/Item", "item.SData"))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(tables.GetItemInfo(1, 1));
    }
    // Each iteration loads the whole encoded file once.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    // 100 types of 200 items, 20,000.
    state.counters["items"] = ItemTypes * ItemsPerType;
}
BENCHMARK(BM_LoadItemTable)->Unit(benchmark::kMillisecond);

void BM_GetItemInfo(benchmark::State& state)
{
    tqEncUtil::ResetBuiltinKeys();
    testkit::TempDir dir;
    dir.Write("data/Item/item.SData", GeneratedItemFile());
    testkit::ScopedWorkingDir cwd(dir.Path());
    CDataFile tables;
    if (!tables.LoadItemTable("data/Item", "item.SData"))
        state.SkipWithError("load failed");
    uint32_t n = 0;
    for (auto _ : state)
    {
        // A linear congruential step; different bits pick the type (1 to 100) and the id (1 to
        // 200), e.g. the first n, 12345, gives type 1 + 48 = 49 and id 1 + 0 = 1.
        n = n * 1103515245u + 12345u;
        benchmark::DoNotOptimize(tables.GetItemInfo(static_cast<uint8_t>(1 + (n >> 8) % ItemTypes),
                                                    static_cast<uint8_t>(1 + (n >> 20) % 200)));
    }
}
BENCHMARK(BM_GetItemInfo);

} // namespace

BENCHMARK_MAIN();
