#pragma once

// The slot writes the item answers share: a record written into a slot, the derived socket byte,
// the item-name announcement and the quest refresh after an item arrived.

#include <cstdint>
#include <initializer_list>

class CPlayerData;
struct ITEM_DATA;

namespace netitems
{

// One item record of an answer: type, type id, count, durability, six gem bytes and the craft text
// (null: none).
struct ItemRecordArgs
{
    uint32_t type, typeId, count, durability;
    uint32_t gems[6];
    const char* text;
};

// Whether (bag, slot) lies in the inventory: bags 0..5 (0 the equipment), slots 0..23. Every
// answer that writes an inventory slot checks its places with this before it changes anything.
bool InInventory(uint32_t bag, uint32_t slot);
// Type through the craft text (at most 20 bytes of it, terminated); byte 0 and Extra stay.
void WriteItemRecord(ITEM_DATA& slot, const ItemRecordArgs& r);
// The same fields copied from another slot.
void CopyItemFields(ITEM_DATA& to, const ITEM_DATA& from);
// Byte 0 becomes the item's socket count less n - 1 for every gem that fills n > 1 sockets, never
// below 0; an item missing from the table leaves it as it was.
void SetDerivedByte(const CPlayerData& pd, ITEM_DATA& slot);
void FillWithDerivedByte(const CPlayerData& pd, ITEM_DATA& slot, const ItemRecordArgs& r);
// The item's name in <i> and system message `message` as type 3; nothing for an unknown item.
void AnnounceItem(const CPlayerData& pd, uint32_t type, uint32_t typeId, int32_t message);
// Every quest's requirements, the item's quests (quietly) and the NPC marks.
void RefreshQuestsForItem(CPlayerData& pd, uint32_t type, uint32_t typeId);

// Whether the type is one of the set.
bool TypeIn(uint8_t type, std::initializer_list<uint8_t> set);
// The armour part a worn type shows: upper 0, gloves 1, lower 2, shoes 3, helmet 5 (kHelmetPart);
// -1 none.
constexpr int32_t kHelmetPart = 5;
int32_t ArmourPart(uint8_t type);

} // namespace netitems
