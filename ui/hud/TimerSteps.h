#pragma once

#include "ui/framework/WindowMakers.h"

// The countdowns' step, the control-loss flags and the active effects' row for the manager, as the
// program puts them in the window-maker table's timers row.
TimerRow TimerSteps();
