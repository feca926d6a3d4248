#pragma once

#include "tools/mkdata/GameTablesWriter.h"

#include <cstdint>

namespace mkdata
{

// The repairer's samples: lapis for each family rule, rate and removal aids, lapisians, their
// material, and a piece of equipment of every family with sockets and a lapisian material code.
namespace CraftingSamples
{
constexpr SampleItem BladeLapis{30, 9};     // grade 30, one socket, weapons only
constexpr SampleItem GuardLapis{30, 10};    // grade 32, one socket, the six armour families only
constexpr SampleItem TwinLapis{30, 11};     // grade 40, two sockets, every family
constexpr SampleItem HeroLapis{30, 12};     // grade 32, targets of required level 50 and above
constexpr SampleItem VolatileLapis{30, 13}; // grade 30 with a rate value: the kind-57 warning applies
constexpr SampleItem LuckCharm{99, 3};      // rate aid (special kind 36), rate 150
constexpr SampleItem SureCharm{99, 4};      // sure rate aid (special kind 69)
constexpr SampleItem ExtractCharm{99, 5};   // removal aid (special kind 58), shows rate 80
constexpr SampleItem WardingStone{99, 6};   // special kind 57
constexpr SampleItem EdgeLapisian{95, 3};   // grade 31 (4,095 gold), weapons only
constexpr SampleItem PlateLapisian{95, 4};  // grade 33 (22,965 gold), the six armour families
constexpr SampleItem HeroLapisian{95, 5};   // grade 98 (5,500,000 gold), targets of level 50 and above
constexpr SampleItem LapisianDust{44, 3};   // the material, stacking to 50
constexpr uint16_t kDustCode = 44003;

// Equipment of each family at type id 20: weapons (1), the six armour families (16, 32, 18 to 21), the
// families of flags 7 (22), 8 (23) and 9 (40). Sockets run 0 to 6 over the list; every piece
// names the dust as its material, except the type-23 piece, whose code has four digits.
constexpr uint8_t kFamilyPieceId = 20;
constexpr uint8_t kFamilyTypes[10] = {1, 16, 32, 18, 19, 20, 21, 22, 23, 40};
// The sword of the list: three sockets, maximum durability 1200, base price 3000.
constexpr SampleItem NotchedSword{1, kFamilyPieceId};
constexpr uint16_t kPieceDurability = 1200;
constexpr int32_t kPiecePrice = 3000;
} // namespace CraftingSamples

// The remake NPC's combination samples: lapis light and heavy for the catalysts (mix weight 35 and
// 36), a lapis of grade 99 that no combination takes, the two catalysts with their hint records,
// a rune base, one addition of each kind 93 to 98 and the addition hint.
namespace CombinationSamples
{
constexpr SampleItem LightLapis{30, 14};         // grade 40, mix weight 35
constexpr SampleItem HeavyLapis{30, 15};         // grade 40, mix weight 36
constexpr SampleItem SealedLapis{30, 16};        // grade 99
constexpr SampleItem LapisCatalyst{100, 247};    // special kind 85
constexpr SampleItem LapisianCatalyst{100, 248}; // special kind 92
constexpr SampleItem RuneBase{101, 10};          // special kind 62
constexpr SampleItem FirstAddition{101, 11};     // special kinds 93 (101/11) to 98 (101/16)
constexpr uint8_t kAdditionKinds = 6;
constexpr SampleItem AdditionHint{101, 8};
} // namespace CombinationSamples

void AddCraftingItems(ItemTable& types);

} // namespace mkdata
