#pragma once

#include <cstdint>

// The faction screen's sample data: images of flat colours, the two flag models with a texture of
// one colour each, and the effect list "Select.EFT", so that a test can tell from one pixel what
// was drawn where.
namespace mkdata
{

constexpr uint32_t kFactionBackgroundColour = 0xFF182838;        // "select_country_bg2.jpg"
constexpr uint32_t kFactionBackgroundSwappedColour = 0xFF382818; // "select_country_bg3.jpg"
// "select_country1.tga", 512 x 512: opaque in its left kCentreFrameWidth columns (the frame the
// description and the buttons sit on), transparent to the right so that it leaves the panel of
// the right-hand side visible.
constexpr uint32_t kCentreFrameColour = 0xFF303030;
constexpr uint32_t kCentreFrameWidth = 290;
constexpr uint32_t kLightPanelColour = 0xFF406080; // "select_country2.tga", 256 x 1024
constexpr uint32_t kFuryPanelColour = 0xFF804040;  // "select_country3.tga", 256 x 1024
// "select_country_button.tga", 256 x 128: the choose button in the left half and the back button
// in the right half, each in four bands (normal, hover, pressed, disabled) top to bottom.
constexpr uint32_t kChooseButtonRows[4] = {0xFF20A0A0, 0xFF40C0C0, 0xFF60E0E0, 0xFF506060};
constexpr uint32_t kBackButtonRows[4] = {0xFFA0A020, 0xFFC0C040, 0xFFE0E060, 0xFF606050};
// The confirmation popups: 512 x 512 for the first, 512 x 256 for the second.
constexpr uint32_t kChooseLightColour = 0xFF2050A0; // "choose_light.tga"
constexpr uint32_t kChooseFuryColour = 0xFFA02050;  // "choose_fury.tga"
constexpr uint32_t kSubmitLightColour = 0xFF3070C0; // "choose_submit_light.tga"
constexpr uint32_t kSubmitFuryColour = 0xFFC03070;  // "choose_submit_fury.tga"
// The flags' textures (data/entity/texture): faction 0 "select_flag_light.dds", faction 1
// "select_flag_fury.dds".
constexpr uint32_t kLightFlagColour = 0xFFF0F0F0;
constexpr uint32_t kFuryFlagColour = 0xFFF01010;

// A flag model spans x -1 to 1 and y 0 to 3 model units around its anchor (50 pixels a unit in
// the screen's overlay), facing the viewer.
constexpr float kFlagHalfWidth = 1.0f;
constexpr float kFlagHeight = 3.0f;

} // namespace mkdata
