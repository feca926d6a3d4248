#pragma once

#include <cstdint>

// The mouse as the interface sees it this frame: position in screen pixels and the primary
// button's state now and in the previous frame (0 idle, 1 pressed this frame, 2 released this
// frame, 3 held). Idle at (0, 0) while there is no input object.
struct UiMouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t prevLeft = 0;
    // Wheel motion of this frame's poll (120 per notch, positive away from the user).
    int32_t wheel = 0;

    // Pressed this frame after being idle the frame before.
    bool FreshPress() const { return left == 1 && prevLeft == 0; }
};

UiMouseState UiMouse();

// Plays interface sound `id` (keyed type 0: 30 button click, 32 window opened or closed) at the
// camera eye, not positional.
void PlayInterfaceSound(int32_t id);
