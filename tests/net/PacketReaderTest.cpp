// PacketReader: reads past the end zero-fill and report; fixed text fields; the size cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PacketReader.h"
#include "tests/kit/NetReceiverStub.h"

namespace
{
std::vector<uint8_t> Payload(std::initializer_list<uint8_t> bytes)
{
    return std::vector<uint8_t>(bytes);
}
} // namespace

TEST(PacketReader, ReadsPastTheEndAreZeroFilledAndReported)
{
    // Each case gives the bytes to read after skip bytes, the number of bytes expected from the
    // payload, and the expected error reports.
    struct Case
    {
        const char* name;
        int32_t payloadSize; // opcode included
        int32_t skip;        // bytes read before
        int32_t n;
        int32_t result;
        int reports;
    } cases[] = {
        {"enough left", 8, 2, 4, 4, 0},
        {"two of four left", 6, 4, 4, 2, 1},
        {"nothing left", 4, 4, 4, 0, 1},
        {"opcode only", 2, 2, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Byte i holds 0xA0 + i, so a byte read at position p equals 0xA0 + p. For example, in
        // "two of four left" the output is A4 A5 00 00.
        std::vector<uint8_t> payload(static_cast<size_t>(c.payloadSize));
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(0xA0 + i);
        testkit::RecordingTollanNet receiver;
        PacketReader reader(payload.data(), c.payloadSize, &receiver);
        uint8_t skip[16];
        reader.Read(skip, c.skip);
        uint8_t out[8];
        // The 0xEE fill shows whether the reader writes past the n bytes it was given.
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(reader.Read(out, c.n), c.result);
        EXPECT_EQ(receiver.packetErrors, c.reports);
        for (int32_t i = 0; i < c.n; ++i)
            EXPECT_EQ(out[i], i < c.result ? 0xA0 + c.skip + i : 0) << i;
        EXPECT_EQ(out[c.n], 0xEE); // nothing beyond the destination's n bytes
        // A full read leaves the remainder; for "enough left" that is 8 - 2 - 4 = 2. A short read
        // leaves the reader at the end, with 0 left.
        EXPECT_EQ(reader.BytesLeft(), 0 + (c.result == c.n ? c.payloadSize - c.skip - c.n : 0));
    }
}

// After the opcode 09 0B, only 5 of the field's 21 bytes arrive.
TEST(PacketReader, FixedTextFieldsKeepWhatArrived)
{
    const auto payload = Payload({0x09, 0x0B, 'A', 'l', 'i', 'c', 'e'});
    testkit::RecordingTollanNet receiver;
    PacketReader reader(payload.data(), static_cast<int32_t>(payload.size()), &receiver);
    reader.ReadU16();
    char name[22] = {};
    // ReadString returns the 5 bytes that came; the zeroed buffer supplies the terminator.
    EXPECT_EQ(reader.ReadString(name, 21), 5);
    EXPECT_STREQ(name, "Alice");
    EXPECT_EQ(receiver.packetErrors, 0); // some bytes arrived: silent

    char more[22];
    std::memset(more, 'x', sizeof more);
    // With nothing left, all 21 bytes are written as zeros and byte 22 is untouched; this empty
    // read is the one that gets reported.
    EXPECT_EQ(reader.ReadString(more, 21), 0);
    EXPECT_EQ(std::string(more, 21), std::string(21, '\0'));
    EXPECT_EQ(more[21], 'x');
    EXPECT_EQ(receiver.packetErrors, 1);
}

// Sizes above 8192 are cut to 8192, and a negative size becomes 0.
TEST(PacketReader, KeepsAtMost8192Bytes)
{
    std::vector<uint8_t> big(9000, 0x11);
    PacketReader reader(big.data(), static_cast<int32_t>(big.size()), nullptr);
    EXPECT_EQ(reader.Size(), 8192);
    PacketReader negative(big.data(), -5, nullptr);
    EXPECT_EQ(negative.Size(), 0);
    // A null receiver is allowed: reads past the end still return zero.
    EXPECT_EQ(negative.ReadU32(), 0u); // no receiver: nothing to report to, still zero
}

TEST(PacketReader, TypedReadsAreLittleEndian)
{
    const auto payload =
        Payload({0x01, 0x02, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x7F, 0x00, 0x00, 0x80, 0x3F});
    PacketReader reader(payload.data(), static_cast<int32_t>(payload.size()), nullptr);
    // Opcode() peeks at the first two bytes without moving, so the ReadU16 after it reads the same
    // 0x0201.
    EXPECT_EQ(reader.Opcode(), 0x0201);
    EXPECT_EQ(reader.ReadU16(), 0x0201);
    EXPECT_EQ(reader.ReadU32(), 0x12345678u);
    EXPECT_EQ(reader.ReadU16(), 0xABCD);
    EXPECT_EQ(reader.ReadU8(), 0x7F);
    // 00 00 80 3F read little-endian is the IEEE bit pattern of 1.0f.
    EXPECT_EQ(reader.ReadF32(), 1.0f);
    EXPECT_EQ(reader.BytesLeft(), 0);
}
