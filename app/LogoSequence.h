#pragma once

#include <cstdint>

// The start-up images of the service regions that have them, shown in screen state 0 after the
// publisher logo. The regional sequences also create the login screen while their last image is on
// screen; they return 1 when the login screen is ready, 0 when its set-up failed. Each image lives
// while its sequence runs.

int32_t ShowGradeScreen();
int32_t PlayLogoSequenceRegion2();
int32_t PlayLogoSequenceRegion3();
int32_t PlayLogoSequenceRegion4();
int32_t PlayLogoSequenceRegion11();
int32_t PlayLogoSequenceRegion17();
// The sequence of the current region; 1 for a region without one.
int32_t PlayLogoSequence();
