/*
 * Loads .SData table files and reads their plain bodies. LoadSData reads the whole file through
 * ReadDataFile, and DecodeSData checks the 64-byte header's signature and length, deciphers a copy
 * of the body and compares its CRC-32 with the header. Any failure is reported once, with the
 * file's path, through ReportTableFailure. SDataReader then walks the plain body little-endian,
 * and every read goes through Take, whose failed flag sticks. A parser can therefore chain reads
 * and test Failed once at the end.
 */
#include "gamedata/SDataFile.h"

#include "corelibs/tqcommon/tqCrc32.h"
#include "corelibs/tqcommon/tqEnc.h"
#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SFile.h"
#include "platform/text/TextCodec.h"

#include <cstring>
#include <string>
#include <string_view>

namespace
{

// Little-endian whatever the host's byte order: byte 0 is the lowest, so bytes 01 00 00 00 give 1.
uint32_t HeaderU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Low word first: bytes 0-3 are the low 32 bits and bytes 4-7 the high 32 bits.
uint64_t HeaderU64(const uint8_t* p)
{
    return static_cast<uint64_t>(HeaderU32(p)) | (static_cast<uint64_t>(HeaderU32(p + 4)) << 32);
}

} // namespace

// Only four results have their own error code; Truncated, BadLength and Ok fall back to the
// cannot-read code. Ok is logged as a malformed body, and a null folder or name prints as empty
// text.
void ReportTableFailure(const char* folder, const char* name, SDataResult result)
{
    int error = TQ_ERR_CANNOT_READ;
    switch (result)
    {
    case SDataResult::OpenFailed:
        error = TQ_ERR_OPEN_FAILED;
        break;
    case SDataResult::BadSignature:
        error = TQ_ERR_INVALID_MAGICNUM;
        break;
    case SDataResult::DecryptFailed:
        error = TQ_ERR_DECRYPTS_FAILED;
        break;
    case SDataResult::BadCrc:
        error = TQ_ERR_CRC;
        break;
    default:
        break;
    }
    ReportErrorCode(static_cast<int>(TQ_FACILITY_GAMESOURCE) | error, "LoadSData", "SDataFile", __LINE__);
    DefaultLogger.PrintReport(1, "LoadSData", "SDataFile", __LINE__, "Table file %s/%s: %s",
                              folder ? folder : "", name ? name : "",
                              result == SDataResult::Ok ? "malformed body" : SDataResultText(result));
}

const char* SDataResultText(SDataResult result)
{
    switch (result)
    {
    case SDataResult::Ok:
        return "ok";
    case SDataResult::OpenFailed:
        return "cannot be opened";
    case SDataResult::Truncated:
        return "shorter than its header";
    case SDataResult::BadSignature:
        return "wrong signature";
    case SDataResult::BadLength:
        return "body length does not match the header";
    case SDataResult::DecryptFailed:
        return "body cannot be deciphered";
    case SDataResult::BadCrc:
        return "CRC mismatch";
    }
    return "unknown";
}

const std::string& SDataSignature()
{
    return tqEncUtil::DataSignature();
}

bool SDataSignatureMatches(const uint8_t* header, size_t size)
{
    // Guards against reading past a header shorter than the 40 signature bytes.
    if (size < SDataSignatureSize)
        return false;
    // The stored signature is compared as a zero-terminated text of at most 40 characters.
    const std::string& builtIn = SDataSignature();
    size_t storedLength = 0;
    // The stored text ends at its first zero byte, or after all 40 bytes when it has none.
    while (storedLength < SDataSignatureSize && header[storedLength] != 0)
        ++storedLength;
    // The lengths must be equal, so a stored text that is only a prefix of the built-in one does
    // not match.
    return storedLength == builtIn.size() && std::memcmp(header, builtIn.data(), storedLength) == 0;
}

SDataResult DecodeSData(const uint8_t* file, size_t size, std::vector<uint8_t>& body)
{
    body.clear();
    if (!file || size < SDataHeaderSize)
        return SDataResult::Truncated;
    if (!SDataSignatureMatches(file, size))
        return SDataResult::BadSignature;
    // Header layout after the signature: bytes 40-43 hold the CRC and bytes 44-51 the plain
    // length.
    const uint32_t crc = HeaderU32(file + 40);
    // Only the low 32 bits of the stored length are used.
    const uint64_t length = HeaderU64(file + 44) & 0xFFFFFFFFu;
    // Cannot wrap, since size was checked against the 64-byte header above.
    const uint64_t stored = size - SDataHeaderSize;
    // Checked before any allocation: the enciphered body is exactly the plain length rounded up
    // to whole blocks.
    if (length > SDataMaxBodySize || stored != ((length + 15) & ~uint64_t{15}))
        return SDataResult::BadLength;

    // The body is deciphered in place in the output vector, so the caller's file image is left as
    // it was.
    body.assign(file + SDataHeaderSize, file + size);
    uint32_t cipherLength = static_cast<uint32_t>(stored);
    // An empty body skips the cipher, and its CRC is then taken over zero bytes.
    if (cipherLength > 0 &&
        !tqEncUtil::TQDecrypt(body.data(), &cipherLength, nullptr, static_cast<uint32_t>(body.size())))
    {
        body.clear();
        return SDataResult::DecryptFailed;
    }
    // Drops the block padding, so 112 deciphered bytes are cut to a plain length of 100.
    body.resize(static_cast<size_t>(length));
    // The CRC is an integrity check of the deciphered body, nothing more.
    const uint32_t actual = tqCrc32::BufferCrc32(body.data(), static_cast<uint32_t>(body.size()));
    if (actual != crc)
    {
        // On every failure the body is cleared, so a caller never holds bytes that failed a check.
        body.clear();
        return SDataResult::BadCrc;
    }
    return SDataResult::Ok;
}

bool ReadDataFile(const char* folder, const char* name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const std::string path = std::string(folder ? folder : "") + "/" + (name ? name : "");
    // The archive member when the index has the path, else the loose file.
    SFile file;
    if (!file.Open(path.c_str(), 0) || !file.IsOpen())
        return false;
    const uint32_t size = file.Size();
    // Adding one block to the largest allowed header and body covers its rounding up to 16 bytes.
    // A larger file could never pass DecodeSData, so it is refused before the buffer is sized.
    if (size > SDataHeaderSize + SDataMaxBodySize + 16)
        return false;
    bytes.resize(size);
    // An empty file succeeds with no bytes, and DecodeSData then reports it as Truncated.
    if (size > 0 && !file.Read(bytes.data(), size))
    {
        bytes.clear();
        return false;
    }
    return true;
}

SDataResult LoadSData(const char* folder, const char* name, std::vector<uint8_t>& body)
{
    std::vector<uint8_t> file;
    SDataResult result = SDataResult::OpenFailed;
    // A file that cannot be opened or read is reported as OpenFailed.
    if (ReadDataFile(folder, name, file))
        result = DecodeSData(file.data(), file.size(), body);
    if (result != SDataResult::Ok)
        ReportTableFailure(folder, name, result);
    return result;
}

// --- SDataReader ---

bool SDataReader::Bytes(void* out, size_t count)
{
    const uint8_t* p = Take(count);
    if (!p)
        return false;
    // A count of 0 succeeds without touching out.
    if (count)
        std::memcpy(out, p, count);
    return true;
}

const uint8_t* SDataReader::Take(size_t count)
{
    // Comparing count with the bytes left, not m_pos + count with m_size, cannot overflow for a
    // huge count. Once the reader has failed, even a count of 0 returns null.
    if (m_failed || count > m_size - m_pos)
    {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* p = m_data + m_pos;
    m_pos += count;
    return p;
}

bool SDataReader::Skip(size_t count)
{
    return Take(count) != nullptr;
}

bool SDataReader::U16(uint16_t& value)
{
    const uint8_t* p = Take(2);
    if (!p)
        return false;
    value = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool SDataReader::U32(uint32_t& value)
{
    const uint8_t* p = Take(4);
    if (!p)
        return false;
    value = HeaderU32(p);
    return true;
}

bool SDataReader::I32(int32_t& value)
{
    uint32_t v;
    if (!U32(v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool SDataReader::U64(uint64_t& value)
{
    const uint8_t* p = Take(8);
    if (!p)
        return false;
    value = HeaderU64(p);
    return true;
}

bool SDataReader::TextLength(uint32_t& length)
{
    if (!U32(length))
        return false;
    // A length larger than the rest of the body is refused before any text is taken.
    if (length > Left())
        return Fail();
    return true;
}

bool SDataReader::Text(TextPool& pool, const char*& out)
{
    out = nullptr;
    uint32_t length;
    if (!TextLength(length))
        return false;
    const uint8_t* p = Take(length);
    if (!p)
        return false;
    // A length of 0 stores null, as the pool returns for empty texts.
    out = pool.Copy(p, length);
    return true;
}

bool SDataReader::Text(char* out, size_t capacity)
{
    // A zero capacity has no room even for the terminator, so it fails the reader.
    if (capacity == 0)
        return Fail();
    // The field is left as empty text if a later step fails.
    out[0] = 0;
    uint32_t length;
    if (!TextLength(length))
        return false;
    const uint8_t* p = Take(length);
    if (!p)
        return false;
    // Cut without splitting a double-byte character of the region's code page.
    platform::text::CopyToField(out, capacity, std::string_view(reinterpret_cast<const char*>(p), length),
                                platform::text::RegionCodePage());
    return true;
}

bool SDataReader::Count(uint32_t& count, size_t minEntrySize)
{
    if (!U32(count))
        return false;
    // The product is 64-bit so it cannot wrap; for example, 1000 entries of at least 12 bytes need
    // 12000 bytes left.
    if (static_cast<uint64_t>(count) * minEntrySize > Left())
        return Fail();
    return true;
}
