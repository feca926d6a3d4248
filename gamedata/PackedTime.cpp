#include "gamedata/PackedTime.h"

#include <ctime>
#include <mutex>

#include "platform/sys/Clock.h"

namespace
{
// std::localtime shares one buffer across the process.
std::mutex g_localTimeLock;
} // namespace

void DecodePackedTime(uint32_t packed, SYSTEM_TIME& date)
{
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
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(seconds);
}

bool TimeToSystemTime(int64_t seconds, SYSTEM_TIME& date)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::lock_guard<std::mutex> lock(g_localTimeLock);
    const std::tm* t = std::localtime(&value);
    if (!t)
        return false;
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
    TimeToSystemTime(platform::WallClockSeconds(), now);
    return now;
}

int64_t ServerTimeDifference(uint32_t packed, SYSTEM_TIME& date)
{
    DecodePackedTime(packed, date);
    return DateToTime(date) - platform::WallClockSeconds();
}
