#pragma once

#include "tools/mkdata/GameTablesWriter.h"

namespace mkdata
{

// The inventory's samples: usable potions of two cooldown groups, an item that cannot be thrown
// away (byte 65 set), one that cannot be traded (byte 30 set), a scroll that opens the appearance
// change with the sex choice (kind 45) and a disguise, all of usable type 101; and a mount item.
namespace InventorySamples
{
constexpr SampleItem RedPotion{101, 2};   // cooldown group 1
constexpr SampleItem BluePotion{101, 3};  // cooldown group 2
constexpr SampleItem BoundToken{101, 4};  // cannot be thrown away
constexpr SampleItem LooksScroll{101, 5}; // the appearance change
constexpr SampleItem SealedToken{101, 6}; // cannot be traded (byte 30 set)
// The shapes of the test server's scenario: a mount item worn at equipment position 13 (type 42)
// and a usable disguise.
constexpr SampleItem SaddleHorn{42, 10};
constexpr SampleItem DisguiseMask{101, 7};
} // namespace InventorySamples

} // namespace mkdata
