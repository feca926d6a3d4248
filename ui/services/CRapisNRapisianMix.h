#pragma once

#include <cstdint>

#include "ui/services/CCraftMixWindow.h"

// The lapis combination (request code 124) and the lapisian combination (125): three lapis or
// three lapisians and the catalysts the heavy ones need go in, the server makes one new item of
// them, which the result slot shows.
class CRapisNRapisianMix : public CCraftMixWindow
{
public:
    enum SlotIndex : int32_t
    {
        kMaterial1 = 0,
        kMaterial2 = 1,
        kMaterial3 = 2,
        kCatalyst = 3,
        kResult = 4
    };
    // What the slot rule makes of an item: placed (lapis, lapisian), the count dialog, ignored,
    // refused (wrong kind, no record).
    enum Answer : int32_t
    {
        kPlaceLapis = 0,
        kPlaceLapisian = 1,
        kAskCount = 2,
        kIgnore = 3,
        kRefuseKind = 4,
        kRefuseNoRecord = 5
    };
    static constexpr int32_t kMaxCatalysts = 3;

    CRapisNRapisianMix();

    // The mode of the request the manager opens the window for.
    void Init(int32_t wx, int32_t wy) override;
    void Init(int32_t wx, int32_t wy, UiRequest request);
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    int32_t CheckSlot(int32_t slot, uint8_t bag, uint8_t inventorySlot) const;
    // The count dialog for a catalyst stack that holds the required count.
    void OpenCatalystCount(uint8_t bag, uint8_t inventorySlot);
    void TakeCount(int32_t count) override;
    void Mix() override;

    // 0 lapis, 1 lapisian; 2 before Init.
    int32_t mode = 2;
    int32_t requiredCatalysts = 0;
    uint8_t pendingBag = 255, pendingSlot = 0;
    // The catalyst the mode asks for: its item (drawn in the empty slot) and its kind.
    uint8_t hintType = 100, hintTypeId = 0, catalystKind = 0;

protected:
    void DropOn(int32_t slot, uint8_t bag, uint8_t inventorySlot) override;
    void SlotsChanged() override;
    int32_t ShownCount(int32_t slot) const override;
    void DrawEmptySlot(int32_t slot) override;
    void ShowMoreTooltips() override;

private:
    void Apply(int32_t slot, uint8_t bag, uint8_t inventorySlot);
};
