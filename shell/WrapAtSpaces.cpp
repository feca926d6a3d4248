/*
 * Defines the wrap switch; it is false until start-up sets it, so text breaks at the overflowing
 * character.
 */
#include "shell/WrapAtSpaces.h"

bool WrapAtSpaces = false;
