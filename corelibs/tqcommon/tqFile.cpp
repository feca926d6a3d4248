/*
 * Implements three file objects behind one virtual interface: tqFile wraps a C stdio stream,
 * tqMemFile keeps its data in a growable malloc block, and tqLookFile exposes a byte window of a
 * stream. The protected Stream* helpers work on the raw stream directly. That lets tqLookFile move
 * the stream to its own absolute offset and then reuse them for line and text handling. Ownership
 * decides teardown: each destructor calls CloseIfOwned, which closes the stream or frees the block
 * only when m_owned is set. Each class returns its static tqRTTI record, and these records chain
 * through tqFile to tqUnknown.
 */
#include "corelibs/tqcommon/tqFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "platform/registry/PrivateFile.h"

const tqRTTI tqUnknown::s_rtti(nullptr, "tqUnknown", sizeof(tqUnknown));
const tqRTTI tqFile::s_rtti(&tqUnknown::s_rtti, "tqFile", sizeof(tqFile));
const tqRTTI tqMemFile::s_rtti(&tqFile::s_rtti, "tqMemFile", sizeof(tqMemFile));
const tqRTTI tqLookFile::s_rtti(&tqFile::s_rtti, "tqLookFile", sizeof(tqLookFile));

const tqRTTI* tqUnknown::GetRTTI() const
{
    return &s_rtti;
}

// --- tqFile -----------------------------------------------------------------------------------

tqFile::tqFile() {}

// A stream given this way is not owned, so the destructor leaves it open.
tqFile::tqFile(std::FILE* stream) : m_stream(stream) {}

tqFile::tqFile(const std::string& path, std::FILE* stream, bool owned)
    : m_path(path), m_stream(stream), m_owned(owned)
{
}

tqFile::tqFile(const std::string& path, uint32_t flags)
{
    Open(path, flags);
}

// Closes the stream only when this object opened it or was given ownership; a stream passed in
// with owned false stays open.
tqFile::~tqFile()
{
    tqFile::CloseIfOwned();
}

const tqRTTI* tqFile::GetRTTI() const
{
    return &s_rtti;
}

void tqFile::CloseIfOwned()
{
    if (m_stream && m_owned)
        tqFile::Close();
}

// Builds the stdio mode from the flags, with read taking precedence over write and write over
// append. READ|WRITE|BINARY gives "r+b"; WRITE alone gives "w" after creating the parent folder;
// APPEND|TEXT gives "a" with text translation on. With none of READ, WRITE or APPEND the mode
// stays empty, nothing is opened and Open fails.
bool tqFile::Open(const std::string& path, uint32_t flags)
{
    char mode[8] = {};
    bool text = false;
    if (flags & TQ_FILE_READ)
    {
        tqStrcat(mode, sizeof(mode), "r");
        if (flags & TQ_FILE_WRITE)
            tqStrcat(mode, sizeof(mode), "+");
    }
    else if (flags & TQ_FILE_WRITE)
    {
        // Writing may create a new file, so its folder is made first; a path with no folder part
        // skips this.
        std::string folder = tqSplitFolder(tqSlashPath(path));
        if (!folder.empty() && !tqFileDir::MakeDirectory(folder))
            return false;
        tqStrcat(mode, sizeof(mode), "w");
    }
    else if (flags & TQ_FILE_APPEND)
    {
        tqStrcat(mode, sizeof(mode), "a");
    }
    if (flags & TQ_FILE_BINARY)
        tqStrcat(mode, sizeof(mode), "b");
    else if (flags & TQ_FILE_TEXT)
        text = true; // the translation is done here, not by the stream

    // Any current stream is closed, owned or not, and m_path takes the new path before the open is
    // tried, so a failed Open leaves no stream but the new path.
    tqFile::Close();
    m_path = path;
    std::FILE* f = nullptr;
    if (mode[0] != 0)
    {
        std::string native = tqSlashPath(path);
        // Close-on-exec ("e"): programs the client starts never hold its files.
        f = (flags & TQ_FILE_OWNER_ONLY) ? platform::OpenPrivateFile(native, mode)
                                         : std::fopen(native.c_str(), (std::string(mode) + "e").c_str());
    }
    // The failure is reported to the error facility and the object keeps no stream.
    if (!f)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_OPEN_FAILED, "tqFile::Open", __FILE__, __LINE__);
        return false;
    }
    // Only a stream this method opened is marked owned, so CloseIfOwned will close it.
    m_stream = f;
    m_owned = true;
    m_textMode = text;
    return true;
}

// The flags are ignored. Buffered writes are flushed first so the copy taken from the file at
// m_path holds them; CopyOneFile creates the destination's folder.
bool tqFile::Save(const std::string& path, uint32_t)
{
    if (!m_stream)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_NOT_INITIALIZED, "tqFile::Save", __FILE__, __LINE__);
        return false;
    }
    Flush();
    return tqFileDir::CopyOneFile(path, m_path);
}

// Closes whatever stream is held, without checking ownership, and resets every field so the object
// can be opened again.
void tqFile::Close()
{
    if (m_stream)
    {
        std::fflush(m_stream);
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_path.clear();
    m_owned = false;
    m_textMode = false;
}

// Raw bytes: text mode does not affect reads here. The count is what fread delivered, short at the
// end of the file or on an error.
uint32_t tqFile::Read(void* buffer, uint32_t count)
{
    if (!m_stream || !buffer)
        return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, count, m_stream));
}

// Expects m_stream to be set; every caller checks it first. Example in text mode: "a\nb" with
// count 3 writes 'a', CR LF and 'b', four bytes, and returns 3. On a failed write it returns the
// caller's bytes fully sent before the failure, so a return below count means an error.
size_t tqFile::StreamWrite(const void* buffer, size_t count)
{
    if (!m_textMode)
        return std::fwrite(buffer, 1, count, m_stream);
    // Text mode: LF becomes CR LF; the count is of the caller's bytes.
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count)
    {
        const void* lf = std::memchr(p + done, '\n', count - done);
        // run is the number of bytes before the next LF, or all that remain when none is left.
        size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - (p + done)) : count - done;
        if (run > 0 && std::fwrite(p + done, 1, run, m_stream) != run)
            return done;
        done += run;
        if (lf)
        {
            if (std::fputs("\r\n", m_stream) == EOF)
                return done;
            // The LF counts as one caller byte although two bytes reached the file.
            ++done;
        }
    }
    return done;
}

uint32_t tqFile::Write(const void* buffer, uint32_t count)
{
    if (!m_stream || !buffer)
        return 0;
    return static_cast<uint32_t>(StreamWrite(buffer, count));
}

// Reads in 1024-byte chunks until a line end, appending each chunk's text before it. Returns the
// line's length plus one for the terminator, or the length alone for a last line with no
// terminator. It returns 0 only when nothing is left, so an empty line gives 1.
int tqFile::StreamReadLine(std::string& out)
{
    if (!m_stream)
        return 0;
    out.clear();
    int total = 0;
    char chunk[1025];
    for (;;)
    {
        // The chunk's starting offset lets the stream be moved back to just after the line end,
        // giving back the bytes read ahead.
        long p = std::ftell(m_stream);
        size_t k = std::fread(chunk, 1, 1024, m_stream);
        if (k == 0)
            break;
        chunk[k] = 0;
        size_t n = 0;
        while (n < k && chunk[n] != '\n' && chunk[n] != '\0')
            ++n;
        out.append(chunk, n);
        total += static_cast<int>(n);
        if (n < k)
        {
            // Continue just past the line end, whether the file ends its lines in LF or CR LF.
            if (p >= 0)
                std::fseek(m_stream, p + static_cast<long>(n) + 1, SEEK_SET);
            total += 1;
            // Example: "abc\r\n" gives n 4 and total 5, and this strips the CR to leave "abc"; in
            // text mode "abc\r\r\n" loses both CRs through the next check.
            if (!out.empty() && out.back() == '\r')
                out.pop_back();
            if (m_textMode && !out.empty() && out.back() == '\r')
                out.pop_back(); // CR CR LF as text-mode writing stores a line end
            break;
        }
    }
    return total;
}

int tqFile::ReadLine(std::string& out)
{
    return StreamReadLine(out);
}

// Writes the text, a CR and an LF; in text mode that LF becomes CR LF, so the file gets CR CR LF.
// Returns the text's bytes plus one for each of CR and LF written, e.g. 5 for "abc".
int tqFile::StreamWriteLine(const std::string& text)
{
    if (!m_stream)
        return 0;
    int written = 0;
    if (!text.empty())
        written += static_cast<int>(StreamWrite(text.data(), text.size()));
    if (std::fputc('\r', m_stream) != EOF)
        ++written;
    if (StreamWrite("\n", 1) == 1)
        ++written;
    return written;
}

int tqFile::WriteLine(const std::string& text)
{
    return StreamWriteLine(text);
}

// Reads bytes up to and including a zero byte or the end of the file and appends them to out,
// which is not cleared first. The count includes the zero byte.
int tqFile::ReadString(std::string& out)
{
    if (!m_stream)
        return 0;
    int count = 0;
    while (!std::feof(m_stream))
    {
        int c = std::fgetc(m_stream);
        if (c == EOF)
            break;
        out.push_back(static_cast<char>(c));
        ++count;
        if (c == 0)
            break;
    }
    return count;
}

// Writes the text and its terminating zero, e.g. 4 bytes for "abc"; empty text writes nothing, not
// even the zero, and returns 0.
int tqFile::WriteString(const std::string& text)
{
    if (!m_stream || text.empty())
        return 0;
    return static_cast<int>(StreamWrite(text.c_str(), text.size() + 1));
}

int tqFile::Flush()
{
    return m_stream ? std::fflush(m_stream) : -1;
}

// An offset beyond INT32_MAX gives -1, keeping the signed 32-bit contract of the class.
int32_t tqFile::Tell()
{
    if (!m_stream)
        return -1;
    long p = std::ftell(m_stream);
    return (p < 0 || p > INT32_MAX) ? -1 : static_cast<int32_t>(p);
}

int tqFile::Seek(int32_t offset, int origin)
{
    if (!m_stream)
        return -1;
    return std::fseek(m_stream, offset, origin);
}

bool tqFile::IsEOF()
{
    return !m_stream || std::feof(m_stream) != 0;
}

// Seeks to the end to learn the length, then returns to the saved offset so callers see no move.
int32_t tqFile::StreamLength()
{
    if (!m_stream)
        return -1;
    long here = std::ftell(m_stream);
    if (here < 0)
        return -1;
    if (std::fseek(m_stream, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(m_stream);
    std::fseek(m_stream, here, SEEK_SET);
    if (end < 0 || end > INT32_MAX)
        return -1;
    return static_cast<int32_t>(end);
}

int32_t tqFile::GetLength()
{
    return StreamLength();
}

// Attaching the same stream again leaves everything as it was. Replacing an owned stream runs
// Close, which clears m_path and m_owned, so this object will not close the new stream.
void tqFile::Attach(std::FILE* stream)
{
    if (m_stream && m_stream != stream && m_owned)
        tqFile::Close();
    m_stream = stream;
}

// --- tqMemFile --------------------------------------------------------------------------------

bool tqMemFile::Allocate(uint32_t capacity)
{
    // Replaces m_buffer without freeing it; every caller here reaches it with no block to free. At
    // least one byte is allocated, so a zero capacity still gives a non-null block, while
    // m_capacity records 0.
    m_buffer = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    m_capacity = m_buffer ? capacity : 0;
    m_length = 0;
    m_cursor = 0;
    return m_buffer != nullptr;
}

tqMemFile::tqMemFile(uint32_t capacity)
{
    m_valid = Allocate(capacity);
    m_owned = true;
}

tqMemFile::tqMemFile(const std::string& path, uint32_t capacity) : tqMemFile(capacity)
{
    m_path = path;
}

// Adopts the caller's block as data of length size. With owned true the block is later released
// with free, so it must come from malloc. A null buffer gives length and capacity 0.
tqMemFile::tqMemFile(void* buffer, uint32_t size, bool owned)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_length(buffer ? size : 0), m_capacity(buffer ? size : 0)
{
    m_owned = owned;
}

tqMemFile::tqMemFile(const std::string& path, void* buffer, uint32_t size, bool owned)
    : tqMemFile(buffer, size, owned)
{
    m_path = path;
}

// Copies the rest of source from its position into a new owned block. Example: a 100-byte source
// at position 30 gives 70 bytes and a cursor of 0. An unmeasurable source or a failed allocation
// leaves an empty block with m_valid false.
void tqMemFile::LoadFrom(tqFile& source)
{
    m_owned = true;
    int32_t total = source.GetLength();
    int32_t here = source.Tell();
    if (total < 0 || here < 0 || here > total || !Allocate(static_cast<uint32_t>(total - here)))
    {
        m_valid = false;
        Allocate(0);
        return;
    }
    // The rest of the source from its position; a short read keeps what arrived.
    m_capacity = static_cast<uint32_t>(total - here);
    m_length = source.Read(m_buffer, m_capacity);
    m_valid = m_length == m_capacity;
    m_cursor = 0;
}

tqMemFile::tqMemFile(tqFile& source)
{
    m_path = source.GetPath();
    LoadFrom(source);
}

tqMemFile::tqMemFile(const std::string& path, tqFile& source)
{
    LoadFrom(source);
    m_path = path;
}

// A null pointer gives an empty owned block with m_valid false.
tqMemFile::tqMemFile(const tqSharedPointer<tqFile>& source)
{
    if (source)
    {
        m_path = source->GetPath();
        LoadFrom(*source);
    }
    else
    {
        m_valid = Allocate(0) && false;
        m_owned = true;
    }
}

tqMemFile::tqMemFile(const std::string& path, const tqSharedPointer<tqFile>& source) : tqMemFile(source)
{
    m_path = path;
}

tqMemFile::~tqMemFile()
{
    tqMemFile::CloseIfOwned();
}

const tqRTTI* tqMemFile::GetRTTI() const
{
    return &s_rtti;
}

// Frees only an owned block and leaves an adopted one to its owner. Close then clears the path and
// m_owned, so afterwards the object owns nothing.
void tqMemFile::CloseIfOwned()
{
    if (m_owned && m_buffer)
    {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_length = m_capacity = m_cursor = 0;
        Close();
    }
}

// Loads the whole file at path into a new owned block. A missing file is not an error: it gives an
// empty block and returns true, so Save can create the file later. Reads are raw, so TQ_FILE_TEXT
// has no effect on the loaded bytes.
bool tqMemFile::Open(const std::string& path, uint32_t flags)
{
    CloseIfOwned();
    if (!m_owned)
    {
        m_buffer = nullptr; // an adopted block is the caller's
        m_length = m_capacity = m_cursor = 0;
    }
    m_path = path;
    m_owned = true;
    if (!tqFileExists(path))
    {
        m_valid = Allocate(m_capacity);
        return m_valid;
    }
    // The local tqFile carries the read and closes its stream through Close, or through its
    // destructor on an early return.
    tqFile file;
    if (!file.Open(path, flags))
        return false;
    int32_t length = file.GetLength();
    if (length < 0 || !Allocate(static_cast<uint32_t>(length)))
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_READ, "tqMemFile::Open", __FILE__, __LINE__);
        m_valid = false;
        return false;
    }
    m_capacity = static_cast<uint32_t>(length);
    m_length = file.Read(m_buffer, m_capacity);
    m_cursor = 0;
    file.Close();
    m_valid = m_length == m_capacity;
    return m_valid;
}

// Writes the m_length data bytes through a tqFile opened with flags, so a write flag creates the
// folder and TQ_FILE_TEXT expands LFs. Write counts the caller's bytes, so the check against
// m_length holds in text mode too.
bool tqMemFile::Save(const std::string& path, uint32_t flags)
{
    tqFile file;
    if (!file.Open(path, flags))
        return false;
    uint32_t written = m_length ? file.Write(m_buffer, m_length) : 0;
    file.Close();
    if (written < m_length)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_WRITE, "tqMemFile::Save", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Copies up to count bytes from the cursor. The cursor never passes m_length, since Seek clamps it
// and Write raises m_length, so left does not wrap.
uint32_t tqMemFile::Read(void* buffer, uint32_t count)
{
    uint32_t left = m_length - m_cursor;
    uint32_t n = count < left ? count : left;
    if (!buffer || count == 0 || n == 0)
        return 0;
    std::memcpy(buffer, m_buffer + m_cursor, n);
    m_cursor += n;
    return n;
}

uint32_t tqMemFile::Write(const void* buffer, uint32_t count)
{
    if (!buffer || count == 0)
        return 0;
    // Computed in 64 bits so a cursor near 4 GiB plus count is caught instead of wrapping.
    uint64_t end = uint64_t(m_cursor) + count;
    if (end > 0xFFFFFFFFull)
        return 0;
    if (end > m_capacity || !m_buffer)
    {
        // Grows by count or 1024, whichever is larger. Example: capacity 100, cursor 90 and count
        // 20 give end 110 and a new capacity of 1124. The cursor never exceeds the capacity, so
        // the grown block always holds end.
        uint64_t grown = uint64_t(m_capacity) + (count > 1024 ? count : 1024);
        if (grown > 0xFFFFFFFFull)
            return 0;
        uint8_t* p;
        if (!m_owned && m_buffer)
        {
            // A block that is not ours is never reallocated: the data moves to a block of our own.
            p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(grown)));
            if (p)
                std::memcpy(p, m_buffer, m_length);
        }
        else
        {
            // realloc of a null buffer allocates a fresh block, which covers an empty file.
            p = static_cast<uint8_t*>(std::realloc(m_buffer, static_cast<size_t>(grown)));
        }
        if (!p)
            return 0;
        m_buffer = p;
        m_capacity = static_cast<uint32_t>(grown);
        // The new block, from either branch, is this object's to free.
        m_owned = true;
    }
    std::memcpy(m_buffer + m_cursor, buffer, count);
    m_cursor += count;
    // Overwriting inside the data leaves the length alone; only writing past the end extends it.
    if (m_cursor > m_length)
        m_length = m_cursor;
    return count;
}

// Reads up to an LF, a zero byte or the end of the data, and drops one trailing CR. It returns the
// line's bytes plus one in every case, so at the end of the data it returns 1 with out empty;
// IsEOF tells the end apart.
int tqMemFile::ReadLine(std::string& out)
{
    uint32_t start = m_cursor;
    uint32_t end = start;
    while (end < m_length && m_buffer[end] != '\n' && m_buffer[end] != 0)
        ++end;
    uint32_t n = end - start;
    if (n > 0)
    {
        uint32_t keep = n;
        if (m_buffer[start + keep - 1] == '\r')
            --keep;
        out.assign(reinterpret_cast<const char*>(m_buffer + start), keep);
    }
    else
    {
        out.clear();
    }
    // The cursor steps over the terminator but never past m_length.
    m_cursor = end < m_length ? end + 1 : m_length;
    return static_cast<int>(n) + 1;
}

// Writes CR LF directly; a memory file has no text translation.
int tqMemFile::WriteLine(const std::string& text)
{
    uint32_t a = text.empty() ? 0 : Write(text.data(), static_cast<uint32_t>(text.size()));
    return static_cast<int>(a + Write("\r\n", 2));
}

// Unlike tqFile::ReadString, this replaces out and keeps the zero byte in it. The last string may
// lack a zero when the data ends first.
int tqMemFile::ReadString(std::string& out)
{
    uint32_t start = m_cursor;
    uint32_t end = start;
    while (end < m_length && m_buffer[end] != 0)
        ++end;
    if (end < m_length)
        ++end; // the zero byte
    out.assign(reinterpret_cast<const char*>(m_buffer + start), end - start);
    m_cursor = end;
    return static_cast<int>(end - start);
}

// The terminating zero is always written, so empty text writes one byte.
int tqMemFile::WriteString(const std::string& text)
{
    return static_cast<int>(Write(text.c_str(), static_cast<uint32_t>(text.size() + 1)));
}

int32_t tqMemFile::Tell()
{
    return static_cast<int32_t>(m_cursor);
}

// SEEK_END counts offset backwards from the end: with 50 bytes, Seek(10, SEEK_END) puts the cursor
// at 40. The target is found in 64 bits and clamped to the data. An unknown origin leaves the
// cursor where it was.
int tqMemFile::Seek(int32_t offset, int origin)
{
    int64_t target;
    switch (origin)
    {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = int64_t(m_cursor) + offset;
        break;
    case SEEK_END:
        target = int64_t(m_length) - offset;
        break;
    default:
        return 0;
    }
    if (target > int64_t(m_length))
    {
        m_cursor = m_length;
        return origin == SEEK_END ? 0 : static_cast<int>(m_length);
    }
    if (target < 0)
    {
        m_cursor = 0;
        return 0;
    }
    m_cursor = static_cast<uint32_t>(target);
    return offset;
}

bool tqMemFile::IsEOF()
{
    return m_cursor >= m_length;
}

// --- tqLookFile -------------------------------------------------------------------------------

tqLookFile::tqLookFile() {}

// The window starts at 0 with no end. Its length is the whole stream's length, or 0 when that
// cannot be measured.
tqLookFile::tqLookFile(std::FILE* stream, bool owned) : tqFile(stream)
{
    int32_t len = StreamLength();
    m_length = len < 0 ? 0 : len;
    m_owned = owned;
}

tqLookFile::tqLookFile(const std::string& path, std::FILE* stream, bool owned) : tqFile(path, stream, owned)
{
}

// tqFile::Open is called by name, so the window fields are not reset, and m_length stays 0 until
// GetLength recomputes it. After a failed open the object owns nothing.
tqLookFile::tqLookFile(const std::string& path, uint32_t flags, bool owned)
{
    tqFile::Open(path, flags);
    m_owned = owned && m_stream;
}

// Opens path with the window [start, end) in absolute file offsets, which the by-name tqFile::Open
// leaves in place. Example: start 100, end 200 gives length 100 and position 100.
tqLookFile::tqLookFile(const std::string& path, uint32_t flags, int32_t start, int32_t end, bool owned)
    : m_start(start), m_position(start), m_end(end), m_length(end - start)
{
    tqFile::Open(path, flags);
    m_owned = owned && m_stream;
}

// With no end, the window runs from start to the end of the stream.
tqLookFile::tqLookFile(const std::string& path, std::FILE* stream, int32_t start, bool owned)
    : tqFile(path, stream, owned), m_start(start), m_position(start)
{
    int32_t len = StreamLength();
    m_length = len < 0 ? 0 : len - start;
}

tqLookFile::tqLookFile(const std::string& path, std::FILE* stream, int32_t start, int32_t end, bool owned)
    : tqFile(path, stream, owned), m_start(start), m_position(start), m_end(end), m_length(end - start)
{
}

// m_end stays 0, so Clip and IsEOF see no window end; length only sets m_length, which GetLength
// recomputes.
tqLookFile::tqLookFile(const std::string& path, int32_t start, std::FILE* stream, int32_t length, bool owned)
    : tqFile(path, stream, owned), m_start(start), m_position(start), m_length(length)
{
}

tqLookFile::~tqLookFile()
{
    tqFile::CloseIfOwned();
}

const tqRTTI* tqLookFile::GetRTTI() const
{
    return &s_rtti;
}

// Opens the whole file as the window, resetting start, position and end to 0. If the length cannot
// be measured, this is reported and Open fails, although the stream stays open.
bool tqLookFile::Open(const std::string& path, uint32_t flags)
{
    if (!tqFile::Open(path, flags))
        return false;
    m_start = m_position = m_end = 0;
    int32_t len = StreamLength();
    if (len < 0)
    {
        m_length = 0;
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_UNDERFLOW, "tqLookFile::Open", __FILE__, __LINE__);
        return false;
    }
    m_length = len;
    return true;
}

// Copies the window's bytes to path, then returns to the window-relative position it started from.
// Saving to the same path, or with no stream, returns true without copying. Reads are raw, while
// the output file follows flags.
bool tqLookFile::Save(const std::string& path, uint32_t flags)
{
    if (path == m_path || !m_stream)
        return true;
    int32_t length = GetLength();
    int32_t here = Tell();
    if (length < 0)
        return false;
    Seek(0, SEEK_SET);
    std::string bytes(static_cast<size_t>(length) + 1, '\0');
    uint32_t got = Read(bytes.data(), static_cast<uint32_t>(length));
    tqFile out;
    if (!out.Open(path, flags))
    {
        Seek(here, SEEK_SET);
        return false;
    }
    out.Write(bytes.data(), got);
    out.Close();
    Seek(here, SEEK_SET);
    return true;
}

// Limits count to what is left before m_end. Example: end 200, position 180, count 50 gives 20; a
// position at or past the end gives 0. An end of 0 means no limit.
uint32_t tqLookFile::Clip(uint32_t count) const
{
    if (m_end != 0 && int64_t(m_position) + count > m_end)
        return m_position >= m_end ? 0 : static_cast<uint32_t>(m_end - m_position);
    return count;
}

uint32_t tqLookFile::Read(void* buffer, uint32_t count)
{
    if (!m_stream || !buffer)
        return 0;
    // Each operation seeks to m_position first, so the stream's own position, which StreamLength
    // or a line read may have moved, never matters.
    std::fseek(m_stream, m_position, SEEK_SET);
    count = Clip(count);
    uint32_t got = static_cast<uint32_t>(std::fread(buffer, 1, count, m_stream));
    m_position += static_cast<int32_t>(got);
    return got;
}

uint32_t tqLookFile::Write(const void* buffer, uint32_t count)
{
    if (!m_stream || !buffer)
        return 0;
    std::fseek(m_stream, m_position, SEEK_SET);
    count = Clip(count);
    uint32_t put = static_cast<uint32_t>(StreamWrite(buffer, count));
    m_position += static_cast<int32_t>(put);
    return put;
}

// The line may run past the window; then it is cut at m_end. Example: position 190, end 200 and a
// 15-byte line with LF give r 16, which is cut to 10 bytes of text and r 10.
int tqLookFile::ReadLine(std::string& out)
{
    if (!m_stream)
        return 0;
    std::fseek(m_stream, m_position, SEEK_SET);
    int r = StreamReadLine(out);
    if (m_end != 0 && int64_t(m_position) + r > m_end)
    {
        int allowed = m_position >= m_end ? 0 : m_end - m_position;
        if (static_cast<int>(out.size()) > allowed)
            out.resize(static_cast<size_t>(allowed));
        r = allowed;
    }
    m_position += r;
    return r;
}

// The whole line is written; only the returned count and the advance of m_position stop at the
// window end.
int tqLookFile::WriteLine(const std::string& text)
{
    if (!m_stream)
        return 0;
    std::fseek(m_stream, m_position, SEEK_SET);
    int r = StreamWriteLine(text);
    if (m_end != 0 && int64_t(m_position) + r > m_end)
        r = m_position >= m_end ? 0 : m_end - m_position;
    m_position += r;
    return r;
}

// Offsets are relative to the window start, while m_position is absolute.
int32_t tqLookFile::Tell()
{
    return m_position - m_start;
}

// SEEK_SET counts from the window start, and SEEK_END counts backwards from the window end, or
// from the stream's end when m_end is 0. The result is held at or after m_start but has no upper
// bound; the return is fseek's.
int tqLookFile::Seek(int32_t offset, int origin)
{
    if (!m_stream)
        return -1;
    switch (origin)
    {
    case SEEK_SET:
        m_position = m_start + offset;
        break;
    case SEEK_CUR:
        m_position += offset;
        break;
    case SEEK_END:
    {
        int32_t end = m_end;
        if (end == 0)
        {
            int32_t len = StreamLength();
            end = len < 0 ? 0 : len;
        }
        m_position = end - offset;
        break;
    }
    default:
        return -1;
    }
    if (m_position < m_start)
        m_position = m_start;
    return std::fseek(m_stream, m_position, SEEK_SET);
}

bool tqLookFile::IsEOF()
{
    if (!m_stream)
        return true;
    return std::feof(m_stream) != 0 || (m_end != 0 && m_position >= m_end);
}

// Recomputes m_length as end minus start, using the stream's length when m_end is 0; it is 0 when
// the stream cannot be measured.
int32_t tqLookFile::GetLength()
{
    int32_t len = StreamLength();
    if (len < 0)
        m_length = 0;
    else
        m_length = (m_end != 0 ? m_end : len) - m_start;
    return m_length;
}
