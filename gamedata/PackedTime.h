#pragma once

// The server's packed date and time and the calendar conversions the mail and auction windows
// share. Local time follows the process's time zone (TZ); "now" is the platform wall clock, which
// tests can set.

#include <array>
#include <cstdint>

#include "gamedata/PlayerDataRecords.h"

// 32-bit packed date and time: year - 2000 in bits 26-31, month 22-25, day 17-21, hour 12-16,
// minute 6-11, second 0-5. The fields are taken without range checks; the day of week and the
// milliseconds are left as they were.
void DecodePackedTime(uint32_t packed, SYSTEM_TIME& date);

// Seconds since 1970 of a local date and time (the C library decides daylight saving); years
// before 1900, and dates the library cannot represent, give 0.
int64_t DateToTime(const SYSTEM_TIME& date);

// The local date and time of a number of seconds since 1970: year, month, day, hour, minute,
// second, milliseconds 0; the day of week is left as it was. A value the library cannot convert
// leaves the date unchanged and returns false.
bool TimeToSystemTime(int64_t seconds, SYSTEM_TIME& date);

// The client's current local date and time (the wall clock's seconds, milliseconds 0).
SYSTEM_TIME CurrentLocalTime();

// The server's clock minus the client's, in seconds, from a packed server time; `date` receives
// the decoded server time.
int64_t ServerTimeDifference(uint32_t packed, SYSTEM_TIME& date);

// The time left until a packed end (on the server's clock) plus whole days, as text and colour:
// "%dD" from a day on, "%dH" from an hour, "%dm" below; red below 2 hours, orange below 13, then
// yellow. Null once the time is up; otherwise the text, written into the caller's `text`.
using RemainingTimeText = std::array<char, 10>;
const char* FormatRemainingTime(uint32_t end, uint32_t extraDays, uint32_t& colour, RemainingTimeText& text);
