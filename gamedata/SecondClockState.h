#pragma once

#include <cstdint>

// The whole-second step of the effects that count in seconds, held by the player data beside the
// effects (CPlayerData::EffectSecondClock), so that it runs on across a map change while the
// interface is remade. The carry keeps the milliseconds not yet taken, so a slow frame rate loses
// no time.
struct SecondClockState
{
    uint32_t lastTick = 0;
    uint32_t carry = 0;
    bool started = false;
};
