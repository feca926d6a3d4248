#pragma once

#include <cstdint>

// Who may use an item or learn a skill.
// Race rule: 0 race 0, 1 race 1, 2 races 0 and 1, 3 race 3, 4 race 2, 5 races 2 and 3, 6 and above any.
bool RaceAllows(uint8_t rule, uint8_t race);
// Grow 0 needs 0; 1 needs 0 or 1; 2 anything but 3; 3 anything.
bool GrowAllows(uint8_t grow, uint8_t required);
