#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The chat word filter: banned words, words replaced in chat, and words not allowed in names,
// read from "data/filter.txt". Matching ignores the case of ASCII letters, works on whole
// characters of the region's encoding and prefers the longest listed word at each position.

struct WordFilterPayload
{
    std::string replacement; // empty for banned and name words
    int32_t flags = 0;       // 1 banned, 2 replaced, 4 not allowed in names
};

class WordFilter
{
public:
    static constexpr int32_t kMaxWordLength = 80;
    static constexpr int32_t kBucketCount = 1024;
    static constexpr size_t kTextSize = 260; // texts of at most 259 bytes

    enum Result : int32_t
    {
        kNothing = 0,
        kBanned = 1,
        kReplaced = 2,
        kNameWord = 4,
    };

    WordFilter();
    ~WordFilter();
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    // Reads a filter file (archive first, then the loose file). False when it cannot be opened;
    // the filter then stays as it was.
    bool Load(const char* path);
    // Adds a word (spaces removed); false when rejected (empty, over 255 bytes before or over 80
    // after the removal) or already listed, in which case the payloads are merged.
    bool AddWord(const std::string& word, std::unique_ptr<WordFilterPayload> payload);
    // True and the payload when table lengthIndex (words of lengthIndex + 1 bytes) holds the word.
    bool Lookup(int32_t lengthIndex, const std::string& word, const WordFilterPayload** payload) const;
    // The whole check of a text (at most 259 bytes are looked at). out, when given, receives the
    // text after the check (kTextSize bytes, terminated); result gets 0, 1, 2 or 4.
    void Check(const char* text, char* out, int32_t* result, bool names, bool replace) const;
    // One scan step at position start of the work text; returns how far the scan advances.
    int32_t MatchAt(char* text, int32_t start, int32_t* result, bool names, bool replace) const;

    // Empties every table (tests, reload).
    void Clear();
    int32_t LongestWord() const { return m_longest; }

private:
    struct Entry
    {
        std::string word;
        uint32_t hash = 0;
        std::unique_ptr<WordFilterPayload> payload;
    };
    struct Table
    {
        int32_t bucketCount = kBucketCount;
        std::vector<std::unique_ptr<std::list<Entry>>> buckets;
    };

    Entry* Find(const Table& table, std::string_view word) const;
    // MatchAt on a text of len bytes; len follows the text when the step changes it.
    int32_t Step(char* text, int32_t start, int32_t& len, int32_t* result, bool names, bool replace) const;
    // The longest listed word at text[start], its payload and length (0: none).
    int32_t LongestMatch(const char* text, int32_t start, int32_t len,
                         const WordFilterPayload** payload) const;

    int32_t m_maxLength = kMaxWordLength;
    int32_t m_longest = 0;
    Table m_tables[kMaxWordLength];
    // Words listed per length, and the first bytes words begin with ('A'..'Z' folded): most
    // positions of a text begin no word, and the scan passes them without a lookup.
    int32_t m_wordsOfLength[kMaxWordLength] = {};
    bool m_firstBytes[256] = {};
};

// The chat filter of the game: made and loaded by the entry before the message display, deleted
// by GameExit; null outside.
extern WordFilter* TheWordFilter;
void CreateWordFilter();
void DestroyWordFilter();
