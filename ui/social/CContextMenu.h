#pragma once

#include <cstdint>
#include <deque>

// The popup list that opens at the mouse for another character (a right click in the world, a
// party or raid member slot) or for the own raid. It offers what makes sense for that character
// now and reports the chosen option; the interface manager carries it out and closes the menu. It
// keeps the character's id, never a pointer: the character may leave view while the menu is open.
class CContextMenu
{
public:
    static constexpr int32_t kWidth = 90;
    static constexpr int32_t kRowHeight = 15;
    static constexpr int32_t kWhisperOption = 100;
    // What Process reports besides an option.
    static constexpr int32_t kOutside = 999;
    static constexpr int32_t kReleasedOffOption = 1000;
    static constexpr int32_t kNothing = -1;

    CContextMenu() = default;

    // The menu for a character, options 0..9 and whisper by the world's and the player data's
    // state now. 0 when it offers nothing (the manager then deletes it).
    int32_t OpenForCharacter(uint32_t target, int32_t mx, int32_t my, int32_t fromPartySlot);
    // The menu for the party member at `slot` of the party list; 0 for an empty slot.
    int32_t OpenForPartySlot(int32_t slot, int32_t mx, int32_t my);
    // A raid menu of message ids: kind 1 the raid itself, 2 a raid member slot (member 0: empty
    // slot), 3 a character in the world while in a raid. 0 when it offers nothing.
    int32_t OpenList(int32_t kind, int32_t mx, int32_t my, int32_t toggle, uint32_t member);
    // The chosen option (flag mode: its index or 100; list mode: its message id), 1000 for a
    // release inside off every option, 999 with the mouse outside, -1 otherwise.
    int32_t Process();
    void Render() const;
    // A button held down over the menu (edges included): the click is not the world's.
    bool IsPressedInside() const;

    int32_t x = 0, y = 0, width = kWidth, height = 0;
    int32_t hovered = -1;
    uint8_t hasWhisper = 0;
    uint8_t listMode = 0;
    uint32_t targetId = 0;
    int32_t options[10] = {};
    int32_t rowOf[10] = {};
    int32_t whisperOffset = 0;
    std::deque<int32_t> list;

private:
    // An empty menu at (mx, my) about `target`.
    void Begin(int32_t mx, int32_t my, uint32_t target, uint8_t asList);
    int32_t HoveredAt(int32_t mx, int32_t my) const;
};
