#pragma once

#include <cstdint>

// The context menus the interface manager hosts, which live with the social family (made through
// the window-maker table's menus row): opened for the character the world's right click picked,
// for the own raid, for the party bars' and the raid windows' selected member, each in place of an
// open one; processed before the windows, drawn above them; their options carried out as commands.
class IContextMenus
{
public:
    virtual ~IContextMenus() = default;
    // Each opens under the pointer; a menu that offers nothing is not kept.
    virtual void OpenPicked() = 0;
    virtual void OpenOwn() = 0;
    virtual void OpenPartySlot() = 0;
    virtual void OpenRaidMember() = 0;
    // The open menu dropped.
    virtual void Drop() = 0;
    virtual bool IsOpen() const = 0;
    // The open menu's step, or the picked character's menu opened when the world asked for it: 1
    // when the menu used this frame's mouse.
    virtual int32_t Process() = 0;
    virtual void Render() const = 0;
    // Carries out a menu command for the character with id `target`, looked up again now.
    virtual void RunCommand(int32_t id, uint32_t target) = 0;
};
