#pragma once

class CInterfaceMgr;

// Shows or hides the invasion alert window, when it exists.
void SetAttackAlertVisible(CInterfaceMgr& mgr, bool visible);
