#pragma once

#include <cstdint>

// The repairer's windows (data/interface), each part a flat colour of its own so that a picture
// tells which window, button half or state row was drawn.
namespace mkdata
{

// "repair.tga" (256 x 512, the 255 x 417 window); "repair_button1.tga" (256 x 128: repair all in
// the left half, leave in the right, four 32-high state rows each); "repair_button3.tga" (128 x 128)
// and "repair_button4.tga" (256 x 128), four state rows each.
constexpr uint32_t kRepairColour = 0xFF3C3428;
// The socketing, lapisian, combination, mix, composition and remodeling windows are 505 x 363 to
// the interface, yet their action buttons sit below that (tops at 374 and 390, 32 high): their
// pictures reach down past the buttons so that no button hangs under the window.
constexpr uint32_t kCraftPanelWidth = 505;
constexpr uint32_t kCraftPanelHeight = 430;
constexpr uint32_t kRepairButtonRows[2][4] = {{0xFF8C6C30, 0xFFB08C48, 0xFF6C4C20, 0xFF505050},
                                              {0xFF6C3030, 0xFF8C4848, 0xFF4C2020, 0xFF505050}};
constexpr uint32_t kSocketButtonRows[4] = {0xFF30708C, 0xFF4890B0, 0xFF20506C, 0xFF505050};
constexpr uint32_t kLapisianButtonRows[4] = {0xFF70308C, 0xFF9048B0, 0xFF50206C, 0xFF505050};
// "rapis.tga" and "rapisian.tga" (512 x 512, the panel above), with darker wells where the
// target, the sockets, the aid and the three lapisian slots sit; "rapis_button.tga" (128 x 128,
// the way back to the repair window) and "rapis_button2.tga" (256 x 128: insert left, remove
// right), four state rows each.
constexpr uint32_t kLapisColour = 0xFF283440;
constexpr uint32_t kLapisianColour = 0xFF382840;
constexpr uint32_t kCraftWellColour = 0xFF101418;
constexpr uint32_t kBackButtonRows[4] = {0xFF8C6C30, 0xFFB08C48, 0xFF6C4C20, 0xFF505050};
constexpr uint32_t kLapisButtonRows[2][4] = {{0xFF308C48, 0xFF48B060, 0xFF206C30, 0xFF505050},
                                             {0xFF8C3048, 0xFFB04860, 0xFF6C2030, 0xFF505050}};
// The remake NPC's combination windows (512 x 512, the panel above, wells where the slots
// sit): "Remake5.tga" lapis, "Remake4.tga" lapisians, "Recreation.tga" runes; "Btn_Mix.tga"
// (256 x 128, the mix button in the left half), four state rows.
constexpr uint32_t kLapisMixColour = 0xFF2C3A30;
constexpr uint32_t kLapisianMixColour = 0xFF3A2C34;
constexpr uint32_t kRuneMixColour = 0xFF30303C;
constexpr uint32_t kMixButtonRows[4] = {0xFF3C8C70, 0xFF58B090, 0xFF286C50, 0xFF505050};

} // namespace mkdata
