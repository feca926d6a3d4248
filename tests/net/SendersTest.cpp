// Client messages of the connection, login, character and own-character families: payload bytes as
// they leave the send path (cipher off), and the frame around them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/Hex.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

using testkit::Hex;

// Each test gets a fresh connection, a feature table it can flip, and a sender that records every
// payload and every whole frame that leaves the send path.
class Senders : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    void SetUp() override
    {
        // The connection and the cipher are reset before each test, so no key or stream position
        // from an earlier test leaks in; the cipher-off layouts below depend on it.
        testkit::ResetConnection();
        CipherReset();
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installed{&features};
    testkit::CapturingSender sent;
};

} // namespace

// Every case makes one call that must produce exactly one payload, with its bytes compared as
// lower-case hex.
TEST_F(Senders, RegularLayouts)
{
    const uint8_t answer[128] = {0xAB, 0xCD};
    const uint8_t session[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const uint8_t cards[20] = {'1', '2'};
    struct Case
    {
        const char* name;
        void (*send)();
        std::string hex;
    };
    // A capture-less lambda is needed to convert to the plain function pointer in Case, so the
    // local arrays reach the lambdas through these static pointers.
    static const uint8_t* s_answer;
    static const uint8_t* s_session;
    static const uint8_t* s_cards;
    s_answer = answer;
    s_session = session;
    s_cards = cards;
    // Key answer: "01a1", then 124 as the byte 7c, then the whole 128-byte buffer ("abcd" plus 252
    // zero digits), not just 124 bytes. The OTP case sends 123456 = 0x01E240 as the little-endian
    // bytes 40 e2 01 00.
    const Case cases[] = {
        {"keep-alive", [] { SendConn_KeepAlive(); }, "0300"},
        {"key answer", [] { SendLogin_KeyExchange(124, s_answer); }, "01a17cabcd" + std::string(252, '0')},
        {"card answer", [] { SendLogin_CardAnswer(2, s_cards); }, "05a1023132" + std::string(36, '0')},
        {"otp", [] { SendLogin_OtpAnswer(1, 123456); }, "08a10140e20100"},
        {"server choice", [] { SendServer_Select(3); }, "02a20300260312"},
        {"game login", [] { SendGameServer_Login(77, s_session); },
         "01a34d000000"
         "0102030405060708090a0b0c0d0e0f10"},
        {"create", [] { SendChar_Create(1, 2, 3, 4, 5, 2, 6, 1, "Ab"); },
         "0201"
         "0102030405020601"
         "416200"},
        {"rename", [] { SendChar_Rename(0x01020304, "Zed"); },
         "0e0104030201"
         "5a6564" +
             std::string(36, '0')},
        {"logout", [] { SendChar_Logout(); }, "0701"},
        {"stats", [] { SendChar_SetStats(1, 5, 2, 3, 4, 6); },
         "0802"
         "010005000200030004000600"},
        {"skill", [] { SendSkill_Learn(0x0102, 3); },
         "09020201"
         "03"},
        {"money", [] { SendStore_Money(1, 1000); }, "0d0201e8030000"},
        {"gate keeper", [] { SendGateKeeper_Move(0xAABBCCDD, 2); }, "0c02ddccbbaa02"},
        {"inspect", [] { SendUser_Inspect(42); }, "07032a000000"},
        {"echo", [] { SendParty_Echo(7, 1); }, "1b0b0700000001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.Clear();
        c.send();
        ASSERT_EQ(sent.Payloads().size(), 1u);
        EXPECT_EQ(Hex(sent.Last()), c.hex);
        // The frame starts with a little-endian 16-bit length that counts the frame's own two
        // length bytes as well as the payload.
        const std::string frame = sent.Frames()[0];
        EXPECT_EQ(static_cast<size_t>(static_cast<uint8_t>(frame[0]) | (static_cast<uint8_t>(frame[1]) << 8)),
                  frame.size());
    }
}

// With a count of 0 and a null pointer only the header and the count byte go out. A count of 2
// copies 10 bytes, so each record here is 5 bytes.
TEST_F(Senders, QuickSlotsWithNoEntries)
{
    SendChar_QuickSlots(0, nullptr);
    EXPECT_EQ(Hex(sent.Last()), "0b0100");
    const uint8_t records[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SendChar_QuickSlots(2, records);
    EXPECT_EQ(Hex(sent.Last()), "0b0102"
                                "0102030405060708090a");
}

TEST_F(Senders, AccountLoginFormAndLength)
{
    uint8_t account[35] = {'a', 'l', 'i', 'c', 'e'};
    uint8_t password[35] = {};
    for (int i = 0; i < 35; ++i)
        password[i] = static_cast<uint8_t>(0x50 + i);
    // Short form: 2 header bytes, 32 account bytes, then the first 16 password bytes (p[34] =
    // password[0] = 0x50, p[49] = password[15] = 0x5F), for 50 bytes in all.
    SendLogin_Account(account, password, false);
    std::string p = sent.Last();
    ASSERT_EQ(p.size(), 50u);
    EXPECT_EQ(Hex(p.substr(0, 2)), "02a1");
    EXPECT_EQ(p.substr(2, 5), "alice");
    EXPECT_EQ(static_cast<uint8_t>(p[34]), 0x50);
    EXPECT_EQ(static_cast<uint8_t>(p[49]), 0x5F);

    features.Set(9, true); // long passwords
    SendLogin_Account(account, password, true);
    p = sent.Last();
    // Long form: 2 + 32 + 33 password bytes = 67, so p[66] is password[32].
    ASSERT_EQ(p.size(), 67u);
    EXPECT_EQ(Hex(p.substr(0, 2)), "06a1");
    EXPECT_EQ(static_cast<uint8_t>(p[66]), 0x50 + 32); // the 33rd byte of the block
}

TEST_F(Senders, SavePointNeedsFiniteCoordinates)
{
    // Coordinates go out as little-endian IEEE floats: 1.0f is 0x3F800000, written as 00 00 80 3f.
    SendSavePos_Save(1, 0x0203, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Hex(sent.Last()), "2002"
                                "01"
                                "0302"
                                "0000803f"
                                "00000040"
                                "00004040");
    sent.Clear();
    // A NaN or infinite coordinate in any position drops the message entirely; nothing is framed.
    SendSavePos_Save(1, 1, 0, 0, std::numeric_limits<float>::quiet_NaN());
    SendSavePos_Save(1, 1, std::numeric_limits<float>::infinity(), 0, 0);
    EXPECT_TRUE(sent.Frames().empty());
}

// Once a key is installed, the length prefix stays in the clear while the payload is enciphered.
TEST_F(Senders, EnciphersThePayloadButNotTheLength)
{
    uint8_t material[32] = {9};
    CipherInstallKey(material);
    SendConn_KeepAlive();
    SendConn_KeepAlive();
    const auto frames = sent.Frames();
    ASSERT_EQ(frames.size(), 2u);
    // 0x0004 is 2 length bytes plus the 2-byte keep-alive payload.
    EXPECT_EQ(Hex(frames[0].substr(0, 2)), "0400");
    EXPECT_NE(Hex(frames[0].substr(2)), "0300");
    EXPECT_NE(frames[0], frames[1]); // the stream moved on
}
