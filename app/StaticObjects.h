#pragma once

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/CTextInput.h"
#include "render/CImageQuad.h"

// The publisher logo shown first at start-up.
extern CImageQuad StartupLogo;

// Sets the values that hold the millisecond clock of program start (the keep-alive and the timed
// notice of the game loop, the loading screen's keep-alive and tip change). Called once before the
// entry function.
void SetStartValues();
