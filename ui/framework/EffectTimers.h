#pragma once

// The shared pieces of the interface's per-frame countdowns: the split of a number of seconds for
// the time displays, the expiry warnings of the active effects, the whole-second clock of the
// effects that count in seconds, and the pulsing highlight colour several windows use.

#include <cstdint>

#include "gamedata/HighlightPulse.h"
#include "gamedata/SecondClockState.h"

// Adds the whole days (86,400 s), hours and minutes of `seconds` to the three counters (callers
// start them at 0) and sets `secs` to the rest.
void SplitSeconds(uint32_t seconds, uint8_t& days, uint8_t& hours, uint8_t& minutes, uint8_t& secs);

// The 30-, 10- and 1-minute warnings of an effect with `seconds` left: each is given once (system
// message `message`, the minutes as its argument), when the effect enters its last 30, 10 and
// 1 minutes. Returns the level of the last warning given (0..3).
int32_t ExpiryWarning(int32_t level, int32_t message, uint32_t seconds);

// The whole seconds to take at `now` from the effects' clock (CPlayerData::EffectSecondClock): the
// clock moves on in steps of at least a second, and a second is taken only once more than 1000 ms
// are carried. The first call starts the clock.
uint32_t TakeWholeSeconds(SecondClockState& clock, uint32_t now);

// Moves the highlight (CPlayerData::Highlight) on by `elapsed` seconds.
void StepHighlight(HighlightPulse& pulse, float elapsed);
