#pragma once

// The .SData table file: a 64-byte clear header (40-character signature, CRC-32 of the plain
// body, 64-bit plain length, 12 reserved bytes) and a SEED-enciphered body in 16-byte blocks.

#include "gamedata/TextPool.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t SDataHeaderSize = 64;
constexpr size_t SDataSignatureSize = 40;
// Largest plain body a table may have; anything larger is refused before any allocation.
constexpr uint64_t SDataMaxBodySize = 256ull * 1024 * 1024;

enum class SDataResult
{
    Ok,
    OpenFailed,    // missing or unreadable file
    Truncated,     // shorter than the header
    BadSignature,  // not a .SData file of ours
    BadLength,     // header length and body size disagree, or the length is too large
    DecryptFailed, // the cipher refused the body
    BadCrc,        // the plain body does not match the header's CRC-32
};

const char* SDataResultText(SDataResult result);

// The built-in signature text (40 hexadecimal digits), as the program and the data tools use it.
const std::string& SDataSignature();

// True when the first 40 bytes of a header equal the built-in signature.
bool SDataSignatureMatches(const uint8_t* header, size_t size);

// Checks and deciphers a whole file image. On Ok, body holds exactly the header's `length`
// plain bytes (the part the CRC covers). The file's body must be that length rounded up to 16.
SDataResult DecodeSData(const uint8_t* file, size_t size, std::vector<uint8_t>& body);

// Reads "folder/name" whole through the data archive (or the loose file). False when it cannot
// be opened or read.
bool ReadDataFile(const char* folder, const char* name, std::vector<uint8_t>& bytes);

// Reports a table file that could not be loaded (error code and a log line with its path);
// result Ok stands for a body the table's parser refused.
void ReportTableFailure(const char* folder, const char* name, SDataResult result);

// ReadDataFile, then DecodeSData. Failures are reported with the file's path.
SDataResult LoadSData(const char* folder, const char* name, std::vector<uint8_t>& body);

// A bounded little-endian reader over a plain body. Every read checks the bytes left; the first
// failed read marks the reader failed and every later read fails too.
class SDataReader
{
public:
    SDataReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool U8(uint8_t& value) { return Bytes(&value, 1); }
    bool I8(int8_t& value) { return Bytes(&value, 1); }
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    bool U64(uint64_t& value);
    bool Bytes(void* out, size_t count);
    bool Skip(size_t count);
    // A stored text: 32-bit byte count, then the bytes. The count is checked against the bytes
    // left before anything is copied.
    bool TextLength(uint32_t& length);
    const uint8_t* Take(size_t count);
    // A stored text copied into the pool (null for length 0).
    bool Text(TextPool& pool, const char*& out);
    // A stored text copied into a fixed field of capacity bytes: at most capacity - 1 bytes are
    // kept, the rest is skipped; the field is always terminated.
    bool Text(char* out, size_t capacity);
    // A 32-bit count whose entries take at least minEntrySize bytes each: refused when the bytes
    // left cannot hold that many.
    bool Count(uint32_t& count, size_t minEntrySize);

    size_t Left() const { return m_failed ? 0 : m_size - m_pos; }
    size_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    bool Fail()
    {
        m_failed = true;
        return false;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
