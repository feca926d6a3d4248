#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The NPC services and crafting family's request codes: the portal question, the NPC dialog, save
// point, repair, lapis socketing, priest, gambler, gate keeper, war grades, lapisian insertion, the
// remake menu and its crafting windows. The program puts these rows into the window-maker table at start-up.
std::span<const RequestCodeRow> ServiceRequestRows();
