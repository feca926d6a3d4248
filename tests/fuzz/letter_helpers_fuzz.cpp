// The mailbox's helpers on random records and code pages: the calendar difference against a day
// count of its own, the sort key of any text, the cut of any text to a width, and the expiry of
// any packed send time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "gamedata/PackedTime.h"
#include "tests/fuzz/FuzzKit.h"
#include "ui/social/LetterHelpers.h"

namespace
{

const int32_t kCodePages[] = {949, 1252, 950, 65001, 932, 0};

int32_t MonthDays(int32_t y, int32_t m)
{
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1 January of year 1 to the date.
int64_t Ordinal(int32_t y, int32_t m, int32_t d)
{
    int64_t days = 0;
    for (int32_t year = 1; year < y; ++year)
        days += IsLeapYear(year) ? 366 : 365;
    for (int32_t month = 1; month < m; ++month)
        days += MonthDays(y, month);
    return days + d;
}

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 18 || size > 4096)
        return 0;
    const int32_t codePage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    const int32_t limit = data[1];
    // Years kept small enough for the day count of its own to stay quick.
    const int32_t y1 = 1 + U16(data + 2) % 2500, m1 = data[4] % 14, d1 = data[5] % 33;
    const int32_t y2 = 1 + U16(data + 6) % 2500, m2 = data[8] % 14, d2 = data[9] % 33;
    const int32_t days = DaysBetween(y1, m1, d1, y2, m2, d2);
    const bool valid = m1 >= 1 && m1 <= 12 && m2 >= 1 && m2 <= 12 && d1 >= 1 && d2 >= 1 &&
                       d1 <= MonthDays(y1, m1) && d2 <= MonthDays(y2, m2);
    if (valid && Ordinal(y2, m2, d2) >= Ordinal(y1, m1, d1) &&
        days != Ordinal(y2, m2, d2) - Ordinal(y1, m1, d1))
        fuzzkit::Fail("a calendar difference that is not the day count");
    if ((m1 < 1 || m1 > 12 || m2 < 1 || m2 > 12) && days != 0)
        fuzzkit::Fail("days for a month outside the year");

    uint32_t packed = 0;
    std::memcpy(&packed, data + 10, sizeof packed);
    POSTBOX_POSTINFO letter = {};
    DecodePackedTime(packed, letter.SendDate);
    int64_t offset = 0;
    std::memcpy(&offset, data + 14, 4);
    (void)LetterExpired(letter, offset, DateToTime(letter.SendDate));

    const std::string text(reinterpret_cast<const char*>(data + 18), size - 18);
    (void)GetInitialSortKey(text.c_str(), codePage);
    char out[300];
    FitText(
        text.c_str(), limit, [](std::string_view s) { return int32_t(s.size() * 7); }, codePage, out,
        sizeof out);
    const std::string_view whole(text.c_str());
    const std::string_view cut(out);
    bool plain = true;
    for (char c : whole)
        plain = plain && uint8_t(c) < 0x80;
    if (plain && whole.size() * 7 <= size_t(limit) && cut != whole)
        fuzzkit::Fail("a text within the limit changed");
    if (cut.size() >= sizeof out)
        fuzzkit::Fail("a cut past its buffer");
    return 0;
}
