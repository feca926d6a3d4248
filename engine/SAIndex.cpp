/*
 * Parses the "data.sah" index into a tree of SAFolder nodes and publishes it through an atomic
 * pointer for SALookup. IndexReader walks the bytes with checked little-endian reads whose first
 * failure is latched, so ReadFolder can return at any step and SAParseIndex reports a single
 * reason. Every count is checked against the bytes left, and every member against the length of
 * "data.saf", before it is stored. The files of each folder go into an SAEntryTable, an
 * open-addressing table kept at most half full, and subfolders go into a map keyed by name hash.
 */
#include "engine/SAIndex.h"

#include "engine/HashName.h"
#include "engine/LoosePath.h"
#include "engine/SAReport.h"
#include "platform/sys/FileBuffer.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

// Checked little-endian reads over the index bytes. The first failed read latches the error.
class IndexReader
{
public:
    IndexReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // m_pos never exceeds m_size because every advance is checked first.
    size_t Left() const { return m_size - m_pos; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Only the first reason is kept, together with the byte position where it happened.
    void Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why + " at byte " + std::to_string(m_pos);
    }

    bool Skip(size_t n)
    {
        // Refuses any read once failed, so a chain of reads after a failure does nothing more.
        if (Failed() || n > Left())
        {
            Fail("index truncated");
            return false;
        }
        m_pos += n;
        return true;
    }

    bool U32(uint32_t& v)
    {
        if (Failed() || Left() < 4)
        {
            Fail("index truncated");
            return false;
        }
        const uint8_t* p = m_data + m_pos;
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_pos += 4;
        return true;
    }

    bool U64(uint64_t& v)
    {
        uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }

    // A name record: u32 length N (terminator included, 1..1024) and N bytes holding a zero.
    bool Name(std::string& out)
    {
        std::string_view name;
        if (!Name(name))
            return false;
        out.assign(name);
        return true;
    }
    // The same; the view points into the index bytes and ends before the zero.
    bool Name(std::string_view& out)
    {
        // n counts the whole record, zero included, and any bytes after the first zero are
        // skipped: n 6 over "a.dds\0" gives "a.dds" and advances 4 + 6 bytes.
        uint32_t n = 0;
        if (!U32(n))
            return false;
        if (n == 0 || n > kSAMaxNameBytes)
        {
            Fail("name length " + std::to_string(n) + " out of range");
            return false;
        }
        if (n > Left())
        {
            Fail("name runs past the end of the index");
            return false;
        }
        const char* p = reinterpret_cast<const char*>(m_data + m_pos);
        const void* zero = std::memchr(p, 0, n);
        if (!zero)
        {
            Fail("name without a terminating zero");
            return false;
        }
        out = std::string_view(p, size_t(static_cast<const char*>(zero) - p));
        m_pos += n;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    std::string m_error;
};

struct ParseState
{
    IndexReader& in;
    bool wideOffsets;
    uint64_t dataFileSize;
};

// Smallest possible records, used to check counts against the bytes left.
constexpr size_t kMinFolderRecord = 4 + 1 + 4 + 4;
// 21 bytes with 64-bit offsets, 17 without.
size_t MinFileRecord(bool wide)
{
    return 4 + 1 + (wide ? 8 : 4) + 4 + 4;
}

bool ReadFolder(ParseState& st, SAFolder& folder, int depth)
{
    IndexReader& in = st.in;
    // The root is read at depth 0, so at most 64 levels of subfolders are accepted and recursion
    // stays bounded.
    if (depth > kSAMaxFolderDepth)
    {
        in.Fail("folders nested deeper than " + std::to_string(kSAMaxFolderDepth));
        return false;
    }
    if (!in.Name(folder.name))
        return false;
    folder.hash = HashName(folder.name.c_str());

    uint32_t fileCount = 0;
    if (!in.U32(fileCount))
        return false;
    // The 64-bit product cannot overflow, and a corrupt count is refused before it drives Reserve:
    // 1000 narrow files need at least 17000 bytes left.
    if (uint64_t(fileCount) * MinFileRecord(st.wideOffsets) > in.Left())
    {
        in.Fail("file count " + std::to_string(fileCount) + " exceeds the bytes left");
        return false;
    }
    folder.files.Reserve(fileCount);
    // 24 bytes per name is only a first-chunk estimate; SANamePool::Add opens further chunks when
    // names are longer.
    folder.fileNames.Reserve(size_t(fileCount) * 24);
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        SAEntry entry;
        // trailing is read to keep the record layout and is not used.
        uint32_t size = 0, trailing = 0;
        std::string_view name;
        if (!in.Name(name))
            return false;
        entry.name = folder.fileNames.Add(name.data(), name.size());
        if (st.wideOffsets)
        {
            if (!in.U64(entry.offset))
                return false;
        }
        else
        {
            uint32_t off32 = 0;
            if (!in.U32(off32))
                return false;
            entry.offset = off32;
        }
        if (!in.U32(size) || !in.U32(trailing))
            return false;
        entry.size = size;
        // Ordered so offset + size is never computed and cannot overflow: with "data.saf" at 1000
        // bytes, offset 900 and size 200 fail because 200 > 100.
        if (entry.offset > st.dataFileSize || entry.size > st.dataFileSize - entry.offset)
        {
            in.Fail("member \"" + std::string(entry.name) + "\" lies outside data.saf");
            return false;
        }
        // Hashes the pool copy, whose data() is zero-terminated.
        entry.hash = HashName(entry.name.data());
        folder.files.Insert(std::move(entry));
    }

    uint32_t folderCount = 0;
    if (!in.U32(folderCount))
        return false;
    if (uint64_t(folderCount) * kMinFolderRecord > in.Left())
    {
        in.Fail("folder count " + std::to_string(folderCount) + " exceeds the bytes left");
        return false;
    }
    for (uint32_t i = 0; i < folderCount; ++i)
    {
        auto sub = std::make_unique<SAFolder>();
        if (!ReadFolder(st, *sub, depth + 1))
            return false;
        int32_t hash = sub->hash;
        // A subfolder with an already seen hash replaces the earlier one, freeing its subtree.
        folder.folders[hash] = std::move(sub);
    }
    return true;
}

// The index is published once on the main thread before workers start; the atomic keeps readers
// on other threads well-defined.
std::atomic<SAFolder*> g_index{nullptr};

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// Valid only after Rehash has set m_shift to 31 or less; Find returns early on an empty table, and
// Insert rehashes first. With 16 slots the shift is 28, giving slots 0..15.
size_t SAEntryTable::SlotOf(int32_t hash) const
{
    // Multiplicative hashing: the top bits of the product select the slot.
    return static_cast<size_t>((static_cast<uint32_t>(hash) * 0x9E3779B1u) >> m_shift);
}

// Rounds up to a power of two, at least 2: slotCount 10 gives 16 slots and shift 28. All entries
// are then re-placed by linear probing.
void SAEntryTable::Rehash(size_t slotCount)
{
    int bits = 1;
    while ((size_t(1) << bits) < slotCount)
        ++bits;
    m_shift = 32 - bits;
    m_slots.assign(size_t(1) << bits, 0);
    size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        size_t slot = SlotOf(m_entries[i].hash);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

void SAEntryTable::Reserve(size_t count)
{
    m_entries.reserve(count);
    // Keeps the slots at least twice the entries, so at least half stay empty and every probe loop
    // reaches an empty slot.
    if (count * 2 > m_slots.size())
        Rehash(count * 2);
}

void SAEntryTable::Insert(SAEntry&& entry)
{
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        Rehash((m_entries.size() + 1) * 2);
    size_t mask = m_slots.size() - 1;
    size_t slot = SlotOf(entry.hash);
    while (m_slots[slot] != 0)
    {
        // Slots hold entry index + 1, so 0 can mean empty.
        SAEntry& existing = m_entries[m_slots[slot] - 1];
        if (existing.hash == entry.hash)
        {
            existing = std::move(entry);
            return;
        }
        slot = (slot + 1) & mask;
    }
    m_entries.push_back(std::move(entry));
    m_slots[slot] = static_cast<uint32_t>(m_entries.size());
}

// Stops at the first empty slot and compares hashes only, never names.
const SAEntry* SAEntryTable::Find(int32_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    size_t mask = m_slots.size() - 1;
    for (size_t slot = SlotOf(hash); m_slots[slot] != 0; slot = (slot + 1) & mask)
    {
        const SAEntry& e = m_entries[m_slots[slot] - 1];
        if (e.hash == hash)
            return &e;
    }
    return nullptr;
}

std::unique_ptr<SAFolder> SAParseIndex(const uint8_t* data, size_t size, uint64_t dataFileSize,
                                       std::string* error)
{
    IndexReader in(data, size);
    // An "SAH" prefix selects 64-bit offsets and a 51-byte header; any other index has 8 header
    // bytes skipped unread. A failed Skip on short data prevents ReadFolder from running, and the
    // root's own name record is read like any folder's.
    bool wide = size >= 3 && std::memcmp(data, "SAH", 3) == 0;
    if (wide)
        in.Skip(3 + 4 + 4 + 40);
    else
        in.Skip(4 + 4);

    auto root = std::make_unique<SAFolder>();
    ParseState st{in, wide, dataFileSize};
    if (!in.Failed())
        ReadFolder(st, *root, 0);
    if (in.Failed())
    {
        if (error)
            *error = in.Error();
        return nullptr;
    }
    return root;
}

bool SALoadIndex()
{
    // Freed first, so every failure below leaves the index empty.
    SAFreeIndex();
    std::string sahPath, safPath;
    if (!ResolveLoosePath("data.sah", false, sahPath))
        return false;
    const std::unique_ptr<std::filebuf> file =
        platform::OpenFileBuffer(sahPath, std::ios::in | std::ios::binary);
    if (!file)
        return false;
    // The whole index file is read into memory before parsing.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file.get())),
                               std::istreambuf_iterator<char>());

    uint64_t dataFileSize = 0;
    if (!ResolveLoosePath("data.saf", false, safPath) || !LooseFileSize(safPath, dataFileSize))
    {
        SAReportText("SALoadIndex", "SAFile", __LINE__,
                     "Index refused [data.sah]: data.saf cannot be opened");
        return false;
    }

    std::string why;
    std::unique_ptr<SAFolder> root = SAParseIndex(bytes.data(), bytes.size(), dataFileSize, &why);
    if (!root)
    {
        SAReportText("SALoadIndex", "SAFile", __LINE__, "Index refused [data.sah]: " + why);
        return false;
    }
    SASetIndex(std::move(root));
    return true;
}

void SAFreeIndex()
{
    SASetIndex(nullptr);
}

void SASetIndex(std::unique_ptr<SAFolder> root)
{
    // The old tree is deleted, so pointers obtained from SAGetIndex or SALookup before the call no
    // longer point to valid nodes.
    delete g_index.exchange(root.release());
}

const SAFolder* SAGetIndex()
{
    return g_index.load(std::memory_order_acquire);
}

const SAEntry* SALookup(std::string_view path, bool emptyLastMisses)
{
    if (path.size() < 5)
        return nullptr;
    static const char kPrefix[] = "data";
    for (int i = 0; i < 4; ++i)
    {
        char c = path[i];
        // Only ASCII letters are case-folded.
        if (c >= 'A' && c <= 'Z')
            c += 32;
        if (c != kPrefix[i])
            return nullptr;
    }
    if (!IsSeparator(path[4]))
        return nullptr;

    const SAFolder* folder = SAGetIndex();
    if (!folder)
        return nullptr;

    std::string_view rest = path.substr(5);
    size_t begin = 0;
    for (;;)
    {
        size_t sep = begin;
        while (sep < rest.size() && !IsSeparator(rest[sep]))
            ++sep;
        // Every component but the last is a folder key and the last is a file key:
        // "Data\tex/a.dds" looks up folder "tex", then file "a.dds". Doubled separators give an
        // empty component hashed like any other.
        int32_t hash = HashNameN(rest.data() + begin, sep - begin);
        if (sep == rest.size())
        {
            if (emptyLastMisses && sep == begin)
                return nullptr;
            return folder->files.Find(hash);
        }
        auto it = folder->folders.find(hash);
        if (it == folder->folders.end())
            return nullptr;
        folder = it->second.get();
        begin = sep + 1;
    }
}
