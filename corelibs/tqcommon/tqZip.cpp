/*
 * Wraps a zlib-style codec in three forms. The first is a single buffer with a 12-byte
 * little-endian header (magic, original size, packed size) before the stream. The second packs a
 * folder into a data file plus an index file named archive + "h", whose 8-byte head (magic, count)
 * precedes one 276-byte entry per member. The third is a VDisk variant that stores members raw and
 * reads them back in order. Pack and VDisk share PackImpl and UnPackImpl, differing in magic and
 * in whether members pass through CompressNoHeader. Unpacking checks every length, offset and path
 * before writing.
 */
#include "corelibs/tqcommon/tqZip.h"

#include <cstdlib>
#include <cstring>
#include <source_location>
#include <vector>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFile.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqFileFind.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "platform/compress/Compress.h"

namespace
{

// Reported with the file and line of the call.
void Report(int error, const char* function,
            const std::source_location& where = std::source_location::current())
{
    ReportErrorCode(int(TQ_FACILITY_COMMON) | error, function, where.file_name(),
                    static_cast<int>(where.line()));
}

// Assembled byte by byte, so the format is little-endian whatever the host byte order.
uint32_t ReadLE32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteLE32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

// Entry layout: original size at 0, stored size at 4, check value at 8, path at 12 to 271 (260
// bytes), data offset at 272, 276 bytes in all.
void EncodeEntry(const tqPackEntry& e, uint8_t out[276])
{
    std::memset(out, 0, 276);
    WriteLE32(out + 0, e.fileSize);
    WriteLE32(out + 4, e.storedSize);
    WriteLE32(out + 8, e.check);
    std::memcpy(out + 12, e.path, 260);
    WriteLE32(out + 272, e.offset);
}

void DecodeEntry(const uint8_t in[276], tqPackEntry& e)
{
    e.fileSize = ReadLE32(in + 0);
    e.storedSize = ReadLE32(in + 4);
    e.check = ReadLE32(in + 8);
    std::memcpy(e.path, in + 12, 260);
    e.offset = ReadLE32(in + 272);
}

// Writes a file of any length (the whole-file saver refuses empty data).
bool SaveMember(const std::string& path, const void* data, uint32_t size)
{
    if (size > 0)
        return tqFileUtil::Save(path, data, size);
    tqFile file;
    if (!file.Open(path, TQ_FILE_WRITE | TQ_FILE_BINARY))
        return false;
    file.Close();
    return true;
}

// deflate expands at most about 1032:1; a larger claim is a damaged header or member entry.
bool PlausibleSize(uint32_t size, uint32_t packed)
{
    // With 900 packed bytes the limit is 900*1032+1024 = 929824, so a claimed 1000000 fails, and 0
    // packed bytes still allows 1024. The product is taken in 64 bits so it cannot wrap.
    return size <= TQ_ZIP_MAX_SIZE && uint64_t(size) <= uint64_t(packed) * 1032u + 1024u;
}

bool Cancelled(tqZipProgress* progress)
{
    // Only a progress object that supports cancelling can cancel.
    return progress && progress->CanCancel() && progress->IsCancelled();
}

bool PackImpl(bool vdisk, const std::string& archive, const std::string& folder, tqZipProgress* progress,
              tqZipCheckFunc check)
{
    const char* fn = vdisk ? "tqZip::PackVDisk" : "tqZip::Pack";
    // Rejects an archive whose folder, in folder form, equals the packed folder. An archive in a
    // subfolder of it is not caught by this equality test.
    if (tqFolderForm(tqSplitFolder(tqSlashPath(archive))) == tqFolderForm(folder))
    {
        Report(TQ_ERR_DUPLICATE_ITEM, fn);
        return false;
    }
    if (!tqFileDir::DirectoryExists(folder))
    {
        Report(TQ_ERR_PATH_NOT_FOUND, fn);
        return false;
    }
    // Both files are opened before PushDirectory, so a relative archive path resolves against the
    // caller's working folder.
    tqFile data, index;
    if (!data.Open(archive, TQ_FILE_WRITE | TQ_FILE_BINARY) ||
        !index.Open(archive + "h", TQ_FILE_WRITE | TQ_FILE_BINARY))
        return false;
    // Paths of the archive files as seen from the packed folder, which becomes the working folder.
    if (!tqFileDir::PushDirectory(folder))
        return false;
    std::vector<std::string> files;
    // Listed after the push, so the names recorded in entries are relative to the packed folder.
    if (tqGetFileList("*.*", &files, nullptr, true, "") < 0)
    {
        tqFileDir::PopDirectory();
        Report(TQ_ERR_FILE_NOT_FOUND, fn);
        return false;
    }
    // The total is the file count + 1, and steps are reported as 1 to n.
    if (progress)
        progress->Begin(static_cast<int>(files.size()) + 1, folder);
    uint8_t head[8];
    // The magic differs by kind, and UnPackImpl checks it to refuse the wrong format.
    WriteLE32(head, vdisk ? TQ_PACK_VDISK_MAGIC : TQ_PACK_MAGIC);
    WriteLE32(head + 4, static_cast<uint32_t>(files.size()));
    index.Write(head, 8);

    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::string& path = files[i];
        if (progress)
            progress->Step(static_cast<int>(i) + 1, 0, path);
        if (Cancelled(progress))
        {
            tqFileDir::PopDirectory();
            return false;
        }
        tqPackEntry entry;
        std::memset(&entry, 0, sizeof(entry));
        uint32_t length = 0;
        char* bytes = tqFileUtil::Load(path, &length);
        // A file that cannot be loaded is still packed, as an empty member of size 0.
        if (!bytes)
            length = 0; // an empty member
        entry.fileSize = length;
        // The check function sees the original bytes, not the stored ones. An empty member passes
        // "" with length 0.
        if (check)
            entry.check = check(bytes ? bytes : "", length);

        uint8_t* stored = reinterpret_cast<uint8_t*>(bytes);
        uint32_t storedSize = length;
        uint8_t* packed = nullptr;
        if (!vdisk)
        {
            const size_t bound = platform::CompressBound(length);
            // At least one byte is allocated. packedSize goes in as the buffer capacity and comes
            // back as the stream length.
            packed = static_cast<uint8_t*>(std::malloc(bound ? bound : 1));
            uint32_t packedSize = static_cast<uint32_t>(bound);
            if (!packed || !tqZip::CompressNoHeader(packed, &packedSize, bytes ? bytes : "", length))
            {
                std::free(packed);
                std::free(bytes);
                tqFileDir::PopDirectory();
                return false;
            }
            stored = packed;
            storedSize = packedSize;
        }
        entry.storedSize = storedSize;
        tqStrcpy(entry.path, sizeof(entry.path), path.c_str());
        // Each offset is the data file's position before the member's bytes, so offsets grow as
        // members are appended. VDisk unpacking ignores them and reads in order.
        entry.offset = static_cast<uint32_t>(data.Tell());
        uint8_t raw[276];
        EncodeEntry(entry, raw);
        // A zero-length member writes only its entry, never a data write.
        bool ok =
            index.Write(raw, 276) == 276 && (storedSize == 0 || data.Write(stored, storedSize) == storedSize);
        std::free(packed);
        std::free(bytes);
        if (!ok)
        {
            tqFileDir::PopDirectory();
            Report(TQ_ERR_CANNOT_WRITE, fn);
            return false;
        }
    }
    // The files are closed only after the folder is popped, and the index is passed to ZipFile
    // only after it is closed.
    if (!tqFileDir::PopDirectory())
        return false;
    data.Close();
    index.Close();
    if (!tqFileUtil::ZipFile(archive + "h"))
        return false;
    if (progress)
        progress->End(0, std::string());
    return true;
}

bool UnPackImpl(bool vdisk, const std::string& target, const std::string& archive, tqZipProgress* progress)
{
    const char* fn = vdisk ? "tqZip::UnPackVDisk" : "tqZip::UnPack";
    // VDisk skips this test, so a missing file fails at Open without a report.
    if (!vdisk && !tqFileExists(archive))
    {
        Report(TQ_ERR_FILE_NOT_FOUND, fn);
        return false;
    }
    tqFile data;
    if (!data.Open(archive, TQ_FILE_READ | TQ_FILE_BINARY))
        return false;
    int32_t dataLength = data.GetLength();
    uint32_t indexSize = 0;
    // Loads the index whether or not ZipFile compressed it.
    char* indexBlock = tqFileUtil::LoadMaybeZipped(archive + "h", &indexSize);
    if (!indexBlock || dataLength < 0)
    {
        tqFileUtil::Free(indexBlock);
        return false;
    }
    tqMemFile index(indexBlock, indexSize, true);
    uint8_t head[8];
    // Fewer than 8 bytes fails here, before indexSize - 8 below could wrap.
    if (index.Read(head, 8) != 8 || ReadLE32(head) != (vdisk ? TQ_PACK_VDISK_MAGIC : TQ_PACK_MAGIC))
    {
        Report(TQ_ERR_INVALID_MAGICNUM, fn);
        return false;
    }
    uint32_t count = ReadLE32(head + 4);
    // A 560-byte index holds 2 entries (8 + 2*276). A head claiming 3 needs 828 bytes of entries
    // and is rejected, as is a count of 0.
    if (count == 0 || uint64_t(count) * 276 > indexSize - 8)
    {
        Report(TQ_ERR_UNDERFLOW, fn);
        return false;
    }
    if (progress)
        progress->Begin(static_cast<int>(count) + 1, archive);
    // Members are written relative to target, which is the working folder until PopDirectory.
    if (!tqFileDir::MakeDirectory(target) || !tqFileDir::PushDirectory(target))
        return false;

    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i)
    {
        uint8_t raw[276];
        if (index.IsEOF() || data.IsEOF() || index.Read(raw, 276) != 276)
        {
            Report(TQ_ERR_UNDERFLOW, fn);
            ok = false;
            break;
        }
        tqPackEntry entry;
        DecodeEntry(raw, entry);
        // The path must end within its 260 bytes and pass IsSafeMemberPath before any file is
        // written.
        if (std::memchr(entry.path, 0, sizeof(entry.path)) == nullptr || !tqZip::IsSafeMemberPath(entry.path))
        {
            Report(TQ_ERR_INVALID_PARAMETER, fn);
            ok = false;
            break;
        }
        std::string path = entry.path;
        // VDisk members are stored raw, so their stored size is the original size and they are
        // read from the current position. Packed members seek to their own offset.
        uint32_t storedSize = vdisk ? entry.fileSize : entry.storedSize;
        if (!vdisk)
        {
            // The bound is summed in 64 bits, so a huge offset cannot wrap past the length check.
            if (uint64_t(entry.offset) + storedSize > uint64_t(dataLength) ||
                data.Seek(int32_t(entry.offset), SEEK_SET) != 0)
            {
                Report(TQ_ERR_UNDERFLOW, fn);
                ok = false;
                break;
            }
        }
        else if (uint64_t(data.Tell()) + storedSize > uint64_t(dataLength))
        {
            Report(TQ_ERR_UNDERFLOW, fn);
            ok = false;
            break;
        }
        // The original size is capped for both kinds, and compressed members must also pass the
        // expansion ratio.
        if (entry.fileSize > TQ_ZIP_MAX_SIZE || (!vdisk && !PlausibleSize(entry.fileSize, storedSize)))
        {
            Report(TQ_ERR_OVERFLOW, fn);
            ok = false;
            break;
        }
        // At least one byte, so data() is usable for an empty member.
        std::vector<uint8_t> stored(storedSize ? storedSize : 1);
        if (storedSize && data.Read(stored.data(), storedSize) != storedSize)
        {
            Report(TQ_ERR_UNDERFLOW, fn);
            ok = false;
            break;
        }
        // Steps count from 0 here.
        if (progress)
            progress->Step(static_cast<int>(i), 0, path);
        if (Cancelled(progress))
        {
            ok = false;
            break;
        }
        if (vdisk)
        {
            ok = SaveMember(path, stored.data(), storedSize);
        }
        else
        {
            // The one spare byte means a stream that inflates past the recorded size gives got !=
            // fileSize or a codec failure, instead of being cut to fit.
            std::vector<uint8_t> bytes(size_t(entry.fileSize) + 1);
            uint32_t got = entry.fileSize + 1;
            ok = tqZip::DeCompressNoHeader(bytes.data(), &got, stored.data(), storedSize) &&
                 got == entry.fileSize;
            if (ok)
                ok = SaveMember(path, bytes.data(), got);
            else
                Report(TQ_ERR_DECOMPRESS_FAILED, fn);
        }
    }
    // Members written before a failure stay on disk.
    tqFileDir::PopDirectory();
    data.Close();
    if (ok && progress)
        progress->End(0, std::string());
    return ok;
}

} // namespace

bool tqZip::IsSafeMemberPath(const std::string& path)
{
    // Rejects absolute and drive-letter paths, and any empty, "." or ".." segment between '/' or
    // '\'. "a/b.txt" passes, while "a//b", "../x" and "C:x" fail. The loop runs to start == size,
    // so "a/" yields an empty last segment and fails.
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && path[end] != '/' && path[end] != '\\')
            ++end;
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool tqZip::IsZip(const void* data)
{
    if (!data)
    {
        Report(TQ_ERR_INVALID_PARAMETER, "tqZip::IsZip");
        return false;
    }
    // Reads four bytes, so the caller must supply at least that many.
    return ReadLE32(data) == TQ_ZIP_MAGIC;
}

bool tqZip::GetCompressHeader(const void* data, tqZipHeader* header)
{
    if (!data || !header)
    {
        Report(TQ_ERR_INVALID_PARAMETER, "tqZip::GetCompressHeader");
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Reads 12 bytes; on a bad magic the header is zeroed.
    if (ReadLE32(p) != TQ_ZIP_MAGIC)
    {
        std::memset(header, 0, sizeof(*header));
        Report(TQ_ERR_INVALID_MAGICNUM, "tqZip::GetCompressHeader");
        return false;
    }
    header->magic = ReadLE32(p);
    header->size = ReadLE32(p + 4);
    header->packedSize = ReadLE32(p + 8);
    return true;
}

bool tqZip::GetCompressHeaderFile(const std::string& path, tqZipHeader* header)
{
    if (!header)
        return false;
    // Zeroed first, so every later failure leaves a zero header.
    std::memset(header, 0, sizeof(*header));
    tqFile file;
    if (!file.Open(path, TQ_FILE_READ | TQ_FILE_BINARY))
        return false;
    uint8_t raw[12] = {};
    uint32_t got = file.Read(raw, 12);
    file.Close();
    if (got != 12 || ReadLE32(raw) != TQ_ZIP_MAGIC)
    {
        Report(TQ_ERR_INVALID_MAGICNUM, "tqZip::GetCompressHeaderFile");
        return false;
    }
    header->magic = ReadLE32(raw);
    header->size = ReadLE32(raw + 4);
    header->packedSize = ReadLE32(raw + 8);
    return true;
}

namespace
{

// A zlib stream without this library's header through `codec`: the arguments checked, a failure of
// the codec reported as `failure`, the output length written back.
bool RunCodec(bool (*codec)(void*, size_t*, const void*, size_t), int failure, const char* function,
              void* dest, uint32_t* destLength, const void* src, uint32_t srcLength)
{
    // A null source is allowed only with length 0. *destLength carries the capacity in and the
    // produced length out, and is left unchanged on failure.
    if (!dest || !destLength || (!src && srcLength))
    {
        Report(TQ_ERR_INVALID_PARAMETER, function);
        return false;
    }
    size_t len = *destLength;
    if (!codec(dest, &len, src, srcLength))
    {
        Report(failure, function);
        return false;
    }
    *destLength = static_cast<uint32_t>(len);
    return true;
}

} // namespace

bool tqZip::CompressNoHeader(void* dest, uint32_t* destLength, const void* src, uint32_t srcLength)
{
    return RunCodec(platform::Compress, TQ_ERR_COMPRESS_FAILED, "tqZip::CompressNoHeader", dest, destLength,
                    src, srcLength);
}

bool tqZip::DeCompressNoHeader(void* dest, uint32_t* destLength, const void* src, uint32_t srcLength)
{
    return RunCodec(platform::Uncompress, TQ_ERR_DECOMPRESS_FAILED, "tqZip::DeCompressNoHeader", dest,
                    destLength, src, srcLength);
}

bool tqZip::Compress(uint8_t** out, uint32_t* outLength, const void* src, uint32_t srcLength)
{
    if (!out || !outLength)
        return false;
    *out = nullptr;
    *outLength = 0;
    // Room for the header plus the codec's worst case. Totals over 32 bits are refused.
    uint64_t capacity = uint64_t(platform::CompressBound(srcLength)) + 12;
    if (capacity > 0xFFFFFFFFull)
    {
        Report(TQ_ERR_UNDERFLOW, "tqZip::Compress");
        return false;
    }
    uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
    if (!block)
    {
        Report(TQ_ERR_OUT_OF_MEMORY, "tqZip::Compress");
        return false;
    }
    uint32_t streamLength = static_cast<uint32_t>(capacity - 12);
    // The stream goes after a 12-byte gap, and the header is written only on success. The malloc'd
    // result is stream length + 12 bytes, which the caller frees with std::free.
    if (!CompressNoHeader(block + 12, &streamLength, src, srcLength))
    {
        std::free(block);
        return false;
    }
    WriteLE32(block, TQ_ZIP_MAGIC);
    WriteLE32(block + 4, srcLength);
    WriteLE32(block + 8, streamLength);
    *out = block;
    *outLength = streamLength + 12;
    return true;
}

bool tqZip::DeCompress(uint8_t** out, uint32_t* outLength, const void* src, uint32_t srcLength)
{
    if (!out || !outLength)
        return false;
    *out = nullptr;
    *outLength = 0;
    if (!src)
    {
        Report(TQ_ERR_INVALID_PARAMETER, "tqZip::DeCompress");
        return false;
    }
    if (srcLength < 12 || ReadLE32(src) != TQ_ZIP_MAGIC)
    {
        Report(srcLength < 12 ? TQ_ERR_UNDERFLOW : TQ_ERR_INVALID_MAGICNUM, "tqZip::DeCompress");
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(src);
    uint32_t size = ReadLE32(p + 4);
    uint32_t packed = ReadLE32(p + 8);
    // Bytes after the packed stream are ignored, and a packed size past the end is refused.
    if (packed > srcLength - 12)
    {
        Report(TQ_ERR_UNDERFLOW, "tqZip::DeCompress");
        return false;
    }
    if (!PlausibleSize(size, packed))
    {
        Report(TQ_ERR_OVERFLOW, "tqZip::DeCompress");
        return false;
    }
    // At least one byte for size 0. The stream must inflate to exactly the header's size.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!block)
    {
        Report(TQ_ERR_OUT_OF_MEMORY, "tqZip::DeCompress");
        return false;
    }
    uint32_t got = size;
    if (!DeCompressNoHeader(block, &got, p + 12, packed) || got != size)
    {
        std::free(block);
        Report(TQ_ERR_DECOMPRESS_FAILED, "tqZip::DeCompress");
        return false;
    }
    *out = block;
    *outLength = size;
    return true;
}

bool tqZip::CompressFile(uint8_t** out, uint32_t* outLength, const std::string& path)
{
    // Outputs are cleared up front, even when the file cannot be loaded.
    if (out)
        *out = nullptr;
    if (outLength)
        *outLength = 0;
    uint32_t size = 0;
    char* block = tqFileUtil::Load(path, &size);
    if (!block)
        return false;
    bool ok = Compress(out, outLength, block, size);
    std::free(block);
    return ok;
}

bool tqZip::DeCompressFile(uint8_t** out, uint32_t* outLength, const std::string& path)
{
    if (out)
        *out = nullptr;
    if (outLength)
        *outLength = 0;
    uint32_t size = 0;
    char* block = tqFileUtil::Load(path, &size);
    if (!block)
        return false;
    tqZipHeader header;
    // The size test comes first because GetCompressHeader reads 12 bytes.
    bool ok = size >= 12 && GetCompressHeader(block, &header) && DeCompress(out, outLength, block, size);
    std::free(block);
    return ok;
}

bool tqZip::CompressToFile(const std::string& path, const void* src, uint32_t srcLength)
{
    uint8_t* block = nullptr;
    uint32_t length = 0;
    if (!Compress(&block, &length, src, srcLength))
        return false;
    // The saved file keeps the 12-byte header, so DeCompressFile and DeCompressFileToFile can read
    // it back.
    bool ok = tqFileUtil::Save(path, block, length);
    std::free(block);
    return ok;
}

bool tqZip::DeCompressToFile(const std::string& path, const void* src, uint32_t srcLength)
{
    uint8_t* block = nullptr;
    uint32_t length = 0;
    if (!DeCompress(&block, &length, src, srcLength))
        return false;
    bool ok = tqFileUtil::Save(path, block, length);
    std::free(block);
    return ok;
}

bool tqZip::CompressFileToFile(const std::string& targetPath, const std::string& sourcePath)
{
    uint32_t size = 0;
    char* block = tqFileUtil::Load(sourcePath, &size);
    if (!block)
        return false;
    bool ok = CompressToFile(targetPath, block, size);
    std::free(block);
    return ok;
}

bool tqZip::DeCompressFileToFile(const std::string& targetPath, const std::string& sourcePath)
{
    uint32_t size = 0;
    char* block = tqFileUtil::Load(sourcePath, &size);
    if (!block)
        return false;
    bool ok = DeCompressToFile(targetPath, block, size);
    std::free(block);
    return ok;
}

bool tqZip::Pack(const std::string& archive, const std::string& folder, tqZipProgress* progress,
                 tqZipCheckFunc check)
{
    // Members are compressed here, while PackVDisk stores them raw under a different magic. Each
    // archive needs its matching unpack.
    return PackImpl(false, archive, folder, progress, check);
}

bool tqZip::PackVDisk(const std::string& archive, const std::string& folder, tqZipProgress* progress,
                      tqZipCheckFunc check)
{
    return PackImpl(true, archive, folder, progress, check);
}

bool tqZip::UnPack(const std::string& target, const std::string& archive, tqZipProgress* progress)
{
    return UnPackImpl(false, target, archive, progress);
}

bool tqZip::UnPackVDisk(const std::string& target, const std::string& archive, tqZipProgress* progress)
{
    return UnPackImpl(true, target, archive, progress);
}
