#pragma once

#include <cstdint>

// The use of a main quick bar cell by its key, as far as the bar's stand-in goes: a skill cell
// runs the skill-use steps up to handing the skill to the world manager, which approaches the
// target and asks the server for it. Item, mount and basic-action cells and the other bars come
// with the real bars.
namespace quickslotuse
{

// Cells 0..9 of the main bar answer keys 1..9 and 0.
constexpr int32_t kCells = 10;

// The cell whose key went down this frame (the highest when several did), while no text field
// takes the keyboard and neither left Ctrl nor left Alt is held; -1 for none.
int32_t PressedCell();

// The entry of a cell of a page used: non-zero when the use was handled and the input is taken.
int32_t UseCell(uint8_t page, int32_t cell);

} // namespace quickslotuse
