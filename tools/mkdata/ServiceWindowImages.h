#pragma once

#include <cstdint>

// The images of the gate keeper, the save point, the priest, the combat grades, the emblem shop
// and the guild point alarm (data/interface), each part a flat colour of its own so that a test
// can tell from one pixel which state or layer was drawn.
namespace mkdata
{

// "gatekeeper.tga" (512 x 512) and "gatekeeper_button.tga" (256 x 64: four 64-wide quarters, the
// normal, hover, pressed and disabled looks).
constexpr uint32_t kGateKeeperColour = 0xFF2C3850;
constexpr uint32_t kGateButtonQuarters[4] = {0xFF4870B0, 0xFF6090D0, 0xFF305090, 0xFF505050};
// "waypoint.tga" (256 x 512; the frame 255 wide and as high as the fourth travel button reaches)
// and "way_button.tga" (128 x 160: five 32-high rows, one per state; the normal face dark enough
// for the light words the readable sample writes on its buttons).
constexpr uint32_t kWaypointColour = 0xFF30402C;
constexpr uint32_t kWaypointFrameHeight = 400;
constexpr uint32_t kWayButtonRows[5] = {0xFF3C6C2C, 0xFF5C8C3C, 0xFF2C5020, 0xFF80C060, 0xFF505050};

// "Priest.TGA" (256 x 512), "OptionButton.tga" (256 x 160: five 32-high state rows),
// "SheetButton.tga" (128 x 128: four 32-high rows) and the priest's scroll bar "thumb.bmp"
// (64 x 64, 16-pixel cells like "scrollbar.tga").
constexpr uint32_t kPriestColour = 0xFF3A2C48;
// The priest window's close area (x 226..243, y 9..27), marked in the close button's colour.
constexpr uint32_t kPriestCloseLeft = 226, kPriestCloseRight = 243, kPriestCloseTop = 9,
                   kPriestCloseBottom = 27;
constexpr uint32_t kOptionButtonRows[5] = {0xFF6C5090, 0xFF8C70B0, 0xFF4C3070, 0xFFB090E0, 0xFF505050};
constexpr uint32_t kSheetButtonRows[4] = {0xFF507090, 0xFF7090B0, 0xFF305070, 0xFF606060};
constexpr uint32_t kThumbColour = 0xFF9090A0;

// "combat.TGA" (512 x 512), "combat_button.tga" (512 x 128: the grade 2 button in the left half,
// grade 1 in the right, four 32-high state rows each), "grade3.tga" (256 x 256, the description's
// grade icon).
constexpr uint32_t kCombatColour = 0xFF402820;
constexpr uint32_t kCombatButtonRows[2][4] = {{0xFF806030, 0xFFA08050, 0xFF604010, 0xFF505050},
                                              {0xFF308060, 0xFF50A080, 0xFF106040, 0xFF505050}};
constexpr uint32_t kGradeIconColour = 0xFFE0C040;

// The emblem shop: "emblem.TGA" (1024 x 512), "emblem_select_mark.tga" (128 x 128),
// "emblem_button.tga" (256 x 128: buy in the left half, remove in the right, four 32-high state
// rows each) and "emblem_slect_arrow.tga" (32 x 64: the previous arrow above, the next below).
// The guild point alarm's panel "guild_point_alarm.tga" (256 x 256).
constexpr uint32_t kEmblemShopColour = 0xFF2C3038;
constexpr uint32_t kEmblemMarkColour = 0xFFF0E040;
constexpr uint32_t kEmblemButtonRows[2][4] = {{0xFF3C7040, 0xFF509058, 0xFF2C5030, 0xFF505050},
                                              {0xFF703C3C, 0xFF905050, 0xFF502C2C, 0xFF505050}};
constexpr uint32_t kEmblemArrowHalves[2] = {0xFFB0B0E0, 0xFFE0B0B0};
constexpr uint32_t kGuildAlarmColour = 0xFF203040;

} // namespace mkdata
