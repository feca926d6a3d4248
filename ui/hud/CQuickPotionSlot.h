#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IQuickPotionSlot.h"

struct QUICKSLOT_DATA;

// The two potion slots, used with Z and X (the keys at those places on a US keyboard) or a right
// click. Each slot points at an inventory cell and remembers the item (type and type id) it was
// given: when the stack is used up it refills from the next stack of that item in the bags, and
// when the cell comes to hold another item the slot empties. The slots themselves are the player
// data's PotionSlots.
class CQuickPotionSlot : public CWindow, public IQuickPotionSlot
{
public:
    static constexpr int32_t kSlots = 2;
    static constexpr uint8_t kNotDragged = 255;
    // Key and right-click uses are ignored this long after a successful one.
    static constexpr uint32_t kKeyGapMs = 500, kClickGapMs = 300;
    static constexpr int32_t kWidth = 89, kHeight = 53;

    CQuickPotionSlot();
    ~CQuickPotionSlot() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    uint8_t* DragSlot() override { return &dragged; }
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind) override;
    int32_t DropItem(uint8_t bag, uint8_t slot) override;

    // Uses the item of slot 0 or 1: 0 while the player is busy (with the refusal shown) or the
    // slot is empty, else 1 (also for an item that is not of a usable kind).
    int32_t UseSlot(int32_t slot);

    // The slot (0, 1) under the point, -1 none; hit tests include both edges.
    int32_t SlotAt(int32_t px, int32_t py) const;
    // The label of slot 0: the key at the place of Z in the service region's keyboard layout.
    static const char* FirstKeyLabel();

    CImageQuad background;
    CInfoBox info;
    uint8_t dragged = kNotDragged;
    float pressTimer = 0.0f;
    uint8_t hoveredBag = 0, hoveredSlot = 0;
    int32_t refillType = -1, refillTypeId = -1;
    uint32_t nextUseTime = 0;

private:
    // The player data's entry of a slot, null for a slot out of range.
    static QUICKSLOT_DATA* Entry(int32_t slot);
    void DrawSlot(int32_t slot, int32_t mx, int32_t my);
    bool KeyHeld(int32_t slot) const;
};
