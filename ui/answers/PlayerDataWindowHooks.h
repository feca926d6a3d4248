#pragma once

struct PlayerDataHooks;
class CInterfaceMgr;

// Fills the player data's window hooks: the question to the options sheet, the forwards into the
// union-party group window, the revolver bar, the war radar and the slot-bar uses, each on the
// interface manager `currentManager` names (nothing, or 0, while there is none).
void InstallPlayerDataWindowHooks(PlayerDataHooks& hooks, CInterfaceMgr* (*currentManager)());
