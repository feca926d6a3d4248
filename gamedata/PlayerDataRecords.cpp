/*
 * Resets an item slot field by field, with memset for its arrays, while SocketValue keeps its
 * value.
 */
#include "gamedata/PlayerDataRecords.h"

#include <cstring>

void ITEM_DATA::Clear()
{
    Type = 0;
    TypeId = 0;
    Count = 0;
    Durability = 0;
    std::memset(Gems, 0, sizeof(Gems));
    std::memset(CraftText, 0, sizeof(CraftText));
    Extra = 0;
}
