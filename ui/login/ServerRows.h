#pragma once

#include <cstdint>
#include <string>

struct SERVER_INFO;

// What the server list shows in a row, and the display order of SORT_LIST.INI, apart from the
// screen so that they can be checked on their own.
namespace serverrows
{

constexpr int32_t kMaxSortEntries = 20;

// User counts above which an open server is full, busy, or normal (else quiet).
struct Thresholds
{
    int32_t full, busy, normal;
};
// Region 2 has fixed counts; elsewhere they are the truncated products of the capacity with the
// single-precision factors 0.85, 0.45 and 0.3 taken at double precision (capacity 100 gives 85, 44
// and 30).
Thresholds ThresholdsFor(uint16_t capacity, int32_t region);

// The state text of a row: a fixed text or a system message, its colour and x offset from the
// list's origin. `show` is false for a status that shows nothing.
struct StateText
{
    bool show = false;
    const char* text = nullptr; // fixed text, used when messageId is 0
    int32_t messageId = 0;
    uint32_t colour = 0;
    int32_t x = 0;
};
StateText StateTextFor(const SERVER_INFO& entry, int32_t region);

// The parts of a SORT_LIST "SORT" value split at ",": the decimal value of each of the first 20
// parts (atoi: a part that is not a number counts 0) and the number of all parts.
struct SortOrder
{
    int32_t order[kMaxSortEntries] = {};
    int32_t count = 0;
};
SortOrder ParseSortOrder(const std::string& value);
// True when the order can stand for the list: as many entries as servers, fewer than 20, and a
// permutation of 1..serverCount (an entry below 1 or above the count, or a repeated one, names no
// server or a server twice).
bool SortOrderUsable(const SortOrder& sort, int32_t serverCount);

} // namespace serverrows
