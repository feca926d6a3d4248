#pragma once

#include <cstdint>
#include <functional>

// What a fade draws under its quad and does with the sound.
enum FadeFlags : uint32_t
{
    FadeWithMusic = 1,      // fade the music out at the start, update it every step, stop it after
    FadeWithSound = 2,      // update the sound every step
    FadeSoundWhenDrawn = 4, // update the sound only in the drawn frames
    FadeLoadingText = 8,    // "Loading..." in the last frame
    FadeDirect = 16,        // frames cleared and presented on the device (the logos)
    FadeStepFirst = 32,     // step once before the start
};
// Runs one fade to its end: direction 1 towards black, 0 from black. `draw` draws the screen.
void RunFade(int32_t direction, const std::function<void()>& draw, uint32_t flags = 0);
