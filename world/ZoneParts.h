#pragma once

// The parts of a loaded zone beside the scenery groups, for the world manager's declaration.
#include <vector>

#include "engine/ScreenQuad.h"
#include "render/CGlow.h"
#include "render/CSeffEffect.h"
#include "render/CTexture.h"
#include "shell/ILoadProgress.h"
#include "world/CBumpWater.h"
#include "world/CServerMap.h"
#include "world/CWater.h"
#include "world/CWind.h"
#include "world/TacticsZone.h"
