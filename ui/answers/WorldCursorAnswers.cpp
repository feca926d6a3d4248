/*
 * Reads and writes world state for the cursor framework through TheWorldMgr and the own character.
 * Every method first guards against a missing world manager or own character and then returns
 * false, -1, 0 or an empty span, or does nothing. The bool getters fill their output parameters
 * only when they return true.
 */
#include "ui/answers/WorldCursorAnswers.h"

#include "actors/CCharacter.h"
#include "world/CWorldMgr.h"

namespace
{

// The own character's death state once its dying has ended (it lies dead).
constexpr int32_t kDeathFinished = 2;

} // namespace

bool WorldCursorAnswers::PickMonster(int32_t& id)
{
    // This always reports success; -1 is the only sign that there was no world to pick from.
    id = TheWorldMgr ? TheWorldMgr->PickMonster() : -1;
    return true;
}

int32_t WorldCursorAnswers::PickItem()
{
    return TheWorldMgr ? TheWorldMgr->PickItem() : -1;
}

int32_t WorldCursorAnswers::PickNpc()
{
    return TheWorldMgr ? TheWorldMgr->PickNpc() : -1;
}

bool WorldCursorAnswers::OwnSelectedTarget(uint32_t& target)
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    if (!own)
        return false;
    // When false is returned, target is left untouched.
    target = own->SelectedTarget;
    return true;
}

bool WorldCursorAnswers::MonsterPlace(uint32_t id, float (&position)[3], int32_t& monsterId, float& height)
{
    const CMonster* monster = TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
    if (!monster)
        return false;
    for (size_t i = 0; i < 3; ++i)
        position[i] = monster->Position[i];
    monsterId = monster->MonsterId;
    height = monster->Height;
    return true;
}

bool WorldCursorAnswers::GmDetailShown()
{
    return TheWorldMgr && TheWorldMgr->GmDisplayToggle;
}

bool WorldCursorAnswers::OwnDeathFinished()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    // True only when DeathState equals 2.
    return own && own->DeathState == kDeathFinished;
}

bool WorldCursorAnswers::OwnDeathState(int32_t& state)
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    state = own->DeathState;
    return true;
}

void WorldCursorAnswers::SetOwnDeathState(int32_t state)
{
    if (CCharacter* own = GetOwnCharacter())
        own->DeathState = state;
}

bool WorldCursorAnswers::DuelProtected()
{
    return TheWorldMgr && TheWorldMgr->Duel.ProtectiveFlag != 0;
}

float WorldCursorAnswers::AreaBannerSeconds()
{
    return TheWorldMgr ? TheWorldMgr->WorldObjects.BannerTime : 0.0f;
}

void WorldCursorAnswers::SetAreaBannerSeconds(float seconds)
{
    if (TheWorldMgr)
        TheWorldMgr->WorldObjects.BannerTime = seconds;
}

std::span<const char> WorldCursorAnswers::AreaBannerImage()
{
    if (!TheWorldMgr)
        return {};
    // The span views the banner image storage held by the world objects rather than copying it.
    return TheWorldMgr->WorldObjects.BannerImage;
}

bool WorldCursorAnswers::StandOwnIdle()
{
    CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    // The action state and motion 0 are set together. False means no own character, so nothing
    // changed.
    own->ActionState = CharacterAction::Idle;
    own->SetMotion(0);
    return true;
}

bool WorldCursorAnswers::OwnPosition(float (&position)[3])
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    for (size_t i = 0; i < 3; ++i)
        position[i] = own->Position[i];
    return true;
}

bool WorldCursorAnswers::OwnCharacterPose(OwnPose& pose)
{
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    pose.seated = own->ActionState == CharacterAction::Seated;
    pose.moving = own->ActionState == CharacterAction::Moving;
    // Counts as mounted when a vehicle model exists or a nonzero vehicle kind is set.
    pose.mounted = own->VehicleModel || own->VehicleKind != 0;
    return true;
}

void WorldCursorAnswers::SendOwnPosition()
{
    if (TheWorldMgr)
        TheWorldMgr->SendPlayerPosition();
}
