#pragma once

// What a record of the NPC tables says about the NPC, read by the NPC dialog and by the service
// windows it leads to. The shop kind is the byte after a shop NPC's id; the faction of a gate
// keeper is its first value. The portrait number lies at the same place (byte 8) of every record:
// a shop NPC's first value (after its shop-kind byte), the second value of the other kinds.

#include <cstdint>

#include "gamedata/CPlayerData.h"

namespace npcrecords
{

inline int32_t ShopKindOf(const NPC_INFO& npc)
{
    return npc.Value;
}
inline int32_t FactionOf(const NPC_INFO& npc)
{
    return int32_t(npc.Values[0]);
}
inline int32_t FaceOf(const NPC_INFO& npc, uint32_t npcType)
{
    return int32_t(npcType == 1 ? npc.Values[0] : npc.Values[1]);
}

// The guild-house kind 1..4 of a shop NPC (its third value); 0 for the other shops.
inline int32_t GuildNpcKindOf(const NPC_INFO& npc)
{
    return int32_t(npc.Values[2]);
}

// The record of the NPC being talked to: the shop table for type 1, the gate keepers for type 2,
// the general table for the others; null when the table has none.
inline const NPC_INFO* TalkRecord(const CPlayerData& pd)
{
    const uint16_t id = uint16_t(pd.NpcId);
    if (pd.NpcType == 1)
        return pd.NpcFile.GetShopNpc(id);
    if (pd.NpcType == 2)
        return pd.NpcFile.GetNpcKind2(id);
    return pd.NpcFile.GetNpc(int(pd.NpcType), id);
}

} // namespace npcrecords
