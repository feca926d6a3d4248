/*
 * Moves whole files between disk and caller-owned malloc blocks, with tqZip layered on top for
 * compressed containers. Load is the base reader: LoadText, LoadMaybeZipped and ZipFile all go
 * through it and free its block with std::free. Every block Load returns carries one extra zero
 * byte after the data. Writes go through Save or tqZip's compress-to-file call. The dialog
 * functions only answer false, and DialogFilter builds their zero-separated filter string.
 */
#include "corelibs/tqcommon/tqFileUtil.h"

#include <cstdlib>
#include <cstring>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFile.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqZip.h"

char* tqFileUtil::Load(const std::string& path, uint32_t* size)
{
    tqFile file;
    if (!file.Open(path, TQ_FILE_READ | TQ_FILE_BINARY))
        return nullptr;
    // A negative length means the size could not be read. An empty file is refused as
    // TQ_ERR_UNDERFLOW rather than returned as a bare terminator.
    int32_t length = file.GetLength();
    if (length < 0)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_READ, "tqFileUtil::Load", __FILE__, __LINE__);
        return nullptr;
    }
    if (length == 0)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_UNDERFLOW, "tqFileUtil::Load", __FILE__, __LINE__);
        return nullptr;
    }
    // One byte more than the file, so the block always ends in zero. For example, a 10-byte file
    // gets an 11-byte block with block[10] set to zero.
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!block)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_OUT_OF_MEMORY, "tqFileUtil::Load", __FILE__,
                        __LINE__);
        return nullptr;
    }
    block[length] = 0;
    // A short read frees the block and returns null.
    if (file.Read(block, static_cast<uint32_t>(length)) < static_cast<uint32_t>(length))
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_READ, "tqFileUtil::Load", __FILE__, __LINE__);
        std::free(block);
        block = nullptr;
    }
    file.Close();
    if (size)
        *size = static_cast<uint32_t>(length);
    return block;
}

bool tqFileUtil::Save(const std::string& path, const void* data, uint32_t size)
{
    if (!data || size == 0)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_INVALID_PARAMETER, "tqFileUtil::Save", __FILE__,
                        __LINE__);
        return false;
    }
    tqFile file;
    if (!file.Open(path, TQ_FILE_WRITE | TQ_FILE_BINARY))
        return false;
    uint32_t written = file.Write(data, size);
    // Flush is checked before Close, so bytes that cannot be pushed out of the buffer count as
    // TQ_ERR_CANNOT_WRITE even when Write accepted every byte.
    bool flushed = file.Flush() == 0;
    file.Close();
    if (written < size || !flushed)
    {
        ReportErrorCode(int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_WRITE, "tqFileUtil::Save", __FILE__,
                        __LINE__);
        return false;
    }
    return true;
}

void tqFileUtil::Free(void* block)
{
    std::free(block);
}

std::string tqFileUtil::LoadText(const std::string& path)
{
    uint32_t size = 0;
    char* block = Load(path, &size);
    if (!block)
        return std::string();
    std::string text(block); // Load terminates the block
    std::free(block);
    return text;
}

bool tqFileUtil::SaveText(const std::string& text, const std::string& path)
{
    std::string folder = tqSplitFolder(tqSlashPath(path));
    // A bare file name has an empty folder part and skips folder creation; otherwise every missing
    // level is made before writing. Empty text fails inside Save as an empty buffer.
    if (!folder.empty() && !tqFileDir::MakeDirectory(folder))
        return false;
    return Save(path, text.data(), static_cast<uint32_t>(text.size()));
}

std::string tqFileUtil::LoadZippedText(const std::string& path)
{
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    if (!tqZip::DeCompressFile(&out, &outLength, path))
        return std::string();
    // The length comes from outLength, so unlike LoadText any zero bytes inside the text are kept.
    std::string text(reinterpret_cast<const char*>(out), outLength);
    std::free(out);
    return text;
}

char* tqFileUtil::LoadMaybeZipped(const std::string& path, uint32_t* size)
{
    // size is cleared first, so every failure path leaves it at 0.
    if (size)
        *size = 0;
    uint32_t length = 0;
    char* block = Load(path, &length);
    if (!block)
        return nullptr;
    // Only blocks of at least four bytes are offered to tqZip::IsZip. Shorter files, and files
    // that are not containers, are returned as loaded, already zero-terminated.
    if (length >= 4 && tqZip::IsZip(block))
    {
        uint8_t* out = nullptr;
        uint32_t outLength = 0;
        bool ok = tqZip::DeCompress(&out, &outLength, block, length);
        std::free(block);
        if (!ok)
            return nullptr;
        // Like every loaded file, the unpacked bytes end with one zero byte.
        block = static_cast<char*>(std::realloc(out, size_t(outLength) + 1));
        if (!block)
        {
            // A failed realloc leaves out allocated, so it is freed here.
            std::free(out);
            return nullptr;
        }
        block[outLength] = 0;
        length = outLength;
    }
    if (size)
        *size = length;
    return block;
}

bool tqFileUtil::SaveZipped(const std::string& path, const void* data, uint32_t size)
{
    return tqZip::CompressToFile(path, data, size);
}

bool tqFileUtil::ZipFile(const std::string& path)
{
    uint32_t size = 0;
    // The whole file is read into memory, then the same path is overwritten with the compressed
    // form. If loading fails the file is left untouched.
    char* block = Load(path, &size);
    if (!block)
        return false;
    bool ok = SaveZipped(path, block, size);
    std::free(block);
    return ok;
}

bool tqFileUtil::OpenFilesDialog(void*, std::vector<std::string>&, const std::string&)
{
    return false;
}

bool tqFileUtil::OpenFileDialog(void*, std::string&, const std::string&)
{
    return false;
}

bool tqFileUtil::SaveFileDialog(void*, std::string&, const std::string&)
{
    return false;
}

bool tqFileUtil::BrowseFolderDialog(void*, std::string&)
{
    return false;
}

std::string tqFileUtil::DialogFilter(const std::string& extension)
{
    // For example, "txt" gives "txt File(*.txt)", a zero, "*.txt", a zero and a final zero. The
    // zero bytes go in with push_back because appending a C string stops at its zero. snprintf
    // cuts the description to 127 characters, while the pattern part always uses the whole
    // extension.
    std::string filter;
    if (extension.empty())
    {
        filter = "All File(*.*)";
        filter.push_back('\0');
        filter += "*.*";
    }
    else
    {
        char desc[128];
        std::snprintf(desc, sizeof(desc), "%s File(*.%s)", extension.c_str(), extension.c_str());
        filter = desc;
        filter.push_back('\0');
        filter += "*." + extension;
    }
    filter.push_back('\0');
    filter.push_back('\0');
    return filter;
}
