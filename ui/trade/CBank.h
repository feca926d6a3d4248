#pragma once

#include <cstdint>

#include "ui/trade/CStoreWindow.h"

// The warehouse keeper's window (request code 110): up to 240 items the server keeps for the
// player, taken out one at a time by dragging an entry onto the inventory's bags. Nothing goes
// in from here; the server picks the bag place and empties the entry.
class CBank : public CStoreWindow
{
public:
    CBank();

protected:
    const char* BackgroundFile() const override { return "bank.tga"; }
    CStoreGrid::Entry EntryAt(int32_t slot) const override;
    void ShowTooltip(int32_t slot) override;
    int32_t OnRelease(CWindow* sheet, IInventoryWindow* inventory, const UiMouseState& mouse) override;
    int32_t OnPress(const UiMouseState& mouse) override;
    int32_t Idle(const UiMouseState& mouse) override;
};
