/*
 * Plain helpers over caller-owned state. SplitSeconds breaks a count into days, hours, minutes and
 * seconds, and ExpiryWarning uses it to raise a warning level and print a system message.
 * TakeWholeSeconds turns millisecond ticks into whole seconds through a carried remainder, and
 * StepHighlight turns a falling phase into a pulsing alpha.
 */
#include "ui/framework/EffectTimers.h"

#include <cstdio>

#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"

namespace
{
constexpr uint32_t kSplitSecondsPerDay = 86400;
constexpr uint32_t kSplitSecondsPerHour = 3600;
constexpr uint32_t kSplitSecondsPerMinute = 60;
constexpr int32_t kSplitWarningMessageType = 33;
} // namespace

void SplitSeconds(uint32_t seconds, uint8_t& days, uint8_t& hours, uint8_t& minutes, uint8_t& secs)
{
    days = uint8_t(days + seconds / kSplitSecondsPerDay);
    seconds %= kSplitSecondsPerDay;
    hours = uint8_t(hours + seconds / kSplitSecondsPerHour);
    seconds %= kSplitSecondsPerHour;
    minutes = uint8_t(minutes + seconds / kSplitSecondsPerMinute);
    secs = uint8_t(seconds % kSplitSecondsPerMinute);
}

int32_t ExpiryWarning(int32_t level, int32_t message, uint32_t seconds)
{
    uint8_t days = 0, hours = 0, minutes = 0, secs = 0;
    SplitSeconds(seconds, days, hours, minutes, secs);
    // Any day or hour left means more than 59 minutes remain, so no warning applies.
    if (days != 0 || hours != 0)
        return level;
    int32_t next = level;
    // For example, 1790 s splits into 29 min 50 s. At level 0 the level becomes 1, and the message
    // shows 30.
    if (minutes == 29 && level <= 0)
        next = 1;
    else if (minutes == 9 && level <= 1)
        next = 2;
    else if (minutes == 0 && level <= 2)
        next = 3;
    if (next == level)
        return level;
    char number[16];
    std::snprintf(number, sizeof(number), "%d", minutes + 1);
    SetMsgArg(MsgArgP, number);
    uihelpers::PrintSystemMessage(message, kSplitWarningMessageType);
    return next;
}

uint32_t TakeWholeSeconds(SecondClockState& clock, uint32_t now)
{
    // A clock never started would count the whole uptime at once and end every effect that counts
    // in seconds in the first frame.
    if (!clock.started)
    {
        clock = {now, 0, true};
        return 0;
    }
    // Unsigned subtraction keeps the gap correct across a wrap of the tick count.
    const uint32_t n = now - clock.lastTick;
    if (n >= 1000)
    {
        clock.carry += n;
        clock.lastTick = now;
    }
    if (clock.carry <= 1000)
        return 0;
    // A carry of 2500 gives 1499 / 1000 + 1 = 2 seconds and leaves 500. A carry of exactly 1000
    // takes none, so between 1 and 1000 ms always stay carried.
    const uint32_t taken = (clock.carry - 1001) / 1000 + 1;
    clock.carry -= taken * 1000;
    return taken;
}

void StepHighlight(HighlightPulse& pulse, float elapsed)
{
    pulse.phase -= elapsed;
    if (pulse.phase < 0.0f)
        pulse.phase = 1.0f;
    // The phase runs from 1 down to 0, and this triangle peaks at 0.5. The alpha therefore rises
    // to 127 and falls back to 0 once per second of elapsed time.
    const float p = pulse.phase > 0.5f ? 1.0f - pulse.phase : pulse.phase;
    const auto alpha = uint32_t(p * 255.0f);
    pulse.colour = (alpha << 24) | 0x00FFFFFFu;
}
