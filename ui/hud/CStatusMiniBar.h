#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CWindow.h"

// The own character in the top-left corner: portrait with its light (pulsing red while an
// invasion concerns the own faction), name, level and the HP, MP and SP bars with their numbers;
// a bar falling leaves a translucent trail that follows at 60 pixels a second. A right click asks
// the interface manager for the own-character menu while the player leads a party or belongs to
// a union party.
class CStatusMiniBar : public CWindow
{
public:
    static constexpr int32_t kBarLength = 128;
    static constexpr float kTrailSpeed = 60.0f;

    CStatusMiniBar();
    ~CStatusMiniBar() override;

    // 1 while dragged, 2 for the right click that opens the own-character menu, else 0.
    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    // Whether the invasion state concerns the own faction (the light pulses red).
    static bool InvasionConcernsOwnFaction(uint8_t state, uint8_t faction);

    CImageQuad light, background, bars, frame, portraitMask;
    // The displayed widths of the HP, MP and SP bars, in pixels.
    float trails[3] = {0.0f, 0.0f, 0.0f};
    float lightPhase = 0.0f;
};
