// The receive path without a socket: reassembly across reads, framing errors, deciphering in
// stream order, dispatch rules, the probe echo, the action-reply gate and the move flags.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// The 2-byte little-endian length counts itself as well as the payload; for example, a 3-byte
// payload gives 5, sent as 05 00.
Bytes Frame(const Bytes& payload)
{
    const size_t n = payload.size() + 2;
    Bytes f{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// The opcode goes first, low byte first, followed by the body.
Bytes Payload(uint16_t opcode, const Bytes& body = {})
{
    Bytes p{static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8)};
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// Notes every unhandled packet with its opcode, read position and the rest of its body.
struct Receiver : testkit::RecordingTollanNet
{
    // position is the reader's offset when the handler ran, and body is the rest of the payload
    // from there.
    struct Packet
    {
        uint16_t opcode;
        int32_t position;
        Bytes body;
    };
    // The base call is made first so its call list and counters stay complete; draining the
    // remaining bytes then captures the body.
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        RecordingTollanNet::OnUnhandledPacket(opcode, reader);
        Packet p{opcode, reader.BytesRead(), {}};
        p.body.resize(static_cast<size_t>(reader.BytesLeft()));
        reader.Read(p.body.data(), reader.BytesLeft());
        packets.push_back(p);
        // This lets a test check that the packet end is still counted when a handler throws.
        if (throwOnUnhandled)
            throw std::runtime_error("handler failed");
    }
    void OnSocketError(int32_t code) override
    {
        RecordingTollanNet::OnSocketError(code);
        errors.push_back(code);
    }
    void OnUnionParty_Break(uint32_t byServer) override
    {
        RecordingTollanNet::OnUnionParty_Break(byServer);
        unionBreak = byServer;
    }
    void OnParty_RequestByName(const char* name) override
    {
        RecordingTollanNet::OnParty_RequestByName(name);
        lastName = name;
    }
    void OnServer_Select(uint32_t status, uint32_t address) override
    {
        RecordingTollanNet::OnServer_Select(status, address);
        selectStatus = status;
        selectAddress = address;
    }
    void OnChar_ServerMove(uint32_t address) override
    {
        RecordingTollanNet::OnChar_ServerMove(address);
        moveAddress = address;
        // The cipher state is captured inside the handler to show what was installed before the
        // receiver ran.
        stateAtMove = CipherGetState();
    }

    std::vector<Packet> packets;
    std::vector<int32_t> errors;
    // The 99 defaults let a stored 0 be told apart from no call at all.
    uint32_t unionBreak = 99;
    std::string lastName;
    uint32_t selectStatus = 99, selectAddress = 99, moveAddress = 0;
    CipherState stateAtMove{};
    bool throwOnUnhandled = false;
};

class ReceivePath : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // A reset connection and cipher give every test an empty reassembly buffer and a plain stream.
    void SetUp() override
    {
        testkit::ResetConnection();
        CipherReset();
        TollanNet_SetReceiver(&receiver);
    }
    void TearDown() override
    {
        // The receiver is detached before the Receiver member is destroyed, and the shared state
        // is reset so the next test starts empty.
        TollanNet_SetReceiver(nullptr);
        testkit::ResetConnection();
        CipherReset();
    }
    // The result is TollanNet_Receive's: the bytes taken, or -1 after a framing error.
    int32_t Feed(const Bytes& bytes)
    {
        return TollanNet_Receive(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    Receiver receiver;
};

} // namespace

// The five frames are fed in slices of 1, 2, 3, 5 and 64 bytes and then whole, so headers and the
// 300-byte body are cut at every kind of boundary.
TEST_F(ReceivePath, FramesAreDispatchedInOrderWhateverTheReadSplits)
{
    Bytes stream;
    std::vector<Bytes> bodies = {{}, {1}, {1, 2, 3}, Bytes(300, 7), {9, 8}};
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        const Bytes f = Frame(Payload(static_cast<uint16_t>(0x1C01 + i), bodies[i]));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    for (size_t split : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}, stream.size()})
    {
        SCOPED_TRACE(split);
        receiver.packets.clear();
        // The counters are cleared so that each split is checked on its own.
        receiver.packetEnds = 0;
        for (size_t at = 0; at < stream.size(); at += split)
            ASSERT_GE(Feed(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + split))),
                      0);
        ASSERT_EQ(receiver.packets.size(), bodies.size());
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            EXPECT_EQ(receiver.packets[i].opcode, 0x1C01 + i);
            EXPECT_EQ(receiver.packets[i].position, 2); // positioned just after the opcode
            EXPECT_EQ(receiver.packets[i].body, bodies[i]);
        }
        EXPECT_EQ(receiver.packetEnds, static_cast<int>(bodies.size())); // one end per packet
        // A fill of 0 means no partial frame is held back after the last slice.
        EXPECT_EQ(TollanNet_ReceiveFill(), 0);
    }
    EXPECT_TRUE(receiver.errors.empty());
}

// Until four bytes (length plus opcode) are buffered, nothing is parsed or reported.
TEST_F(ReceivePath, NothingIsExaminedBeforeFourBytes)
{
    EXPECT_EQ(Feed({0x04, 0x00, 0x05}), 3);
    EXPECT_EQ(TollanNet_ReceiveFill(), 3);
    EXPECT_TRUE(receiver.calls.empty());
    // The fourth byte completes the header; length 4 means an opcode with an empty body, here
    // 0x1C05.
    EXPECT_EQ(Feed({0x1C}), 1);
    ASSERT_EQ(receiver.packets.size(), 1u);
    EXPECT_EQ(receiver.packets[0].opcode, 0x1C05);
    EXPECT_EQ(TollanNet_ReceiveFill(), 0);
}

TEST_F(ReceivePath, FramingErrorsLoseTheConnection)
{
    // Lengths 0 and 3 are below the 4-byte minimum. 0x2003 is 8195, one past the largest frame of
    // 8194, which is 8192 reader bytes plus the 2-byte length.
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"length 0", {0x00, 0x00, 0x01, 0x1C}},
        {"length 3", {0x03, 0x00, 0x01, 0x1C}},
        {"one past the reader", {0x03, 0x20, 0x01, 0x1C}},
        {"65535", {0xFF, 0xFF, 0x01, 0x1C, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        receiver.errors.clear();
        receiver.packets.clear();
        // A good frame first, in the same read: it is still dispatched.
        Bytes bytes = Frame(Payload(0x1C01));
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        // The whole read fails with -1 even though the frame before the bad one was dispatched;
        // the error is reported once, and the buffered bytes are dropped.
        EXPECT_EQ(Feed(bytes), -1);
        EXPECT_EQ(receiver.packets.size(), 1u);
        EXPECT_EQ(receiver.errors, std::vector<int32_t>{TollanNet_ProtocolError});
        EXPECT_EQ(TollanNet_ReceiveFill(), 0);
    }
}

TEST_F(ReceivePath, LargestFrameFillsTheReader)
{
    // 2 + 2 + 8190 = 8194 bytes, so the payload is exactly the reader's 8192-byte cap.
    const Bytes f = Frame(Payload(0x1C02, Bytes(8190, 0x33)));
    ASSERT_EQ(f.size(), 8194u);
    EXPECT_EQ(Feed(f), 8194);
    ASSERT_EQ(receiver.packets.size(), 1u);
    EXPECT_EQ(receiver.packets[0].body.size(), 8190u);
    EXPECT_TRUE(receiver.errors.empty());
}

// Each payload is enciphered in turn on one running stream, and the lengths stay plain. Sizes 7,
// 16 and 25 only decode if they are deciphered in the same order.
TEST_F(ReceivePath, PayloadsAreDecipheredInStreamOrder)
{
    uint8_t material[32];
    for (int i = 0; i < 32; ++i)
        material[i] = static_cast<uint8_t>(i * 3);
    CipherInstallKey(material); // both directions run the same stream
    Bytes stream;
    for (int i = 0; i < 3; ++i)
    {
        Bytes p = Payload(static_cast<uint16_t>(0x1C10 + i),
                          Bytes(static_cast<size_t>(5 + i * 9), static_cast<uint8_t>(i)));
        CipherEncrypt(p.data(), static_cast<int32_t>(p.size()));
        const Bytes f = Frame(p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    Feed(stream);
    ASSERT_EQ(receiver.packets.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(receiver.packets[i].opcode, 0x1C10 + i);
        EXPECT_EQ(receiver.packets[i].body, Bytes(static_cast<size_t>(5 + i * 9), static_cast<uint8_t>(i)));
    }
}

// The 0x010B frame is handled as quick slots and not passed on as unhandled; it switches reception
// to table mode, starting with the very next frame in the same read.
TEST_F(ReceivePath, QuickSlotsSwitchTheReceiveModeForTheNextFrame)
{
    uint8_t material[32] = {};
    CipherInstallKey(material);
    uint8_t seed[16] = {1, 2, 3};
    CipherSetXorTable(2, seed);
    // 0x010B enciphered with the stream; the frame after it (same read) with the table.
    Bytes quick = Payload(0x010B, {0});
    CipherEncrypt(quick.data(), static_cast<int32_t>(quick.size()));
    Bytes next = Payload(0x1C20, {4, 5, 6});
    for (size_t i = 0; i < next.size(); ++i)
        next[i] ^= CipherXorTable()[next.size() + i];
    Bytes stream = Frame(quick);
    const Bytes f2 = Frame(next);
    stream.insert(stream.end(), f2.begin(), f2.end());
    Feed(stream);
    ASSERT_EQ(receiver.packets.size(), 1u);
    EXPECT_EQ(receiver.packets[0].opcode, 0x1C20);
    EXPECT_EQ(receiver.packets[0].body, (Bytes{4, 5, 6}));
    EXPECT_EQ(receiver.calls.front(), "OnChar_QuickSlots");

    // A table-mode payload longer than 2048 bytes is a protocol error.
    EXPECT_EQ(Feed(Frame(Payload(0x1C21, Bytes(2047, 0)))), -1);
    EXPECT_EQ(receiver.errors, std::vector<int32_t>{TollanNet_ProtocolError});
}

TEST_F(ReceivePath, ServerMoveInstallsTheKeyBeforeTheReceiverRuns)
{
    // The first four bytes are the address, little-endian, giving 0x0700000A; the next 32 are key
    // material.
    Bytes body{10, 0, 0, 7};
    for (int i = 0; i < 32; ++i)
        body.push_back(static_cast<uint8_t>(0x40 + i));
    Feed(Frame(Payload(0x0111, body)));
    EXPECT_EQ(receiver.moveAddress, 0x0700000Au);
    EXPECT_TRUE(receiver.stateAtMove.sendEnabled);
    EXPECT_TRUE(receiver.stateAtMove.recvEnabled);
    // The receive counter equals bytes 16..31 of the material, which is body offset 20.
    EXPECT_EQ(0, std::memcmp(receiver.stateAtMove.recvCounter, body.data() + 4 + 16, 16));

    // Later payloads are deciphered with the new stream.
    Bytes p = Payload(0x1C30, {1, 2});
    // The test's stream is at its start here, matching the key just installed, so encrypting with
    // it mirrors the server.
    CipherEncrypt(p.data(), static_cast<int32_t>(p.size()));
    Feed(Frame(p));
    ASSERT_EQ(receiver.packets.size(), 1u);
    EXPECT_EQ(receiver.packets[0].opcode, 0x1C30);
}

TEST_F(ReceivePath, DispatchRules)
{
    // The sender captures every outgoing frame made while it lives.
    testkit::CapturingSender sent;
    // 0x0509 is dropped without a receiver call and without an error.
    Feed(Frame(Payload(0x0509, {1, 2, 3})));
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_EQ(receiver.packetErrors, 0);

    // 0x0B1B is echoed back byte for byte and never reaches the receiver; its frame length is 7 +
    // 2 = 9.
    Feed(Frame(Payload(0x0B1B, {7, 0, 0, 0, 1})));
    EXPECT_TRUE(receiver.calls.empty());
    ASSERT_EQ(sent.Payloads().size(), 1u);
    EXPECT_EQ(sent.Last(), std::string("\x1B\x0B\x07\x00\x00\x00\x01", 7));
    EXPECT_EQ(sent.Frames()[0].substr(0, 2), std::string("\x09\x00", 2));

    // The body 5 5 5 does not become the value: the receiver gets 1.
    Feed(Frame(Payload(0x0B16, {5, 5, 5})));
    EXPECT_EQ(receiver.unionBreak, 1u);

    // The name has no terminator in the body, yet it arrives as "Bob" with no error.
    Feed(Frame(Payload(0x0B09, {'B', 'o', 'b'})));
    EXPECT_EQ(receiver.lastName, "Bob");
    EXPECT_EQ(receiver.packetErrors, 0);

    // Each of these opcodes, with the same 2-byte body, reaches its own named handler, in this
    // order.
    for (uint16_t op : {0x0002, 0x0107, 0x010D, 0x0113, 0x0527, 0xA107, 0xFA10})
        Feed(Frame(Payload(op, {1, 2})));
    const std::vector<std::string> tail(receiver.calls.end() - 7, receiver.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"OnConn_Disconnect", "OnChar_Logout", "OnChar_Quit",
                                              "OnChar_CipherMode", "OnChar_ReplyPending",
                                              "OnLogin_OtpRequest", "OnGm_StopOff"}));
}

TEST_F(ReceivePath, ShortBodyIsZeroFilledAndReportedOnce)
{
    // Status is one byte (0), and the address gets 10 and then runs out; the missing bytes are
    // zero-filled, giving 10, with a single report for the whole packet.
    Feed(Frame(Payload(0xA202, {0, 10})));
    EXPECT_EQ(receiver.selectStatus, 0u);
    EXPECT_EQ(receiver.selectAddress, 10u);
    EXPECT_EQ(receiver.packetErrors, 1);
    EXPECT_EQ(receiver.packetEnds, 1);
}

// The exception leaves Feed, but the packet end has already been counted.
TEST_F(ReceivePath, PacketEndsEvenWhenTheHandlerThrows)
{
    receiver.throwOnUnhandled = true;
    EXPECT_THROW(Feed(Frame(Payload(0x1C05))), std::runtime_error);
    EXPECT_EQ(receiver.packetEnds, 1);
}

TEST(ActionReplyGate, WaitsForTheReplyOrOneSecond)
{
    testkit::ScopedConnection connection;
    testkit::ResetConnection();
    EXPECT_EQ(TollanNet_CheckReply(0), 1u); // free at start
    // Blocks from 10000 ms until a reply arrives or until more than 1000 ms have passed: 11000 is
    // still blocked, and 11001 is free.
    TollanNet_SetReplyPending(0, 10000);
    EXPECT_EQ(TollanNet_CheckReply(10500), 0u);
    EXPECT_EQ(TollanNet_CheckReply(11000), 0u);
    EXPECT_EQ(TollanNet_CheckReply(11001), 1u);
    EXPECT_EQ(TollanNet_CheckReply(11001), 1u); // and it stays free
    TollanNet_SetReplyPending(0, 20000);
    // A pending reply cleared with flag 1 frees the gate at once, long before its second is up.
    TollanNet_SetReplyPending(1, 0); // the server's 0x0527
    EXPECT_EQ(TollanNet_CheckReply(20001), 1u);
}

// Motion is in the low 6 bits (0x3F gives 63), mode is bit 6 (0x40), and moving is bit 7; so 4, 1,
// 1 gives 0x04 | 0x40 | 0x80 = 0xC4.
TEST(MoveFlags, PackAndUnpack)
{
    uint8_t flags = 0;
    PackMoveFlags(&flags, 4, 1, 1);
    EXPECT_EQ(flags, 0xC4);
    struct Case
    {
        uint8_t byte, motion, mode, moving;
    } cases[] = {{0xC4, 4, 1, 1}, {0x3F, 63, 0, 0}, {0x40, 0, 1, 0}, {0x85, 5, 0, 1}};
    for (const Case& c : cases)
    {
        uint8_t motion, mode, moving;
        UnpackMoveFlags(c.byte, &motion, &mode, &moving);
        EXPECT_EQ(motion, c.motion);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(moving, c.moving);
        // Packing each unpacked case gives back its original byte.
        PackMoveFlags(&flags, motion, mode, moving);
        EXPECT_EQ(flags, c.byte);
    }
}

// Reason 6 keeps both directions and table mode; reasons 0 and 5 and a plain close drop them.
TEST(CloseReason, ServerMoveKeepsTheCipherOtherClosesDropIt)
{
    testkit::ScopedConnection connection;
    testkit::ResetConnection();
    CipherReset();
    uint8_t material[32] = {1};
    uint8_t seed[16] = {};
    struct Case
    {
        int32_t reason; // -1: TollanNet_Close
        bool kept;
    } cases[] = {{6, true}, {0, false}, {5, false}, {-1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        CipherInstallKey(material);
        CipherSetXorTable(2, seed);
        // Table mode is switched on before each close, so that a kept state shows tableMode true.
        CipherSwitchRecvMode();
        if (c.reason < 0)
            TollanNet_Close();
        else
            TollanNet_CloseReason(c.reason);
        const CipherState s = CipherGetState();
        EXPECT_EQ(s.sendEnabled, c.kept);
        EXPECT_EQ(s.recvEnabled, c.kept);
        EXPECT_EQ(s.tableMode, c.kept);
        EXPECT_EQ(s.recvMode, 2); // the stored mode survives every close
    }
    // The cipher is left reset for tests that run afterwards.
    CipherReset();
}
