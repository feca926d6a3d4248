#pragma once

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/CTextInput.h"
#include "render/CImageQuad.h"

// The long-lived objects of the game that live for the whole run (constructed before the entry
// function, destroyed after it returns). The renderer, the word filter, the world manager and the
// player data are declared by their own folders.
extern CInput TheInput;
extern CTextInput TheTextInput;
extern CSoundManager TheSoundManager;
extern CSoundZones TheSoundZones;
// The publisher logo shown first at start-up.
extern CImageQuad StartupLogo;

// Sets the values that hold the millisecond clock of program start (the keep-alive and the timed
// notice of the game loop, the loading screen's keep-alive and tip change). Called once before the
// entry function.
void SetStartValues();
