#pragma once

#include "platform/gfx/GfxTypes.h"

// The highlight several windows blink with: white whose alpha runs 0 -> 127 -> 0 once a second.
// The interface's timer step moves it on once a frame; the player data holds it
// (CPlayerData::Highlight), so that the blink keeps its phase across a map change.
struct HighlightPulse
{
    float phase = 0.0f;
    GfxColour colour = 0x00FFFFFF;
};
