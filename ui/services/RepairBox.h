#pragma once

#include <cstdint>

// The repair window's cost box: "repair all" at a fixed place under the window, one item's cost
// beside the pointer.
struct RepairBox
{
    // 0 nothing, 1 the item under the pointer, 255 every equipped item (CRepair's modes).
    uint8_t fixed = 0;
    uint32_t cost = 0;
    // The repair window's position while "repair all" is shown.
    int32_t windowX = 0, windowY = 0;
};

// The box's two lines, the cost with thousands separators; 255 at the window's fixed place, else
// at the pointer kept on the screen.
void DrawRepairBox(const RepairBox& box);
