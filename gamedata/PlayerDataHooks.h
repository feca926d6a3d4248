#pragma once

#include <cstdint>
#include <functional>

// What the player data's rules need from the layers above it: the world's characters, the
// sound at the camera and the windows. The program fills every hook at start (the seam table
// checks the struct whole); a test may leave a hook empty, and the rule then skips that step.
struct PlayerDataHooks
{
    // Whether every hook is filled.
    bool Complete() const;

    // A character hit while in state 7 goes back to state 0 with motion 0.
    std::function<void(uint32_t characterId)> ReleaseHeldCharacter;
    // Plays a wave at the camera position with the given distance.
    std::function<void(const char* wave, float distance)> PlayCameraSound;
    // The own character leaves its transformation (dismounted, own look back) when a
    // transformation skill's stats are taken back; it becomes visible again when a stealth
    // skill's are.
    std::function<void()> EndOwnTransformation;
    std::function<void()> ShowOwnCharacter;
    // The protective flag of the duel state: read when effects end together, set when a
    // protective effect is found.
    std::function<bool()> IsDuelProtected;
    std::function<void()> SetDuelProtected;
    // Plays a wave at the camera; false when the file could not be played.
    std::function<bool(const char* wave, float distance)> PlayCameraSoundChecked;
    // Whether the interface and its options sheet exist. (The sheet's sound page takes the music
    // settings from the shell's values whenever it opens.)
    std::function<bool()> HasOptionsSheet;
    // Forwards into the union-party group window, the revolver bar and the war radar.
    std::function<void(int32_t group)> SelectUnionPartyGroup;
    std::function<void()> AdvanceRevolverPage;
    std::function<void(float x, float y, int32_t kind)> AddMapAlarm;
    // Whether the own character's action lets only the free kinds of item be used (false without an
    // own character; attackingLimits: attacking counts too), and the character it has selected (-1
    // none), read by the item-use rules.
    std::function<bool(bool attackingLimits)> OwnActionLimitsItemUse;
    std::function<int32_t()> OwnTargetId;
    // The slot-bar uses a transformation's end repeats: a quick-bar slot, a revolver slot (page,
    // slot) and a skill of the skill sheet, each answering what that use answers.
    std::function<int32_t(uint32_t slot)> UseQuickSlot;
    std::function<int32_t(uint32_t page, uint32_t slot)> UseRevolverSlot;
    std::function<int32_t(uint32_t skill)> UseSkillSlot;
};
