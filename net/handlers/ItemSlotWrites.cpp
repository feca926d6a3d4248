/*
 * Writes item records from server answers into inventory slots and keeps the derived socket byte
 * in step with the gems. FillWithDerivedByte runs WriteItemRecord and then SetDerivedByte, which
 * looks up the item and each gem in the game tables. AnnounceItem and RefreshQuestsForItem follow
 * an arrival.
 */
#include "net/handlers/ItemSlotWrites.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace netitems
{

namespace
{
constexpr uint8_t kGemItemType = 30;
constexpr int32_t kItemAnnounceType = 3;
constexpr size_t kCraftTextBytes = 20;
} // namespace

bool InInventory(uint32_t bag, uint32_t slot)
{
    // These are unsigned compares, so a place that was negative before conversion wraps to a huge
    // value and fails.
    return bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount);
}

void WriteItemRecord(ITEM_DATA& slot, const ItemRecordArgs& r)
{
    // Each field keeps only the low bytes of its argument: a count of 300 is stored as 44.
    slot.Type = uint8_t(r.type);
    slot.TypeId = uint8_t(r.typeId);
    slot.Count = uint8_t(r.count);
    slot.Durability = uint16_t(r.durability);
    for (int g = 0; g < 6; ++g)
        slot.Gems[g] = uint8_t(r.gems[g]);
    // The field is cleared first so that a shorter text leaves no bytes of the slot's earlier text
    // behind; strnlen ends the copy at 20 bytes even without a terminator.
    std::memset(slot.CraftText, 0, sizeof slot.CraftText);
    if (r.text)
        std::memcpy(slot.CraftText, r.text, strnlen(r.text, kCraftTextBytes));
}

void CopyItemFields(ITEM_DATA& to, const ITEM_DATA& from)
{
    to.Type = from.Type;
    to.TypeId = from.TypeId;
    to.Count = from.Count;
    to.Durability = from.Durability;
    std::memcpy(to.Gems, from.Gems, sizeof to.Gems);
    std::memcpy(to.CraftText, from.CraftText, sizeof to.CraftText);
}

void SetDerivedByte(const CPlayerData& pd, ITEM_DATA& slot)
{
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(slot.Type, slot.TypeId);
    if (!info)
        return;
    // Example: an item with 4 sockets holding one gem that fills 3 sockets gives 4 - 2 = 2. Gems
    // that fill 1 socket, and zero or unknown gem bytes, subtract nothing.
    int32_t sockets = info->SocketCount;
    for (uint8_t gem : slot.Gems)
    {
        const ITEM_INFO* gemInfo = gem != 0 ? pd.GameTables.GetItemInfo(kGemItemType, gem) : nullptr;
        if (gemInfo && gemInfo->SocketCount > 1)
            sockets -= gemInfo->SocketCount - 1;
    }
    // Gems claiming more sockets than the item has leave none free (a wrapped count would let the
    // gem window take any gem).
    slot.SocketValue = uint8_t(sockets > 0 ? sockets : 0);
}

void FillWithDerivedByte(const CPlayerData& pd, ITEM_DATA& slot, const ItemRecordArgs& r)
{
    // The record is written first, since SetDerivedByte reads the new type and gems.
    WriteItemRecord(slot, r);
    SetDerivedByte(pd, slot);
}

void AnnounceItem(const CPlayerData& pd, uint32_t type, uint32_t typeId, int32_t message)
{
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
    if (!info)
        return;
    SetMsgArg(MsgArgI, info->Name);
    ShowSysMsg(kItemAnnounceType, message);
}

void RefreshQuestsForItem(CPlayerData& pd, uint32_t type, uint32_t typeId)
{
    pd.CheckAllQuestRequirements();
    pd.CheckItemQuests(false, uint8_t(type), uint8_t(typeId));
    if (TheWorldMgr)
        TheWorldMgr->UpdateNpcQuestMarks();
}

bool TypeIn(uint8_t type, std::initializer_list<uint8_t> set)
{
    for (uint8_t t : set)
        if (t == type)
            return true;
    return false;
}

int32_t ArmourPart(uint8_t type)
{
    // Each part has six types, tested in this order; a type in none of the sets, such as 19, gives
    // -1.
    if (TypeIn(type, {16, 31, 66, 72, 81, 87}))
        return kHelmetPart;
    if (TypeIn(type, {17, 32, 67, 73, 82, 88}))
        return 0;
    if (TypeIn(type, {18, 33, 68, 74, 83, 89}))
        return 2;
    if (TypeIn(type, {20, 35, 70, 76, 85, 91}))
        return 1;
    if (TypeIn(type, {21, 36, 71, 77, 86, 92}))
        return 3;
    return -1;
}

} // namespace netitems
