/*
 * Implements the bounded reader's primitives, a file-name check and a whole-file read. Every typed
 * read goes through Bytes, so one failure zero-fills the value and sticks for all later reads.
 * String and Count check the declared length against the capacity or the bytes left before
 * anything is copied.
 */
#include "render/EffectFileReader.h"

#include <cstring>

#include "engine/SAFile.h"

bool EffectFileReader::Bytes(void* out, size_t n)
{
    // Comparing against the bytes left, not m_pos + n, cannot overflow, since m_pos never passes
    // m_size.
    if (m_failed || n > m_size - m_pos)
    {
        m_failed = true;
        if (out && n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
}

bool EffectFileReader::Skip(uint64_t n)
{
    if (m_failed || n > uint64_t(m_size - m_pos))
    {
        m_failed = true;
        return false;
    }
    m_pos += size_t(n);
    return true;
}

uint8_t EffectFileReader::U8()
{
    uint8_t b = 0;
    Bytes(&b, 1);
    return b;
}

uint16_t EffectFileReader::U16()
{
    uint8_t b[2];
    Bytes(b, 2);
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t EffectFileReader::U32()
{
    uint8_t b[4];
    Bytes(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float EffectFileReader::F32()
{
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void EffectFileReader::Vec3(float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = F32();
}

bool EffectFileReader::String(char* field, size_t capacity)
{
    std::memset(field, 0, capacity);
    uint32_t n = U32();
    if (m_failed || n == 0 || n > capacity)
    {
        m_failed = true;
        return false;
    }
    // The length includes the terminator: "AB" is stored as n = 3.
    if (!Bytes(field, n))
        return false;
    // Whatever follows the first zero is not part of the name.
    size_t len = strnlen(field, n);
    std::memset(field + len, 0, capacity - len);
    return true;
}

bool EffectFileReader::SkipString()
{
    uint32_t n = U32();
    return Skip(n);
}

uint32_t EffectFileReader::Count(uint64_t recordSize)
{
    uint32_t n = U32();
    if (m_failed)
        return 0;
    // For example, 1000 records of 12 bytes with 500 bytes left gives 12000 > 500, so the reader
    // fails. A recordSize of 0 skips the check.
    if (recordSize && uint64_t(n) * recordSize > uint64_t(m_size - m_pos))
    {
        m_failed = true;
        return 0;
    }
    return n;
}

bool IsPlainFileName(const char* name)
{
    if (!name || !*name)
        return false;
    if (std::strpbrk(name, "/\\:"))
        return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool ReadEffectFile(const char* path, std::vector<uint8_t>& bytes)
{
    return SAFReadWholeFile(path, bytes, nullptr) == 0;
}
