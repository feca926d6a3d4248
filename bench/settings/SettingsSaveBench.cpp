// The settings saves the player waits for, on a disk whose every flush takes the given time first
// (testkit::SlowFsync: 0, 30 ms as an ordinary hard disk, 150 ms as a slow USB stick or SD card).
//
// BM_KeyPageOk/<ms>: one OK of the options window's key page (CSheetOption::WriteSettings of page
// 5: thirty keys) into a CONFIG.INI with every key at its default. The frame of the OK lasts this
// long; it must stay under a second at 150 ms a flush.
//
// BM_InterfaceEnd/<ms>: the end of a whole interface made by the window-maker table, as the exit
// (and a map change) ends it (CInterfaceHolder::DeleteInterface): every window stores its place.
// The exit sends the leave-world message only after this.
//
// BM_ProfileFilesLock: what the lock that makes a change of a profile file one step within the
// process adds to every settings save when no other thread saves: taking and dropping it.
//
// BM_RegistryStoreLock: what the lock that tells other clients' starts that a save's temporary is
// live adds to every registry save: the lock file opened, locked and closed.
//
// BM_RegistrySave/<ms>: one value set in the registry's store, that lock included.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/GameMain.h"
#include "app/Seams.h"
#include "bench/BenchSmoke.h"
#include "platform/profile/ProfileFile.h"
#include "platform/registry/Registry.h"
#include "platform/sys/TemporaryFileLock.h"
#include "shell/ConfigIni.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetOption.h"

namespace
{

// The process objects and seams the game makes before its first interface, over a CONFIG.INI of
// its own.
class SettingsWorld
{
public:
    SettingsWorld()
    {
        platform::msgbox::SetHeadlessOverride(1);
        dir.Write("CONFIG.INI", mkdata::DefaultConfigIni());
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        CreateProcessObjects();
        InstallSeams();
    }
    ~SettingsWorld()
    {
        DestroyProcessObjects();
        platform::msgbox::SetHeadlessOverride(-1);
    }
    testkit::TempDir dir;
};

void BM_KeyPageOk(benchmark::State& state)
{
    SettingsWorld world;
    CInterfaceHolder holder;
    holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
    auto* options = dynamic_cast<CSheetOption*>(holder.InterfaceMgr->OptionsWindow());
    if (!options)
    {
        state.SkipWithError("no options window");
        return;
    }
    testkit::SlowFsync disk(std::chrono::milliseconds(state.range(0)));
    for (auto _ : state)
        options->WriteSettings(CSheetOption::PageKeys);
    state.counters["flushes"] = benchmark::Counter(double(disk.Calls()), benchmark::Counter::kAvgIterations);
}

void BM_InterfaceEnd(benchmark::State& state)
{
    SettingsWorld world;
    CInterfaceHolder holder;
    int flushes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
        testkit::SlowFsync disk(std::chrono::milliseconds(state.range(0)));
        state.ResumeTiming();
        holder.DeleteInterface();
        flushes += disk.Calls();
    }
    state.counters["flushes"] = benchmark::Counter(double(flushes), benchmark::Counter::kAvgIterations);
}

void BM_ProfileFilesLock(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::unique_lock<std::mutex> lock = platform::profile::LockProfileFiles();
        benchmark::DoNotOptimize(lock.owns_lock());
    }
}

void BM_RegistryStoreLock(benchmark::State& state)
{
    testkit::TempDir dir;
    for (auto _ : state)
    {
        const platform::TemporaryFileLock lock(dir.File("registry.dat"), true);
        benchmark::DoNotOptimize(lock.Held());
    }
}

void BM_RegistrySave(benchmark::State& state)
{
    testkit::TempDir dir;
    platform::SetRegistryFile(dir.File("registry.dat"));
    platform::RegCreateKey(platform::RegRoot::CurrentUser, "Software\\Game");
    testkit::SlowFsync disk(std::chrono::milliseconds(state.range(0)));
    uint32_t value = 0;
    for (auto _ : state)
    {
        ++value;
        if (!platform::RegSetValue(platform::RegRoot::CurrentUser, "Software\\Game", "V", platform::kRegDword,
                                   &value, sizeof value))
        {
            state.SkipWithError("not saved");
            break;
        }
    }
    platform::SetRegistryFile("");
}

void Delays(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (BenchSmoke())
        b->Arg(0)->Iterations(1);
    else
        b->Arg(0)->Arg(30)->Arg(150)->Iterations(3);
}

// One save takes microseconds on a fast disk: many of them for the figure.
void RegistryDelays(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
    if (BenchSmoke())
        b->Arg(0)->Iterations(1);
    else
        b->Arg(0)->Arg(150)->MinTime(1.0);
}

} // namespace

BENCHMARK(BM_KeyPageOk)->Apply(Delays);
BENCHMARK(BM_InterfaceEnd)->Apply(Delays);
BENCHMARK(BM_ProfileFilesLock)->Apply(MeasureThreeSeconds);
BENCHMARK(BM_RegistryStoreLock)->Apply(MeasureThreeSeconds);
BENCHMARK(BM_RegistrySave)->Apply(RegistryDelays);

BENCHMARK_MAIN();
