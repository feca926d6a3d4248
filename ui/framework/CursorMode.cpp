/*
 * The cursor mode byte stays 0 (normal) until the first frame step writes it.
 */
#include "ui/framework/CursorMode.h"

uint8_t CursorMode = 0;
