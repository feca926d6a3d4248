// Every server message, as the test peer encodes it from its own layouts, through the real receive
// path (framing, dispatch, unpacker) into a receiver that writes down the operation and every
// argument. Sample values, texts filling their fields, record counts at and above the capacity of
// the receiving buffer, and truncated bodies (zeros and one packet error).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/NetUnpackers.h"
#include "net/TollanNet.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/net/unpackers/ArgRecorder.h"

namespace
{

// One row of the frames table: a label for the trace, the payload starting with its little-endian
// opcode, the expected recorder calls joined by " | " ("-" when there are none), and whether a
// packet error must be reported.
struct Case
{
    std::string label;
    std::vector<uint8_t> payload;
    std::string call;
    bool error = false;
};

// Parses the table once into a function-local static shared by every test here. Each line holds
// tab-separated label, payload hex, expected calls and error flag, and only the text "1" sets the
// flag. A missing file yields no rows, which the first test turns into a failed assertion.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = []
    {
        std::vector<Case> out;
        std::ifstream in(UNPACKERS_FRAMES);
        std::string line;
        while (std::getline(in, line))
        {
            std::stringstream fields(line);
            Case c;
            std::string hex, error;
            // A line with fewer fields leaves the later strings empty, so its payload is empty and
            // its error flag is false.
            std::getline(fields, c.label, '\t');
            std::getline(fields, hex, '\t');
            std::getline(fields, c.call, '\t');
            std::getline(fields, error, '\t');
            c.payload = testkit::BytesFromHex(hex);
            c.error = error == "1";
            out.push_back(std::move(c));
        }
        return out;
    }();
    return cases;
}

// Runs one payload through the receive path; the receiver is left with what it saw.
void Deliver(unpackers::ArgRecorder& receiver, const std::vector<uint8_t>& payload)
{
    // Connection and cipher state are reset before every delivery so each frame is read from the
    // same starting state.
    testkit::ResetConnection();
    CipherReset();
    TollanNet_SetReceiver(&receiver);
    // The length prefix counts its own two bytes and is written low byte first: an 8-byte payload
    // gives n = 10 and a frame starting 0x0A 0x00.
    const size_t n = payload.size() + 2;
    std::vector<uint8_t> frame{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    TollanNet_Receive(frame.data(), static_cast<int32_t>(frame.size()));
    // The recorder lives on the caller's stack, so it is unhooked before this returns.
    TollanNet_SetReceiver(nullptr);
}

// Every row must be closed by exactly one packet end and must not be left unterminated, whatever
// its calls and errors.
TEST(ServerUnpackers, EveryFrameReachesItsOperationWithEveryArgument)
{
    testkit::ScopedConnection connection;
    ASSERT_FALSE(Cases().empty()) << "no frames table at " << UNPACKERS_FRAMES;
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.label);
        unpackers::ArgRecorder receiver;
        Deliver(receiver, c.payload);
        std::string calls;
        for (const std::string& call : receiver.calls)
            calls += (calls.empty() ? "" : " | ") + call;
        EXPECT_EQ(calls.empty() ? "-" : calls, c.call);
        EXPECT_EQ(receiver.packetErrors > 0, c.error) << receiver.packetErrors << " packet errors";
        EXPECT_EQ(receiver.packetEnds, 1);
        EXPECT_FALSE(receiver.unterminated);
    }
    CipherReset();
    testkit::ResetConnection();
}

TEST(ServerUnpackers, EveryTableOpcodeHasFramesFromThePeer)
{
    testkit::ScopedConnection connection;
    std::set<uint16_t> covered;
    for (const Case& c : Cases())
        covered.insert(static_cast<uint16_t>(c.payload[0] | (c.payload[1] << 8)));
// The table is an X-macro, so this expands to one expectation per server message listed in it.
#define NET_SERVER_MSG(opcode, Name, ...) EXPECT_TRUE(covered.count(opcode)) << #Name " has no peer layout";
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
}

TEST(ServerUnpackers, OpcodesOutsideTheTableReachTheUnhandledOperationUnread)
{
    testkit::ScopedConnection connection;
    // These two opcodes are skipped along with every opcode in the table.
    std::set<uint16_t> listed{0x0509, 0x0B1B};
#define NET_SERVER_MSG(opcode, Name, ...) listed.insert(opcode);
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
    unpackers::ArgRecorder receiver;
    testkit::ResetConnection();
    CipherReset();
    TollanNet_SetReceiver(&receiver);
    int unhandled = 0;
    // The counter is 32 bits wide so that `op <= 0xFFFF` can become false. A 16-bit counter would
    // wrap to 0 and loop forever.
    for (uint32_t op = 0; op <= 0xFFFF; ++op)
    {
        if (listed.count(static_cast<uint16_t>(op)))
            continue;
        receiver.calls.clear();
        // A 7-byte frame: length 7, the opcode low byte first, then three body bytes.
        const uint8_t frame[] = {7, 0, static_cast<uint8_t>(op), static_cast<uint8_t>(op >> 8), 1, 2, 3};
        TollanNet_Receive(frame, sizeof frame);
        // ASSERT stops at the first opcode that fails and reports it, instead of logging up to
        // 65536 failures.
        ASSERT_EQ(receiver.calls.size(), 1u) << op;
        ASSERT_EQ(receiver.calls[0], "OnUnhandledPacket " + std::to_string(op) + " 2");
        ++unhandled;
    }
    EXPECT_EQ(receiver.packetErrors, 0);
    // More than 65000 of the 65536 opcodes must be unhandled, so the table plus the two extra
    // opcodes stay under 536 entries.
    EXPECT_GT(unhandled, 65000);
    TollanNet_SetReceiver(nullptr);
    testkit::ResetConnection();
}

TEST(ServerUnpackers, ExperienceChangeCarriesItsBonusWithFeature17)
{
    testkit::ScopedConnection connection;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installed(&features);
    // The opcode bytes 07 02 give 0x0207, FE FF FF FF gives int32 -2, and 10 27 00 00 gives 10000.
    const std::vector<uint8_t> payload{0x07, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x10, 0x27, 0x00, 0x00};
    // With feature 16 instead of 17 only the -2 is read, and the four trailing bytes still raise
    // no packet error.
    for (int32_t on : {17, 16})
    {
        features.features = {on};
        unpackers::ArgRecorder receiver;
        Deliver(receiver, payload);
        ASSERT_EQ(receiver.calls.size(), 1u);
        EXPECT_EQ(receiver.calls[0], on == 17 ? "OnChar_ExpChangeEx -2 10000" : "OnChar_ExpChange -2");
        EXPECT_EQ(receiver.packetErrors, 0);
    }
}

TEST(ServerUnpackers, GemRemovalCarriesThePositionWithFeature0)
{
    testkit::ScopedConnection connection;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installed(&features);
    // The opcode bytes 02 08 give 0x0802, followed by three single bytes 1, 2, 3.
    std::vector<uint8_t> payload{0x02, 0x08, 1, 2, 3};
    std::vector<uint8_t> tail;
    for (int i = 0; i < 24; ++i)
        tail.push_back(static_cast<uint8_t>(0x10 + i));
    tail.insert(tail.end(), {0x78, 0x56, 0x34, 0x12});
    // The 24 tail bytes 0x10 to 0x27 print as four six-byte blocks. The last four bytes, 78 56 34
    // 12 read low byte first, give 0x12345678 = 305419896.
    const std::string blocks = " b:101112131415 b:161718191a1b b:1c1d1e1f2021 b:222324252627 305419896";
    for (int32_t on : {0, 5})
    {
        features.features = {on};
        std::vector<uint8_t> p = payload;
        // The position byte sits between the three leading bytes and the blocks, yet the recorder
        // prints it last.
        if (on == 0)
            p.push_back(255); // the gem position: all six
        p.insert(p.end(), tail.begin(), tail.end());
        unpackers::ArgRecorder receiver;
        Deliver(receiver, p);
        ASSERT_EQ(receiver.calls.size(), 1u);
        EXPECT_EQ(receiver.calls[0],
                  on == 0 ? "OnGem_RemoveEx 1 2 3" + blocks + " 255" : "OnGem_Remove 1 2 3" + blocks);
        EXPECT_EQ(receiver.packetErrors, 0);
    }
}

} // namespace
