#pragma once

#include <cstdint>

// Set by the first scroll bar the wheel moves in a frame so that no second bar, and not the world's
// camera, takes the same wheel motion; the game loop clears it once per frame.
extern int32_t WheelConsumed;
