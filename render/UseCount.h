#pragma once

#include <cstdint>

// The count of users a shared resource keeps (a texture, a mesh): the first user loads it, the
// last one frees it. The count stops at 0xFFFF instead of wrapping round to 0, so a resource taken
// that often is never freed under a user.
namespace usecount
{

constexpr uint16_t kMost = 0xFFFF;

// One user more; load runs for the first (a failed load still counts).
template <class Load> void Add(uint16_t& users, Load&& load)
{
    if (users == 0)
        load();
    if (users < kMost)
        ++users;
}

// One user fewer; free runs for the last. The users left.
template <class Free> uint32_t Drop(uint16_t& users, Free&& free)
{
    if (users == 0)
        return 0;
    if (users == 1)
    {
        free();
        users = 0;
        return 0;
    }
    return --users;
}

} // namespace usecount
