#pragma once

#include "world/WorldRender.h"

class CInterfaceMgr;

// The interface over the world's frame, drawn by the interface manager `currentManager` names.
// The hovered monster's name lies over the world and under the interface; after it the tooltips
// may draw it again.
class InterfaceWorldOverlay : public IWorldOverlay
{
public:
    explicit InterfaceWorldOverlay(CInterfaceMgr* (*currentManager)()) : m_currentManager(currentManager) {}
    void DrawTargetName() override;
    void DrawInterface() override;
    void DrawTargetBar() override;
    void DrawAreaTip(const char* name) override;

private:
    CInterfaceMgr* (*m_currentManager)();
};
