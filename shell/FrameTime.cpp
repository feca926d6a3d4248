/*
 * Defines the two per-frame times, both zero until the main loop writes them.
 */
#include "shell/FrameTime.h"

float FrameElapsed = 0.0f;
float AppTime = 0.0f;
