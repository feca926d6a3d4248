/*
 * Defines the wheel flag; it starts at zero, so the first scroll bar moved can claim the wheel.
 */
#include "shell/WheelConsumed.h"

int32_t WheelConsumed = 0;
