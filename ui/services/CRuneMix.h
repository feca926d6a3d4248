#pragma once

#include <cstdint>

#include "ui/services/CCraftMixWindow.h"

// The rune mix (request code 126): a base rune from a stack of two or more and an addition go in;
// the server makes a new rune of them, which the result slot shows.
class CRuneMix : public CCraftMixWindow
{
public:
    enum SlotIndex : int32_t
    {
        kBase = 0,
        kAddition = 1,
        kResult = 2
    };

    CRuneMix();

    void Init(int32_t wx, int32_t wy) override;
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    bool CheckSlot(int32_t slot, uint8_t bag, uint8_t inventorySlot) const;
    void Mix() override;

protected:
    void DropOn(int32_t slot, uint8_t bag, uint8_t inventorySlot) override;
    void SlotsChanged() override;
    int32_t ShownCount(int32_t slot) const override;
    void DrawEmptySlot(int32_t slot) override;

private:
    // The slot takes the item by its rule, or the refusal is told.
    void PlaceOrRefuse(int32_t slot, uint8_t bag, uint8_t inventorySlot);
};
