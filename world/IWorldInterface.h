#pragma once

#include <cstdint>

// Everything the world asks of the interface above it (the world's one way up): the control step's
// questions and the layers drawn over the world's frame. GameInit installs the interface's answer
// and does not start without it; tests install their own or the test kit's null object.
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

    // What the world draws of the layers above it, over the 3D frame.
    // The name of whatever lies under the cursor, once per frame.
    virtual void DrawTargetName() = 0;
    // The interface windows from back to front.
    virtual void DrawInterface() = 0;
    // The selected-target bar alone (a game master with the interface hidden).
    virtual void DrawTargetBar() = 0;
    // The tip over the cursor naming the clickable area under it: the tip box and the name in
    // white, the texture modulated by the vertex alpha and blended over the world.
    virtual void DrawAreaTip(const char* name) = 0;
};

extern IWorldInterface* WorldInterface;
