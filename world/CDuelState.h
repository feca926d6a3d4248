#pragma once

#include <cstdint>

// The duel values the world control's enemy rule reads. The duel messages and the duel step set
// them; every field starts at 0.
struct CDuelState
{
    int32_t stage = 0;        // personal duel: 0 not started, 1 countdown, 2 fighting
    uint32_t opponentId = 0;  // personal duel opponent's character id
    int32_t guildStage = 0;   // guild duel: 0, 1 countdown, 2 fighting
    uint32_t duelGuildId = 0; // the opposing guild of a guild duel
    // Set while a protective effect is active: effects of skills above 200 survive the ending of
    // all effects.
    uint8_t protectiveFlag = 0;
};

extern CDuelState Duel;
