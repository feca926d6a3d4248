#pragma once

#include <cstdint>

// What the interface manager's frame step asks of a family window beyond CWindow: its textures (a
// sheet opened or closed), its dragged slot, its shown flag (the raid windows, the guild point
// alarm), the quick-slot bar's plus bar and the party bars' selected slot. The windows live above the
// framework; each answers what it has and keeps these defaults for the rest.
class IFrameWindow
{
public:
    virtual ~IFrameWindow() = default;
    virtual void LoadTextures() {}
    virtual void ReleaseTextures() {}
    // The dragged slot (255 none); null for a window without slots.
    virtual uint8_t* DragSlot() { return nullptr; }
    // The shown flag; null for a window without one.
    virtual uint8_t* Shown() { return nullptr; }
    // The quick-slot bar: 1 while its plus bar is shown.
    virtual uint8_t PlusBarShown() const { return 0; }
    // The party bars: the selected member's slot (-1 none); null for a window without one.
    virtual int32_t* SelectedSlot() { return nullptr; }
};
