#pragma once

#include "tools/mkdata/GameTablesWriter.h"

namespace mkdata
{

// The crafting NPCs' samples: three like blades to mix and what the mix makes of them, an axe that
// is not alike, pieces of the types the mix and remodeling refuse or take only with a feature, and
// the remodeling materials.
namespace RemakeSamples
{
constexpr SampleItem PlainBlade{2, 30};    // mixable, three alike in the sample bags
constexpr SampleItem FusedBlade{2, 31};    // what the test server's mix makes of three plain blades
constexpr SampleItem PlainAxe{3, 30};      // mixable, but not a blade
constexpr SampleItem RefusedCharm{22, 30}; // a type the mix and the composition refuse
constexpr SampleItem WideTarget24{24, 30}; // remodeled only with feature 68
constexpr SampleItem WideTarget39{39, 30}; // the same
constexpr SampleItem RemodelStone{99, 30}; // special kind 86, a remodeling material
constexpr SampleItem RemodelRune{99, 31};  // special kind 62, also a remodeling material
constexpr SampleItem PlainStone{99, 32};   // special kind 85: not a remodeling material
} // namespace RemakeSamples

void AddRemakeItems(ItemTable& types);

} // namespace mkdata
