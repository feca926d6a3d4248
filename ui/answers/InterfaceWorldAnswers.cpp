/*
 * Answers the world's requests by calling the stored getter on each request, so a manager created
 * or removed later is picked up. While the getter returns null, every request does nothing and
 * TradeOrShopViewOpen reports false.
 */
#include "ui/answers/InterfaceWorldAnswers.h"

#include "ui/framework/CInterfaceMgr.h"

void InterfaceWorldAnswers::CloseInventory()
{
    if (CInterfaceMgr* mgr = m_currentManager())
        mgr->CloseInventory();
}

bool InterfaceWorldAnswers::TradeOrShopViewOpen()
{
    CInterfaceMgr* mgr = m_currentManager();
    // True when either the NPC trade window or the personal shop view is held.
    return mgr && (mgr->NpcHeld(NpcSlot::NpcTrade) || mgr->NpcHeld(NpcSlot::NpcSelfShopView));
}

void InterfaceWorldAnswers::SelectPartySlot(int32_t slot)
{
    if (CInterfaceMgr* mgr = m_currentManager())
        mgr->SelectPartySlot(slot);
}
