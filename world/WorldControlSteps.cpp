// The sub-steps of the world control step that the target actions and clicks carry out. Until
// that code exists they leave the character and the camera where they are.
#include "world/CWorldMgr.h"

void CWorldMgr::RunActionMode() {}
void CWorldMgr::AnnounceTarget() {}
void CWorldMgr::RunClicks() {}
