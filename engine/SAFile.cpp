/*
 * Opens, reads, writes and seeks files through SAFileHandle, which presents either a member range
 * of "data.saf" or a whole loose file as one file bounded by start and size. pos always holds the
 * absolute position in the underlying filebuf. OpenImpl and SAFOpenForSFile choose between an
 * archive member found by SALookup and a loose file found by ResolveLoosePath. Readers go through
 * ReadByte or sgetn and stop at End(). Each handle owns its own filebuf, so positions are
 * independent, and every handle returned must be released with safclose. Open failures are
 * reported through SAReport under the caller's function name.
 */
#include "engine/SAFile.h"

#include "engine/LoosePath.h"
#include "engine/SAReport.h"
#include "platform/sys/FileBuffer.h"

#include <cstring>
#include <fstream>
#include <memory>

// Readers clamp to End(), so a pos moved past End() by a seek simply reads as end of file; writes
// update neither pos nor size.
struct SAFileHandle
{
    std::unique_ptr<std::filebuf> buf; // close-on-exec: programs the client starts do not inherit it
    uint64_t start = 0;                // first byte of the handle's file in the underlying file
    uint64_t size = 0;                 // length of the handle's file
    uint64_t pos = 0;                  // absolute read position in the underlying file
    bool text = false;                 // CR LF <-> LF
    bool writable = false;
    bool readable = true;

    // One past the last byte of the handle's file, as an absolute position: a member at offset
    // 1000 with size 200 ends at 1200.
    uint64_t End() const { return start + size; }
};

namespace
{

constexpr const char* kNotOpen = "File Not Open [%s]";

// pos changes only when the filebuf seek succeeds, so a failed seek leaves pos at the last good
// position; the target is not checked against start or End().
bool SeekRaw(SAFileHandle& h, uint64_t position)
{
    auto r = h.buf->pubseekpos(std::streampos(std::streamoff(position)));
    if (r == std::streampos(std::streamoff(-1)))
        return false;
    h.pos = position;
    return true;
}

// Next byte of the handle's file, -1 at its end. In text mode a CR followed by LF reads as LF.
int ReadByte(SAFileHandle& h)
{
    if (h.pos >= h.End())
        return -1;
    int c = h.buf->sbumpc();
    if (c == std::char_traits<char>::eof())
        return -1;
    ++h.pos;
    // The pair is folded only when the LF also lies inside the handle's range, so a CR that is the
    // file's last byte comes back as CR; sgetc peeks at the LF without consuming it.
    if (h.text && c == '\r' && h.pos < h.End() && h.buf->sgetc() == '\n')
    {
        h.buf->sbumpc();
        ++h.pos;
        c = '\n';
    }
    // Keeps the result in 0..255, so only -1 means end of file.
    return c & 0xFF;
}

// start stays 0 and size is measured once by seeking to the end, so bytes appended to the file
// after opening are not readable through this handle.
std::unique_ptr<SAFileHandle> OpenLooseRead(const char* path, bool text)
{
    std::string resolved;
    if (!ResolveLoosePath(path, false, resolved))
        return nullptr;
    auto h = std::make_unique<SAFileHandle>();
    if (!(h->buf = platform::OpenFileBuffer(resolved, std::ios::in | std::ios::binary)))
        return nullptr;
    auto end = h->buf->pubseekoff(0, std::ios::end, std::ios::in);
    if (end == std::streampos(std::streamoff(-1)) || !SeekRaw(*h, 0))
        return nullptr;
    h->size = static_cast<uint64_t>(std::streamoff(end));
    h->text = text;
    return h;
}

// start and size are left at 0, so End() is 0 and nothing can be read until the caller seeks to a
// member and sets start and size.
std::unique_ptr<SAFileHandle> OpenDataFile(bool text)
{
    std::string resolved;
    if (!ResolveLoosePath("data.saf", false, resolved))
        return nullptr;
    auto h = std::make_unique<SAFileHandle>();
    if (!(h->buf = platform::OpenFileBuffer(resolved, std::ios::in | std::ios::binary)))
        return nullptr;
    h->text = text;
    return h;
}

// mode must match one of the four strings exactly; anything else, such as "r" or "rb+", reaches
// the final report.
SAFHANDLE OpenImpl(const char* path, const char* mode, const char* function)
{
    if (!path || !mode)
    {
        SAReport(function, "SAFile", __LINE__, kNotOpen, path);
        return nullptr;
    }
    bool rb = std::strcmp(mode, "rb") == 0;
    bool rt = std::strcmp(mode, "rt") == 0;
    if (rb || rt)
    {
        // "data.saf" is opened before the look-up, so in these modes a read open fails when
        // "data.saf" cannot be opened, even for a path that exists as a loose file.
        std::unique_ptr<SAFileHandle> h = OpenDataFile(rt);
        if (!h)
        {
            SAReport(function, "SAFile", __LINE__, kNotOpen, path);
            return nullptr;
        }
        if (const SAEntry* e = SALookup(path, false))
        {
            if (!SeekRaw(*h, e->offset))
            {
                SAReport(function, "SAFile", __LINE__, kNotOpen, path);
                return nullptr;
            }
            h->start = e->offset;
            h->size = e->size;
            return h.release();
        }
        // On an index miss, the "data.saf" handle is freed by this assignment and replaced by the
        // loose one.
        h = OpenLooseRead(path, rt);
        if (!h)
        {
            SAReport(function, "SAFile", __LINE__, kNotOpen, path);
            return nullptr;
        }
        return h.release();
    }
    if (std::strcmp(mode, "wt") == 0)
    {
        std::string resolved;
        auto h = std::make_unique<SAFileHandle>();
        if (!ResolveLoosePath(path, true, resolved) ||
            !(h->buf =
                  platform::OpenFileBuffer(resolved, std::ios::out | std::ios::trunc | std::ios::binary)))
        {
            SAReport(function, "SAFile", __LINE__, kNotOpen, path);
            return nullptr;
        }
        // Marked write-only, so safread refuses the handle; size stays 0, so safsize reports 0.
        h->text = true;
        h->writable = true;
        h->readable = false;
        return h.release();
    }
    if (std::strcmp(mode, "a+t") == 0)
    {
        std::string resolved;
        auto h = std::make_unique<SAFileHandle>();
        if (!ResolveLoosePath(path, false, resolved) ||
            !(h->buf = platform::OpenFileBuffer(resolved, std::ios::in | std::ios::out | std::ios::app |
                                                              std::ios::binary)))
        {
            SAReport(function, "SAFile", __LINE__, kNotOpen, path);
            return nullptr;
        }
        // With std::ios::app every write goes to the end of the file whatever pos is; size is the
        // length at open, so appended bytes stay past End() and cannot be read back. text stays
        // false, so no CR LF conversion happens in either direction.
        auto end = h->buf->pubseekoff(0, std::ios::end);
        h->size = end == std::streampos(std::streamoff(-1)) ? 0 : static_cast<uint64_t>(std::streamoff(end));
        SeekRaw(*h, 0);
        h->writable = true;
        return h.release();
    }
    SAReport(function, "SAFile", __LINE__, kNotOpen, path);
    return nullptr;
}

} // namespace

SAFHANDLE safopen(const char* path, const char* mode)
{
    return OpenImpl(path, mode, "safopen");
}

SAFHANDLE __safopen(const char* path, const char* mode)
{
    return OpenImpl(path, mode, "__safopen");
}

// Unlike OpenImpl, a read falls back to the loose file when "data.saf" cannot be opened, when the
// look-up misses (a trailing separator always misses here), or when the seek fails. Write opens
// are binary, with no CR LF conversion.
SAFHANDLE SAFOpenForSFile(const char* path, bool write)
{
    if (!path)
        return nullptr;
    if (write)
    {
        std::string resolved;
        auto h = std::make_unique<SAFileHandle>();
        if (!ResolveLoosePath(path, true, resolved) ||
            !(h->buf =
                  platform::OpenFileBuffer(resolved, std::ios::out | std::ios::trunc | std::ios::binary)))
        {
            SAReport("SFile::Open", "SFile", __LINE__, kNotOpen, path);
            return nullptr;
        }
        h->writable = true;
        h->readable = false;
        return h.release();
    }
    std::unique_ptr<SAFileHandle> h = OpenDataFile(false);
    if (h)
    {
        if (const SAEntry* e = SALookup(path, true))
        {
            if (SeekRaw(*h, e->offset))
            {
                h->start = e->offset;
                h->size = e->size;
                return h.release();
            }
        }
    }
    h = OpenLooseRead(path, false);
    if (!h)
    {
        SAReport("SFile::Open", "SFile", __LINE__, kNotOpen, path);
        return nullptr;
    }
    return h.release();
}

int safread(void* buffer, size_t size, size_t count, SAFHANDLE h)
{
    if (!h || !h->readable || (!buffer && size && count))
        return -1;
    // Refuses a size * count product that would overflow size_t.
    if (count && size > SIZE_MAX / count)
        return -1;
    uint64_t want = uint64_t(size) * count;
    auto* out = static_cast<char*>(buffer);
    // Text mode goes byte by byte through ReadByte, so a CR LF pair consumes two file bytes but
    // delivers one.
    if (h->text)
    {
        uint64_t n = 0;
        while (n < want)
        {
            int c = ReadByte(*h);
            if (c < 0)
                break;
            out[n++] = static_cast<char>(c);
        }
        return static_cast<int>(n > INT32_MAX ? INT32_MAX : n);
    }
    // Binary reads are clamped to the bytes left and to INT32_MAX: size 4 and count 10 ask for 40
    // bytes, and with 25 left, 25 are read. The result counts bytes, not items.
    uint64_t left = h->pos < h->End() ? h->End() - h->pos : 0;
    if (want > left)
        want = left;
    if (want > INT32_MAX)
        want = INT32_MAX;
    std::streamsize got = h->buf->sgetn(out, static_cast<std::streamsize>(want));
    if (got < 0)
        return -1;
    h->pos += static_cast<uint64_t>(got);
    return static_cast<int>(got);
}

int safwrite(const void* buffer, size_t size, size_t count, SAFHANDLE h)
{
    if (!h || !h->writable || (!buffer && size && count))
        return -1;
    if (count && size > SIZE_MAX / count)
        return -1;
    // The returned count is of source bytes and excludes inserted CRs: "a\nb" in text mode stores
    // 4 bytes and returns 3. A failure part-way returns -1 even though earlier bytes were already
    // put.
    size_t want = size * count;
    const char* in = static_cast<const char*>(buffer);
    size_t written = 0;
    for (size_t i = 0; i < want; ++i)
    {
        if (h->text && in[i] == '\n' && h->buf->sputc('\r') == std::char_traits<char>::eof())
            return -1;
        if (h->buf->sputc(in[i]) == std::char_traits<char>::eof())
            return -1;
        ++written;
    }
    // Flushes at the end of every call.
    h->buf->pubsync();
    return static_cast<int>(written > INT32_MAX ? INT32_MAX : written);
}

int32_t safseek(SAFHANDLE h, int32_t offset, int origin)
{
    if (!h)
        return -1;
    int64_t base;
    switch (origin)
    {
    // Origins 0 and 2 are relative to the handle's file, not the underlying file: for a member at
    // 1000 with size 200, safseek(h, -50, 2) moves to 1150.
    case 0:
        base = static_cast<int64_t>(h->start);
        break;
    case 1:
        base = static_cast<int64_t>(h->pos);
        break;
    case 2:
        base = static_cast<int64_t>(h->End());
        break;
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(h->pos));
    }
    int64_t target = base + offset;
    // A negative target moves nothing, and the position is not clamped to the handle's range. The
    // result is pos truncated to 32 bits.
    if (target >= 0)
        SeekRaw(*h, static_cast<uint64_t>(target));
    return static_cast<int32_t>(static_cast<uint32_t>(h->pos));
}

void safclose(SAFHANDLE h)
{
    delete h;
}

uint32_t safsize(SAFHANDLE h)
{
    // A size of 4 GiB or more is truncated to 32 bits.
    return h ? static_cast<uint32_t>(h->size) : 0;
}

bool safgets(char* buffer, int capacity, SAFHANDLE h)
{
    if (!h || !buffer || capacity < 2 || !h->readable)
        return false;
    // False only when the end is reached before any byte is read, so a last line without LF still
    // comes back true.
    if (h->pos >= h->End())
        return false;
    int n = 0;
    // With capacity 4, "abcde\n" comes back as "abc", then "de" (the LF consumed), then false.
    while (n < capacity - 1)
    {
        int c = ReadByte(*h);
        if (c < 0)
            break;
        if (c == '\n')
            break;
        buffer[n++] = static_cast<char>(c);
        if (h->pos >= h->End())
            break;
    }
    buffer[n] = 0;
    return true;
}

// Reads raw byte pairs whatever the text flag; each unit is low byte first, and an odd final byte
// is never read.
bool safgetws(char16_t* buffer, int capacity, SAFHANDLE h)
{
    if (!h || !buffer || capacity < 2 || !h->readable)
        return false;
    if (h->pos + 1 >= h->End())
        return false;
    int n = 0;
    while (n < capacity - 1 && h->pos + 1 < h->End())
    {
        char pair[2];
        if (h->buf->sgetn(pair, 2) != 2)
            break;
        h->pos += 2;
        char16_t unit = static_cast<char16_t>(uint8_t(pair[0]) | uint8_t(pair[1]) << 8);
        if (unit == u'\n')
            break;
        buffer[n++] = unit;
    }
    buffer[n] = 0;
    return true;
}

int32_t SAFReadWholeFile(const char* path, std::vector<uint8_t>& bytes, const char* function)
{
    // Size comes from safsize; a read shorter than that empties bytes and returns -1, while an
    // empty file yields an empty vector and 0.
    SAFHANDLE h = OpenImpl(path, "rb", function);
    if (!h)
        return -1;
    uint32_t size = safsize(h);
    bytes.assign(size, 0);
    int got = size ? safread(bytes.data(), 1, size, h) : 0;
    safclose(h);
    if (got < 0 || static_cast<uint32_t>(got) != size)
    {
        bytes.clear();
        return -1;
    }
    return 0;
}

int32_t SAFile::Seek(SAFHANDLE handle, int32_t offset, int origin)
{
    return safseek(handle, offset, origin);
}

int64_t SAFile::Tell(SAFHANDLE handle)
{
    // Absolute position in the underlying file, -1 for a null handle.
    return handle ? static_cast<int64_t>(handle->pos) : -1;
}

int64_t SAFile::SeekAbsolute(SAFHANDLE handle, int64_t position)
{
    // Only negative positions are refused; the position is not checked against the handle's range.
    if (!handle || position < 0 || !SeekRaw(*handle, static_cast<uint64_t>(position)))
        return -1;
    return position;
}

uint64_t SAFile::Start(SAFHANDLE handle)
{
    // 0 for a loose file and for a null handle.
    return handle ? handle->start : 0;
}
