#pragma once

// The calendar, sorting and cutting helpers the mailbox and its letters share.

#include <cstdint>
#include <functional>
#include <string_view>

#include "gamedata/PlayerDataRecords.h"

// Divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int32_t year);

// Calendar days from the first date to the second. 0 when the second year is earlier than the
// first, when either day is 0, when either month lies outside 1..12, or when the first day is past
// the end of its month. A second date before the first in the same year gives some value that
// keeps a list row drawn (the list never shows such dates).
int32_t DaysBetween(int32_t year1, int32_t month1, int32_t day1, int32_t year2, int32_t month2, int32_t day2);

// The sort key of a text by its first character in the code page (0 = the system's): its first
// UTF-16 unit, except that a Hangul syllable of KS X 1001 sorts under its initial consonant (the
// compatibility letter). 0 for an empty text.
uint16_t GetInitialSortKey(const char* text, int32_t codePage);

// Seconds a letter stays in the mailbox after it was sent.
constexpr int64_t kLetterLifetime = 1209600;

// Whether the letter's fourteen days are over at `now` (local seconds since 1970): its send time
// on the client's clock (the server offset taken off) plus fourteen days lies before `now`.
bool LetterExpired(const POSTBOX_POSTINFO& letter, int64_t serverTimeOffset, int64_t now);

// The text cut so that its width (by `width`, in pixels) stays within `limit`: a text that fits
// is returned unchanged; otherwise it is cut before the first character (double-byte characters
// of the code page whole) at which the prefix would pass the limit, and "..." is appended. The
// result is written into `out` (at most outSize - 1 bytes, terminated).
void FitText(const char* text, int32_t limit, const std::function<int32_t(std::string_view)>& width,
             int32_t codePage, char* out, size_t outSize);
