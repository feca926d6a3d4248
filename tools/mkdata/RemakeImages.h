#pragma once

#include <cstdint>

// The crafting NPCs' menu, mix, composition and remodeling windows (data/interface), each part a
// flat colour of its own so that a picture tells which window, button half or state row was drawn.
namespace mkdata
{

// "talk_blank_button2.tga" (256 x 128: the menu's left-place buttons in the left half, the
// right-place ones in the right half, four 32-high state rows each).
constexpr uint32_t kRemakeMenuButtonRows[2][4] = {{0xFF3C6E8C, 0xFF5A8CAA, 0xFF285064, 0xFF505050},
                                                  {0xFF6E3C8C, 0xFF8C5AAA, 0xFF502864, 0xFF505050}};
// "Remake1.tga" (mix), "Remake2.tga" (composition) and "Remake3.tga" (remodeling): 512 x 512, the
// panel of CraftingImages.h in its colour with darker wells where the slots sit (the combination
// windows' and the mix button's images are in CraftingImages.h).
constexpr uint32_t kRemakeColours[3] = {0xFF2C3A2C, 0xFF3A2C2C, 0xFF2C2C3A};
constexpr uint32_t kRemakeWellColour = 0xFF141014;
// "Btn_Composition.tga" and "Btn_Remodeling.tga" (256 x 128, four state rows across the full
// width).
constexpr uint32_t kCompositionButtonRows[4] = {0xFF308C8C, 0xFF48B0B0, 0xFF206C6C, 0xFF505050};
constexpr uint32_t kRemodelButtonRows[4] = {0xFF8C308C, 0xFFB048B0, 0xFF6C206C, 0xFF505050};

} // namespace mkdata
