#pragma once

#include <cstddef>
#include <cstdint>

// Reads the arguments of a GM command line in order, each at the width of the field it travels
// in. A word longer than its field or a number outside its width marks the reader failed: the
// command then sends and queues nothing rather than a cut name that may be someone else's or a
// wrapped number. As with a scan of the line, the first argument that is missing ends the reading:
// the ones after it read as missing too.
class GmArgumentReader
{
public:
    explicit GmArgumentReader(const char* text) : m_at(text ? text : "") {}

    // The next blank-delimited word into out (at most maxBytes bytes, terminated). False when
    // there is none (out empty) or it is too long (the reader fails).
    bool Word(char* out, size_t outSize, size_t maxBytes);
    template <size_t N> bool Word(char (&out)[N]) { return Word(out, N, N - 1); }
    // A decimal number with an optional sign, inside the range of the field it travels in. False
    // when there is none (value untouched) or it overflows (the reader fails).
    bool Int32(int32_t& value);
    bool UInt16(uint16_t& value);
    bool UInt32(uint32_t& value);
    // The double-quoted text from here (see ParseQuotedArgument); false without a quote.
    bool Quoted(char* out, size_t outSize);
    template <size_t N> bool Quoted(char (&out)[N]) { return Quoted(out, N); }
    // A leading count (ParseLeadingCount) from here; a count past 16 bits fails the reader.
    bool LeadingCount(uint16_t& count);
    // Passes over one character (a separator after a word).
    void SkipOne();

    const char* Rest() const { return m_at; }
    bool AtEnd() const;
    bool Failed() const { return m_failed; }

private:
    bool Number(int64_t low, int64_t high, int64_t& value);
    void SkipBlanks();

    const char* m_at;
    bool m_stopped = false;
    bool m_failed = false;
};

// A count at the start of the text: the digits up to the next blank (or the end) read as a decimal
// number kept as 16 bits. Returns the characters consumed, 0 when the text does not start with a
// digit (count then 0). A number past 16 bits sets *overflow (when given).
size_t ParseLeadingCount(const char* text, uint16_t& count, bool* overflow = nullptr);

// The stat code of a "/set" keyword (compared without case; the Korean money word exactly), 100
// for any other word.
int32_t ParseStatName(const char* word);
