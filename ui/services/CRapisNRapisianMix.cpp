/*
 * Runs the lapis and lapisian combination window in one of two modes, picked in Init from the UI
 * request. Drops and inventory events both go through Apply, which acts on CheckSlot's answer: it
 * places a material, opens the catalyst count dialog, or refuses the item. TakeCount places the
 * counted catalysts. After each change, SlotsChanged works out the required catalysts and enables
 * or disables the mix button. Mix sends the slots to the server and releases them.
 */
#include "ui/services/CRapisNRapisianMix.h"

#include <algorithm>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "shell/PendingUiRequest.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr uint8_t kLapisItemType = 30, kLapisianItemType = 95;
// Lapis this heavy need a catalyst each.
constexpr uint16_t kHeavyLapis = 36;
// Slot positions in SlotIndex order: three materials in a row, then the catalyst and the result
// below the middle material at the same x.
constexpr int32_t kCombinationSlots[5][2] = {{307, 95}, {368, 95}, {428, 95}, {368, 203}, {368, 321}};

} // namespace

CRapisNRapisianMix::CRapisNRapisianMix() : CCraftMixWindow(5) {}

void CRapisNRapisianMix::Init(int32_t wx, int32_t wy)
{
    Init(wx, wy, PendingUiRequest);
}

void CRapisNRapisianMix::Init(int32_t wx, int32_t wy, UiRequest request)
{
    // Any request other than LapisianMix gives mode 0. The hint item, the catalyst kind, the frame
    // image and the title message all follow the mode.
    mode = request == UiRequest::LapisianMix ? 1 : 0;
    hintTypeId = mode == 0 ? 247 : 248;
    catalystKind = mode == 0 ? 85 : 92;
    CreateFrame(wx, wy, mode == 0 ? "Remake5.tga" : "Remake4.tga", mode == 0 ? 5522 : 5523,
                kCombinationSlots);
}

// Material slots accept only the mode's item type, and a lapis also needs a grade other than 30 or
// 99. The catalyst slot asks for a count when the special kind matches catalystKind and silently
// ignores lapis and lapisians. Example: in mode 1, a lapisian offered to slot 0 gives
// kPlaceLapisian.
int32_t CRapisNRapisianMix::CheckSlot(int32_t slot, uint8_t bag, uint8_t inventorySlot) const
{
    const ITEM_INFO* record = craftslots::InventoryRecord(bag, inventorySlot);
    if (!record)
        return kRefuseNoRecord;
    const uint8_t type = ThePlayerData->Bags[bag][inventorySlot].Type;
    if (slot < kCatalyst)
    {
        const uint8_t grade = itemfields::Grade(*record);
        if (mode == 0 && type == kLapisItemType && grade != 30 && grade != 99)
            return kPlaceLapis;
        if (mode == 1 && type == kLapisianItemType)
            return kPlaceLapisian;
        return kRefuseKind;
    }
    if (itemfields::SpecialKind(*record) == catalystKind)
        return kAskCount;
    return type == kLapisItemType || type == kLapisianItemType ? kIgnore : kRefuseKind;
}

void CRapisNRapisianMix::Apply(int32_t slot, uint8_t bag, uint8_t inventorySlot)
{
    switch (CheckSlot(slot, bag, inventorySlot))
    {
    case kPlaceLapis:
    case kPlaceLapisian:
        Release(slot);
        TakeOutElsewhere(bag, inventorySlot, slot);
        Place(slot, bag, inventorySlot, 1);
        break;
    case kAskCount:
        OpenCatalystCount(bag, inventorySlot);
        break;
    case kRefuseKind:
    case kRefuseNoRecord:
        Refuse(kRefusedMessage);
        break;
    default:
        break; // a lapis or lapisian on the catalyst slot: no message
    }
}

void CRapisNRapisianMix::DropOn(int32_t slot, uint8_t bag, uint8_t inventorySlot)
{
    Apply(slot, bag, inventorySlot);
}

// Nothing opens if the stack holds fewer than requiredCatalysts. The dialog's limit is the stack
// size capped at kMaxCatalysts, so a stack of 7 offers at most 3.
void CRapisNRapisianMix::OpenCatalystCount(uint8_t bag, uint8_t inventorySlot)
{
    const ITEM_DATA* item = craftslots::InventoryItem(bag, inventorySlot);
    if (!item || item->Count < requiredCatalysts)
        return;
    if (!OpenCountDialog(std::min<int32_t>(item->Count, kMaxCatalysts)))
        return;
    pendingBag = bag;
    pendingSlot = inventorySlot;
}

void CRapisNRapisianMix::TakeCount(int32_t count)
{
    // A count below the requirement leaves the catalyst slot unchanged. pendingBag stays 255 until
    // a dialog has opened.
    if (count <= 0 || count < requiredCatalysts || pendingBag == 255)
        return;
    Release(kCatalyst);
    Place(kCatalyst, pendingBag, pendingSlot, count);
}

void CRapisNRapisianMix::SlotsChanged()
{
    int32_t filled = 0, heavy = 0;
    for (int32_t s : {kMaterial1, kMaterial2, kMaterial3})
    {
        if (!slots[s].filled)
            continue;
        ++filled;
        const ITEM_INFO* record = craftslots::RecordOf(slots[s]);
        if (record && itemfields::MixWeight(*record) >= kHeavyLapis)
            ++heavy;
    }
    // Mode 0 needs one catalyst per heavy material, and mode 1 needs one as soon as any material
    // is in. Example: mode 0 with weights 40, 20 and 36 needs 2.
    requiredCatalysts = mode == 1 ? (filled > 0 ? 1 : 0) : heavy;
    const bool catalysts =
        requiredCatalysts == 0 || (slots[kCatalyst].filled && slots[kCatalyst].count >= requiredCatalysts);
    mixButton.Enable(filled == 3 && catalysts);
}

void CRapisNRapisianMix::Mix()
{
    const CPlayerData* pd = ThePlayerData;
    if (pd->TalkNpcObjectId == 0)
        return;
    const CraftSlotRecord& c = slots[kCatalyst];
    const bool catalyst = c.filled != 0;
    // An empty catalyst slot goes out as bag 255, slot 0, count 0. The slots are released without
    // waiting for the server's answer.
    SendCraft_080B(mode == 0 ? 1 : 0, slots[kMaterial1].bag, slots[kMaterial2].bag, slots[kMaterial3].bag,
                   slots[kMaterial1].slot, slots[kMaterial2].slot, slots[kMaterial3].slot,
                   catalyst ? c.bag : uint8_t(255), catalyst ? c.slot : uint8_t(0),
                   catalyst ? uint8_t(c.count) : uint8_t(0));
    for (int32_t s : {kMaterial1, kMaterial2, kMaterial3, kCatalyst})
        Release(s);
}

// Type 2 events carry the bag in p1 and the slot in p2. An item already held leaves its slot;
// otherwise it goes to the first empty slot through the same Apply as a drop.
void CRapisNRapisianMix::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    if (type != 2)
        return;
    const uint8_t bag = uint8_t(p1), inventorySlot = uint8_t(p2);
    for (int32_t s : {kMaterial1, kMaterial2, kMaterial3, kCatalyst})
        if (craftslots::Holds(slots[s], bag, inventorySlot))
        {
            Release(s);
            return;
        }
    for (int32_t s : {kMaterial1, kMaterial2, kMaterial3, kCatalyst})
        if (!slots[s].filled)
        {
            Apply(s, bag, inventorySlot);
            return;
        }
}

int32_t CRapisNRapisianMix::ShownCount(int32_t slot) const
{
    return slot == kCatalyst ? slots[slot].count : 1;
}

void CRapisNRapisianMix::DrawEmptySlot(int32_t slot)
{
    // The empty catalyst slot shows the mode's catalyst item with requiredCatalysts as its count.
    if (slot == kCatalyst)
        CInfoBox::DrawItemIcon(0xFFFF0000, x + slots[slot].x + 3, y + slots[slot].y + 3, hintType, hintTypeId,
                               uint8_t(requiredCatalysts), 0, 1);
}

void CRapisNRapisianMix::ShowMoreTooltips()
{
    const UiMouseState mouse = UiMouse();
    if (craftslots::InSlotSquare(slots[kCatalyst], x, y, mouse.x, mouse.y))
        craftslots::ShowKindTooltip(tooltip, hintType, hintTypeId);
}
