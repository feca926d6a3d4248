#pragma once

#include <cstdint>

// What the world's control step asks of the interface above it. GameInit installs the
// interface's answer; without one the calls do nothing.
class IWorldInterface
{
public:
    virtual ~IWorldInterface() = default;
    // Closes the inventory window when it is open (a portal is being entered).
    virtual void CloseInventory() = 0;
    // True while the trade window or the personal-shop view is open (no character menu then).
    virtual bool TradeOrShopViewOpen() { return false; }
    // Marks the party member's slot (-1 none) as the party bars' selection.
    virtual void SelectPartySlot(int32_t) {}
};

extern IWorldInterface* WorldInterface;
