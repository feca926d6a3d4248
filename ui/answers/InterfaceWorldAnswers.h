#pragma once

#include "world/IWorldInterface.h"

class CInterfaceMgr;

// What the world's control step asks of the interface, answered by the interface manager
// `currentManager` names (nothing while there is none).
class InterfaceWorldAnswers : public IWorldInterface
{
public:
    explicit InterfaceWorldAnswers(CInterfaceMgr* (*currentManager)()) : m_currentManager(currentManager) {}
    void CloseInventory() override;
    bool TradeOrShopViewOpen() override;
    void SelectPartySlot(int32_t slot) override;

private:
    CInterfaceMgr* (*m_currentManager)();
};
