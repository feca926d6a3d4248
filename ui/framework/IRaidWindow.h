#pragma once

#include <array>
#include <cstdint>

// The raid settings window's controls the manager fills and reads: the three division-type boxes
// (types 1, 2 and 4), the auto-join box and the overview box (1 ticked), and the opacity slider
// (0 to 100).
struct RaidSettingControls
{
    std::array<uint8_t, 3> divisionBoxes{};
    uint8_t autoJoinBox = 0;
    uint8_t wholeWindowBox = 0;
    float slider = 0.0f;
};

// The raid overview's opacity and the value kept while the settings window previews another.
struct WindowAlpha
{
    float alpha = 1.0f;
    float savedAlpha = 1.0f;
};

// The raid windows (overview, group panel, settings window and info box) as the interface manager
// drives them. Whether each is shown is the player data's (UnionUiVisible, UnionUiReady,
// UnionUiState, InUnionParty); the windows live above the framework.
class IRaidWindow
{
public:
    virtual ~IRaidWindow() = default;
    // A mouse button is down over the window's input area: the manager takes the input as used.
    virtual bool IsMouseOverPressed() = 0;
    // The settings window's controls; null for the others.
    virtual RaidSettingControls* RaidSettings() { return nullptr; }
    // The overview's opacity; null for the others.
    virtual WindowAlpha* Alpha() { return nullptr; }
    // The group panel: shows group 0 to 4 (anything else, -1 too, is ignored).
    virtual void SelectGroup(int32_t group) { (void)group; }
};
