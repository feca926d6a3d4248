#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/TextCodec.h"

// Builds one client payload (uint16 opcode, then the body) little-endian in a fixed buffer on the
// stack. Fixed text fields are zero-filled; nothing is ever written past the buffer: a field that
// does not fit is cut and Overflowed() turns true (no client message comes near the limit).
class NetMessageBuilder
{
public:
    // Largest payload one frame carries (4096-byte frame minus the length field).
    static constexpr int32_t Capacity = 4094;

    explicit NetMessageBuilder(uint16_t opcode) { U16(opcode); }
    NetMessageBuilder(const NetMessageBuilder&) = delete;
    NetMessageBuilder& operator=(const NetMessageBuilder&) = delete;

    void U8(uint8_t v) { Put(&v, 1); }
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Put(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        Put(b, 4);
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // A fixed text field of exactly n bytes: the text up to its zero (at most n bytes), then zeros.
    // A null text is empty.
    void Text(const char* text, int32_t n)
    {
        int32_t len = 0;
        if (text)
            while (len < n && text[len] != 0)
                ++len;
        Put(text, len);
        Zeros(n - len);
    }
    // A fixed text field of n bytes that always holds its terminator: at most n - 1 bytes of the
    // text, never ending inside a double-byte character, then zeros. The text is read no further
    // than its zero or n bytes. A null text is empty.
    void TextField(const char* text, int32_t n)
    {
        if (n <= 0)
            return;
        const size_t len = text ? strnlen(text, static_cast<size_t>(n)) : 0;
        const std::string_view view(len ? text : "", len);
        const size_t cut = platform::text::SafePrefixLength(view, static_cast<size_t>(n) - 1);
        Put(text, static_cast<int32_t>(cut));
        Zeros(n - static_cast<int32_t>(cut));
    }
    // An opaque block of n bytes; a null block is n zeros.
    void Bytes(const void* block, int32_t n)
    {
        if (block)
            Put(block, n);
        else
            Zeros(n);
    }
    // The text and its terminating zero (a null text sends the zero alone). A text too long for the
    // buffer is cut and still terminated.
    void ZeroTerminated(const char* text)
    {
        const size_t len = text ? std::strlen(text) : 0;
        const int32_t room = Capacity - m_size - 1;
        if (room < 0)
        {
            m_overflowed = true;
            return;
        }
        const int32_t n = len > static_cast<size_t>(room) ? room : static_cast<int32_t>(len);
        if (static_cast<size_t>(n) < len)
            m_overflowed = true;
        Put(text, n);
        Zeros(1);
    }
    void Zeros(int32_t n)
    {
        if (n <= 0)
            return;
        const int32_t count = Fit(n);
        if (count <= 0)
            return;
        std::memset(m_data + m_size, 0, static_cast<size_t>(count));
        m_size += count;
    }
    void Put(const void* bytes, int32_t n)
    {
        if (n <= 0)
            return;
        const int32_t count = Fit(n);
        if (count <= 0)
            return;
        std::memcpy(m_data + m_size, bytes, static_cast<size_t>(count));
        m_size += count;
    }

    const uint8_t* Data() const { return m_data; }
    int32_t Size() const { return m_size; }
    bool Overflowed() const { return m_overflowed; }

private:
    int32_t Fit(int32_t n)
    {
        if (n > Capacity - m_size)
        {
            m_overflowed = true;
            return Capacity - m_size;
        }
        return n;
    }

    uint8_t m_data[Capacity];
    int32_t m_size = 0;
    bool m_overflowed = false;
};
