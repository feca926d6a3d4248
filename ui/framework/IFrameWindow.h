#pragma once

#include <cstdint>

class CInterfaceMgr;

// What the interface manager's frame step asks of a family window beyond CWindow: its textures (a
// sheet opened or closed), its dragged slot, its shown flag (the guild point alarm), the quick-slot
// bar's plus bar, the party bars' selected slot and pressed rows, the bottom bar's menu buttons and
// the community sheet's page. The windows live above the framework; each answers what it has and
// keeps these defaults for the rest. (The raid windows answer IRaidWindow.)
class IFrameWindow
{
public:
    virtual ~IFrameWindow() = default;
    virtual void LoadTextures() {}
    virtual void ReleaseTextures() {}
    // The manager that made the window, for a window whose buttons act on other windows of it
    // (the minimap opens the map board); told once, right after the manager made its windows.
    virtual void SetOwner(CInterfaceMgr* owner) { (void)owner; }
    // The dragged slot (255 none); null for a window without slots.
    virtual uint8_t* DragSlot() { return nullptr; }
    // The shown flag; null for a window without one.
    virtual uint8_t* Shown() { return nullptr; }
    // The quick-slot bar: 1 while its plus bar is shown.
    virtual uint8_t PlusBarShown() const { return 0; }
    // The party bars: the selected member's slot (-1 none); null for a window without one.
    virtual int32_t* SelectedSlot() { return nullptr; }
    // The party bars: a button is down over a member's row (the press is theirs, not the world's).
    virtual bool IsMouseOverPressed() { return false; }
    // The bottom bar: the menu button clicked this frame (0 item mall, 1 status, 2 inventory, 3
    // skills, 4 actions, 5 quest, 6 community, 7 options), -1 none.
    virtual int32_t ClickedMenuButton() { return -1; }
    // The community sheet: the page shown; null for a window without pages.
    virtual int32_t* Page() { return nullptr; }
    // The community sheet, open: turns to another page (its controls change with it).
    virtual void TurnToPage(int32_t page)
    {
        if (int32_t* shown = Page())
            *shown = page;
    }
    // A slot window's drag: the page of its dragged slot (a quick-slot bar's current page, the
    // revolver's dragged page) and, for the revolver, whether its drag is active.
    virtual uint8_t DragPage() { return 0; }
    virtual int32_t DragActive() { return 1; }
    // A dragged quick-slot entry (source kind 0 a bar, 1 the revolver, 2 the potion slots) or an
    // item of bag `bag` (100 a skill, 101 an action) offered to the window: non-zero when the
    // primary button was released over one of its slots and it took the entry.
    virtual int32_t DropQuickSlotEntry(uint8_t, uint8_t, int32_t) { return 0; }
    virtual int32_t DropItem(uint8_t, uint8_t) { return 0; }
};
