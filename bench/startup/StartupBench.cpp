// bench_startup: from starting the client program to its first presented frame and on to the first
// frame of the login screen that shows its panel, with the sample data and the test peer as login
// server (key exchange included), under the offscreen video driver, side by side in the same run
// with a bare SDL + OpenGL program's start to first frame (bare_clear_swap, the same window). Both
// are started and watched the same way (bench/BenchProcess.h):
//   client_first_frame_ms, bare_first_frame_ms  wall time from the start to the first frame
//   client_login_panel_ms                       wall time from the start to the login panel
//   client_cpu_ms, bare_cpu_ms                  the program's own CPU time (all threads) by the
//                                               first frame
//   ratio                                       client / bare first frame
// Five runs; quote the medians.
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/startup/bench_startup
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchProcess.h"
#include "bench/BenchSmoke.h"
#include "tests/integration/ClientProcess.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"

namespace
{

void BM_StartToFirstFrame(benchmark::State& state)
{
    const char* binaryDir = std::getenv("CLIENT_BINARY_DIR");
    std::filesystem::path build = binaryDir ? binaryDir : CLIENT_BUILD_DIR;
    ::setenv("CLIENT_BINARY_DIR", build.c_str(), 0);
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

        double clientSeconds = -1, clientCpu = 0, panelSeconds = -1;
        {
            bench::BenchProcess client;
            if (!client.Start(folder / "client", {"start", "game"}, folder, folder / "out.txt",
                              {"CLIENT_LOCK_DIR=" + locks.string()}) ||
                (clientSeconds = client.WaitForText(folder / "Log.txt", "first frame presented", 20)) < 0)
            {
                state.SkipWithError("the client presented no frame");
                return;
            }
            clientCpu = client.Sample().cpuSeconds;
            if ((panelSeconds = client.WaitForText(folder / "Log.txt", "login panel presented", 30)) < 0)
            {
                state.SkipWithError("the client showed no login panel");
                return;
            }
        }
        double bareSeconds = -1, bareCpu = 0;
        {
            bench::BenchProcess bare;
            if (!bare.Start(build / "bench" / "bare" / "bare_clear_swap", {"--size", "1280x1024"}, dir.Path(),
                            dir.Path() / "bare.txt") ||
                (bareSeconds = bare.WaitForText(dir.Path() / "bare.txt", "first frame presented", 20)) < 0)
            {
                state.SkipWithError("the bare program presented no frame");
                return;
            }
            bareCpu = bare.Sample().cpuSeconds;
        }
        state.SetIterationTime(clientSeconds);
        state.counters["client_first_frame_ms"] = clientSeconds * 1000;
        state.counters["bare_first_frame_ms"] = bareSeconds * 1000;
        state.counters["client_login_panel_ms"] = panelSeconds * 1000;
        state.counters["ratio"] = clientSeconds / bareSeconds;
        state.counters["client_cpu_ms"] = clientCpu * 1000;
        state.counters["bare_cpu_ms"] = bareCpu * 1000;
    }
}

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(MeasureFiveRuns);

} // namespace

BENCHMARK_MAIN();
