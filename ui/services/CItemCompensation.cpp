/*
 * Fits the composition window into the shared craft-slot window. The layout gives it one slot, the
 * target, and the rules here decide what may go in, when the button works and what pressing it
 * sends. The item is never taken out of the slot after a send.
 */
#include "ui/services/CItemCompensation.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "ui/services/CraftItemRules.h"

namespace
{

constexpr CCraftSlotWindow::Layout kCompositionLayout{
    "Remake2.tga", "Btn_Composition.tga",      349,           390, 5508, 1, 1,
    false,         CItemCompensation::kTarget, {{{368, 146}}}};

} // namespace

CItemCompensation::CItemCompensation() : CCraftSlotWindow(kCompositionLayout) {}

// Only slot kTarget takes items. It refuses an empty bag position (Type 0), a type the craft rules
// refuse, and any bag or slot index past the bag bounds.
bool CItemCompensation::CanPlace(int32_t n, uint8_t bag, uint8_t slot) const
{
    const CPlayerData* pd = ThePlayerData;
    if (n != kTarget || bag >= BagCount || slot >= BagSlotCount)
        return false;
    const ITEM_DATA& item = pd->Bags[bag][slot];
    return item.Type != 0 && !craftrules::RefusedMixType(item.Type);
}

bool CItemCompensation::ActionReady() const
{
    return slots[kTarget].filled != 0;
}

// The item stays in the slot, so that it can be composed again.
void CItemCompensation::Act()
{
    const CPlayerData* pd = ThePlayerData;
    // Nothing is sent unless an NPC talk is open.
    if (pd->TalkNpcObjectId != 0 && slots[kTarget].filled)
        SendItemCompose_Make(slots[kTarget].bag, slots[kTarget].slot);
}
