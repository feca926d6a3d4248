/*
 * Fills the rune mix's two input slots from the inventory and sends the mix. An item reaches a
 * slot either by a drop (DropOn) or by an inventory event of type 2 (OnEvent), and both paths go
 * through PlaceOrRefuse. PlaceOrRefuse checks CheckSlot's rule, frees the slot, takes the item out
 * of any other slot and places one of it. The base must be an item of the base kind in a stack of
 * at least two, and an addition is accepted only while a base is in place. SlotsChanged enables
 * the mix button only when both slots are filled, and Mix sends both positions to the NPC being
 * talked to and then empties both slots.
 */
#include "ui/services/CRuneMix.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"

namespace
{

constexpr uint8_t kRuneBaseKind = 62, kFirstAdditionKind = 93, kLastAdditionKind = 98;
constexpr int32_t kRuneSlots[3][2] = {{368, 83}, {368, 190}, {368, 321}};
// The addition's hint item and the count the base always shows (the mix takes two).
constexpr uint8_t kAdditionHintType = 101, kAdditionHintTypeId = 8;
constexpr int32_t kBaseShownCount = 2;

bool IsAdditionKind(uint8_t kind)
{
    return kind >= kFirstAdditionKind && kind <= kLastAdditionKind;
}

} // namespace

CRuneMix::CRuneMix() : CCraftMixWindow(3) {}

void CRuneMix::Init(int32_t wx, int32_t wy)
{
    CreateFrame(wx, wy, "Recreation.tga", 5521, kRuneSlots);
}

bool CRuneMix::CheckSlot(int32_t slot, uint8_t bag, uint8_t inventorySlot) const
{
    const ITEM_INFO* record = craftslots::InventoryRecord(bag, inventorySlot);
    if (!record)
        return false;
    if (slot == kBase)
        return itemfields::SpecialKind(*record) == kRuneBaseKind &&
               ThePlayerData->Bags[bag][inventorySlot].Count >= 2;
    return slot == kAddition && slots[kBase].filled && IsAdditionKind(itemfields::SpecialKind(*record));
}

void CRuneMix::PlaceOrRefuse(int32_t slot, uint8_t bag, uint8_t inventorySlot)
{
    if (!CheckSlot(slot, bag, inventorySlot))
    {
        Refuse(kRefusedMessage);
        return;
    }
    Release(slot);
    TakeOutElsewhere(bag, inventorySlot, slot);
    Place(slot, bag, inventorySlot, 1);
}

void CRuneMix::DropOn(int32_t slot, uint8_t bag, uint8_t inventorySlot)
{
    PlaceOrRefuse(slot, bag, inventorySlot);
}

void CRuneMix::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    if (type != 2)
        return;
    const uint8_t bag = uint8_t(p1), inventorySlot = uint8_t(p2);
    // A type-2 event on an item that already sits in the base or addition slot takes it back out
    // instead of placing it again.
    for (int32_t s : {kBase, kAddition})
        if (craftslots::Holds(slots[s], bag, inventorySlot))
        {
            Release(s);
            return;
        }
    const ITEM_INFO* record = craftslots::InventoryRecord(bag, inventorySlot);
    if (!record)
        return;
    const uint8_t kind = itemfields::SpecialKind(*record);
    // Kind 62 goes to the base and kinds 93 through 98 go to the addition; any other kind is
    // ignored, with no refusal message.
    const int32_t slot = kind == kRuneBaseKind ? kBase : IsAdditionKind(kind) ? kAddition : -1;
    if (slot < 0)
        return;
    Release(slot);
    PlaceOrRefuse(slot, bag, inventorySlot);
}

void CRuneMix::SlotsChanged()
{
    mixButton.Enable(slots[kBase].filled && slots[kAddition].filled);
}

void CRuneMix::Mix()
{
    const CPlayerData* pd = ThePlayerData;
    // With no NPC being talked to (object id 0), nothing is sent and both slots keep their items.
    if (pd->TalkNpcObjectId == 0)
        return;
    SendCraft_080D(pd->TalkNpcObjectId, slots[kBase].bag, slots[kBase].slot, slots[kAddition].bag,
                   slots[kAddition].slot);
    Release(kBase);
    Release(kAddition);
}

int32_t CRuneMix::ShownCount(int32_t slot) const
{
    return slot == kBase ? kBaseShownCount : 1;
}

void CRuneMix::DrawEmptySlot(int32_t slot)
{
    if (slot == kAddition)
        CInfoBox::DrawItemIcon(0xFFFF0000, x + slots[slot].x + 3, y + slots[slot].y + 3, kAdditionHintType,
                               kAdditionHintTypeId, 0, 0, 1);
}
