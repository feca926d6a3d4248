#pragma once

#include "tools/mkdata/GameTablesWriter.h"

namespace mkdata
{

// The inventory's samples: usable potions of two cooldown groups and an item that cannot be thrown
// away (byte 65 set), all of usable type 101.
namespace InventorySamples
{
constexpr SampleItem RedPotion{101, 2};  // cooldown group 1
constexpr SampleItem BluePotion{101, 3}; // cooldown group 2
constexpr SampleItem BoundToken{101, 4}; // cannot be thrown away
} // namespace InventorySamples

} // namespace mkdata
