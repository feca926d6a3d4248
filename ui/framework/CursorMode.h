#pragma once

#include <cstdint>

// The cursor's mode for this frame (the cursor object's mode byte): 0 normal (the cursor step
// picks), 1 monster, 2 ground item, 3 over the interface, 4 repair, 5 NPC, 6 shop sell; further
// values leave the shape. The interface manager writes it first in every frame step.
extern uint8_t& CursorMode;
