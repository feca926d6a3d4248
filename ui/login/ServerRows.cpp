/*
 * Decides the state text, colour and x position of each server-list row from the server's status
 * and load, and parses and checks the display order read from SORT_LIST.INI. The load bands come
 * from ThresholdsFor and are compared with a strict greater-than, so a user count equal to a
 * threshold falls into the lower band.
 */
#include "ui/login/ServerRows.h"

#include <cstdlib>
#include <vector>

#include "net/handlers/CNetWork.h"

namespace serverrows
{

namespace
{
constexpr uint32_t kFullColour = 0xFFF3A0A0;
constexpr uint32_t kBusyColour = 0xFFF3DEA0;
constexpr uint32_t kNormalColour = 0xFFA8F3A0;
constexpr uint32_t kQuietColour = 0xFFA0CFF3;
constexpr int32_t kStateX = 225;
} // namespace

Thresholds ThresholdsFor(uint16_t capacity, int32_t region)
{
    if (region == 2)
        return {3000, 2000, 1000};
    const double c = capacity;
    // Capacity 1000 gives 850, 449 and 300. 0.45f lies just below 0.45, so its product truncates
    // one lower.
    return {int32_t(c * double(0.85f)), int32_t(c * double(0.45f)), int32_t(c * double(0.3f))};
}

StateText StateTextFor(const SERVER_INFO& entry, int32_t region)
{
    StateText s;
    s.x = kStateX;
    switch (entry.State)
    {
    case 1:
        s.show = true;
        s.colour = kFullColour;
        s.text = "Lock";
        s.messageId = region == 11 ? 10110 : 0;
        return s;
    case 2:
        s.show = true;
        s.colour = kFullColour;
        s.text = "Closed";
        s.messageId = region == 11 ? 10111 : 0;
        return s;
    case 0:
        break;
    default:
        // Any status other than 0, 1 or 2 leaves show false, so the row has no state text.
        return s;
    }
    s.show = true;
    const Thresholds t = ThresholdsFor(entry.Capacity, region);
    const int32_t users = entry.Users;
    if (users > t.full)
    {
        s.colour = kFullColour;
        s.text = "Full";
        s.messageId = (region == 2 || region == 11) ? 10097 : 0;
        return s;
    }
    // Regions 7 and 10 move only the busy, normal and quiet texts 25 pixels left; Lock, Closed and
    // Full keep x 225.
    if (region == 7 || region == 10)
        s.x = kStateX - 25;
    if (users > t.busy)
    {
        s.messageId = 10080;
        s.colour = kBusyColour;
    }
    else if (users > t.normal)
    {
        s.messageId = 10081;
        s.colour = kNormalColour;
    }
    else
    {
        s.messageId = 10082;
        s.colour = kQuietColour;
    }
    return s;
}

SortOrder ParseSortOrder(const std::string& value)
{
    SortOrder sort;
    if (value.empty())
        return sort;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = value.find(',', start);
        const std::string part =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (sort.count < kMaxSortEntries)
            sort.order[sort.count] = std::atoi(part.c_str());
        // count also includes parts beyond the 20 stored, so an over-long list is still seen as
        // too long by SortOrderUsable.
        ++sort.count;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return sort;
}

bool SortOrderUsable(const SortOrder& sort, int32_t serverCount)
{
    if (sort.count == 0 || serverCount <= 0 || sort.count != serverCount || sort.count >= kMaxSortEntries)
        return false;
    // Indexed 1..serverCount, with slot 0 unused. Order "2,1,2" for 3 servers fails at the
    // repeated 2.
    std::vector<bool> seen(size_t(serverCount) + 1, false);
    for (int32_t i = 0; i < sort.count; ++i)
    {
        const int32_t v = sort.order[i];
        if (v < 1 || v > serverCount || seen[size_t(v)])
            return false;
        seen[size_t(v)] = true;
    }
    return true;
}

} // namespace serverrows
