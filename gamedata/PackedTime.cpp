/*
 * Converts between the server's packed 32-bit time, SYSTEM_TIME and seconds since 1970, and builds
 * the remaining-time label. DecodePackedTime unpacks the fields and DateToTime turns them into
 * seconds through mktime in local time. FormatRemainingTime combines both and compares the end
 * against the client's wall clock moved onto the server's clock by the player data's
 * ServerTimeOffset.
 */
#include "gamedata/PackedTime.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "corelibs/tqcommon/tqTimer.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"

void DecodePackedTime(uint32_t packed, SYSTEM_TIME& date)
{
    // Six year bits give 2000 to 2063: a year field of 24 gives 2024.
    date.Year = static_cast<uint16_t>(2000 + (packed >> 26));
    date.Month = static_cast<uint16_t>((packed >> 22) & 0x0F);
    date.Day = static_cast<uint16_t>((packed >> 17) & 0x1F);
    date.Hour = static_cast<uint16_t>((packed >> 12) & 0x1F);
    date.Minute = static_cast<uint16_t>((packed >> 6) & 0x3F);
    date.Second = static_cast<uint16_t>(packed & 0x3F);
}

int64_t DateToTime(const SYSTEM_TIME& date)
{
    if (date.Year < 1900)
        return 0;
    std::tm t = {};
    t.tm_year = date.Year - 1900;
    t.tm_mon = date.Month - 1;
    t.tm_mday = date.Day;
    t.tm_hour = date.Hour;
    t.tm_min = date.Minute;
    t.tm_sec = date.Second;
    // -1 lets mktime decide whether daylight saving applies, instead of forcing it off.
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    // mktime's error value -1 becomes 0, the same result as a year before 1900.
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(seconds);
}

bool TimeToSystemTime(int64_t seconds, SYSTEM_TIME& date)
{
    // Into our own buffer: std::localtime's is shared by every thread.
    std::tm local = {};
    if (!tqLocalTime(&local, seconds))
        return false;
    const std::tm* t = &local;
    date.Year = static_cast<uint16_t>(t->tm_year + 1900);
    date.Month = static_cast<uint16_t>(t->tm_mon + 1);
    date.Day = static_cast<uint16_t>(t->tm_mday);
    date.Hour = static_cast<uint16_t>(t->tm_hour);
    date.Minute = static_cast<uint16_t>(t->tm_min);
    date.Second = static_cast<uint16_t>(t->tm_sec);
    date.Milliseconds = 0;
    return true;
}

SYSTEM_TIME CurrentLocalTime()
{
    SYSTEM_TIME now = {};
    // A failed conversion leaves every field of now at zero.
    TimeToSystemTime(platform::WallClockSeconds(), now);
    return now;
}

int64_t ServerTimeDifference(uint32_t packed, SYSTEM_TIME& date)
{
    DecodePackedTime(packed, date);
    // Negative when the server's clock is behind the client's.
    return DateToTime(date) - platform::WallClockSeconds();
}

const char* FormatRemainingTime(uint32_t end, uint32_t extraDays, uint32_t& colour, RemainingTimeText& text)
{
    constexpr uint32_t kRed = 0xFFFF0000u, kOrange = 0xFFFF8000u, kYellow = 0xFFFFFF00u;
    text.fill('\0');
    colour = kRed;
    SYSTEM_TIME date = {};
    DecodePackedTime(end, date);
    // The sums are taken in 32 bits on purpose: both ends wrap alike.
    const uint32_t endSeconds = uint32_t(DateToTime(date)) + extraDays * 86400u;
    const int64_t offset = ThePlayerData->ServerTimeOffset;
    // Adding ServerTimeOffset puts now on the server's clock, the same clock as the packed end.
    const uint32_t now = uint32_t(platform::WallClockSeconds()) + uint32_t(offset);
    if (now >= endSeconds)
        return nullptr;
    const uint32_t left = endSeconds - now;
    const uint32_t hours = left / 3600;
    // Example: 100000 seconds left is 27 hours, so "1D" in yellow; 3000 seconds is 0 hours, so
    // "50m" in red.
    if (hours >= 24)
        std::snprintf(text.data(), text.size(), "%uD", hours / 24);
    else if (hours == 0)
        std::snprintf(text.data(), text.size(), "%um", left / 60);
    else
        std::snprintf(text.data(), text.size(), "%uH", hours);
    // Colour goes by whole hours: 0 or 1 red, 2 to 12 orange, 13 and more yellow.
    colour = hours < 2 ? kRed : hours < 13 ? kOrange : kYellow;
    return text.data();
}
