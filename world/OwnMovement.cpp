// The control step's sub-steps that move the own character: speeds and facing, the control-loss
// effects and movement keys, the motion of the frame and its physics.
#include "engine/CInput.h"
#include "world/CWorldMgr.h"

void CWorldMgr::TurnAndMeasureSpeeds()
{
    if (OwnCharacter)
        Moves.MeasureSpeedsAndTurn(*OwnCharacter);
}

void CWorldMgr::AutoRunWhileTyping()
{
    if (OwnCharacter)
        Moves.AutoRunWhileTyping(*this, *OwnCharacter);
}

void CWorldMgr::RunMovement()
{
    if (!OwnCharacter)
        return;
    Moves.RunControlLoss(*this, *OwnCharacter);
    if (!TheInput->textEntryActive)
        Moves.RunKeys(*this, *OwnCharacter);
}

void CWorldMgr::SelectMotion()
{
    if (OwnCharacter)
        Moves.SelectMotion(*this, *OwnCharacter);
}

void CWorldMgr::RunPhysics()
{
    if (OwnCharacter)
        Moves.RunPhysics(*this, *OwnCharacter);
}
