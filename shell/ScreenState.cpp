/*
 * Defines the screen-state globals: logos screen, no world request, no portal request outstanding.
 */
#include "shell/ScreenState.h"

uint8_t ScreenState = StateLogos;
int32_t WorldRequest = RequestNone;
uint32_t PortalRequestPending = 0;
