// The bounded reader of GM command arguments, the leading count and the "/set" stat words.
#include "ui/social/GmArgumentReader.h"

#include <cctype>
#include <cstring>

#include "shell/QuotedArgument.h"

namespace
{

// Equal texts, ASCII letters compared without case.
bool SameWordNoCase(const char* a, const char* b)
{
    // The lowered bytes are compared before the terminator is checked, so true needs both texts to
    // end at the same place: "STR" against "STRX" differs at the fourth byte, '\0' against 'X',
    // and returns false.
    for (;; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
        if (!*a)
            return true;
    }
}

bool IsArgumentBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void GmArgumentReader::SkipBlanks()
{
    while (IsArgumentBlank(*m_at))
        ++m_at;
}

bool GmArgumentReader::AtEnd() const
{
    // Skips blanks with a copy of the position, so asking consumes nothing.
    const char* p = m_at;
    while (IsArgumentBlank(*p))
        ++p;
    return *p == '\0';
}

void GmArgumentReader::SkipOne()
{
    // Never steps past the terminator, so repeated calls at the end stay there.
    if (*m_at)
        ++m_at;
}

bool GmArgumentReader::Word(char* out, size_t outSize, size_t maxBytes)
{
    if (outSize)
        out[0] = '\0';
    if (m_stopped)
        return false;
    SkipBlanks();
    const char* start = m_at;
    while (*m_at && !IsArgumentBlank(*m_at))
        ++m_at;
    const size_t n = size_t(m_at - start);
    // Running out of words only stops the reader; a word longer than maxBytes or the buffer also
    // fails it. With the template, a 16-byte array takes at most 15 bytes.
    if (n == 0)
    {
        m_stopped = true;
        return false;
    }
    if (n > maxBytes || n + 1 > outSize)
    {
        m_stopped = m_failed = true;
        return false;
    }
    std::memcpy(out, start, n);
    out[n] = '\0';
    return true;
}

bool GmArgumentReader::Number(int64_t low, int64_t high, int64_t& value)
{
    if (m_stopped)
        return false;
    SkipBlanks();
    const char* p = m_at;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
    {
        m_stopped = true;
        return false;
    }
    int64_t v = 0;
    bool overflow = false;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    {
        // Digits stop accumulating once the magnitude passes high - low but are still consumed, so
        // v cannot overflow 64 bits. For UInt16, "70000" passes 65535 and fails; "-5" reads 5,
        // becomes -5 and fails as below 0.
        if (!overflow)
            v = v * 10 + (*p - '0');
        if (v > high - low)
            overflow = true;
    }
    // The position moves past the digits even when the number then fails.
    m_at = p;
    if (negative)
        v = -v;
    if (overflow || v < low || v > high)
    {
        m_stopped = m_failed = true;
        return false;
    }
    value = v;
    return true;
}

bool GmArgumentReader::Int32(int32_t& value)
{
    int64_t v = 0;
    if (!Number(INT32_MIN, INT32_MAX, v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool GmArgumentReader::UInt16(uint16_t& value)
{
    int64_t v = 0;
    if (!Number(0, UINT16_MAX, v))
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool GmArgumentReader::UInt32(uint32_t& value)
{
    int64_t v = 0;
    if (!Number(0, UINT32_MAX, v))
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool GmArgumentReader::Quoted(char* out, size_t outSize)
{
    if (outSize)
        out[0] = '\0';
    // strchr searches the whole rest of the line, so a quote anywhere later counts;
    // ParseQuotedArgument then starts from the current position.
    if (m_stopped || !std::strchr(m_at, '"'))
        return false;
    m_at = ParseQuotedArgument(out, outSize, m_at);
    return true;
}

size_t ParseLeadingCount(const char* text, uint16_t& count, bool* overflow)
{
    count = 0;
    if (overflow)
        *overflow = false;
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    size_t n = 0;
    uint32_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(text[n])); ++n)
    {
        // Once past 16 bits the value is pinned at 65536, so the 32-bit sum stays small however
        // many digits follow.
        value = value * 10 + uint32_t(text[n] - '0');
        if (value > UINT16_MAX)
        {
            if (overflow)
                *overflow = true;
            value = UINT16_MAX + 1u;
        }
    }
    // Anything after the digits up to a space is consumed too: "12abc rest" gives 12 and 5
    // characters consumed.
    while (text[n] && text[n] != ' ')
        ++n;
    count = static_cast<uint16_t>(value);
    return n;
}

bool GmArgumentReader::LeadingCount(uint16_t& count)
{
    count = 0;
    if (m_stopped)
        return false;
    bool overflow = false;
    m_at += ParseLeadingCount(m_at, count, &overflow);
    // Only overflow fails the reader; text with no leading count consumes 0 characters and the
    // reader goes on.
    if (overflow)
        m_stopped = m_failed = true;
    return !overflow;
}

int32_t ParseStatName(const char* word)
{
    static const char* const names[] = {"GROW", "LEVEL", "MONEY", "STATPOINT", "SKILLPOINT", "STR", "DEX",
                                        "REC",  "INT",   "LUC",   "WIS",       "HG",         "VG",  "CG",
                                        "OG",   "IG",    "EXP",   "KILL",      "DEATH"};
    if (!word)
        return 100;
    // This two-byte word maps to 2, the same code MONEY gets from its place in the table.
    if (std::strcmp(word, "\xB5\xB7") == 0)
        return 2;
    // A word's code is its index in names, so reordering the table changes the codes.
    for (int32_t i = 0; i < int32_t(sizeof names / sizeof names[0]); ++i)
        if (SameWordNoCase(word, names[i]))
            return i;
    return 100;
}
