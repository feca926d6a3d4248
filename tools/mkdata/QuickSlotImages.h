#pragma once

#include <cstdint>

// The quick bars' images of the sample data (data/interface), each a flat colour of its own so that
// a test can tell from one pixel what was drawn: the horizontal bar "main_slot_1.tga" (512 x 64),
// the vertical bar "main_slot_2.tga" (64 x 512) and the plus-bar toggle "main_slot_plus.tga"
// (32 x 64; its upper half shown while the plus bar is hidden, the lower half while it is shown).
namespace mkdata
{

constexpr uint32_t kQuickBarColour = 0xFF3A3428;
constexpr uint32_t kQuickBarUprightColour = 0xFF343A28;
constexpr uint32_t kPlusToggleHiddenColour = 0xFF6A5020;
constexpr uint32_t kPlusToggleShownColour = 0xFF20506A;

} // namespace mkdata
