// Texts in the world, community and GM messages, byte by byte: fixed fields keep their terminator
// and are zero-filled, counted texts cannot wrap their length or outgrow a frame, callers' buffers
// are never read past their end; plus the senders' own tests (finite coordinates, the reply gate,
// the chat opcodes, memo bounds).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/Hex.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

using testkit::Hex;

// A heap copy of text holding exactly its bytes and its zero, so that the sanitizer sees any read
// beyond them.
std::unique_ptr<char[]> Exact(const std::string& text)
{
    auto p = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(p.get(), text.c_str(), text.size() + 1);
    return p;
}

// A buffer whose text ends early and whose bytes after the zero are not zero.
std::vector<char> Dirty(const std::string& text, size_t size)
{
    std::vector<char> b(size, 'X');
    std::memcpy(b.data(), text.c_str(), text.size() + 1);
    return b;
}

uint16_t FrameLength(const std::string& frame)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(frame[0]) | (static_cast<uint8_t>(frame[1]) << 8));
}

class GameSendersText : public ::testing::Test
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    void SetUp() override
    {
        testkit::ResetConnection();
        CipherReset();
    }
    void TearDown() override { platform::text::SetSystemCodePageOverride(0); }

    std::string Body() const
    {
        const std::string p = sent.Last();
        return p.size() >= 2 ? p.substr(2) : std::string();
    }

    testkit::CapturingSender sent;
};

} // namespace

TEST_F(GameSendersText, FixedFieldsAreZeroFilledAfterTheText)
{
    const auto guild = Dirty("Owls", 64);
    SendGuild_Create(guild.data());
    EXPECT_EQ(Body(), std::string("Owls") + std::string(21, '\0'));

    const auto notice = Dirty("Hi", 100);
    SendGuild_Notice(notice.data());
    EXPECT_EQ(Body(), std::string("Hi") + std::string(63, '\0'));

    const auto to = Dirty("Bob", 40);
    const auto text = Dirty("Dear", 300);
    SendLetter_Write(to.data(), text.data(), 1, 2, 1, 7);
    std::string body = Body();
    ASSERT_EQ(body.size(), 285u);
    EXPECT_EQ(body.substr(0, 21), std::string("Bob") + std::string(18, '\0'));
    EXPECT_EQ(body.substr(21, 257), std::string("Dear") + std::string(253, '\0'));
    EXPECT_EQ(Hex(body.substr(278)), "01020107000000");

    // the product code of a gift: 3 characters, then 18 zeros
    SendPointShop_Gift(Dirty("A12", 30).data(), Dirty("Cy", 30).data());
    body = Body();
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(body.substr(0, 21), std::string("A12") + std::string(18, '\0'));
    EXPECT_EQ(body.substr(21), std::string("Cy") + std::string(19, '\0'));
}

TEST_F(GameSendersText, ShortBuffersAreNotReadPastTheirEnd)
{
    // Each text lives in a heap block of exactly its size (the sanitizer run checks the reads).
    SendGuild_Notice(Exact("x").get());
    EXPECT_EQ(Body(), std::string("x") + std::string(64, '\0'));
    SendLetter_1D0E(1, 2, Exact("").get());
    EXPECT_EQ(Body().substr(8), std::string(257, '\0'));
    SendChat_Message(0, 0, 10, Exact("Hi").get()); // the count says more than the text holds
    EXPECT_EQ(Hex(Body()), "0a"
                           "4869"
                           "0000000000000000");
    SendChat_1201(20, Exact("abc").get());
    EXPECT_EQ(Hex(Body()), "1400"
                           "616263" +
                               std::string(34, '0'));
    SendGm_F202(1, 2, 3, Exact("ab").get()); // count + 1 bytes, the last not taken from the caller
    EXPECT_EQ(Hex(Body()), "01"
                           "02000000"
                           "0300"
                           "61620000");
    SendGm_F203(9, Exact("Al").get(), 3, Exact("ab").get());
    EXPECT_EQ(Hex(Body().substr(25)), "0300"
                                      "61620000");

    // null texts are empty
    SendGuild_Notice(nullptr);
    EXPECT_EQ(Body(), std::string(65, '\0'));
}

TEST_F(GameSendersText, FixedFieldKeepsItsTerminatorAndWholeCharacters)
{
    const std::string longName(30, 'n');
    SendFriend_Add(longName.c_str());
    EXPECT_EQ(Body(), std::string(20, 'n') + std::string(1, '\0'));
    SendGm_AuctionRecall(longName.c_str(), 5);
    EXPECT_EQ(Hex(Body().substr(20)), "00"
                                      "05000000");

    // In a double-byte code page a character that would straddle the last text byte is left out.
    platform::text::SetSystemCodePageOverride(949);
    const std::string name = std::string(19, 'a') + "\xB0\xA1" + "b";
    SendFriend_Add(name.c_str());
    EXPECT_EQ(Body(), std::string(19, 'a') + std::string(2, '\0'));
    const std::string fits = std::string(18, 'a') + "\xB0\xA1";
    SendFriend_Add(fits.c_str());
    EXPECT_EQ(Body(), fits + std::string(1, '\0'));
}

TEST_F(GameSendersText, MeasuredCountsCannotWrap)
{
    // uint8 n = length + 1: a text of 300 bytes is cut to 254 and n is 255
    const std::string text(300, 't');
    for (auto send : {+[](const char* t) { SendChat_1112(t); }, +[](const char* t) { SendGmChat_1112(t); },
                      +[](const char* t) { SendSelfShop_Start(t); },
                      +[](const char* t) { SendGm_Command(t); }, +[](const char* t) { SendGm_NoticeGm(t); }})
    {
        sent.Clear();
        send(text.c_str());
        const std::string body = Body();
        ASSERT_EQ(body.size(), 256u);
        EXPECT_EQ(static_cast<uint8_t>(body[0]), 255);
        EXPECT_EQ(body.substr(1), std::string(254, 't') + std::string(1, '\0'));
    }
    SendGm_Notice(3, text.c_str());
    EXPECT_EQ(static_cast<uint8_t>(Body()[2]), 255);
    EXPECT_EQ(Body().size(), 2u + 1u + 255u);
    SendGm_Warning("Rex", text.c_str());
    EXPECT_EQ(static_cast<uint8_t>(Body()[21]), 255);

    // the cut does not split a double-byte character
    platform::text::SetSystemCodePageOverride(949);
    const std::string dbcs = std::string(253, 'a') + "\xB0\xA1" + "zz";
    SendChat_1112(dbcs.c_str());
    EXPECT_EQ(static_cast<uint8_t>(Body()[0]), 254);
    EXPECT_EQ(Body().substr(1), std::string(253, 'a') + std::string(1, '\0'));
}

TEST_F(GameSendersText, SixteenBitCountsAreClampedToOneFrame)
{
    const std::string huge(70000, 'h');
    struct Case
    {
        const char* name;
        void (*send)(const char*);
        size_t countOffset; // of the uint16 count in the body
        uint16_t count;     // after clamping
        size_t areaWidth;   // text bytes after the count
    };
    const Case cases[] = {
        {"chat 1201", [](const char* t) { SendChat_1201(65535, t); }, 0, 4090, 4090},
        {"gm f202", [](const char* t) { SendGm_F202(1, 2, 65535, t); }, 5, 4084, 4085},
        {"gm f203", [](const char* t) { SendGm_F203(1, "Gm", 65535, t); }, 25, 4064, 4065},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.Clear();
        c.send(huge.c_str());
        const auto frames = sent.Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].size(), 4096u);
        EXPECT_EQ(FrameLength(frames[0]), 4096);
        const std::string body = Body();
        const uint16_t n = static_cast<uint16_t>(static_cast<uint8_t>(body[c.countOffset]) |
                                                 (static_cast<uint8_t>(body[c.countOffset + 1]) << 8));
        EXPECT_EQ(n, c.count);
        const std::string area = body.substr(c.countOffset + 2);
        ASSERT_EQ(area.size(), c.areaWidth);
        // every clamped text still ends in its terminating zero
        const size_t textBytes = c.areaWidth - 1;
        EXPECT_EQ(area.substr(0, textBytes), std::string(textBytes, 'h'));
        EXPECT_EQ(area.substr(textBytes), std::string(c.areaWidth - textBytes, '\0'));
    }

    // a count just below the limit is sent as it is
    sent.Clear();
    SendChat_1201(4090, huge.c_str());
    EXPECT_EQ(FrameLength(sent.Frames().at(0)), 4096);
    SendChat_1201(4089, huge.c_str());
    EXPECT_EQ(FrameLength(sent.Frames().at(1)), 4095);

    // a clamped chat text is cut on a character boundary: a character that would straddle the
    // last text byte is left out
    platform::text::SetSystemCodePageOverride(949);
    std::string dbcs(4088, 'a');
    dbcs += "\xB0\xA1";
    dbcs += std::string(100, 'b');
    sent.Clear();
    SendChat_1201(static_cast<uint16_t>(dbcs.size()), dbcs.c_str());
    const std::string body = Body();
    ASSERT_EQ(body.size(), 2u + 4090u);
    EXPECT_EQ(body.substr(2), std::string(4088, 'a') + std::string(2, '\0'));
}

TEST_F(GameSendersText, MemosNeedOneTo254Characters)
{
    SendFriend_Memo(1, "");
    SendFriend_Memo(1, nullptr);
    SendFriend_Memo(1, std::string(255, 'm').c_str());
    SendBlock_Memo(1, std::string(255, 'm').c_str());
    EXPECT_TRUE(sent.Frames().empty());
    SendFriend_Memo(0x01020304, std::string(254, 'm').c_str());
    const std::string body = Body();
    ASSERT_EQ(body.size(), 4u + 1u + 255u);
    EXPECT_EQ(Hex(body.substr(0, 5)), "04030201ff");
    EXPECT_EQ(body.substr(5), std::string(254, 'm') + std::string(1, '\0'));
}

TEST_F(GameSendersText, ChatOpcodesAndMove)
{
    SendChat_Message(0, 4, 6, "Hello");
    EXPECT_EQ(Hex(sent.Last()), "0711"
                                "06"
                                "48656c6c6f00");
    SendChat_Whisper(1, "Ann", 2, "x");
    EXPECT_EQ(Hex(sent.Last().substr(0, 2)), "02f1");
    sent.Clear();
    SendChat_Message(0, 5, 2, "x"); // not a chat type
    EXPECT_TRUE(sent.Frames().empty());

    SendChar_Move(1, 4, 1, 90, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Hex(sent.Last()), "0105"
                                "c45a00"
                                "0000803f"
                                "00000040"
                                "00004040");
    SendChar_Move(1, 0x7F, 0, 0, 0, 0, 0); // a motion code never spills into the flag bits
    EXPECT_EQ(Hex(sent.Last().substr(2, 1)), "bf");
    SendCraft_080B(0, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(Hex(sent.Last().substr(0, 2)), "0c08");
    SendGm_NoticeZone(0x0102, nullptr);
    EXPECT_EQ(Hex(sent.Last()), "09f9"
                                "0201"
                                "00");
    SendGm_CallCountry(1);
    EXPECT_EQ(Hex(sent.Last()), "18fa01");
}

TEST_F(GameSendersText, CoordinatesMustBeFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SendChar_Move(1, 0, 0, 0, 0, 0, nan);
    SendChar_Move(1, 0, 0, 0, inf, 0, 0);
    SendGm_SummonCharTo("A", nan, 0, 1);
    SendGm_SummonParty("A", 0, -inf, 1);
    SendGm_GuildMove(nan, 0, 1, "G");
    EXPECT_TRUE(sent.Frames().empty());
    SendGm_MoveTo(nan, 0, 1); // sent without the test
    EXPECT_EQ(sent.Frames().size(), 1u);
}

TEST_F(GameSendersText, ItemUseWaitsForTheAttackReply)
{
    platform::ScopedManualClock clock(10000);
    SendAttack_Mob(5);
    clock.Advance(200);
    sent.Clear();
    SendItem_Use(1, 2);
    SendChar_0557(1, 2, 3);
    EXPECT_TRUE(sent.Frames().empty());
    clock.Advance(801); // 1001 ms after the attack
    SendItem_Use(1, 2);
    EXPECT_EQ(Hex(sent.Last()), "0a05"
                                "0102");
    SendChar_0557(1, 2, 3); // the gate is free again
    EXPECT_EQ(sent.Frames().size(), 2u);

    SendSkill_Use(1, 0);
    sent.Clear();
    SendItem_Use(1, 2);
    EXPECT_TRUE(sent.Frames().empty());
    TollanNet_SetReplyPending(1, 0); // the server's reply frees it at once
    SendItem_Use(1, 2);
    EXPECT_EQ(sent.Frames().size(), 1u);
}
