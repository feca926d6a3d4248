#pragma once

#include <cstdint>

#include "ui/services/CCraftSlotWindow.h"

// The item composition window of the crafting NPCs (request code 123, from the remake menu of a
// subtype-16 NPC): one item in the slot (not locked) gets a new craft text from the server each
// time the button is pressed; the answer flashes over it. Back and close both end the talk.
class CItemCompensation : public CCraftSlotWindow
{
public:
    static constexpr int32_t kTarget = 0;

    CItemCompensation();

    bool CanPlace(int32_t n, uint8_t bag, uint8_t slot) const override;

protected:
    void Act() override;
    bool ActionReady() const override;
};
