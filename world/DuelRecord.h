#pragma once

#include <cstdint>
#include <deque>

#include "engine/SGeometry.h"

// The state of a personal duel and of a guild duel, one record of the world manager. The duel
// messages write it and the world's duel step reads it; every field starts at 0 and goes back there
// when the stay in the world ends (CWorldMgr::EndDuelsOfStay).
struct DuelRecord
{
    // A character name (20 bytes) and its terminator.
    static constexpr size_t OpponentNameSize = 21;

    uint8_t IsRequester = 0;   // the own character asked for the duel
    uint8_t OutsideWarned = 0; // the out-of-area warning was shown; cleared back inside
    uint32_t DuelGuildId = 0;  // the opposing guild of a guild duel
    char OpponentName[OpponentNameSize] = {};
    int32_t LastSecondShown = 0; // the countdown's whole seconds last announced
    int32_t Stage = 0;           // personal duel: 0 not started, 1 countdown, 2 fighting
    uint32_t OpponentId = 0;
    int32_t Phase = 0;       // personal duel: 0 none, 1 started, 2 counting down, 3 fighting
    int32_t FightSignal = 0; // the server's fight start
    int32_t Outcome = 0;     // 1 the own character won, 2 lost, 3 draw; 0 none
    // Set by the outcome 2 message and kept until the own character's next warp or the stay's end.
    uint8_t LostFlag = 0;
    int32_t EndCode = 0; // the end message's code + 1 while it is handled; 0 none
    uint32_t EndId = 0;
    int32_t GuildStage = 0; // guild duel: 0, 1 countdown, 2 fighting
    int32_t GuildPhase = 0; // guild duel: 0 none, 1 started, 2 counting down, 3 fighting
    int32_t GuildFightSignal = 0;
    uint8_t GuildOutcome = 0;  // 1 the own guild won, 2 the guild DuelGuildId, 3 a draw
    int32_t GuildEndKind = 0;  // the guild end message's kind + 1; 0 none
    uint32_t GuildEndId = 0;   // the character given with it
    uint8_t NoticeRunning = 0; // a guild outcome notice waits its delay
    float NoticeTimer = 0.0f;
    float Countdown = 0.0f;
    std::deque<uint8_t> GuildNotices; // guild outcomes waiting to be announced, oldest first
    Vec3 Centre{0.0f, 0.0f, 0.0f};
    // Set while a protective effect is active: effects of skills above 200 survive the ending of
    // all effects.
    uint8_t ProtectiveFlag = 0;
};
