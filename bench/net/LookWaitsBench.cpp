// What the waits for characters' looks add on the main thread.
//
// BM_SpeechOfANamedSpeaker: a speech message from a character whose look has come, through the
// handler (line, balloon and all); BM_ShowWithLooks: the part of it that decides whether to wait
// (the character's lookup and the show wrapped with its text) with an empty show.
// BM_HeldSpeechAndItsLook: a speech message from a character whose look was asked for, held, then
// shown by the look's arrival. BM_LookCame: what each look answer adds, with nothing held and with
// the list full of other characters' shows. BM_ShowOverdue: what each frame adds, likewise.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSmoke.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/LookWaits.h"
#include "shell/MessageLog.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr uint32_t kOwn = 1, kNamed = 21, kWaiting = 22;

struct CountingLog : IMessageLog
{
    void Print(int32_t, const char* text) override { benchmark::DoNotOptimize(text); }
};

// A world with the own character, one named character and one whose look was asked for.
struct Scene
{
    Scene()
    {
        player.AsThePlayerData();
        player->OwnId = kOwn;
        world.Own(kOwn, 10.0f, 0.9f, 10.0f)->AppearanceState = 2;
        world.Character(kNamed, 12.0f, 0.9f, 12.0f,
                        [](CCharacter& c) { c.SetName("Named"), c.AppearanceState = 2; });
        world.Character(kWaiting, 14.0f, 0.9f, 14.0f, [](CCharacter& c) { c.AppearanceState = 1; });
        NetWorkInterface = &seams;
        SetMessageLog(&log);
    }
    ~Scene()
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
    }
    // The list full of shows held for other characters.
    void FillWithOthers()
    {
        for (uint32_t i = 0; world->LookWaits.Count() < LookWaitList::MaxHeld; ++i)
            world->LookWaits.Hold(1000 + i, 0, [] {});
    }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::NullNetWorkInterface seams;
    CountingLog log;
    CNetWork net;
};

void BM_SpeechOfANamedSpeaker(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.net.OnChat_Normal(0, 0, kNamed, 16, "sixteen bytes ok");
}
BENCHMARK(BM_SpeechOfANamedSpeaker)->Apply(MeasureTwoSeconds);

void BM_ShowWithLooks(benchmark::State& state)
{
    Scene scene;
    const char* text = "sixteen bytes ok";
    for (auto _ : state)
        lookwaits::ShowWithLooks({kNamed},
                                 [said = std::string(text)] { benchmark::DoNotOptimize(said.data()); });
}
BENCHMARK(BM_ShowWithLooks)->Apply(MeasureTwoSeconds);

void BM_HeldSpeechAndItsLook(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.net.OnChat_Normal(0, 0, kWaiting, 16, "sixteen bytes ok");
        scene.world->LookWaits.LookCame(kWaiting);
    }
}
BENCHMARK(BM_HeldSpeechAndItsLook)->Apply(MeasureTwoSeconds);

void BM_LookCame(benchmark::State& state)
{
    Scene scene;
    if (state.range(0))
        scene.FillWithOthers();
    for (auto _ : state)
        scene.world->LookWaits.LookCame(kNamed);
    state.SetLabel(state.range(0) ? "list full of others" : "nothing held");
}
BENCHMARK(BM_LookCame)->Arg(0)->Arg(1)->Apply(MeasureTwoSeconds);

void BM_ShowOverdue(benchmark::State& state)
{
    Scene scene;
    if (state.range(0))
        scene.FillWithOthers();
    for (auto _ : state)
        scene.world->LookWaits.ShowOverdue(1);
    state.SetLabel(state.range(0) ? "list full, none due" : "nothing held");
}
BENCHMARK(BM_ShowOverdue)->Arg(0)->Arg(1)->Apply(MeasureTwoSeconds);

} // namespace

BENCHMARK_MAIN();
