// The sub-steps of the world control step that the own character's movement, the camera keys,
// ladders, keyboard commands, target actions and clicks carry out. Until that code exists they
// leave the character and the camera where they are.
#include "world/CWorldMgr.h"

void CWorldMgr::UpdateCamera(bool rotate)
{
    (void)rotate;
}

void CWorldMgr::ProcessLadderKeys() {}
void CWorldMgr::EnterLadder() {}
void CWorldMgr::TurnAndMeasureSpeeds() {}
void CWorldMgr::RunKeyboardCommands() {}
void CWorldMgr::RunPassengerStep() {}
bool CWorldMgr::RunQuickTargetActions()
{
    return false;
}
void CWorldMgr::RunPostureKeys() {}
void CWorldMgr::RunMovement() {}
void CWorldMgr::RunActionMode() {}
void CWorldMgr::SelectMotion() {}
void CWorldMgr::RunMouseActions() {}
void CWorldMgr::AnnounceTarget() {}
void CWorldMgr::RunPhysics() {}
