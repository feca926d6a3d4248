#pragma once

#include <cstdint>

#include "tools/mkdata/GameTablesWriter.h"

// Items the auction house's pages and offers show: blades of every grade 0 to 12 (socket counts
// 0 to 7 among them), a gem (type 30: shown without a level), a stack, an item that cannot be
// traded and a type the item table has no records for.
namespace mkdata
{
namespace AuctionSamples
{
constexpr uint8_t kBladeType = 6, kFirstBladeId = 10, kTopGrade = 12;
// The blade of grade 0..12, with grade % 8 sockets.
constexpr SampleItem Blade(uint8_t grade)
{
    return SampleItem{kBladeType, uint8_t(kFirstBladeId + grade)};
}
constexpr SampleItem Gem{30, 3};          // the sample table's emerald
constexpr SampleItem Stack{44, 3};        // stacks up to 50
constexpr SampleItem Untradeable{101, 6}; // byte 30 set
constexpr SampleItem Missing{25, 1};      // type 25 has no records
} // namespace AuctionSamples

// Adds the blades to the sample item table.
void AddAuctionItems(ItemTable& types);

} // namespace mkdata
