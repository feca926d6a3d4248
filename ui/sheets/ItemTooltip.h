#pragma once

#include "ui/framework/WindowMakers.h"

// The item tooltip's builder, as the program puts it in the window-maker table's item tooltip row.
ItemTooltipRow ItemTooltipSteps();
