#pragma once

#include <cstdint>

// The cursor's mode for this frame (0 normal, 3 over the interface, further modes for the service
// windows). A plain byte until the cursor object is built; the interface manager writes it first
// in every frame step.
extern uint8_t CursorMode;
