#pragma once

#include <cstdint>

#include "shell/UiRequest.h"

class CInterfaceMgr;

// The NPC dialog's request step (code 100), a row of the service family: the dialog opens in the
// manager's talk slot, filled from the NPC's record, and its service or quest button moves the
// request to the service of the NPC's type.
int32_t NpcDialogStep(CInterfaceMgr& mgr, UiRequest code);
