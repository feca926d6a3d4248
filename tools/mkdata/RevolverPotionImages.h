#pragma once

#include <cstdint>

// The revolver bar's and the potion slots' images of the sample data (data/interface): flat
// panels of a colour each, the bars' buttons as lighter squares at their places, so that a test
// can tell from one pixel what was drawn.
namespace mkdata
{

// "QuickPotion.tga" (128 x 64): the 89 x 53 window's panel.
constexpr uint32_t kPotionPanelColour = 0xFF2E4A3A;
// "Revolver_View1.tga" (256 x 64) and "Revolver_View2.tga" (64 x 256): the 158 x 58 view.
constexpr uint32_t kRevolverViewColour = 0xFF3A2E4A;
// The add bar's caps and cells ("RevolverAdd1..3.tga" horizontal, "RevolverAdd5..7.tga"
// vertical, 64 x 64, 53 deep).
constexpr uint32_t kRevolverAddColour = 0xFF4A3A2E;
// The current entry's frame ("RevolverAdd4.tga", 42 x 40 of 64 x 64).
constexpr uint32_t kRevolverMarkerColour = 0xFFE0C040;
// The buttons drawn into the view and the start caps.
constexpr uint32_t kSlotButtonColour = 0xFF8080A0;

} // namespace mkdata
