#pragma once

class CInterfaceMgr;

// The interface over the world's frame (the world's interface forwards its drawing here,
// IWorldInterface::Draw...), drawn by the interface manager `currentManager` names.
// The hovered monster's name lies over the world and under the interface; after it the tooltips
// may draw it again.
class InterfaceWorldOverlay
{
public:
    explicit InterfaceWorldOverlay(CInterfaceMgr* (*currentManager)()) : m_currentManager(currentManager) {}
    void DrawTargetName();
    void DrawInterface();
    void DrawTargetBar();
    void DrawAreaTip(const char* name);

private:
    CInterfaceMgr* (*m_currentManager)();
};
