#pragma once

#include "ui/framework/WindowMakers.h"

// The skill and buff boxes, as the program puts them in the window-maker table's skill box row.
SkillBoxRow SkillBoxSteps();
