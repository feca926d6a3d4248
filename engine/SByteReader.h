#pragma once

// A bounded little-endian reader over the bytes of an engine data file. Every read checks the
// bytes left; the first failed read marks the reader failed and every later read fails too.

#include <cstddef>
#include <cstdint>
#include <cstring>

class SByteReader
{
public:
    SByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Bytes(void* out, size_t count)
    {
        if (m_failed || count > m_size - m_pos)
            return Fail();
        if (count)
            std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return true;
    }
    bool I32(int32_t& value) { return Scalar(value); }
    bool U32(uint32_t& value) { return Scalar(value); }
    bool U16(uint16_t& value) { return Scalar(value); }
    bool F32(float& value) { return Scalar(value); }
    bool Floats(float* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (!F32(out[i]))
                return false;
        return true;
    }
    // A count of entries of entrySize bytes each: refused when negative or when the bytes left
    // cannot hold that many (no product is formed, so nothing overflows).
    bool Count(int32_t& count, uint64_t entrySize)
    {
        if (!I32(count))
            return false;
        if (count < 0 || (entrySize != 0 && uint64_t(count) > Left() / entrySize))
            return Fail();
        return true;
    }
    // The next count bytes in place (null when fewer are left).
    const uint8_t* Take(size_t count)
    {
        if (m_failed || count > m_size - m_pos)
        {
            Fail();
            return nullptr;
        }
        const uint8_t* p = m_data + m_pos;
        m_pos += count;
        return p;
    }

    size_t Left() const { return m_failed ? 0 : m_size - m_pos; }
    bool Failed() const { return m_failed; }
    bool Fail()
    {
        m_failed = true;
        return false;
    }

private:
    template <typename T> bool Scalar(T& value)
    {
        uint8_t b[sizeof(T)];
        if (!Bytes(b, sizeof(T)))
            return false;
        // Little-endian in the file; the build targets are little-endian too.
        std::memcpy(&value, b, sizeof(T));
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
