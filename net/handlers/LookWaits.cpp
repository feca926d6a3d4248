/*
 * Holds back text about other characters until their looks arrive. ShowWithLooks asks for every
 * missing look through AskForLook, which sends at most one request per character by moving
 * AppearanceState from 0 to 1, and parks the callback in the world's wait list.
 */
#include "net/handlers/LookWaits.h"

#include <utility>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "world/CWorldMgr.h"

namespace lookwaits
{

bool LookPending(const CCharacter& c)
{
    const bool own = &c == GetOwnCharacter() || (ThePlayerData && c.Id == ThePlayerData->OwnId);
    return !own && c.AppearanceState != 2;
}

void AskForLook(CCharacter& c)
{
    if (c.AppearanceState != 0)
        return;
    c.AppearanceState = 1;
    SendUser_Appearance(c.Id);
}

void ShowWithLooks(std::initializer_list<uint32_t> characterIds, LookWaitList::Show show)
{
    bool waits = false;
    uint32_t holder = 0;
    for (uint32_t id : characterIds)
    {
        CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
        if (!c || !LookPending(*c))
            continue;
        AskForLook(*c);
        if (!waits)
            holder = id;
        waits = true;
    }
    if (!waits)
    {
        show();
        return;
    }
    // This is reached only after a character was found, and finding one needs TheWorldMgr.
    TheWorldMgr->LookWaits.Hold(holder, platform::GetTickCount(), std::move(show));
}

} // namespace lookwaits
