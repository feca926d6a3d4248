#pragma once

#include <cstdint>
#include <string>

#include "tools/mkdata/DataFolder.h"

// The map board's and the world map's sample data: the board's frame and marker images, the zone
// image of the outdoor sample zone (map 1), the world picture with its region images and
// data/WorldMap.cfg. Flat colours, so that a test tells from one pixel what was drawn where.
namespace mkdata
{

void WriteMapSamples(DataFolder& folder);
// The text of the sample data/WorldMap.cfg (the regions of kSampleRegions).
std::string WorldMapSample();

// "MiniMap/1.tga" (512 x 512) codes each texel in its colour: red = x & 0xFF, green = y & 0xFF,
// blue = 0x20 plus 0x40 in the right half and 0x80 in the bottom half.
constexpr uint32_t ZoneGridColour(uint32_t x, uint32_t y)
{
    const uint32_t blue = 0x20u | (x >> 8 & 1u) << 6 | (y >> 8 & 1u) << 7;
    return 0xFF000000u | (x & 0xFFu) << 16 | (y & 0xFFu) << 8 | blue;
}

// The board's frame: "map_up.tga", "map_bottom.tga", "map_left.tga", "map_right.tga" (the top and
// bottom pieces opaque over the board's 541 columns and down to the zone image, transparent beyond).
constexpr uint32_t kMapFrameColours[4] = {0xFF5A4630, 0xFF4A3A28, 0xFF54402C, 0xFF504030};
// "arrow.tga" (a triangle pointing up on a transparent square, so that its turn shows),
// "Radar_party.tga", "Radar_queststart.tga", "Radar_questend.tga" (flat); the minimap and the war
// radar draw them too.
constexpr uint32_t kMapArrowColour = 0xFFFFE040;
constexpr uint32_t kMapPartyColour = 0xFF40C0FF;
constexpr uint32_t kMapQuestStartColour = 0xFFFFA000;
constexpr uint32_t kMapQuestEndColour = 0xFFF0F0F0;
// "obelisk_0.tga" to "obelisk_2.tga", "portal.tga".
constexpr uint32_t kMapObjectColours[4] = {0xFFC04040, 0xFF40C040, 0xFF4040C0, 0xFFC040C0};
// The zone images of maps 2 and 18, which the world map's regions open.
constexpr uint32_t kZoneImage2Colour = 0xFF305830;
constexpr uint32_t kZoneImage18Colour = 0xFF583030;
// The world map: picture, lettering (transparent but for a band), warning bar, label.
constexpr uint32_t kWorldPictureColour = 0xFF203850;
constexpr uint32_t kWorldLetteringColour = 0xFFE8E0C0;
constexpr uint32_t kWorldWarningColour = 0xFFB02020;
constexpr uint32_t kWorldLabelColour = 0xFF707070;
// Title-bar buttons "wm_button.tga", "wm_button_m.tga", "wm_button_w.tga": four columns each.
constexpr uint32_t kWorldButtonColumns[3][4] = {{0xFF6070A0, 0xFF7080B0, 0xFF506090, 0xFF808080},
                                                {0xFF60A070, 0xFF70B080, 0xFF509060, 0xFF808080},
                                                {0xFFA07060, 0xFFB08070, 0xFF906050, 0xFF808080}};

// A region of the sample world map, as data/WorldMap.cfg lists it.
struct SampleRegion
{
    int32_t country, mapNum, left, top, right, bottom;
    // The highlight ("wm_e<map>.tga", the rectangle's size) and name ("wm_f<map>.tga", 128 x 16).
    uint32_t highlight, name;
};
// Map 1 (open to both), map 2 (land of faction 0) overlapping it, map 18 (the other faction's
// land) and a decoration.
constexpr SampleRegion kSampleRegions[4] = {
    {0, 1, 40, 40, 200, 200, 0x8040FF40, 0xFF20A020},
    {1, 2, 180, 60, 340, 220, 0x804040FF, 0xFF2020A0},
    {2, 18, 300, 260, 460, 420, 0x80FF4040, 0xFFA02020},
    {0, -1, 40, 300, 140, 400, 0x80FFFFFF, 0xFF808080},
};

} // namespace mkdata
