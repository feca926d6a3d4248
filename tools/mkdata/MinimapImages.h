#pragma once

#include <cstdint>

// The minimap's and the war radar's images of the sample data (data/interface), each a colour of
// its own so that a test can tell from one pixel what was drawn.
namespace mkdata
{

// "main_map_bg.tga" (256 x 256): opaque inside a disc around the own position's pixel, fully
// transparent outside; its colour is white, the zone image gives the map area its colours.
constexpr int32_t kMinimapDiscX = 70;
constexpr int32_t kMinimapDiscY = 78;
constexpr int32_t kMinimapDiscRadius = 62;
// "main_map.tga" and "main_map_alarm.tga" (256 x 256): a ring just outside the disc, transparent
// elsewhere (ring width 4 pixels).
constexpr uint32_t kMinimapFrameColour = 0xFF806040;
constexpr uint32_t kMinimapAlarmColour = 0xFFE02020;
// The markers only these two draw: "npcarrow.tga" (8 x 12, a triangle pointing up on a
// transparent rectangle) and the radar's 16 x 16 leader icons, flat colours. The markers the map
// board draws as well ("arrow.tga", "Radar_party.tga", the quest marks, the map objects) are in
// MapSamples.h.
constexpr uint32_t kRimArrowColour = 0xFF00F0F0;
constexpr uint32_t kRadarLeaderColour = 0xFFF02080;
constexpr uint32_t kRadarSubLeaderColour = 0xFF8020F0;
// "main_map_button.tga" (128 x 128): four rows of 32 (one per button), four columns of 32 (the
// button states), cell (column c, row r) in colour [r * 4 + c].
constexpr uint32_t MinimapButtonCell(uint32_t column, uint32_t row)
{
    return 0xFF000000u | (0x30 + row * 0x30) << 16 | (0x30 + column * 0x30) << 8 | 0x90;
}
// "main_servertime.tga" (256 x 64) and "main_servertime_button.tga" (256 x 64: two rows, four
// columns of 64 x 32).
constexpr uint32_t kServerTimePanelColour = 0xFF203040;
constexpr uint32_t ServerTimeButtonCell(uint32_t column, uint32_t row)
{
    return 0xFF000000u | (0x40 + column * 0x30) << 16 | 0x50 << 8 | (0x40 + row * 0x60);
}
// The radar: "party_MapBorder.tga" (256 x 256: a 6-pixel frame around the 192 x 192 zone at
// (7, 8), transparent inside and outside), "party_ wavelength.tga" (16 x 16 dot) and
// "party_ wavelength_2.tga" (64 x 64 ring of width 4).
constexpr uint32_t kRadarBorderColour = 0xFF505878;
constexpr uint32_t kFocusDotColour = 0xFFFF4040;
constexpr uint32_t kFocusRingColour = 0xFFFFC040;

} // namespace mkdata
