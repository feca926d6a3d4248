#pragma once

#include <cstdint>

// What the world's control step asks of the interface above it. GameInit installs the
// interface's answer and does not start without it; tests install their own or the test kit's
// null object.
class IWorldInterface
{
public:
    virtual ~IWorldInterface() = default;
    // Closes the inventory window when it is open (a portal is being entered).
    virtual void CloseInventory() = 0;
    // True while the trade window or the personal-shop view is open (no character menu then).
    virtual bool TradeOrShopViewOpen() = 0;
    // Marks the party member's slot (-1 none) as the party bars' selection.
    virtual void SelectPartySlot(int32_t slot) = 0;
};

extern IWorldInterface* WorldInterface;
