#pragma once

#include <cstdint>

class CInterfaceMgr;

// The hot keys and the bottom bar's menu buttons for the manager, as the program puts them in the
// window-maker table's hot keys row (CInterfaceMgr::ProcessHotkeys): 1 when a key or button was
// used.
int32_t ProcessInterfaceHotkeys(CInterfaceMgr& mgr);
