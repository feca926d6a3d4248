#pragma once

#include <cstdint>

struct ITEM_DATA;
struct QUICKSLOT_DATA;
struct SKILL_DATA;
class CPlayerData;

// What the revolver bar and the potion slots share about the shortcut entries of the player
// data. The tables are written by the server's layout message and by drops, so an entry is only
// trusted when its bag and slot name a real cell, skill or action.
namespace slotentries
{

constexpr uint8_t kSkillBag = 100, kActionBag = 101;
constexpr uint8_t kActionCount = 16;
// Equipment positions of bag 0 and the inventory bags' cells.
constexpr uint16_t kEquipmentPositions = 14, kBagCells = 24;

// An emptied entry: bag 1, slot 0, not used (the item identity cleared too).
void Empty(QUICKSLOT_DATA& entry);
// The inventory cell a used item entry points at: bags 1..5 below 24, bag 0 below 14; null for
// an entry that is not used, not an item, or out of range.
ITEM_DATA* ItemOf(CPlayerData& pd, const QUICKSLOT_DATA& entry);
// The learned skill of a used skill entry whose index is within the list; null otherwise.
SKILL_DATA* SkillOf(CPlayerData& pd, const QUICKSLOT_DATA& entry);
// A used basic-action entry with an action number below 16.
bool IsAction(const QUICKSLOT_DATA& entry);
// The own character is dead (its state 4, or its death stage 2 or later); the bars then only move.
bool OwnCharacterDead();
// A press timer runs down by the frame's time and stops at 0.
void RunDown(float& timer);
// The shell's text entry is free and left Ctrl (ctrl true) or left Alt (ctrl false) is not held.
bool KeysFree(bool ctrl);
// A key went down this frame / is held, while there is a keyboard; a key that typed into a text
// field is neither, also in the frame whose Enter closed the field.
bool KeyPressed(uint8_t code);
bool KeyHeld(uint8_t code);
// The white box over a pressed or key-held cell.
void DrawPressedBox(int32_t x, int32_t y);
// The dragged entry's icon at the pointer: white at half opacity, 16 pixels up and left.
constexpr uint32_t kDragIconColour = 0x7FFFFFFF;
// The cells of the side view entries.
constexpr uint32_t kGreyColour = 0xFF646464;

} // namespace slotentries
