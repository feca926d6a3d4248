#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The HUD, maps and party windows the interface manager holds: status and target bars, bottom
// bar, minimap, war radar, map board, quick-slot, revolver and potion bars, slot highlights,
// invasion alert, party bar and raid windows. The program puts these rows into the window-maker
// table at start-up.
std::span<const WindowCodeRow> HudWindowRows();
