#pragma once

// A bounded little-endian reader over a whole effect file (.EFT, .3DE, .Seff) held in memory.
// Every read checks the bytes left; the first failed read marks the reader failed, zero-fills
// what it was asked for, and every later read fails too, so a truncated file is refused once
// at the end of its reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EffectFileReader
{
public:
    EffectFileReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Bytes(void* out, size_t n);
    bool Skip(uint64_t n);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    void Vec3(float out[3]);

    // A uint32 length and that many bytes into a field of `capacity` bytes. The stored bytes
    // include the terminating zero: a length of 0 or above capacity fails the reader; the field
    // is terminated at its first zero and zero-filled after it.
    bool String(char* field, size_t capacity);
    // A uint32 length and that many bytes, skipped.
    bool SkipString();
    // A count of records of recordSize bytes that must still fit in the bytes left; a larger
    // count fails the reader and returns 0.
    uint32_t Count(uint64_t recordSize);

    size_t Left() const { return m_failed ? 0 : m_size - m_pos; }
    size_t Position() const { return m_pos; }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

// True for a file name that may be joined to a folder: not empty, no "/", "\" or ":", and not "." or "..".
bool IsPlainFileName(const char* name);

// Reads a whole file through the data archive (archive member first, then the loose file).
// False when it cannot be opened.
bool ReadEffectFile(const char* path, std::vector<uint8_t>& bytes);
