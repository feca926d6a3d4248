#pragma once

// The CI smoke pass runs every benchmark with CLIENT_BENCH_SMOKE=1: one short iteration each,
// only to show that it still runs and finds what it needs. Measurements leave it unset.

#include <benchmark/benchmark.h>

#include <cstdlib>

inline bool BenchSmoke()
{
    const char* v = std::getenv("CLIENT_BENCH_SMOKE");
    return v && *v && *v != '0';
}

// For ->Apply(): the measurement's repetitions or minimum time, one iteration in the smoke pass.
inline void MeasureFiveRuns(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)->Repetitions(BenchSmoke() ? 1 : 5);
}

inline void MeasureThreeSeconds(benchmark::internal::Benchmark* b)
{
    if (BenchSmoke())
        b->Iterations(1);
    else
        b->MinTime(3.0);
}

inline void MeasureTwoSeconds(benchmark::internal::Benchmark* b)
{
    if (BenchSmoke())
        b->Iterations(1);
    else
        b->MinTime(2.0);
}
