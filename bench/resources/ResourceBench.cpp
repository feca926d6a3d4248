// bench_resources: what the client costs the machine while it idles at the login state, side by
// side in the same run with a bare SDL + OpenGL program that clears and swaps under the same
// frame bound (bare_clear_swap), and what it costs in the world (BM_IdleInWorld, below). The client is
// started as ./run.sh starts it ("start game", the sample data beside it, the deployment file's login
// server), against the test peer on a loopback address of its own, under the offscreen video driver and the
// null sound driver.
//
// The bare program is the plain clear + swap loop with one difference, kept on purpose: like the
// device's Present (GfxDevice::MaxFramesInFlight) it keeps at most three frames in flight, a fence
// per frame and a wait on the oldest, so that both programs run under the same pacing and the
// ratios compare the work of a frame, not two ways of queueing frames.
//
// Each run holds each program for sixty seconds from the moment it reached the login state (the
// bare one from its first frame) and reports:
//   cpu_s_per_s   CPU seconds of all threads per second of the hold
//   peak_rss_mb   peak resident memory
//   threads       threads at the end of the hold
//   rss_growth_mb resident memory at the end of the hold less that ten seconds into it (caches
//                 and first-use allocations have settled by then; growth after it is a fault)
// for the client and the bare program, and the ratios client / bare. Five runs; quote medians.
//
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/bench/resources/bench_resources
#include <benchmark/benchmark.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>

#include "bench/BenchProcess.h"
#include "bench/BenchSmoke.h"
#include "tests/integration/ClientProcess.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"

namespace
{

struct Hold
{
    bench::ProcessSample start, settled, end;
    double wallSeconds = 0;
};

// Holds a running process for `seconds`, sampling when the hold starts, once it has settled and at
// the end; false when the process is gone by then.
bool HoldProcess(pid_t pid, double seconds, double settleSeconds, Hold& h)
{
    auto begin = std::chrono::steady_clock::now();
    h.start = bench::BenchProcess::SampleProcess(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    h.settled = bench::BenchProcess::SampleProcess(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds - settleSeconds));
    h.end = bench::BenchProcess::SampleProcess(pid);
    h.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return ::kill(pid, 0) == 0;
}

bool HoldProcess(bench::BenchProcess& p, double seconds, double settleSeconds, Hold& h)
{
    return p.Running() && HoldProcess(p.Pid(), seconds, settleSeconds, h) && p.Running();
}

void Report(benchmark::State& state, const char* who, const Hold& h)
{
    std::string w = who;
    state.counters[w + "_cpu_s_per_s"] = (h.end.cpuSeconds - h.start.cpuSeconds) / h.wallSeconds;
    state.counters[w + "_peak_rss_mb"] = h.end.peakRssMb;
    state.counters[w + "_threads"] = h.end.threads;
    state.counters[w + "_rss_growth_mb"] = h.end.rssMb - h.settled.rssMb;
}

void BM_IdleAtLogin(benchmark::State& state)
{
    const char* binaryDir = std::getenv("CLIENT_BINARY_DIR");
    std::filesystem::path build = binaryDir ? binaryDir : CLIENT_BUILD_DIR;
    ::setenv("CLIENT_BINARY_DIR", build.c_str(), 0);
    const double seconds = BenchSmoke() ? 1.0 : 60.0;
    const double settle = BenchSmoke() ? 0.5 : 10.0;
    testkit::TempDir dir;
    std::filesystem::path folder = dir.Path() / "game";
    std::filesystem::path locks = dir.Path() / "locks";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(locks);

    for (auto _ : state)
    {
        testkit::PeerLauncher peer;
        if (!peer.Start(R"({"timeout_ms": 120000, "sessions": [{"port": "login", "steps": [
            {"do": "key_exchange", "kind": 0}, {"do": "hold", "ms": 110000}]}]})"))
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
        Hold client, bare;
        {
            bench::BenchProcess p;
            if (!p.Start(folder / "client", {"start", "game"}, folder, folder / "out.txt",
                         {"CLIENT_LOCK_DIR=" + locks.string()}) ||
                p.WaitForText(folder / "Log.txt", "ScreenState 1", 60) < 0)
            {
                state.SkipWithError("the client did not reach the login state");
                return;
            }
            if (!HoldProcess(p, seconds, settle, client))
            {
                state.SkipWithError("the client ended at the login state");
                return;
            }
        }
        {
            bench::BenchProcess p;
            if (!p.Start(build / "bench" / "bare" / "bare_clear_swap", {"--size", "1280x1024"}, dir.Path(),
                         dir.Path() / "bare.txt") ||
                p.WaitForText(dir.Path() / "bare.txt", "first frame presented", 60) < 0)
            {
                state.SkipWithError("the bare program presented no frame");
                return;
            }
            if (!HoldProcess(p, seconds, settle, bare))
            {
                state.SkipWithError("the bare program ended");
                return;
            }
        }
        state.SetIterationTime(client.wallSeconds);
        Report(state, "client", client);
        Report(state, "bare", bare);
        state.counters["cpu_ratio"] =
            state.counters["client_cpu_s_per_s"] / state.counters["bare_cpu_s_per_s"];
        state.counters["rss_ratio"] =
            state.counters["client_peak_rss_mb"] / state.counters["bare_peak_rss_mb"];
    }
}

BENCHMARK(BM_IdleAtLogin)->UseManualTime()->Unit(benchmark::kSecond)->Apply(MeasureFiveRuns);

// The client in the world, brought there as a player would be by the x11 run-through (Xvfb,
// xdotool, the test server's default scenario: monsters, NPCs, other players, chat): the
// run-through prints the client's pid once the own character shows and closes the window when the
// hold's end file appears. The world's scenario goes on during the hold, so its growth counts
// what the world keeps as it runs, not only the frames.
void BM_IdleInWorld(benchmark::State& state)
{
    const char* sourceDir = std::getenv("CLIENT_SOURCE_DIR");
    const char* binaryDir = std::getenv("CLIENT_BINARY_DIR");
    std::filesystem::path source = sourceDir ? sourceDir : CLIENT_SOURCE_DIR;
    std::filesystem::path build = binaryDir ? binaryDir : CLIENT_BUILD_DIR;
    for (auto _ : state)
    {
        testkit::TempDir dir;
        const std::filesystem::path holdEnd = dir.Path() / "hold-end";
        const std::filesystem::path out = dir.Path() / "run-through.txt";
        bench::BenchProcess driver;
        if (!driver.Start("/usr/bin/python3",
                          {(source / "tests/integration/x11/run_through.py").string(), "--source",
                           source.string(), "--client", (build / "app/client").string(), "--mkdata",
                           (build / "tools/mkdata/mkdata").string(), "--keep",
                           (dir.Path() / "screens").string(), "--hold-until", holdEnd.string()},
                          dir.Path(), out) ||
            driver.WaitForText(out, "in the world: pid ", 300) < 0)
        {
            state.SkipWithError(
                ("the run-through did not reach the world:\n" + bench::BenchProcess::ReadFile(out)).c_str());
            return;
        }
        const std::string text = bench::BenchProcess::ReadFile(out);
        const pid_t client = pid_t(std::atol(text.c_str() + text.find("in the world: pid ") + 18));
        Hold world;
        const bool held = HoldProcess(client, 60.0, 10.0, world);
        std::ofstream(holdEnd) << "end\n";
        // The run-through closes the window and stops its X server and test server on its own;
        // stopping it from here would leave them running.
        for (int i = 0; i < 3000 && driver.Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!held)
        {
            state.SkipWithError(
                ("the client did not stay in the world:\n" + bench::BenchProcess::ReadFile(out)).c_str());
            return;
        }
        state.SetIterationTime(world.wallSeconds);
        Report(state, "client", world);
    }
}

// A minute and a half a run and a display server of its own: measured, never smoke-run (the x11
// run-through test covers the way into the world).
const bool worldHoldRegistered = BenchSmoke() || []
{
    benchmark::RegisterBenchmark("BM_IdleInWorld", BM_IdleInWorld)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Repetitions(3);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
