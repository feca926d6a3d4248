/*
 * Date arithmetic, letter expiry, a sort key by initial and width-fitted cutting of text for the
 * mailbox. The functions are independent of one another. The sort key and the cutter both ask the
 * text codec which bytes open a double-byte character in the code page, so such characters are
 * never split.
 */
#include "ui/social/LetterHelpers.h"

#include <cstring>
#include <string>

#include "gamedata/PackedTime.h"
#include "platform/text/TextCodec.h"

namespace
{

// Callers check the month with ValidMonth first, because the table is indexed by month - 1.
int32_t MonthLength(int32_t year, int32_t month)
{
    static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

bool ValidMonth(int32_t month)
{
    return month >= 1 && month <= 12;
}

// The initial consonants of the Hangul syllables in code page 949, in syllable order.
const uint16_t kInitialConsonants[19] = {0xA4A1, 0xA4A2, 0xA4A4, 0xA4A7, 0xA4A8, 0xA4A9, 0xA4B1,
                                         0xA4B2, 0xA4B3, 0xA4B5, 0xA4B6, 0xA4B7, 0xA4B8, 0xA4B9,
                                         0xA4BA, 0xA4BB, 0xA4BC, 0xA4BD, 0xA4BE};

} // namespace

// For example, 2024 and 2000 are leap years, but 1900 is not, because it is divisible by 100 and
// not by 400.
bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysBetween(int32_t year1, int32_t month1, int32_t day1, int32_t year2, int32_t month2, int32_t day2)
{
    if (year2 < year1 || day1 == 0 || day2 == 0 || !ValidMonth(month1) || !ValidMonth(month2))
        return 0;
    if (day1 > MonthLength(year1, month1))
        return 0;
    if (year1 == year2 && month1 == month2)
        return day2 - day1;
    // The count is built in parts: the rest of the first month, the whole months and years in
    // between, then day2. For example, 2024-01-30 to 2024-03-02 gives 31 - 30 = 1, plus 29 for the
    // leap February, plus 2, which is 32.
    int32_t days = MonthLength(year1, month1) - day1;
    if (year1 == year2)
    {
        for (int32_t m = month1 + 1; m < month2; ++m)
            days += MonthLength(year1, m);
        return days + day2;
    }
    for (int32_t m = month1 + 1; m <= 12; ++m)
        days += MonthLength(year1, m);
    for (int32_t y = year1 + 1; y < year2; ++y)
        days += IsLeapYear(y) ? 366 : 365;
    for (int32_t m = 1; m < month2; ++m)
        days += MonthLength(year2, m);
    return days + day2;
}

uint16_t GetInitialSortKey(const char* text, int32_t codePage)
{
    if (!text || !*text)
        return 0;
    // At most 256 bytes are read, so a text without a terminator is still bounded.
    const std::string_view bytes(text, strnlen(text, 256));
    const std::u16string wide = platform::text::ToUtf16(bytes, codePage);
    if (wide.empty())
        return 0;
    const uint16_t first = wide[0];
    const uint8_t lead = uint8_t(bytes[0]);
    const uint8_t trail = bytes.size() > 1 ? uint8_t(bytes[1]) : 0;
    // Only a lead byte in the B0..C8 range with a trail byte in A1..FE counts as a syllable pair
    // here. Any other first character sorts by its own UTF-16 unit.
    const bool hangulPair = platform::text::IsDbcsLeadByte(platform::text::ResolveCodePage(codePage), lead) &&
                            lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE;
    if (!hangulPair)
        return first;
    // Outside code page 949 such a pair is another character and n falls outside the table.
    const int32_t n = (int32_t(first) - 0xAC00) / 588;
    if (n < 0 || n > 18)
        return first;
    // The consonant's double-byte code is rebuilt high byte first and converted in the same code
    // page, so the key uses the same encoding as the other keys. If the conversion fails, the
    // function falls back to the syllable itself.
    const char consonant[2] = {char(kInitialConsonants[n] >> 8), char(kInitialConsonants[n] & 0xFF)};
    const std::u16string letter = platform::text::ToUtf16(std::string_view(consonant, 2), codePage);
    return letter.empty() ? first : letter[0];
}

bool LetterExpired(const POSTBOX_POSTINFO& letter, int64_t serverTimeOffset, int64_t now)
{
    // The send date is shifted onto the client's clock by removing the server offset. The lifetime
    // is then added, so a letter sent at t expires once now passes t - offset + 1209600.
    const int64_t end = DateToTime(letter.SendDate) - serverTimeOffset + kLetterLifetime;
    return end < now;
}

void FitText(const char* text, int32_t limit, const std::function<int32_t(std::string_view)>& width,
             int32_t codePage, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return;
    const std::string_view whole(text ? text : "");
    std::string result(whole);
    // The whole text is measured first, so a fitting text is returned without any cutting.
    if (width(whole) > limit)
    {
        const int32_t page = platform::text::ResolveCodePage(codePage);
        size_t cut = 0;
        while (cut < whole.size())
        {
            // A lead byte counts two bytes only when its trail byte is present. A lone lead byte
            // at the end is taken as one byte.
            const size_t step =
                platform::text::IsDbcsLeadByte(page, uint8_t(whole[cut])) && cut + 1 < whole.size() ? 2 : 1;
            // Each step measures the prefix again from its start, and the loop stops at the first
            // character that would pass the limit. The appended "..." is not counted in the width.
            if (width(whole.substr(0, cut + step)) > limit)
                break;
            cut += step;
        }
        result = std::string(whole.substr(0, cut)) + "...";
    }
    platform::text::CopyToField(out, outSize, result, codePage);
}
