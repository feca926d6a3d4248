/*
 * Holds the process's single generator state, which Rand advances once per call and Srand
 * replaces.
 */
#include "platform/sys/CrtRand.h"

namespace platform
{
namespace
{
uint32_t g_state = 1;
}

int Rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void Srand(uint32_t seed)
{
    g_state = seed;
}

} // namespace platform
