#pragma once

#include <cstdint>

namespace platform
{

// The run-time library's pseudo-random generator, reproduced bit for bit: a 32-bit linear
// congruential state (state * 214013 + 2531011) of which bits 16..30 are the result. One state
// for the whole process, seed 1 at start; not thread-safe (main thread only). Never use it for
// secrets.
constexpr int kRandMax = 0x7FFF;

int Rand();
void Srand(uint32_t seed);

} // namespace platform
