#pragma once

#include "ui/framework/WindowMakers.h"

// The notices and timed prompts for the manager, as the program puts them in the window-maker
// table's notices row.
NoticeRow NoticeSteps();
// The area banner's alpha with t seconds left of its five: fading in over the first second and out
// over the last.
float AreaBannerAlpha(float t);
