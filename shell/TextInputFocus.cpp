/*
 * Defines the text-focus flag; it starts at zero, so keys reach the world until a field sets it.
 */
#include "shell/TextInputFocus.h"

int32_t TextInputFocus = 0;
