#pragma once

#include "ui/framework/WindowMakers.h"

// The raid windows' steps for the manager, as the program puts them in the window-maker table's
// raid row.
RaidRow RaidSteps();
