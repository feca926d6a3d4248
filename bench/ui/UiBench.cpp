// BM_StaticTextSetText: a marked-up text of 2,000 and of 20,000 bytes laid out by CStaticText at
// wrap width 300 in the renderer's real default font (popups lay out their text every frame).
// Layout must stay linear: the larger should take at most 11 times the smaller. BM_FontAdvances
// is the yardstick: one pass of FreeType advances over the same characters; SetText should take
// at most 8 times that.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSmoke.h"
#include "platform/font/FontFace.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "ui/framework/CStaticText.h"

namespace
{

bool StartRenderer()
{
    static bool started = false;
    if (started)
        return true;
    TheRenderer.settings.recordingDevice = true;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    started = TheRenderer.Create() && TheRenderer.defaultFont;
    return started;
}

std::string MarkedUpText(size_t bytes)
{
    static const char* const pieces[] = {
        "{c2}Sharpened blade{/c} of the northern smiths, ",
        "{c4}bound to its owner{/c} and ",
        "worth {c50}1,200{/c} gold at any merchant. ",
        "{fn1}Requires level 30.\\n",
        "A long description goes on here with plain words that wrap across the box. ",
    };
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i)
        text += pieces[i % std::size(pieces)];
    text.resize(bytes);
    return text;
}

void BM_StaticTextSetText(benchmark::State& state)
{
    if (!StartRenderer())
    {
        state.SkipWithError("no renderer with a default font");
        return;
    }
    const std::string text = MarkedUpText(size_t(state.range(0)));
    CStaticText box;
    box.Create(0, 0, 0, 0, 300, -1, 255, 255, 255);
    for (auto _ : state)
    {
        box.Clear();
        box.SetText(text.c_str());
        benchmark::DoNotOptimize(box.lineCount);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(box.lineCount);
}

void BM_FontAdvances(benchmark::State& state)
{
    if (!StartRenderer())
    {
        state.SkipWithError("no renderer with a default font");
        return;
    }
    const std::string text = MarkedUpText(size_t(state.range(0)));
    FontFace& face = TheRenderer.defaultFont->Face();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (unsigned char c : text)
            sum += face.Advance(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(2000)->Arg(20000);
    if (BenchSmoke())
        b->Iterations(1);
}

} // namespace

BENCHMARK(BM_StaticTextSetText)->Apply(Sizes);
BENCHMARK(BM_FontAdvances)->Apply(Sizes);

BENCHMARK_MAIN();
