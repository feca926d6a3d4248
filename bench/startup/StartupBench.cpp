// bench_startup: wall time from starting the client program to its first presented frame, with
// the sample data and the test peer as login server (key exchange included), under the offscreen
// video driver. Five runs; the median is the figure to quote.
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/startup/bench_startup
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/integration/ClientProcess.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"

namespace
{

void BM_StartToFirstFrame(benchmark::State& state)
{
    ::setenv("CLIENT_BINARY_DIR", CLIENT_BUILD_DIR, 0);
    testkit::TempDir dir;
    std::filesystem::path folder = dir.Path() / "game";
    std::filesystem::path locks = dir.Path() / "locks";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(locks);

    for (auto _ : state)
    {
        testkit::PeerLauncher peer;
        if (!peer.Start(R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [
            {"do": "key_exchange", "kind": 0}, {"do": "hold", "ms": 30000}]}]})"))
        {
            state.SkipWithError(peer.LastError().c_str());
            return;
        }
        std::string error;
        if (!clienttest::InstallClient(folder, peer.Address(), &error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        std::filesystem::remove(folder / "Log.txt");

        clienttest::ClientProcess client(folder, locks, "out.txt");
        auto start = std::chrono::steady_clock::now();
        if (!client.Start({"start", "game"}) || !client.WaitForLog("first frame presented", 20000))
        {
            state.SkipWithError("the client presented no frame");
            return;
        }
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        client.RequestClose();
        client.WaitExit(20000);
    }
}

BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
