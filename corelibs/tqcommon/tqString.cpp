/*
 * Byte-string and memory helpers of the core library. They cover bounded C-string copies and
 * compares, memory calls that report through ReportErrorCode, trimming, splitting, wrapping,
 * wildcard matching and printf-style formatting. Number, hex, Roman and IPv4 text conversions are
 * here too. tqLeadByteSize is the shared multibyte test: the wrapping, symbol and
 * special-character code use it to step over whole characters. tqStrtok is the one function that
 * keeps state between calls.
 */
#include "corelibs/tqcommon/tqString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"
#include "platform/text/TextCodec.h"

size_t tqStrlen(const char* text)
{
    // A null text counts as empty.
    return text ? std::strlen(text) : 0;
}

char* tqStrncpy(char* dst, size_t dstSize, const char* src, size_t count)
{
    // Without room for even the terminator nothing is written.
    if (dst == nullptr || dstSize == 0)
        return dst;
    if (src == nullptr)
    {
        dst[0] = 0;
        return dst;
    }
    size_t srcLen = 0;
    // Stops at count or at a zero, so src need not be terminated within count bytes.
    while (srcLen < count && src[srcLen] != 0)
        ++srcLen;
    // A cut copy never ends between a lead byte and its trail byte.
    const size_t n = platform::text::SafePrefixLength(std::string_view(src, srcLen), dstSize - 1);
    // With dstSize 4 and src "hello" (count 5), n is at most 3 and dst becomes "hel".
    for (size_t i = 0; i < n; ++i)
        dst[i] = src[i];
    dst[n] = 0;
    return dst;
}

char* tqStrcpy(char* dst, size_t dstSize, const char* src)
{
    return tqStrncpy(dst, dstSize, src, tqStrlen(src));
}

char* tqStrcat(char* dst, size_t dstSize, const char* src)
{
    if (dst == nullptr || dstSize == 0 || src == nullptr)
        return dst;
    size_t len = 0;
    // The search for the end stays within dstSize bytes.
    while (len < dstSize && dst[len] != 0)
        ++len;
    if (len >= dstSize) // not terminated within the buffer: terminate at its end
    {
        dst[dstSize - 1] = 0;
        return dst;
    }
    // With dstSize 8, dst "abc" and src "defgh", room is 4 and dst becomes "abcdefg".
    size_t room = dstSize - 1 - len;
    size_t i = 0;
    for (; i < room && src[i] != 0; ++i)
        dst[len + i] = src[i];
    dst[len + i] = 0;
    return dst;
}

char* tqStrtok(char* text, const char* separators)
{
    // One position shared by every caller. A non-null text starts a new scan, and null continues
    // the latest one.
    static char* context = nullptr;
    return strtok_r(text, separators, &context);
}

int tqStrnicmp(const char* a, const char* b, size_t n)
{
    // Stops at the first difference or at a terminator both share. "ABc" against "abd" with n 3
    // gives 'c' - 'd' = -1.
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    return 0;
}

int tqStrPrefixICmp(const char* a, const char* b)
{
    // Only b's length is compared, so 0 means a starts with b ignoring case. An empty b gives 0,
    // and a shorter a differs at its terminator.
    return tqStrnicmp(a, b, tqStrlen(b));
}

bool tqStartsWithNoCase(const char* a, const char* b)
{
    return tqStrPrefixICmp(a, b) == 0;
}

bool tqZeroMemory(void* block, size_t size)
{
    // A null block is reported under the out-of-memory code and nothing is written.
    if (block == nullptr)
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_OUT_OF_MEMORY, "tqZeroMemory", __FILE__, __LINE__);
        return false;
    }
    std::memset(block, 0, size);
    return true;
}

bool tqMemcpy(void* dst, size_t dstSize, const void* src, size_t count)
{
    // The size test comes first, so an overlong count is reported as overflow even with null
    // pointers.
    if (count > dstSize)
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_OVERFLOW, "tqMemcpy", __FILE__, __LINE__);
        return false;
    }
    if (dst == nullptr || (src == nullptr && count > 0))
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_OUT_OF_MEMORY, "tqMemcpy", __FILE__, __LINE__);
        return false;
    }
    // memmove keeps overlapping source and destination correct.
    if (count > 0)
        std::memmove(dst, src, count);
    return true;
}

bool tqMemcpy(void* dst, const void* src, size_t count)
{
    // The capacity is taken equal to count, so only the null tests can fail.
    return tqMemcpy(dst, count, src, count);
}

bool tqFileExists(const std::string& path)
{
    platform::FileStat st;
    // Directories and failed stats both give false.
    return platform::Stat(path, &st) && !st.isDirectory;
}

std::string tqGetCurrentDirectory()
{
    std::string dir = platform::GetWorkingDir();
    // The path is cut to 259 bytes before conversion.
    if (dir.size() > 259)
        dir.resize(259);
    // The working folder is a folder whatever its last name holds: tqFolderForm would take a last
    // name with a dot ("client.data") for a file and drop it.
    dir = tqSlashPath(dir);
    if (dir.empty())
        return "./";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string& tqTrim(std::string& text)
{
    // Only space, tab and carriage return are blanks; a newline is kept. " a b\t" becomes "a b" in
    // place.
    static const char* const blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
    {
        text.clear();
        return text;
    }
    const size_t last = text.find_last_not_of(blanks);
    text = text.substr(first, last - first + 1);
    return text;
}

std::vector<std::string> tqSplit(const std::string& text, const std::string& separators)
{
    std::vector<std::string> out;
    size_t pos = 0;
    size_t a;
    do
    {
        // Runs of separators yield no empty tokens. "a,,b" gives "a","b", and ",," gives none.
        // Empty text still gives one empty token.
        a = text.find_first_of(separators, pos);
        // A separator at the scan position, such as a leading one, just moves past it.
        if (a == pos)
        {
            pos = a + 1;
        }
        else if (a == std::string::npos)
        {
            std::string rest = pos < text.size() ? text.substr(pos) : std::string();
            out.push_back(tqTrim(rest));
        }
        else
        {
            std::string token = text.substr(pos, a - pos);
            out.push_back(tqTrim(token));
            pos = a + 1;
        }
        if (a != std::string::npos)
        {
            pos = text.find_first_not_of(separators, pos);
            if (pos == std::string::npos)
                break; // only separators remain: no last empty token
        }
    } while (a != std::string::npos);
    return out;
}

std::vector<std::string> tqWrapText(const std::string& text, int width)
{
    std::vector<std::string> lines;
    const size_t len = text.size();
    // A width of zero or less acts as 1.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 1;
    size_t lineStart = 0;
    size_t lastSpace = 0;
    size_t count = 0;
    auto add = [&](size_t from, size_t to) { lines.push_back(text.substr(from, to > from ? to - from : 0)); };

    for (size_t pos = 0; pos < len; ++pos)
    {
        // Once the rest fits, it goes out whole and untrimmed. With "aaa bbb ccc" and width 5, the
        // breaks fall at the spaces and the last line "ccc" leaves here.
        if (len - lineStart <= w)
        {
            add(lineStart, len);
            lineStart = len;
            break;
        }
        // A newline, a carriage return or the two characters backslash and n force a break; spaces
        // and newlines after it are skipped.
        const bool escaped = text[pos] == '\\' && pos + 1 < len && text[pos + 1] == 'n';
        if (text[pos] == '\n' || text[pos] == '\r' || escaped)
        {
            const size_t breakAt = pos;
            const size_t step = escaped ? 2 : 1;
            if (pos + step < len)
                pos += step;
            while (pos < len && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r'))
                ++pos;
            add(lineStart, breakAt);
            lineStart = pos;
            count = 0;
            lastSpace = 0;
            continue;
        }
        if (text[pos] == ' ')
            lastSpace = pos;
        // count holds bytes on the current line; past the width the line is broken.
        if (count < w)
            ++count;
        if (count < w)
            continue;
        // A space right after the full line is taken as the break point.
        if (pos + 1 < len && text[pos + 1] == ' ')
        {
            ++pos;
            lastSpace = pos;
        }
        if (lineStart < lastSpace)
        {
            add(lineStart, lastSpace);
            lineStart = lastSpace;
            while (lineStart < len && text[lineStart] == ' ')
                ++lineStart;
            // The bytes of the new line up to pos have been walked already and count toward it;
            // starting again from 0 would let the next line grow past the width.
            count = pos + 1 > lineStart ? pos + 1 - lineStart : 0;
        }
        else
        {
            // Hard break before the byte at pos. When pos is the trail byte of a double-byte
            // character, the break moves behind it so that the character stays whole.
            size_t charStart = lineStart;
            // Steps character by character from the line start to find whether pos falls inside a
            // multibyte character.
            while (charStart < pos)
            {
                const int lead = tqLeadByteSize(static_cast<uint8_t>(text[charStart]));
                const size_t size = lead != 0 ? static_cast<size_t>(lead) : 1;
                if (charStart + size > pos)
                    break;
                charStart += size;
            }
            if (charStart < pos)
                ++pos;
            const size_t breakAt = pos;
            while (pos < len && text[pos] == ' ')
                ++pos;
            add(lineStart, breakAt);
            lineStart = pos;
            count = 1;
        }
    }
    // Unlike the tail emitted early in the loop, this remainder is trimmed.
    if (lineStart < len)
    {
        std::string rest = text.substr(lineStart);
        lines.push_back(tqTrim(rest));
    }
    return lines;
}

std::string tqJoin(const std::vector<std::string>& items, const std::string& separator)
{
    std::string out;
    // An empty list gives an empty text and one item gives it without separator.
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

bool tqStartsWith(const std::string& text, const std::string& part)
{
    // An empty part never matches.
    return !part.empty() && part.size() <= text.size() && text.compare(0, part.size(), part) == 0;
}

bool tqEndsWith(const std::string& text, const std::string& part)
{
    return !part.empty() && part.size() <= text.size() &&
           text.compare(text.size() - part.size(), part.size(), part) == 0;
}

bool tqStrEqual(const std::string& a, const std::string& b)
{
    return a == b;
}

bool tqWildcardMatch(const std::string& textIn, const std::string& patternIn, bool caseSensitive)
{
    std::string text = textIn;
    std::string pattern = patternIn;
    if (!caseSensitive)
    {
        tqToLower(text);
        tqToLower(pattern);
    }
    size_t t = 0, p = 0;
    while (t < text.size() && p < pattern.size())
    {
        // Only '*' is special. It skips to the first text character equal to the next pattern
        // character and never retries, so "a*c" matches "abc".
        if (pattern[p] == '*')
        {
            ++p;
            if (p >= pattern.size())
                t = text.size();
            else
                while (t < text.size() && text[t] != pattern[p])
                    ++t;
        }
        else
        {
            if (pattern[p] != text[t])
                return false;
            ++p;
            ++t;
        }
    }
    // A trailing star matches the empty rest of the text.
    while (t == text.size() && p < pattern.size() && pattern[p] == '*')
        ++p;
    return t == text.size() && p == pattern.size();
}

void tqToLower(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void tqToUpper(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string tqFormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = tqFormatStringV(format, args);
    va_end(args);
    return s;
}

std::string tqFormatStringV(const char* format, va_list args)
{
    // A null format gives an empty text.
    if (format == nullptr)
        return {};
    constexpr size_t kStack = 4096;
    constexpr size_t kMax = 1000000;
    char buf[kStack] = {};
    // Each vsnprintf uses up the va_list it gets, so every pass formats from a fresh copy of args.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, kStack, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // vsnprintf returns the full length needed. Shorter output comes straight from the stack
    // buffer.
    if (static_cast<size_t>(n) < kStack)
        return std::string(buf, static_cast<size_t>(n));
    // Longer output is formatted again on the heap, cut to at most 1,000,000 bytes.
    const size_t len = std::min(static_cast<size_t>(n), kMax);
    std::unique_ptr<char[]> big(new char[len + 1]);
    va_copy(copy, args);
    std::vsnprintf(big.get(), len + 1, format, copy);
    va_end(copy);
    return std::string(big.get(), len);
}

int tqLeadByteSize(uint8_t byte)
{
    // Bytes below 0x80 are single characters.
    if (byte < 0x80)
        return 0;
    // A lead byte of the system code page or of either fixed code page is taken as two-byte before
    // the UTF-8 bit patterns are tried.
    if (platform::text::IsDbcsLeadByte(platform::text::kCodePageSystem, byte) ||
        platform::text::IsDbcsLeadByte(932, byte) || platform::text::IsDbcsLeadByte(950, byte))
        return 2;
    if ((byte & 0xF0) == 0xF0)
        return 4;
    if ((byte & 0xE0) == 0xE0)
        return 3;
    if ((byte & 0xC0) == 0xC0)
        return 2;
    // Other high bytes, such as 0x80 to 0xBF that are no lead byte, count as single.
    return 0;
}

bool tqHasSymbolChar(const std::string& text, bool withKanaAndHanja)
{
    struct Range
    {
        unsigned lo, hi;
    };
    static const Range symbols[] = {{0xA1A1, 0xA1FE}, {0xA2A1, 0xA2E7}, {0xA3A1, 0xA3FE}, {0xA4A1, 0xA4FE},
                                    {0xA5A1, 0xA5F8}, {0xA6A1, 0xA6E4}, {0xA7A1, 0xA7EF}, {0xA8A1, 0xA8FE},
                                    {0xA9A1, 0xA9FE}, {0xACA1, 0xACF1}};
    static const Range kana[] = {{0xAAA1, 0xAAF3}, {0xABA1, 0xABF6}, {0xCAA1, 0xFDFE}};
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        // Single bytes are skipped. Any nonzero lead size is read as a pair, and a lead byte at
        // the very end ends the scan.
        if (tqLeadByteSize(b) == 0)
        {
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            break;
        // The pair becomes one number, lead * 256 + trail. Lead 0xA1 with trail 0xA2 gives 0xA1A2,
        // which falls in the first symbol range.
        const unsigned c = b * 256u + static_cast<uint8_t>(text[i + 1]);
        i += 2;
        for (const Range& r : symbols)
            if (c >= r.lo && c <= r.hi)
                return true;
        if (withKanaAndHanja)
            for (const Range& r : kana)
                if (c >= r.lo && c <= r.hi)
                    return true;
    }
    return false;
}

namespace
{
bool HasCharOfSet(const std::string& text, const char* set, bool anyQuote)
{
    // With anyQuote, a double quote anywhere counts, even after a lead byte.
    if (anyQuote && text.find('"') != std::string::npos)
        return true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        // The trail byte is skipped, so a trail byte equal to a listed character does not count.
        if (tqLeadByteSize(b) != 0)
        {
            ++i;
            continue;
        }
        // b != 0 matters because strchr finds the set's own terminator for a zero byte.
        if (b != 0 && std::strchr(set, b))
            return true;
    }
    return false;
}
} // namespace

bool tqHasSpecialChar(const std::string& text)
{
    return HasCharOfSet(text, "`~!@#$%^&*()-_+=|\\[{]};:',<.>/?", true);
}

bool tqHasUnsafeChar(const std::string& text)
{
    return HasCharOfSet(text, "$;'\\", false);
}

namespace
{
std::string Group(const std::string& digits)
{
    // Groups of three counted from the right; a leading minus sign stays in front.
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string d = negative ? digits.substr(1) : digits;
    std::string out;
    // A comma goes before each position where a multiple of three digits remains: "-1234567"
    // becomes "-1,234,567".
    for (size_t i = 0; i < d.size(); ++i)
    {
        if (i > 0 && (d.size() - i) % 3 == 0)
            out += ',';
        out += d[i];
    }
    return negative ? "-" + out : out;
}

std::string WithoutCommas(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != ',')
            s += c;
    // The text is cut to 259 bytes after the commas go.
    if (s.size() > 259)
        s.resize(259);
    return s;
}
} // namespace

std::string tqNumberWithCommas(int32_t value)
{
    return Group(std::to_string(value));
}

std::string tqNumberWithCommas64(int64_t value)
{
    return Group(std::to_string(value));
}

int32_t tqParseNumberWithCommas(const std::string& text)
{
    // atol stops at the first non-digit, so "1,234" gives 1234 and "12a" gives 12.
    return static_cast<int32_t>(std::atol(WithoutCommas(text).c_str()));
}

int64_t tqParseNumberWithCommas64(const std::string& text)
{
    return std::atoll(WithoutCommas(text).c_str());
}

std::string tqToRoman(uint32_t value)
{
    static const struct
    {
        uint32_t n;
        const char* s;
    } pairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    // Greatest value first, subtractive pairs included: 1994 gives "MCMXCIV"; 0 gives an empty
    // text.
    for (const auto& p : pairs)
        while (value >= p.n)
        {
            out += p.s;
            value -= p.n;
        }
    return out;
}

char tqHexDigit(uint32_t value)
{
    // Only the low byte is used: 0x10A gives 'A', and low bytes from 16 up give 'x'.
    const uint32_t v = value & 0xFF;
    if (v < 10)
        return static_cast<char>('0' + v);
    if (v < 16)
        return static_cast<char>('A' + v - 10);
    return 'x';
}

int32_t tqHexToInt(const std::string& text)
{
    if (text.empty())
        return 0;
    std::string s = text;
    tqToUpper(s);
    tqTrim(s);
    uint32_t value = 0;
    int k = 0;
    // Scans from the right. Only the eight lowest digits add to the value. A minus negates and
    // stops. Another character after digits stops, so "0x1f" gives 31 and "-10" gives -16.
    // Characters at the right end before any digit are skipped.
    for (size_t i = s.size(); i-- > 0;)
    {
        const char c = s[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= 0)
        {
            if (k < 8)
                value += static_cast<uint32_t>(digit) << (4 * k);
            ++k;
        }
        else if (c == '-')
        {
            value = 0u - value;
            break;
        }
        else if (k > 0)
        {
            break;
        }
    }
    return static_cast<int32_t>(value);
}

std::string tqIpToString(uint32_t ip)
{
    return tqFormatString("%d.%d.%d.%d", static_cast<int>((ip >> 24) & 0xFF),
                          static_cast<int>((ip >> 16) & 0xFF), static_cast<int>((ip >> 8) & 0xFF),
                          static_cast<int>(ip & 0xFF));
}

uint32_t tqStringToIp(const std::string& text)
{
    char buf[1024];
    // Texts longer than the 1023-byte buffer are cut.
    tqStrcpy(buf, sizeof(buf), text.c_str());
    uint32_t parts[4] = {0, 0, 0, 0};
    char* context = nullptr;
    // A local context leaves tqStrtok's shared position alone. strtok_r skips empty fields, so
    // "1..2" gives parts 1, 2, 0, 0.
    char* token = strtok_r(buf, ".", &context);
    for (int i = 0; i < 4 && token; ++i)
    {
        // Each part keeps only its low byte: "300" gives 44, and a non-number gives 0.
        parts[i] = static_cast<uint32_t>(std::atoi(token)) & 0xFF;
        token = strtok_r(nullptr, ".", &context);
    }
    return parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
}
