// Index load and member open of the data archive.
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "tools/mkdata/ArchiveWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// An index of n members spread over folders of at most perFolder files, nested two levels deep
// (data/f<k>/s<j>/name<i>.dat), all pointing into a 64-byte data file.
std::string MakeIndex(int n, int perFolder, std::vector<std::string>* paths)
{
    std::vector<mkdata::IndexFile> files;
    files.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        int folder = i / perFolder;
        std::string path = "data/f" + std::to_string(folder % 97) + "/s" + std::to_string(folder) +
                           "/Member" + std::to_string(i) + ".dat";
        files.push_back({path, static_cast<uint64_t>(i % 48), 16});
        if (paths)
            paths->push_back(path);
    }
    std::string sah;
    mkdata::BuildIndex(files, mkdata::IndexLayout::Wide64, sah, nullptr);
    return sah;
}

void BM_LoadIndex(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    std::string sah = MakeIndex(n, 100, nullptr);
    for (auto _ : state)
    {
        auto root = SAParseIndex(reinterpret_cast<const uint8_t*>(sah.data()), sah.size(), 64, nullptr);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["index_bytes"] = static_cast<double>(sah.size());
}
BENCHMARK(BM_LoadIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The index look-up alone (no file is opened), in one folder of range(0) files: the cost must
// not grow with the folder. Beside BM_OpenByName it shows what an open adds to the look-up.
void BM_LookupByName(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    std::vector<std::string> paths;
    std::string sah = MakeIndex(n, n, &paths);
    SASetIndex(SAParseIndex(reinterpret_cast<const uint8_t*>(sah.data()), sah.size(), 64, nullptr));
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, paths.size() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(SALookup(paths[pick(rng)], true));
    SAFreeIndex();
}
BENCHMARK(BM_LookupByName)->Arg(100)->Arg(100000)->Unit(benchmark::kNanosecond);

// Opens and reads random members of one folder of range(0) files: the look-up plus the system
// calls of an open, a read and a close.
void BM_OpenByName(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    std::vector<std::string> paths;
    std::string sah = MakeIndex(n, n, &paths);
    SASetIndex(SAParseIndex(reinterpret_cast<const uint8_t*>(sah.data()), sah.size(), 64, nullptr));

    auto dir = std::filesystem::temp_directory_path() / ("bench_archive_" + std::to_string(n));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "data.saf", std::ios::binary) << std::string(64, 'x');
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, paths.size() - 1);
    char buf[16];
    for (auto _ : state)
    {
        SAFHANDLE h = safopen(paths[pick(rng)].c_str(), "rb");
        benchmark::DoNotOptimize(safread(buf, 1, sizeof(buf), h));
        safclose(h);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    SAFreeIndex();
}
BENCHMARK(BM_OpenByName)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
