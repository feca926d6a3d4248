/*
 * Runs the three-material mix on the shared craft-slot window. Slots 0 to 2 hold materials of one
 * kind, and the fourth, kResult, shows the piece the server produced. Placing an item toggles it:
 * an item already held is released, and any other item goes into the first empty material slot if
 * it matches the others. When all three slots are filled, the button sends their positions and
 * empties them. The produced piece arrives through the player data's craft fields, which the
 * constructor resets and BeforeSlots consumes.
 */
#include "ui/services/CItemMix.h"

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "ui/services/CraftItemRules.h"

namespace
{

constexpr int32_t kMaterials = 3;
constexpr int32_t kMixFlashMs = 500;

constexpr CCraftSlotWindow::Layout kMixLayout{"Remake1.tga",
                                              "Btn_Mix.tga",
                                              349,
                                              390,
                                              5507,
                                              4,
                                              kMaterials,
                                              true,
                                              CItemMix::kResult,
                                              {{{290, 121}, {365, 121}, {439, 121}, {365, 318}}}};

} // namespace

// The craft fields are reset here so that BeforeSlots does not show a result left over from an
// earlier mix.
CItemMix::CItemMix() : CCraftSlotWindow(kMixLayout)
{
    if (CPlayerData* pd = ThePlayerData)
    {
        pd->CraftMode = 0;
        pd->CraftBag = -1;
        pd->CraftSlot = -1;
    }
}

bool CItemMix::CanPlace(int32_t n, uint8_t bag, uint8_t slot) const
{
    const CPlayerData* pd = ThePlayerData;
    if (n < 0 || n >= kMaterials || bag >= BagCount || slot >= BagSlotCount)
        return false;
    const ITEM_DATA& item = pd->Bags[bag][slot];
    if (item.Type == 0 || craftrules::RefusedMixType(item.Type))
        return false;
    // Only the first filled slot is compared, on Type and TypeId. When no slot is filled, any
    // allowed item fits.
    for (int32_t m = 0; m < kMaterials; ++m)
    {
        const SlotRecord& s = slots[size_t(m)];
        if (!s.filled)
            continue;
        const ITEM_DATA& first = pd->Bags[s.bag][s.slot];
        return item.Type == first.Type && item.TypeId == first.TypeId;
    }
    return true;
}

// True only when all three slots are filled, point inside the bags, and match in Type and TypeId,
// each slot checked against the one before it.
bool CItemMix::HasSameMaterials() const
{
    const CPlayerData* pd = ThePlayerData;
    const ITEM_DATA* first = nullptr;
    for (int32_t m = 0; m < kMaterials; ++m)
    {
        const SlotRecord& s = slots[size_t(m)];
        if (!s.filled || s.bag >= BagCount || s.slot >= BagSlotCount)
            return false;
        const ITEM_DATA& item = pd->Bags[s.bag][s.slot];
        if (first && (item.Type != first->Type || item.TypeId != first->TypeId))
            return false;
        first = &item;
    }
    return true;
}

// Before a drop, this clears the result slot and any material slot that already holds the dragged
// bag position, so one item is never shown in two material slots.
void CItemMix::RemoveDuplicates()
{
    ClearSlot(kResult, false);
    for (int32_t m = 0; m < kMaterials; ++m)
    {
        const SlotRecord& s = slots[size_t(m)];
        if (s.filled && s.bag == dragBag && s.slot == dragSlot)
            ClearSlot(m, false);
    }
}

void CItemMix::BeforeDrop(int32_t)
{
    RemoveDuplicates();
}

// kResult doubles as the not-found value here and in FindEmptySlot, since no material slot has
// that index.
int32_t CItemMix::FindSlot(uint8_t bag, uint8_t slot) const
{
    for (int32_t m = 0; m < kMaterials; ++m)
        if (slots[size_t(m)].filled && slots[size_t(m)].bag == bag && slots[size_t(m)].slot == slot)
            return m;
    return kResult;
}

int32_t CItemMix::FindEmptySlot() const
{
    for (int32_t m = 0; m < kMaterials; ++m)
        if (!slots[size_t(m)].filled)
            return m;
    return kResult;
}

void CItemMix::ReleaseSlot(uint8_t bag, uint8_t slot)
{
    const int32_t m = FindSlot(bag, slot);
    if (m != kResult)
        ClearSlot(m, true);
}

void CItemMix::PlaceItem(uint8_t bag, uint8_t slot)
{
    ownDrag = -1;
    // Placing an item that is already held takes it out again. When the slots are full or the item
    // does not match, nothing changes. The button's state is refreshed in every case.
    if (FindSlot(bag, slot) != kResult)
        ReleaseSlot(bag, slot);
    else if (const int32_t m = FindEmptySlot(); m != kResult && CanPlace(m, bag, slot))
    {
        ClearSlot(m, true);
        FillSlot(m, bag, slot);
    }
    UpdateActionButton();
}

void CItemMix::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    // Event type 2 carries the bag in p1 and the slot in p2. Every other event is ignored.
    if (type == 2)
        PlaceItem(uint8_t(p1), uint8_t(p2));
}

bool CItemMix::ActionReady() const
{
    return slots[0].filled && slots[1].filled && slots[2].filled;
}

// Unlike materials send nothing, yet the slots empty all the same.
void CItemMix::Act()
{
    const CPlayerData* pd = ThePlayerData;
    if (pd->TalkNpcObjectId != 0 && HasSameMaterials())
        SendItemMix_Make(slots[0].bag, slots[1].bag, slots[2].bag, slots[0].slot, slots[1].slot,
                         slots[2].slot);
    for (int32_t m = 0; m < kMaterials; ++m)
        ClearSlot(m, true);
}

// The produced piece the server reported goes to the result slot once; a position outside the
// bags is dropped with the notice.
void CItemMix::BeforeSlots()
{
    // A reported result is taken only once. The craft fields are reset whether or not the position
    // was valid, so the next call returns early.
    CPlayerData* pd = ThePlayerData;
    if (!pd->CraftMode)
        return;
    const int32_t bag = pd->CraftBag, slot = pd->CraftSlot;
    if (bag >= 0 && bag < BagCount && slot >= 0 && slot < BagSlotCount)
    {
        ClearSlot(kResult, false);
        FillSlot(kResult, uint8_t(bag), uint8_t(slot));
        // Starts the flash, which ends kMixFlashMs after now; at tick 10000, for example, the end
        // is 10500.
        pd->CraftNpcState = 1;
        pd->CraftNpcValue = platform::GetTickCount() + kMixFlashMs;
    }
    pd->CraftMode = 0;
    pd->CraftBag = -1;
    pd->CraftSlot = -1;
}
