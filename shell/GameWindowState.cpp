/*
 * Defines the shared window handle, activation flag and sizes, all zero until set.
 */
#include "shell/GameWindowState.h"

WindowHandle GameWindow = nullptr;
int32_t AppActive = 0;
int32_t ClientWidth = 0, ClientHeight = 0;
int32_t DisplayWidth = 0, DisplayHeight = 0;
