#pragma once

#include "tools/mkdata/GameTablesWriter.h"

namespace mkdata
{

// The inventory's samples: usable potions of two cooldown groups, an item that cannot be thrown
// away (byte 65 set), one that cannot be traded (byte 30 set) and a scroll that opens the appearance change
// with the sex choice (kind 45), all of usable type 101.
namespace InventorySamples
{
constexpr SampleItem RedPotion{101, 2};   // cooldown group 1
constexpr SampleItem BluePotion{101, 3};  // cooldown group 2
constexpr SampleItem BoundToken{101, 4};  // cannot be thrown away
constexpr SampleItem LooksScroll{101, 5}; // the appearance change
constexpr SampleItem SealedToken{101, 6}; // cannot be traded (byte 30 set)
} // namespace InventorySamples

} // namespace mkdata
