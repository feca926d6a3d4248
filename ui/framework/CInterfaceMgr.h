#pragma once

#include <cstdint>
#include <memory>

// The in-game interface manager. Until its windows exist it owns nothing and never takes the mouse.
class CInterfaceMgr
{
public:
    CInterfaceMgr() = default;
    virtual ~CInterfaceMgr() = default;

    // Non-zero when the interface consumed the mouse this frame.
    virtual int32_t Process() { return 0; }
    // Per-frame countdowns.
    virtual void UpdateTimers() {}
    // The map image of a zone for the map board and the minimap.
    virtual void LoadMapImage(uint16_t mapId) { (void)mapId; }
    virtual void Render() {}
};

// Holds the in-game interface manager across world entries.
class CInterfaceHolder
{
public:
    CInterfaceHolder() = default;
    virtual ~CInterfaceHolder() = default;

    std::unique_ptr<CInterfaceMgr> InterfaceMgr;
};
