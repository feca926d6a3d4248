/*
 * Runs the remodeling window on the shared craft-slot frame. CanPlace decides which of the two
 * slots an inventory position may enter. PlaceItem, reached through OnEvent's type-2 event,
 * toggles the slots and refreshes the action button. Act sends both positions once ActionReady
 * sees both slots filled, and ClearSlot makes sure the material never outlives its target.
 */
#include "ui/services/CItemRemodeling.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "shell/GlobalDefine.h"
#include "ui/services/CraftItemRules.h"

namespace
{

constexpr CCraftSlotWindow::Layout kRemodelLayout{"Remake3.tga",
                                                  "Btn_Remodeling.tga",
                                                  351,
                                                  390,
                                                  5506,
                                                  2,
                                                  2,
                                                  true,
                                                  CItemRemodeling::kTarget,
                                                  {{{367, 273}, {368, 102}}}};

} // namespace

CItemRemodeling::CItemRemodeling() : CCraftSlotWindow(kRemodelLayout) {}

// An out-of-range bag or slot and an empty cell (type 0) are refused first; the material slot also
// needs a filled target and an item record whose special kind is a remodeling material, and any
// other slot number is refused.
bool CItemRemodeling::CanPlace(int32_t n, uint8_t bag, uint8_t slot) const
{
    const CPlayerData* pd = ThePlayerData;
    if (bag >= BagCount || slot >= BagSlotCount)
        return false;
    const ITEM_DATA& item = pd->Bags[bag][slot];
    if (item.Type == 0)
        return false;
    if (n == kTarget)
        return !craftrules::RefusedRemodelTarget(item.Type, FeatureDefined(Feature::WideTargets));
    if (n != kMaterial || !slots[kTarget].filled)
        return false;
    const ITEM_INFO* record = pd->GameTables.GetItemInfo(item.Type, item.TypeId);
    return record && craftrules::IsRemodelMaterialKind(itemfields::SpecialKind(*record));
}

void CItemRemodeling::ClearSlot(int32_t n, bool release)
{
    // Emptying the target empties the material first, with the same release choice.
    if (n == kTarget)
        CCraftSlotWindow::ClearSlot(kMaterial, release);
    CCraftSlotWindow::ClearSlot(n, release);
}

void CItemRemodeling::PlaceItem(uint8_t bag, uint8_t slot)
{
    ownDrag = -1;
    const SlotRecord& target = slots[kTarget];
    const SlotRecord& material = slots[kMaterial];
    if (CanPlace(kTarget, bag, slot))
    {
        // The target test runs first, so an item both slots accept becomes the target. `same` is
        // read before ClearSlot because `target` refers to the slot record that ClearSlot empties.
        // Dropping the target's own position again empties both slots and fills neither.
        const bool same = target.filled && target.bag == bag && target.slot == slot;
        ClearSlot(kTarget, true);
        if (!same)
            FillSlot(kTarget, bag, slot);
    }
    else if (CanPlace(kMaterial, bag, slot))
    {
        const bool same = material.filled && material.bag == bag && material.slot == slot;
        ClearSlot(kMaterial, true);
        if (!same)
            FillSlot(kMaterial, bag, slot);
    }
    UpdateActionButton();
}

void CItemRemodeling::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    // Only type 2 is handled; p1 and p2 are cut to eight bits as bag and slot.
    if (type == 2)
        PlaceItem(uint8_t(p1), uint8_t(p2));
}

bool CItemRemodeling::ActionReady() const
{
    return slots[kTarget].filled && slots[kMaterial].filled;
}

// The material goes with the request; the target stays for the answer's flash.
void CItemRemodeling::Act()
{
    const CPlayerData* pd = ThePlayerData;
    // Sends only while an NPC is being talked to and both slots are filled; the material slot is
    // released either way.
    if (pd->TalkNpcObjectId != 0 && ActionReady())
        SendItemRemodel_Make(slots[kMaterial].bag, slots[kMaterial].slot, slots[kTarget].bag,
                             slots[kTarget].slot);
    ClearSlot(kMaterial, true);
}
