#pragma once

#include <cstdint>

#include "render/CImageQuad.h"

// The short flash the crafting windows draw over a slot when the server reports a finished piece:
// the lens-flare image added onto the window for the half second the answer started, rising to
// about 150 over the first 300 ms and falling from about 100 to nothing by the end. The windows
// differ only in how the alpha is made whole (the mix family cuts it, the lapisian window rounds).
class CCraftFlash
{
public:
    static constexpr float kSize = 100.0f;
    static constexpr int32_t kInset = 32;
    enum class Rounding : uint8_t
    {
        Truncate,
        Nearest
    };

    explicit CCraftFlash(Rounding how) : rounding(how) {}

    // The flare image ("Data/Lensflare/flare0.jpg").
    void Load();
    // One frame of the running flash for the slot whose corner is at (slotX, slotY) on the screen:
    // drawn while its end lies ahead of `now` (the ticks compared as a signed difference, so a
    // flash started just before the tick count wraps still ends on time); once past it the flash
    // is over and the shared flash state cleared. Nothing while no flash runs.
    void Render(int32_t slotX, int32_t slotY);
    // This frame's alpha for `remaining` milliseconds left; sets the fading phase once 200 or
    // fewer remain (it counts from the next frame on).
    int32_t Step(int32_t remaining);
    // Back to the start: no alpha, rising phase.
    void Reset();

    CImageQuad image;
    Rounding rounding;
    uint8_t phase = 0;
    int32_t alpha = 0;
};
