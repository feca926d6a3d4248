#pragma once

#include "ui/answers/InterfaceWorldOverlay.h"
#include "world/IWorldInterface.h"

class CInterfaceMgr;

// What the world asks of the interface, answered by the interface manager `currentManager` names
// (nothing while there is none); the drawing over the world's frame goes to the overlay.
class InterfaceWorldAnswers : public IWorldInterface
{
public:
    explicit InterfaceWorldAnswers(CInterfaceMgr* (*currentManager)())
        : m_currentManager(currentManager), m_overlay(currentManager)
    {
    }
    void CloseInventory() override;
    bool TradeOrShopViewOpen() override;
    void SelectPartySlot(int32_t slot) override;
    void DrawTargetName() override { m_overlay.DrawTargetName(); }
    void DrawInterface() override { m_overlay.DrawInterface(); }
    void DrawTargetBar() override { m_overlay.DrawTargetBar(); }
    void DrawAreaTip(const char* name) override { m_overlay.DrawAreaTip(name); }

private:
    CInterfaceMgr* (*m_currentManager)();
    InterfaceWorldOverlay m_overlay;
};
