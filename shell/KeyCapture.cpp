/*
 * Defines the three key-capture flags, all clear at start-up.
 */
#include "shell/KeyCapture.h"

uint8_t KeyCaptureActive = 0;
uint8_t KeyCaptureEnded = 0;
uint8_t KeyCaptureEnter = 0;
