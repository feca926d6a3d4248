#pragma once

#include <cstdint>
#include <cstring>

class ITollanNet;

// One received payload (opcode included) with a read position. Reading never fails: a read past the
// end zero-fills what is missing and reports the reader to the receiver's PacketError (the receiver
// reports each packet at most once; the network layer calls PacketError(nullptr) after every packet).
//
// Lives on the stack of the receive path. Only the payload is copied in; bytes beyond it read as zero
// through the checked reads below, so the buffer is not cleared first.
class PacketReader
{
public:
    static constexpr int32_t Capacity = 8192;

    // Copies min(length, 8192) bytes (a negative length counts as 0). Short reads are reported to
    // receiver (may be null: nothing is reported).
    PacketReader(const void* payload, int32_t length, ITollanNet* receiver);
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;

    // Copies n bytes and advances. When fewer are left, the destination's n bytes are zeroed, the
    // receiver's PacketError is called with this reader, and the bytes that are left are copied.
    // Returns the count copied.
    int32_t Read(void* destination, int32_t n);
    // For fixed-width text fields: n bytes when they are there; when some but fewer are left, those
    // are copied silently (the rest of the destination is kept, so pass a zeroed buffer); when none
    // is left, the n bytes are zeroed and PacketError is called. Returns the count copied.
    int32_t ReadString(void* destination, int32_t n);

    // count records of size bytes into a buffer of capacity records. A count above capacity is cut
    // to capacity (count is changed), only those records are read, and PacketError is called.
    void ReadRecords(void* destination, uint32_t& count, int32_t size, uint32_t capacity);
    // Reports this packet to the receiver's PacketError (for counts and lengths that do not fit).
    void ReportError() { ReportUnderflow(); }

    // Little-endian reads through Read (missing bytes read as zero).
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadF32();

    // The payload as held: opcode first.
    uint8_t* Data() { return m_buffer; }
    const uint8_t* Data() const { return m_buffer; }
    int32_t Size() const { return m_size; }
    uint16_t Opcode() const
    {
        return m_size >= 2 ? static_cast<uint16_t>(m_buffer[0] | (m_buffer[1] << 8)) : 0;
    }
    int32_t BytesRead() const { return m_position; }
    int32_t BytesLeft() const { return m_size - m_position; }

    ITollanNet* Receiver() const { return m_receiver; }

private:
    void ReportUnderflow();

    uint8_t m_buffer[Capacity];
    int32_t m_size = 0;
    int32_t m_position = 0;
    ITollanNet* m_receiver = nullptr;
};
