// A table's header may claim many records; what is allocated follows the records actually read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "gamedata/CNPCFile.h"

namespace
{
std::atomic<size_t> g_largest{0};
} // namespace

void* operator new(size_t size)
{
    size_t seen = g_largest.load();
    while (size > seen && !g_largest.compare_exchange_weak(seen, size))
    {
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// GCC sees the malloc'd block of the replacement new freed here and warns; the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace
{

TEST(TableAllocation, NpcFileClaimingManyRecordsAllocatesByTheRecordsRead)
{
    // 200000 shop NPCs claimed, with 40 bytes each present but none readable (a name length of
    // 0xFFFFFFFF in the first).
    constexpr uint32_t claimed = 200000;
    std::vector<uint8_t> body(4 + size_t(claimed) * 40, 0xFF);
    for (int i = 0; i < 4; ++i)
        body[i] = uint8_t(claimed >> (8 * i));
    CNPCFile npcs;
    g_largest = 0;
    EXPECT_FALSE(npcs.ParseBody(body.data(), body.size()));
    EXPECT_LT(g_largest.load(), body.size());
    EXPECT_EQ(npcs.GetNpcCount(1), 0);
}

} // namespace
