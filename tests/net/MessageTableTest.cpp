// The message tables: senders built from rows produce the documented payloads, unpackers read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetFields.h"
#include "net/NetMessageNames.h"
#include "net/NetSenders.h"
#include "net/PacketReader.h"
#include "tests/kit/NetReceiverStub.h"

// Names come from the row tables by opcode; a server opcode with no row gives nullptr, not an
// empty string, and the opcode constant is generated from the same rows.
TEST(MessageTable, NamesComeFromTheRows)
{
    EXPECT_STREQ(NetClientMessageName(0x0003), "Conn_KeepAlive");
    EXPECT_STREQ(NetClientMessageName(0xA106), "Login_Account");
    EXPECT_STREQ(NetServerMessageName(0x0111), "Char_ServerMove");
    EXPECT_EQ(NetServerMessageName(0x1C05), nullptr);
    EXPECT_EQ(NetOp_Skill_Learn, 0x0209);
}

// A message made of every server field kind, unpacked the way a NET_SERVER_MSG row unpacks.
namespace
{
// One field per field kind in the Unpack list below; block and records are copied out at their
// fixed widths, and k takes whatever value the k(7) entry yields.
struct Values
{
    uint32_t a = 0, b = 0, c = 0;
    int32_t d = 0;
    float e = 0;
    std::string name;
    std::vector<uint8_t> block;
    uint32_t count = 0;
    std::vector<uint8_t> records;
    uint32_t k = 0;
};

// The first macro turns each field entry into a read, in list order, into a local named after the
// field; the second passes those locals as comma-separated arguments in the same order, so take's
// parameters must match that order.
void Unpack(PacketReader& netReader_, Values& out)
{
    NET_FOR_EACH(NET_GET, u8(a), u16(b), u32(c), i16(d), f32(e), text(name, 5), bytes(block, 3),
                 records8(count, records, 2, 3), k(7))
    auto take = [&out](uint32_t a, uint32_t b, uint32_t c, int32_t d, float e, const char* name,
                       const uint8_t* block, uint32_t count, const uint8_t* records, uint32_t k)
    {
        // block is copied as 3 bytes to match bytes(block, 3); records is copied as 6 bytes, which
        // is 3 records of 2 bytes each.
        out = {a,
               b,
               c,
               d,
               e,
               name,
               std::vector<uint8_t>(block, block + 3),
               count,
               std::vector<uint8_t>(records, records + 6),
               k};
    };
    take(NET_FOR_EACH_COMMA(NET_ARG, u8(a), u16(b), u32(c), i16(d), f32(e), text(name, 5), bytes(block, 3),
                            records8(count, records, 2, 3), k(7)));
}
} // namespace

TEST(MessageTable, ServerFieldKindsReadInWireOrder)
{
    // After the opcode 0x1C01: a=11; b=22 33 gives 0x3322; c=44..77 gives 0x77665544; d=FE FF
    // gives -2; e=00 00 80 3F gives 1.0f; then the name "Hello", block 9 8 7, count 2 and two
    // 2-byte records 1 2 / 3 4.
    const uint8_t payload[] = {0x01, 0x1C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0xFE,
                               0xFF, 0x00, 0x00, 0x80, 0x3F, 'H',  'e',  'l',  'l',  'o',
                               9,    8,    7,    2,    1,    2,    3,    4};
    testkit::RecordingTollanNet receiver;
    PacketReader reader(payload, sizeof payload, &receiver);
    // Unpack starts after the opcode, just as a row's handler sees the reader.
    reader.ReadU16();
    Values v;
    Unpack(reader, v);
    EXPECT_EQ(v.a, 0x11u);
    EXPECT_EQ(v.b, 0x3322u);
    EXPECT_EQ(v.c, 0x77665544u);
    EXPECT_EQ(v.d, -2);
    EXPECT_EQ(v.e, 1.0f);
    EXPECT_EQ(v.name, "Hello"); // a full-width field still ends in a terminator
    EXPECT_EQ(v.block, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(v.count, 2u);
    // Only count records arrive; the unused third slot stays zero.
    EXPECT_EQ(v.records, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    // The payload ends after the records, yet k is 7 and no error is reported, so k(7) consumes
    // nothing here.
    EXPECT_EQ(v.k, 7u);
    EXPECT_EQ(receiver.packetErrors, 0);
}

// Here the count byte says 5, but the capacity is 3 records of 2 bytes.
TEST(MessageTable, RecordCountsAboveCapacityAreCut)
{
    const uint8_t payload[] = {0x01, 0x1C, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    testkit::RecordingTollanNet receiver;
    PacketReader reader(payload, sizeof payload, &receiver);
    reader.ReadU16();
    uint32_t count = reader.ReadU8();
    uint8_t records[6] = {};
    // ReadRecords lowers count to the capacity (5 becomes 3) and reads exactly 3 × 2 = 6 bytes,
    // leaving 7..10 unread.
    reader.ReadRecords(records, count, 2, 3);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::vector<uint8_t>(records, records + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // The cut is reported once as a packet error.
    EXPECT_EQ(receiver.packetErrors, 1);
}
