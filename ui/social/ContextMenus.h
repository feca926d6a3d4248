#pragma once

#include <cstdint>
#include <memory>

#include "ui/framework/IContextMenus.h"
#include "ui/social/CContextMenu.h"

class CInterfaceMgr;

// The interface manager's context menus (the window-maker table's menus row): the one open menu,
// its opening for each kind of character, and the commands its options and the raid windows'
// results carry out in the manager.
class ContextMenus : public IContextMenus
{
public:
    explicit ContextMenus(CInterfaceMgr& mgr) : m_mgr(mgr) {}
    // The menus row's maker; null when memory runs out.
    static std::unique_ptr<IContextMenus> Make(CInterfaceMgr& mgr);

    void OpenPicked() override;
    void OpenOwn() override;
    void OpenPartySlot() override;
    void OpenRaidMember() override;
    void Drop() override { menu.reset(); }
    bool IsOpen() const override { return menu != nullptr; }
    int32_t Process() override;
    void Render() const override;
    void RunCommand(int32_t id, uint32_t target) override;

    // The open menu; null while none is open.
    std::unique_ptr<CContextMenu> menu;

private:
    // Keeps a menu that offers something as the open one; the player data's menu state follows.
    void Keep(std::unique_ptr<CContextMenu> opened, int32_t offered);

    CInterfaceMgr& m_mgr;
};
