#pragma once

// The process-wide values of the shell the interface reads: the CONFIG.INI path, the screen size
// and resolution index, the frame time, the input object and the sound manager.
#include "app/ConfigIni.h"
#include "app/GameTimer.h"
#include "app/GlobalDefine.h"
#include "app/StaticObjects.h"
#include "gamedata/CPlayerData.h"
