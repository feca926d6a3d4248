#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/SANamePool.h"

// The data-archive index: the tree of folders and files read from "data.sah". Every member of
// the tree lives in "data.saf" as size bytes starting at offset. Built once at start-up, then only
// read (any thread may look paths up without a lock).

struct SAEntry
{
    std::string_view name; // in the folder's name pool; name.data() ends in a zero
    int32_t hash = 0;      // HashName(name)
    uint64_t offset = 0;   // first byte in "data.saf"
    uint32_t size = 0;
};

// The files of one folder keyed by name hash: the entries in one array and an open-addressing
// table of slots, so a look-up costs the same whatever the folder's size and a folder allocates
// twice, not once per file.
class SAEntryTable
{
public:
    void Reserve(size_t count);
    // Adds an entry; an entry with the same hash is replaced.
    void Insert(SAEntry&& entry);
    const SAEntry* Find(int32_t hash) const;
    size_t Size() const { return m_entries.size(); }
    const std::vector<SAEntry>& Entries() const { return m_entries; }

private:
    size_t SlotOf(int32_t hash) const;
    void Rehash(size_t slotCount);

    std::vector<SAEntry> m_entries;
    std::vector<uint32_t> m_slots; // entry index + 1; 0 = empty; size is a power of two or 0
    int m_shift = 32;
};

struct SAFolder
{
    std::string name;
    int32_t hash = 0;
    // Keyed by the name hash alone; names are never compared. A later record with the same hash
    // replaces an earlier one.
    SAEntryTable files;
    SANamePool fileNames; // the names of files
    std::unordered_map<int32_t, std::unique_ptr<SAFolder>> folders;
};

// Limits an index must keep to be accepted.
constexpr uint32_t kSAMaxNameBytes = 1024; // a name with its terminating zero
constexpr int kSAMaxFolderDepth = 64;      // folder records nested below the root

// Parses a whole index file held in memory. dataFileSize is the length of "data.saf": every member
// must lie inside it. Returns null and a reason in *error when any check fails; the index is then
// refused as a whole.
std::unique_ptr<SAFolder> SAParseIndex(const uint8_t* data, size_t size, uint64_t dataFileSize,
                                       std::string* error);

// Reads "data.sah" from the working folder and makes it the archive index. False when the file
// cannot be opened (no report) or is refused (reported to the log); the index is then empty and
// every path opens as a loose file.
bool SALoadIndex();
// Frees the index; afterwards every look-up misses.
void SAFreeIndex();

// Installs an index built elsewhere (tests, benchmarks); null empties it.
void SASetIndex(std::unique_ptr<SAFolder> root);
const SAFolder* SAGetIndex();

// Looks a path up in the index. The path must begin with "data/" or "data\" (any letter case);
// components may be separated by "/" or "\". When emptyLastMisses is set, a path that ends in a
// separator misses (the SFile rule); otherwise its empty last component is looked up as such.
const SAEntry* SALookup(std::string_view path, bool emptyLastMisses);
