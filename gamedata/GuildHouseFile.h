#pragma once

// Layout of the plain guild-house file data/Npc/GuildHouse.SData (little-endian).
//   0   4   a value the client ignores
//   4   4   GuildHouseValueA
//   8   4   GuildHouseValueB
//  12   36 records of 14 bytes: 8-bit Percent, Level, ValueA, ValueB, MaxRankPlace, Value16
//           (stored in one byte), then 16-bit TextId, CostA, CostB, NpcCode
// 516   4 x 6 32-bit facility map ids of NPCs 2, 257, 513 and 769, in this order

#include <cstddef>

constexpr char GuildHouseFilePath[] = "data/Npc/GuildHouse.SData";
constexpr size_t GuildHouseRecordSize = 14;
constexpr size_t GuildHouseRecordsOffset = 12;
constexpr size_t GuildHouseMapsOffset = 516;
constexpr size_t GuildHouseFileSize = 612;
