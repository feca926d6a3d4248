#pragma once

// The process-wide values of the shell the interface reads: the CONFIG.INI path, screen size and
// resolution index, the frame time, the feature table and the pending request.
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/UiRequest.h"
