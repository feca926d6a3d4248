#pragma once

#include <cstdint>

// 48-bit linear congruential generator: X <- (0x5DEECE66D * X + 11) mod 2^48, the sequence of the
// C library's nrand48 / erand48 for the same state.
class tqRandom48
{
public:
    explicit tqRandom48(uint32_t seed = 0) { Seed(seed); }

    void Seed(uint32_t seed);
    void Step();
    // [0, 2^31 - 1]: the top 31 bits of the state.
    int32_t GetInt();
    // [0, 1]: the state / 2^48 rounded to float (1.0 for states at or above 2^48 - 2^23).
    float GetFloat();
    // lo + (GetInt() mod (hi - lo)); lo when hi equals lo (one step is still consumed).
    int32_t GetRange(int32_t lo, int32_t hi);
    float GetFloatRange(float lo, float hi);

    uint16_t x0 = 0, x1 = 0, x2 = 0;
};

// The process-wide generator behind the free functions (seed 0 until library start-up).
extern tqRandom48 tqGlobalRandom;

int32_t tqRandom();
int32_t tqRandomRange(int32_t lo, int32_t hi);
float tqRandomFloat();
float tqRandomFloatRange(float lo, float hi);
// An index chosen with probability weight / sum; 0 for no or no positive weights.
int32_t tqRandomPick(int32_t count, const int32_t* weights);

// Twisted GFSR generator with the TT800 parameters.
class tqRandomTT800
{
public:
    // Mixes the tick count, thread and process ids, the time and the processor clock into the
    // reference initial state; the first values come from word startIndex on (0 when >= 25).
    void Seed(uint32_t startIndex);
    // Seeds from the reference initial state alone (repeatable).
    void SeedPlain(uint32_t startIndex);
    // Leaves the next value in output.
    void Next();

    uint32_t k = 25;
    uint32_t x[25] = {};
    uint32_t mag[2] = {0, 0x8EBFD028u};
    uint32_t output = 0;
};
