#pragma once

#include <cstdint>
#include <functional>

// Starting a learned skill from a slot: the one procedure behind a skill cell of a quick bar, the
// current entry of the revolver bar and a row of the skill sheet. The callers differ only in the
// values of SkillSlotCall; everything else is shared:
//   1. with feature 45 a mounted character dismounts first (0x0216) and the use waits in the
//      player data's PendingSlotUse, replayed once by ResumePendingSlotUse when the mount ends;
//   2. the skill sheet: the dragged row becomes the index; a long press uses nothing;
//   3. refused while the character cannot act (states 5..8), and for the bars while a skill answer
//      is awaited or there is no own character;
//   4. a missing list entry ends the use; the revolver notes the skill id (RevolverIndex);
//   6. a running cooldown: message 215 and the error sound, the revolver turns on;
//   7. a missing skill record ends the use;
//   8-9. a restricted tactics zone at the own position or at the target's (looked up by target
//      kind: 0 monster, 2 character, 3 NPC) refuses all but target types 2, 4 and 6 (message 216);
//  10. target type 0 (passive) and skills not yet learned (number 255) end the use;
//  11. use kind 3: sent at once (0x0511 on the target) for target types 2 and 4 on a character,
//      otherwise armed for the world's approach (ArmedSkill);
//  12. use kind 7: armed;
//  13. aim code 90 with use kind 2: 0x0511 (aim target 100) or 0x0517 (101, 102) on the target;
//  14. otherwise 0x0511 without a target; on the bars skill 192 while mounted asks for the town
//      (0x0556) instead, unless the character is moving.
// The busy check (message 487) belongs to the callers.
namespace skillslot
{

// Caller kinds, as PendingSlotUse keeps them.
enum class SkillCaller : uint8_t
{
    QuickBar = 0,
    Revolver = 1,
    SkillSheet = 2,
};

// What tells the callers apart.
struct SkillSlotCall
{
    SkillCaller caller = SkillCaller::QuickBar;
    // The use replayed after the mount ends: the quick bar's (cell, page), the revolver's (page,
    // index). The skill sheet replays the skill index and leaves the second value as it was.
    uint32_t first = 0, second = 0;
    // Skill sheet only: its dragged row (set to the index, then to 255 where the use ends), and
    // whether its press timer has run out (a long press starts a drag, not a use).
    uint8_t* draggedRow = nullptr;
    bool longPress = false;
    // Revolver only: moves the bar on to its next entry (a skill still cooling down).
    std::function<void()> rotate;
};

// Where the procedure stopped; Result turns it into the caller's answer.
enum class SkillStop : uint8_t
{
    Refused,    // dismounting first, cannot act, cooling down, target type 0
    Missing,    // no list entry or no skill record
    LongPress,  // skill sheet: a long press
    Zone,       // a restricted zone (message 216)
    NotLearned, // skill number 255
    Sent,       // use kind 3 sent at once on a character
    Handled,    // armed for the world, or the aimed or plain request sent (or nothing to send)
};

// The caller's answer for a stop: the quick bar's non-zero takes the input; the revolver's and
// the sheet's steer their own steps.
int32_t Result(SkillStop stop, SkillCaller caller);

// Runs the procedure for learned-skill index `index` and returns where it stopped.
SkillStop Run(uint16_t index, const SkillSlotCall& call);

// Run followed by Result.
int32_t UseSkill(uint16_t index, const SkillSlotCall& call);

} // namespace skillslot
