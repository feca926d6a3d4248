#include "gamedata/PlayerDataHooks.h"

bool PlayerDataHooks::Complete() const
{
    return ReleaseHeldCharacter && PlayCameraSound && EndOwnTransformation && ShowOwnCharacter &&
           IsDuelProtected && SetDuelProtected && PlayCameraSoundChecked && HasOptionsSheet &&
           SelectUnionPartyGroup && AdvanceRevolverPage && AddMapAlarm && OwnActionLimitsItemUse &&
           OwnTargetId && UseQuickSlot && UseRevolverSlot && UseSkillSlot;
}

// Complete names every hook: a hook added to the struct must be added there too.
static_assert(sizeof(PlayerDataHooks) == 16 * sizeof(std::function<void()>),
              "PlayerDataHooks::Complete checks every hook");
