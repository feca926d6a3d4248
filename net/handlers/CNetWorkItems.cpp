// Where items lie: the answers to item moves between the bags, the equipment, the NPC storage,
// the item box and the guild warehouse, single slot changes and the snapshots of those containers.
// The server is authoritative: each answer overwrites the slots it names.
#include "net/handlers/CNetWork.h"

#include <cstring>
#include <initializer_list>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/ItemSlotWrites.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{
namespace itemmoves
{
using namespace netitems;

// These codes appear only in log lines, naming the storage, the item box and the guild warehouse.
constexpr uint32_t kStorageBag = 100, kItemBoxBag = 200, kGuildBag = 255;
constexpr uint32_t kItemBoxSlots = 36;
constexpr int32_t kPutInMessage = 234, kTakenOutMessage = 235;

bool InventoryPlace(uint32_t bag, uint32_t slot)
{
    return InInventory(bag, slot);
}

void Dropped(const char* what, uint32_t bag, uint32_t slot)
{
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "%s naming bag %u slot %u outside its container dropped", what, bag, slot);
}

ITEM_DATA* StorageSlot(CPlayerData& pd, uint32_t slot)
{
    // An out-of-range slot gives null, which every caller logs and drops; the guild warehouse uses
    // the same StorageSlotCount bound.
    return slot < uint32_t(StorageSlotCount) ? &pd.StorageSlots[slot] : nullptr;
}

ITEM_DATA* GuildSlot(CPlayerData& pd, uint32_t slot)
{
    return slot < uint32_t(StorageSlotCount) ? &pd.GuildStorageSlots[slot] : nullptr;
}

ITEM_DATA* ItemBoxSlot(CPlayerData& pd, uint32_t slot)
{
    return slot < kItemBoxSlots ? &pd.ItemBoxSlots[slot] : nullptr;
}

// Type and type id only: what the container's source keeps of an item that left it.
void ForgetItem(ITEM_DATA& slot)
{
    // Count, durability and gems stay in the slot, so an emptied source is recognised only by its
    // type of 0.
    slot.Type = 0;
    slot.TypeId = 0;
}

// The type of the equip sound of a move: the target's when it has one, else the source's.
void PlayMoveSound(CPlayerData& pd, uint32_t sourceType, uint32_t targetType)
{
    // For example, source 3 with target 0 plays type 3's sound; when both types are 0, no sound
    // plays.
    if (targetType != 0 || sourceType != 0)
        pd.PlayEquipSound(uint8_t(targetType != 0 ? targetType : sourceType));
}

// Writes the slot from the record, or clears it when the record's count is 0.
void WriteOrClear(ITEM_DATA& slot, const ItemRecordArgs& r)
{
    // A record with count 0 means the slot is empty afterwards.
    if (r.count != 0)
        WriteItemRecord(slot, r);
    else
        slot.Clear();
}

// What an emptied equipment slot takes off the own character, by the type it showed there.
void TakeOffShownItem(CCharacter& own, uint8_t shown)
{
    // Shown types in these ranges drop only the first weapon item; 5, 15, 49, 50 and 65 drop both;
    // 19 and 34 drop the second; 24 and 39 release the cloak; anything else falls back to an
    // armour part, if ArmourPart gives one.
    const bool oneModel = (shown >= 1 && shown <= 4) || (shown >= 6 && shown <= 14) ||
                          (shown >= 45 && shown <= 48) || (shown >= 51 && shown <= 60) ||
                          (shown >= 62 && shown <= 64);
    if (oneModel)
        own.WeaponItem[0].reset();
    else if (TypeIn(shown, {5, 15, 49, 50, 65}))
    {
        own.WeaponItem[0].reset();
        own.WeaponItem[1].reset();
    }
    else if (TypeIn(shown, {19, 34}))
        own.WeaponItem[1].reset();
    else if (TypeIn(shown, {24, 39}))
        own.ReleaseCloak(true);
    else if (const int32_t part = ArmourPart(shown); part >= 0)
    {
        // Part 5 returns to the character's hair value, and every other part returns to 0.
        own.PartIndex[part] = part == 5 ? own.Hair : 0;
        own.UpdatePart(part);
    }
}

} // namespace itemmoves
} // namespace

void CNetWork::OnItem_Move(uint32_t aBag, uint32_t aSlot, uint32_t aType, uint32_t aTypeId, uint32_t aCount,
                           uint32_t aDurability, uint32_t aGem1, uint32_t aGem2, uint32_t aGem3,
                           uint32_t aGem4, uint32_t aGem5, uint32_t aGem6, const char* aCraftText,
                           uint32_t bBag, uint32_t bSlot, uint32_t bType, uint32_t bTypeId, uint32_t bCount,
                           uint32_t bDurability, uint32_t bGem1, uint32_t bGem2, uint32_t bGem3,
                           uint32_t bGem4, uint32_t bGem5, uint32_t bGem6, const char* bCraftText)
{
    using namespace itemmoves;
    // Both places must be valid, or nothing changes; the log names the first invalid place, so
    // with a valid a and an invalid b, it names b.
    if (!InventoryPlace(aBag, aSlot) || !InventoryPlace(bBag, bSlot))
    {
        Dropped("item move", InventoryPlace(aBag, aSlot) ? bBag : aBag,
                InventoryPlace(aBag, aSlot) ? bSlot : aSlot);
        return;
    }
    CPlayerData& pd = *ThePlayerData;
    const ItemRecordArgs a{
        aType, aTypeId, aCount, aDurability, {aGem1, aGem2, aGem3, aGem4, aGem5, aGem6}, aCraftText};
    const ItemRecordArgs b{
        bType, bTypeId, bCount, bDurability, {bGem1, bGem2, bGem3, bGem4, bGem5, bGem6}, bCraftText};
    // Gem stats of the old equipment items are removed before either slot is overwritten, so the
    // old item's stats leave before the new item's are added.
    if (aBag == 0)
        pd.RemoveGemStats(int32_t(aSlot));
    if (bBag == 0)
        pd.RemoveGemStats(int32_t(bSlot));
    // The sound uses the record types, so it is the same whether it plays before or after the
    // writes.
    PlayMoveSound(pd, aType, bType);
    WriteOrClear(pd.Bags[aBag][aSlot], a);
    // Gem stats are added back only when the equipment slot now holds an item.
    if (aBag == 0 && aCount != 0)
        pd.AddGemStats(int32_t(aSlot));
    WriteOrClear(pd.Bags[bBag][bSlot], b);
    if (bBag == 0 && bCount != 0)
        pd.AddGemStats(int32_t(bSlot));
    // The lock stores a 1 and then both places, each truncated to a byte.
    pd.CraftLock[0] = 1;
    pd.CraftLock[1] = uint8_t(aBag);
    pd.CraftLock[2] = uint8_t(aSlot);
    pd.CraftLock[3] = uint8_t(bBag);
    pd.CraftLock[4] = uint8_t(bSlot);
}

namespace
{
// The moves within the storage and within the guild warehouse.
void ItemMoveWithin(ITEM_DATA* (*slotOf)(CPlayerData&, uint32_t), uint32_t bag,
                    const netitems::ItemRecordArgs& a, uint32_t aSlot, const netitems::ItemRecordArgs& b,
                    uint32_t bSlot)
{
    using namespace itemmoves;
    CPlayerData& pd = *ThePlayerData;
    ITEM_DATA* source = slotOf(pd, aSlot);
    ITEM_DATA* target = slotOf(pd, bSlot);
    // Either slot being out of range drops the whole move; the log names aSlot when the source is
    // missing, and bSlot otherwise.
    if (!source || !target)
    {
        Dropped("item move", bag, source ? bSlot : aSlot);
        return;
    }
    // No gem stats change here, because these containers are not equipment.
    PlayMoveSound(pd, a.type, b.type);
    WriteOrClear(*source, a);
    WriteOrClear(*target, b);
}
} // namespace

// The macro builds the record arguments from prefixed parameters; with p = b, it uses bType
// through bCraftText.
#define NET_RECORD_ARGS(p)                                                                                   \
    netitems::ItemRecordArgs                                                                                 \
    {                                                                                                        \
        p##Type, p##TypeId, p##Count, p##Durability, {p##Gem1, p##Gem2, p##Gem3, p##Gem4, p##Gem5, p##Gem6}, \
            p##CraftText                                                                                     \
    }

void CNetWork::OnItem_MoveIn100(uint32_t aSlot, uint32_t aType, uint32_t aTypeId, uint32_t aCount,
                                uint32_t aDurability, uint32_t aGem1, uint32_t aGem2, uint32_t aGem3,
                                uint32_t aGem4, uint32_t aGem5, uint32_t aGem6, const char* aCraftText,
                                uint32_t bSlot, uint32_t bType, uint32_t bTypeId, uint32_t bCount,
                                uint32_t bDurability, uint32_t bGem1, uint32_t bGem2, uint32_t bGem3,
                                uint32_t bGem4, uint32_t bGem5, uint32_t bGem6, const char* bCraftText)
{
    ItemMoveWithin(itemmoves::StorageSlot, itemmoves::kStorageBag, NET_RECORD_ARGS(a), aSlot,
                   NET_RECORD_ARGS(b), bSlot);
}

void CNetWork::OnItem_MoveIn255(uint32_t aSlot, uint32_t aType, uint32_t aTypeId, uint32_t aCount,
                                uint32_t aDurability, uint32_t aGem1, uint32_t aGem2, uint32_t aGem3,
                                uint32_t aGem4, uint32_t aGem5, uint32_t aGem6, const char* aCraftText,
                                uint32_t bSlot, uint32_t bType, uint32_t bTypeId, uint32_t bCount,
                                uint32_t bDurability, uint32_t bGem1, uint32_t bGem2, uint32_t bGem3,
                                uint32_t bGem4, uint32_t bGem5, uint32_t bGem6, const char* bCraftText)
{
    ItemMoveWithin(itemmoves::GuildSlot, itemmoves::kGuildBag, NET_RECORD_ARGS(a), aSlot, NET_RECORD_ARGS(b),
                   bSlot);
}

namespace
{
// Inventory to the storage (counted) or the item box: the container slot written, the inventory
// source forgets its type.
void ItemMoveIntoContainer(ITEM_DATA* target, uint8_t* counter, uint32_t bag, uint32_t sourceBag,
                           uint32_t sourceSlot, uint32_t targetSlot, const netitems::ItemRecordArgs& r)
{
    using namespace itemmoves;
    CPlayerData& pd = *ThePlayerData;
    // When the container slot exists, the log names the bad inventory place; otherwise it names
    // the container slot.
    if (!InventoryPlace(sourceBag, sourceSlot) || !target)
    {
        Dropped("item put-in", target ? sourceBag : bag, target ? sourceSlot : targetSlot);
        return;
    }
    // The container slot takes the whole record, and the inventory source loses only its type;
    // only the storage passes a counter, and the item box counts nothing.
    WriteItemRecord(*target, r);
    ForgetItem(pd.Bags[sourceBag][sourceSlot]);
    if (counter)
        ++*counter;
    AnnounceItem(pd, r.type, r.typeId, kPutInMessage);
}

// The storage or the item box to the inventory; taking out costs a fee, hence the new money.
void ItemMoveOutOfContainer(ITEM_DATA* source, bool storage, uint32_t bag, uint32_t sourceSlot,
                            uint32_t targetBag, uint32_t targetSlot, const netitems::ItemRecordArgs& r,
                            uint32_t money)
{
    using namespace itemmoves;
    CPlayerData& pd = *ThePlayerData;
    // When the container slot exists, the log names the bad inventory place; otherwise it names
    // the container slot.
    if (!InventoryPlace(targetBag, targetSlot) || !source)
    {
        Dropped("item take-out", source ? targetBag : bag, source ? targetSlot : sourceSlot);
        return;
    }
    WriteItemRecord(pd.Bags[targetBag][targetSlot], r);
    // A storage source forgets its type and lowers the storage count, while an item box slot is
    // fully cleared.
    if (storage)
    {
        ForgetItem(*source);
        --pd.StorageItemCount;
    }
    else
        source->Clear();
    // Money is replaced by the server's amount after the fee.
    pd.Money = money;
    AnnounceItem(pd, r.type, r.typeId, kTakenOutMessage);
    RefreshQuestsForItem(pd, r.type, r.typeId);
}
} // namespace

void CNetWork::OnItem_MoveTo100(uint32_t bagA, uint32_t slotA, uint32_t bSlot, uint32_t bType,
                                uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                uint32_t bGem6, const char* bCraftText)
{
    ItemMoveIntoContainer(itemmoves::StorageSlot(*ThePlayerData, bSlot), &ThePlayerData->StorageItemCount,
                          itemmoves::kStorageBag, bagA, slotA, bSlot, NET_RECORD_ARGS(b));
}

void CNetWork::OnItem_MoveTo200(uint32_t bagA, uint32_t slotA, uint32_t bSlot, uint32_t bType,
                                uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                uint32_t bGem6, const char* bCraftText)
{
    ItemMoveIntoContainer(itemmoves::ItemBoxSlot(*ThePlayerData, bSlot), nullptr, itemmoves::kItemBoxBag,
                          bagA, slotA, bSlot, NET_RECORD_ARGS(b));
}

void CNetWork::OnItem_MoveTo255(uint32_t bagA, uint32_t slotA, uint32_t bSlot, uint32_t bType,
                                uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                uint32_t bGem6, const char* bCraftText)
{
    using namespace itemmoves;
    CPlayerData& pd = *ThePlayerData;
    ITEM_DATA* target = GuildSlot(pd, bSlot);
    if (!InventoryPlace(bagA, slotA) || !target)
    {
        Dropped("item put-in", target ? bagA : kGuildBag, target ? slotA : bSlot);
        return;
    }
    ITEM_DATA& source = pd.Bags[bagA][slotA];
    // For an occupied warehouse slot, the decrement here and the increment below leave the count
    // unchanged; for an empty one, the count rises by 1. A rank other than 1 or 2 returns before
    // anything changes.
    if (target->Type != 0)
    {
        // Only the guild's two highest ranks may swap with an occupied warehouse slot.
        if (pd.GuildRank != 1 && pd.GuildRank != 2)
            return;
        CopyItemFields(source, *target);
        --pd.GuildStorageItemCount;
    }
    else
        ForgetItem(source);
    WriteItemRecord(*target, NET_RECORD_ARGS(b));
    ++pd.GuildStorageItemCount;
    AnnounceItem(pd, bType, bTypeId, kPutInMessage);
}

void CNetWork::OnItem_MoveFrom100(uint32_t slotA, uint32_t bBag, uint32_t bSlot, uint32_t bType,
                                  uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                  uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                  uint32_t bGem6, const char* bCraftText, uint32_t extra)
{
    ItemMoveOutOfContainer(itemmoves::StorageSlot(*ThePlayerData, slotA), true, itemmoves::kStorageBag, slotA,
                           bBag, bSlot, NET_RECORD_ARGS(b), extra);
}

void CNetWork::OnItem_MoveFrom200(uint32_t slotA, uint32_t bBag, uint32_t bSlot, uint32_t bType,
                                  uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                  uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                  uint32_t bGem6, const char* bCraftText, uint32_t extra)
{
    ItemMoveOutOfContainer(itemmoves::ItemBoxSlot(*ThePlayerData, slotA), false, itemmoves::kItemBoxBag,
                           slotA, bBag, bSlot, NET_RECORD_ARGS(b), extra);
}

void CNetWork::OnItem_MoveFrom255(uint32_t slotA, uint32_t bBag, uint32_t bSlot, uint32_t bType,
                                  uint32_t bTypeId, uint32_t bCount, uint32_t bDurability, uint32_t bGem1,
                                  uint32_t bGem2, uint32_t bGem3, uint32_t bGem4, uint32_t bGem5,
                                  uint32_t bGem6, const char* bCraftText, uint32_t extra)
{
    using namespace itemmoves;
    CPlayerData& pd = *ThePlayerData;
    ITEM_DATA* source = GuildSlot(pd, slotA);
    if (!InventoryPlace(bBag, bSlot) || !source)
    {
        Dropped("item take-out", source ? bBag : kGuildBag, source ? bSlot : slotA);
        return;
    }
    ITEM_DATA& target = pd.Bags[bBag][bSlot];
    // When the inventory target is occupied, the increment here and the decrement below leave the
    // warehouse count unchanged; for an empty target, it falls by 1.
    if (target.Type != 0)
    {
        CopyItemFields(*source, target);
        ++pd.GuildStorageItemCount;
    }
    else
        ForgetItem(*source);
    WriteItemRecord(target, NET_RECORD_ARGS(b));
    --pd.GuildStorageItemCount;
    // Money is replaced by the server's amount.
    pd.Money = extra;
    AnnounceItem(pd, bType, bTypeId, kTakenOutMessage);
    RefreshQuestsForItem(pd, bType, bTypeId);
}

void CNetWork::OnItem_SlotChange(uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count)
{
    using namespace itemmoves;
    if (!InventoryPlace(bag, slot))
    {
        Dropped("slot change", bag, slot);
        return;
    }
    CPlayerData& pd = *ThePlayerData;
    ITEM_DATA& item = pd.Bags[bag][slot];
    // The fields are written first and then the whole slot is cleared when the count is 0.
    item.Type = uint8_t(type);
    item.TypeId = uint8_t(typeId);
    item.Count = uint8_t(count);
    if (count == 0)
        item.Clear();
    // Equipment slots past the shown positions (13 of them) change no look.
    if (bag == 0 && slot < uint32_t(CCharacter::SlotCount))
        if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        {
            // The shown type goes first, so that a rebuilt hair part is not taken for a helmet.
            const uint8_t shown = own->ItemType[slot];
            own->ItemType[slot] = 0;
            own->ItemTypeId[slot] = 0;
            TakeOffShownItem(*own, shown);
            // The player data's look copy of the slot is cleared along with the character's.
            pd.LookTypes[slot] = 0;
            pd.LookTypeIds[slot] = 0;
        }
    // Quest requirements are rechecked after every accepted slot change, including slots that
    // change no look.
    pd.CheckAllQuestRequirements();
}

void CNetWork::OnShop_0711(uint32_t storageMoney, uint32_t slot, uint32_t type, uint32_t typeId,
                           uint32_t count, uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3,
                           uint32_t gem4, uint32_t gem5, uint32_t gem6, const char* craftText)
{
    using namespace itemmoves;
    // The storage money is set even when the entry's slot is out of range and the entry is
    // dropped.
    ThePlayerData->StorageMoney = storageMoney;
    if (ITEM_DATA* target = StorageSlot(*ThePlayerData, slot))
        FillWithDerivedByte(
            *ThePlayerData, *target,
            {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
    else
        Dropped("storage list entry", kStorageBag, slot);
}

void CNetWork::OnGuild_StoreItem(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                                 uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3,
                                 uint32_t gem4, uint32_t gem5, uint32_t gem6, const char* craftText)
{
    using namespace itemmoves;
    if (ITEM_DATA* target = GuildSlot(*ThePlayerData, slot))
        FillWithDerivedByte(
            *ThePlayerData, *target,
            {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
    else
        Dropped("warehouse list entry", kGuildBag, slot);
}

void CNetWork::OnGuild_StoreItem2(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                                  uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3,
                                  uint32_t gem4, uint32_t gem5, uint32_t gem6, const char* craftText,
                                  uint32_t value)
{
    using namespace itemmoves;
    ITEM_DATA* target = GuildSlot(*ThePlayerData, slot);
    if (!target)
    {
        Dropped("warehouse entry", kGuildBag, slot);
        return;
    }
    WriteItemRecord(*target,
                    {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
    // Unlike OnGuild_StoreItem, this entry carries a value kept in Extra, and the derived byte is
    // set only after both writes.
    target->Extra = value;
    SetDerivedByte(*ThePlayerData, *target);
}

// Every item field is ignored; only the slot decides which warehouse slot is cleared.
void CNetWork::OnGuild_0D32(uint32_t slot, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                            uint32_t, uint32_t, uint32_t, uint32_t, const char*, uint32_t)
{
    using namespace itemmoves;
    if (ITEM_DATA* target = GuildSlot(*ThePlayerData, slot))
        target->Clear();
    else
        Dropped("warehouse removal", kGuildBag, slot);
}

void CNetWork::OnItemBox_Item(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                              uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                              uint32_t gem5, uint32_t gem6, const char* craftText)
{
    using namespace itemmoves;
    if (ITEM_DATA* target = ItemBoxSlot(*ThePlayerData, slot))
        FillWithDerivedByte(
            *ThePlayerData, *target,
            {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
    else
        Dropped("item box entry", kItemBoxBag, slot);
}

void CNetWork::OnItemBox_2703(uint32_t slot)
{
    using namespace itemmoves;
    // An out-of-range slot is logged and nothing is cleared.
    if (ITEM_DATA* target = ItemBoxSlot(*ThePlayerData, slot))
        target->Clear();
    else
        Dropped("item box removal", kItemBoxBag, slot);
}

#undef NET_RECORD_ARGS
