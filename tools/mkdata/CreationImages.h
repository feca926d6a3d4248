#pragma once

#include <cstdint>

// The character creation's images of the sample data (data/interface), each a flat colour of its
// own, so that a test can tell from one pixel what was drawn where.
namespace mkdata
{

constexpr uint32_t kCreatePanelColour = 0xFF3C2814; // "create.tga", 256 x 1024
// "class_af.tga" ... "class_dm.tga", 256 x 256, in class order 0..5.
constexpr uint32_t kClassPictureColours[6] = {0xFFA02020, 0xFF20A020, 0xFF2020A0,
                                              0xFFA0A020, 0xFFA020A0, 0xFF20A0A0};
// The choice buttons, one colour per file (every state looks the same).
constexpr uint32_t kRaceButtonColour = 0xFF806040;   // "create_race_button.tga", 128 x 128
constexpr uint32_t kSexButtonColour = 0xFF604080;    // "create_sex_button.tga", 128 x 64
constexpr uint32_t kJobButtonColour = 0xFF408060;    // "create_job_button.tga", 128 x 512
constexpr uint32_t kModeButtonColour = 0xFF806080;   // "create_mode_button.tga", 512 x 32
constexpr uint32_t kMarketButtonColour = 0xFF608080; // "market_button.tga", 64 x 32

} // namespace mkdata
