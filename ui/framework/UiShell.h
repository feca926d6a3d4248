#pragma once

// The process-wide values the interface reads: the CONFIG.INI path, screen size and resolution
// index, the frame time, the feature table, the pending request, the input object and the sound
// manager.
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
// The input object and the sound manager are still defined by the application; they move beside
// their classes in engine/ with the shell's singleton work, and this include goes with them.
#include "app/StaticObjects.h"
