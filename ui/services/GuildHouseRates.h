#pragma once

// The guild house's terms for the repairer's services (NPC kind 3), from the guild-house record at
// the level the guild's NPC list gives: the repair discount, the socketing rate bonus and the
// socketing price discount, each in percent; 0 without a record.

#include <cstdint>

#include "gamedata/CPlayerData.h"

namespace servicerules
{

constexpr uint16_t kRepairerNpcKind = 3;

inline const GUILDHOUSE_NPC* RepairerGuildRecord(CPlayerData& pd)
{
    GUILD_NPC_DATA entry{};
    pd.GetGuildNpcData(&entry, kRepairerNpcKind);
    return pd.FindGuildHouseNpc(kRepairerNpcKind, entry.Level);
}

inline int32_t RepairDiscount(CPlayerData& pd)
{
    const GUILDHOUSE_NPC* record = RepairerGuildRecord(pd);
    return record ? record->Percent : 0;
}

} // namespace servicerules
