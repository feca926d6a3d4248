// The sub-steps of the world control step that the own character's movement, the camera keys,
// ladders, keyboard commands, target actions and clicks carry out. Until that code exists they
// leave the character and the camera where they are.
#include "world/CWorldMgr.h"

void CWorldMgr::TurnAndMeasureSpeeds() {}
void CWorldMgr::RunMovement() {}
void CWorldMgr::RunActionMode() {}
void CWorldMgr::SelectMotion() {}
void CWorldMgr::AnnounceTarget() {}
void CWorldMgr::RunClicks() {}
void CWorldMgr::RunPhysics() {}
