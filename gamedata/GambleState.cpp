/*
 * Defines the shared gamble state and the seven bet-level stakes.
 */
#include "gamedata/GambleState.h"

GAMBLE_STATE GambleState;

uint32_t GambleBetCosts[GambleBetLevels] = {100, 300, 500, 1000, 1500, 2000, 3000};
