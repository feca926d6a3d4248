#include "ui/answers/WorldCursorAnswers.h"

#include "world/CWorldMgr.h"

namespace
{

// The own character's death state once its dying has ended (it lies dead).
constexpr int32_t kDeathFinished = 2;

} // namespace

int32_t WorldCursorAnswers::PickMonster()
{
    return TheWorldMgr ? TheWorldMgr->PickMonster() : -1;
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
    return own && own->DeathState == kDeathFinished;
}
