/*
 * Defines TheMessageBoxes; constinit makes it ready before any dynamic initialisation runs.
 */
#include "ui/framework/CMessageBoxes.h"

constinit CMessageBoxes TheMessageBoxes;
