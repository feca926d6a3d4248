/*
 * Keeps the filter's words in 80 tables, one per byte length, each hashing into 1024 bucket lists.
 * Load reads marker sections and feeds AddWord, which also updates per-length counts, a first-byte
 * set and the longest length. LongestMatch uses those to skip positions and bound candidates.
 * Check copies the text into a 260-byte work buffer and calls Step at each position; Step takes
 * the longest listed word there and, by its flags, reduces the text to that word or swaps in its
 * replacement. One global instance is made and deleted through CreateWordFilter and
 * DestroyWordFilter.
 */
#include "shell/WordFilter.h"

#include "engine/HashName.h"
#include "engine/LoosePath.h"
#include "engine/SAFile.h"
#include "platform/text/TextCodec.h"
#include "shell/ShellUtil.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Null until CreateWordFilter runs, and null again after DestroyWordFilter.
WordFilter* TheWordFilter = nullptr;

void CreateWordFilter()
{
    if (!TheWordFilter)
        TheWordFilter = new WordFilter();
}

void DestroyWordFilter()
{
    delete TheWordFilter;
    TheWordFilter = nullptr;
}

namespace
{

std::string RemoveChars(const std::string& s, const char* chars)
{
    std::string out;
    out.reserve(s.size());
    // std::strchr also matches the terminator of chars, so without the zero-byte test every zero
    // byte would be dropped here. AddWord then cuts at the first one.
    for (char c : s)
        if (!std::strchr(chars, c) || c == '\0')
            out.push_back(c);
    return out;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Section markers, plain and in the Korean code page.
const char kBanMarkerK[] = "\x3C\xB1\xDD\xC1\xF6\xBE\xEE";
const char kFilterMarkerK[] = "\x3C\xC7\xCA\xC5\xCD\xB8\xB5";
const char kCharMarkerK[] = "\x3C\xC4\xB3\xB8\xAF\xC5\xCD";

// Byte length of the character that starts at text[pos], never past len.
int32_t CharLength(const char* text, int32_t pos, int32_t len)
{
    int32_t n = 1;
    // n stays 1 unless IsLeadByte sets it. It is kept at least 1 so the scan always moves, and cut
    // at len so a character split by the text's end is not read past it.
    IsLeadByte(static_cast<uint8_t>(text[pos]), n);
    if (n < 1)
        n = 1;
    if (pos + n > len)
        n = len - pos;
    return n;
}

// A byte as the word comparison sees it: ASCII letters in lower case.
uint8_t FoldedByte(char c)
{
    const uint8_t b = static_cast<uint8_t>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b;
}

} // namespace

WordFilter::WordFilter()
{
    // Every table gets all 1024 bucket slots up front; each list is made on the first insert into
    // its bucket.
    for (Table& t : m_tables)
        t.buckets.resize(kBucketCount);
}

WordFilter::~WordFilter() = default;

void WordFilter::Clear()
{
    for (Table& t : m_tables)
        for (auto& b : t.buckets)
            b.reset();
    m_longest = 0;
    std::fill(std::begin(m_wordsOfLength), std::end(m_wordsOfLength), 0);
    std::fill(std::begin(m_firstBytes), std::end(m_firstBytes), false);
}

WordFilter::Entry* WordFilter::Find(const Table& table, std::string_view word) const
{
    uint32_t hash = static_cast<uint32_t>(HashNameN(word.data(), word.size()));
    // A bucket is null until a word is added to it; within a bucket, words are compared without
    // ASCII case.
    const auto& bucket = table.buckets[hash % static_cast<uint32_t>(table.bucketCount)];
    if (!bucket)
        return nullptr;
    for (const Entry& e : *bucket)
        if (EqualNoCaseAscii(e.word, word))
            return const_cast<Entry*>(&e);
    return nullptr;
}

bool WordFilter::Lookup(int32_t lengthIndex, const std::string& word, const WordFilterPayload** payload) const
{
    if (lengthIndex < 0 || lengthIndex >= m_maxLength)
        return false;
    Entry* e = Find(m_tables[lengthIndex], word);
    if (!e)
        return false;
    if (payload)
        *payload = e->payload.get();
    return true;
}

bool WordFilter::AddWord(const std::string& rawWord, std::unique_ptr<WordFilterPayload> payload)
{
    if (!payload || rawWord.size() > 255)
        return false;
    std::string word = RemoveChars(rawWord, " ");
    // A zero byte cannot be part of a word of a zero-terminated text.
    word = word.substr(0, std::strlen(word.c_str()));
    if (word.empty() || word.size() > static_cast<size_t>(m_maxLength))
        return false;
    Table& table = m_tables[word.size() - 1];
    if (Entry* existing = Find(table, word))
    {
        // A duplicate keeps its entry: its flags are ORed in, and the newer replacement, even an
        // empty one, replaces the old. For example, a word listed under ban and then under filter
        // ends with flags 1 | 2 = 3 and the filter's replacement.
        existing->payload->replacement = payload->replacement;
        existing->payload->flags |= payload->flags;
        return false;
    }
    uint32_t hash = static_cast<uint32_t>(HashName(word.c_str()));
    auto& bucket = table.buckets[hash % static_cast<uint32_t>(table.bucketCount)];
    if (!bucket)
        bucket = std::make_unique<std::list<Entry>>();
    bucket->push_back(Entry{word, hash, std::move(payload)});
    ++m_wordsOfLength[word.size() - 1];
    // The key is the folded byte, so a word listed as "Bad" is also tried where the text has
    // "bad".
    m_firstBytes[FoldedByte(word[0])] = true;
    if (static_cast<int32_t>(word.size()) > m_longest)
        m_longest = static_cast<int32_t>(word.size());
    return true;
}

bool WordFilter::Load(const char* path)
{
    SAFHANDLE h = safopen(path, "rt");
    if (!h)
        return false;
    // The section set by the latest marker line decides how the following lines are read; lines
    // before any marker are skipped.
    enum Section
    {
        kNone,
        kBan,
        kFilter,
        kChar
    } section = kNone;
    char line[1024];
    while (safgets(line, sizeof(line), h))
    {
        std::string text(line);
        bool marker = false;
        // A marker may appear anywhere in a line. When one line holds several, the later checks
        // win, so char beats filter and filter beats ban.
        if (text.find("<ban") != std::string::npos || text.find(kBanMarkerK) != std::string::npos)
            section = kBan, marker = true;
        if (text.find("<filter") != std::string::npos || text.find(kFilterMarkerK) != std::string::npos)
            section = kFilter, marker = true;
        if (text.find("<char") != std::string::npos || text.find(kCharMarkerK) != std::string::npos)
            section = kChar, marker = true;
        if (marker || section == kNone)
            continue;
        if (section == kBan || section == kChar)
        {
            // Inner spaces, tabs and newlines are removed too, so "bad word" is listed as
            // "badword".
            std::string word = RemoveChars(text, " \t\n");
            if (!word.empty())
            {
                auto p = std::make_unique<WordFilterPayload>();
                p->flags = section == kBan ? kBanned : kNameWord;
                AddWord(word, std::move(p));
            }
            continue;
        }
        // Replaced words: the first token is the word, the second its replacement.
        std::string tokens[2];
        size_t i = 0;
        for (int t = 0; t < 2; ++t)
        {
            while (i < text.size() && IsWhite(text[i]))
                ++i;
            size_t begin = i;
            while (i < text.size() && !IsWhite(text[i]))
                ++i;
            // A missing second token leaves the replacement empty; anything after it is ignored.
            tokens[t] = text.substr(begin, i - begin);
        }
        if (!tokens[0].empty())
        {
            auto p = std::make_unique<WordFilterPayload>();
            p->replacement = tokens[1];
            p->flags = kReplaced;
            AddWord(tokens[0], std::move(p));
        }
    }
    safclose(h);
    return true;
}

int32_t WordFilter::LongestMatch(const char* text, int32_t start, int32_t len,
                                 const WordFilterPayload** payload) const
{
    // A position at or past the end, or one whose folded first byte begins no word, matches
    // nothing.
    if (start >= len || !m_firstBytes[FoldedByte(text[start])])
        return 0;
    // The lengths a word at start can have: the character boundaries after start, up to the first
    // one at or past the longest listed word, as long as no character runs past the text's end.
    int32_t ends[kMaxWordLength + 1];
    int32_t count = 0;
    int32_t pos = start;
    // Each pass adds one character and the loop stops by m_longest (at most 80), so ends cannot
    // overflow. For example, one ASCII byte then a two-byte character, with m_longest 4, gives
    // ends 1 and 3.
    while (pos - start < m_longest && pos < len)
    {
        int32_t n = 1;
        IsLeadByte(static_cast<uint8_t>(text[pos]), n);
        if (n < 1)
            n = 1;
        if (pos + n > len)
            break;
        pos += n;
        ends[count++] = pos - start;
    }
    // Longest first: the first listed one wins.
    for (int32_t k = count - 1; k >= 0; --k)
    {
        const int32_t n = ends[k];
        if (n > m_maxLength || m_wordsOfLength[n - 1] == 0)
            continue;
        if (const Entry* e = Find(m_tables[n - 1], std::string_view(text + start, size_t(n))))
        {
            *payload = e->payload.get();
            return n;
        }
    }
    return 0;
}

int32_t WordFilter::MatchAt(char* text, int32_t start, int32_t* result, bool names, bool replace) const
{
    int32_t len = static_cast<int32_t>(std::strlen(text));
    return Step(text, start, len, result, names, replace);
}

int32_t WordFilter::Step(char* text, int32_t start, int32_t& len, int32_t* result, bool names,
                         bool replace) const
{
    if (start >= len)
        return 1;
    const WordFilterPayload* found = nullptr;
    const int32_t candLen = LongestMatch(text, start, len, &found);
    // No listed word starts here, so the step passes over one whole character and never splits a
    // double-byte character.
    if (!found)
        return CharLength(text, start, len);

    // The candidate keeps the text's own bytes and case, not those of the listed word.
    std::string candidate(text + start, candLen);
    int32_t end = start + candLen;
    // Reduces the text to the matched word alone and moves the positions back to 0, so any later
    // branch works on that word.
    auto wholeText = [&](int32_t value)
    {
        std::memcpy(text, candidate.data(), candidate.size());
        text[candidate.size()] = '\0';
        *result = value;
        // The text now is the matched word alone.
        start = 0;
        end = candLen;
        len = candLen;
    };
    // The checks run in turn and each can overwrite result. Flags 1 | 4 with names gives 4. Flags
    // 3 with replace ends as kReplaced, with the text being the replacement alone.
    int32_t flags = found->flags;
    if (flags & kBanned)
        wholeText(kBanned);
    if ((flags & kNameWord) && names)
        wholeText(kNameWord);
    if ((flags & kReplaced) && !replace)
        wholeText(kReplaced);
    if ((flags & kReplaced) && replace)
    {
        const std::string& repl = found->replacement;
        int32_t replLen = static_cast<int32_t>(repl.size());
        std::string after(text + end, len - end);
        // The new text must fit in kTextSize - 1 bytes. For example, a 250-byte text with a 2-byte
        // word at 10 and a 12-byte replacement needs 10 + 12 + 238 = 260, which does not fit, so
        // the word is removed instead.
        if (start + replLen + (len - end) < static_cast<int32_t>(kTextSize) - 1)
        {
            std::memcpy(text + start, repl.data(), repl.size());
            std::memcpy(text + start + replLen, after.data(), after.size());
            text[start + replLen + after.size()] = '\0';
            len = start + replLen + static_cast<int32_t>(after.size());
            *result = kReplaced;
            // Returning replLen moves the scan past the replacement, so it is not matched again.
            return replLen;
        }
        std::memcpy(text + start, after.data(), after.size());
        text[start + after.size()] = '\0';
        len = start + static_cast<int32_t>(after.size());
        // Returning 0 keeps the scan at start, which now holds the bytes that followed the removed
        // word.
        return 0;
    }
    return candLen;
}

void WordFilter::Check(const char* text, char* out, int32_t* result, bool names, bool replace) const
{
    // The check works on a zeroed copy, so the caller's text is not written.
    char work[kTextSize] = {};
    int32_t localResult = 0;
    // result may be null; a local then carries the value the loop tests.
    int32_t* res = result ? result : &localResult;
    *res = kNothing;
    if (text)
        platform::text::CopyToField(work, text, platform::text::RegionCodePage());
    int32_t len = static_cast<int32_t>(std::strlen(work));
    if (len > 0)
    {
        // The loop stops at the first step that sets a result. A banned word therefore leaves just
        // that word in the work text, and only the first replacement that fits is made.
        int32_t pos = 0;
        // A removal that leaves the position in place shortens the text, so the scan always ends.
        while (*res == kNothing && pos < len)
            pos += Step(work, pos, len, res, names, replace);
    }
    if (out)
        platform::text::CopyToField(out, kTextSize, work, platform::text::RegionCodePage());
}
