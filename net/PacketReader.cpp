/*
 * Holds a copied payload and serves sequential little-endian reads from it. Every read is checked
 * against the copied size. A short read zero-fills its destination and is reported through
 * ReportUnderflow to the receiver's PacketError.
 */
#include "net/PacketReader.h"

#include "net/ITollanNet.h"

PacketReader::PacketReader(const void* payload, int32_t length, ITollanNet* receiver) : m_receiver(receiver)
{
    if (length < 0)
        length = 0;
    // A payload longer than Capacity is cut here without any report.
    if (length > Capacity)
        length = Capacity;
    if (length > 0)
        std::memcpy(m_buffer, payload, static_cast<size_t>(length));
    m_size = length;
}

void PacketReader::ReportUnderflow()
{
    if (m_receiver)
        m_receiver->PacketError(this);
}

int32_t PacketReader::Read(void* destination, int32_t n)
{
    if (n <= 0)
        return 0;
    const int32_t left = m_size - m_position;
    if (left >= n)
    {
        std::memcpy(destination, m_buffer + m_position, static_cast<size_t>(n));
        m_position += n;
        return n;
    }
    // The whole destination is zeroed before the remaining bytes are copied. So a ReadU32 with
    // three bytes left yields those three bytes and a zero high byte. The position then sits at
    // the end, so every later read reports too.
    std::memset(destination, 0, static_cast<size_t>(n));
    ReportUnderflow();
    if (left > 0)
    {
        std::memcpy(destination, m_buffer + m_position, static_cast<size_t>(left));
        m_position += left;
        return left;
    }
    return 0;
}

int32_t PacketReader::ReadString(void* destination, int32_t n)
{
    if (n <= 0)
        return 0;
    const int32_t left = m_size - m_position;
    if (left <= 0)
    {
        std::memset(destination, 0, static_cast<size_t>(n));
        ReportUnderflow();
        return 0;
    }
    // Unlike Read, a field that is only partly present is copied without a report.
    const int32_t count = left < n ? left : n;
    std::memcpy(destination, m_buffer + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

void PacketReader::ReadRecords(void* destination, uint32_t& count, int32_t size, uint32_t capacity)
{
    bool tooMany = false;
    if (count > capacity)
    {
        count = capacity;
        tooMany = true;
    }
    // Only capacity is checked here. A count that fits but runs past the payload is zero-filled
    // and reported by Read.
    Read(destination, static_cast<int32_t>(count) * size);
    if (tooMany)
        ReportUnderflow();
}

uint8_t PacketReader::ReadU8()
{
    uint8_t b[1];
    Read(b, 1);
    return b[0];
}

uint16_t PacketReader::ReadU16()
{
    uint8_t b[2];
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t PacketReader::ReadU32()
{
    uint8_t b[4];
    Read(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float PacketReader::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
