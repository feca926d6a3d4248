// The packet dump's text, its level test and the redaction of secrets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "net/PacketDump.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

// The dump as the default log reports it, each report "level|function|text", read from every
// report of the log manager while the fixture lives; the default log's level mask is the test's.
struct DumpLogFixture : ::testing::Test
{
    testkit::ScopedConnection connection; // first: outlives the members that use it
    int savedMask = DefaultLogger.GetLevelMask();
    testkit::LogCapture capture;

    void SetMask(int mask) { DefaultLogger.SetLevelMask(mask); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& r : capture.Reports())
            if (r.function == "PacketDump")
                lines.push_back(std::to_string(r.level) + "|" + r.function + "|" + r.text);
        return lines;
    }
    void TearDown() override { DefaultLogger.SetLevelMask(savedMask); }
};

} // namespace

TEST_F(DumpLogFixture, WritesHeaderAndUpperCaseHexAtTheNetworkLevel)
{
    const uint8_t payload[] = {0x1B, 0x0B, 0x0A, 0x1F, 0x00, 0xFF};
    SetMask(3);
    PacketDump("RECV>>", 0x0B1B, payload, sizeof payload);
    EXPECT_TRUE(Lines().empty());
    SetMask(64 | 3);
    PacketDump("RECV>>", 0x0B1B, payload, sizeof payload);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "64|PacketDump|RECV>> [0B1B/0006] 1B 0B 0A 1F 00 FF ");
}

TEST_F(DumpLogFixture, SecretsAreRedacted)
{
    SetMask(64);
    const uint8_t login[] = {0x01, 0xA3, 0x4D, 0x00, 0x00, 0x00, 0xAA, 0xBB};
    PacketDump("SEND>>", 0xA301, login, sizeof login);
    const uint8_t keepAlive[] = {0x03, 0x00};
    PacketDump("SEND>>", 0x0003, keepAlive, sizeof keepAlive);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "64|PacketDump|SEND>> [A301/0008] 01 A3 ** ** ** ** ** ** ");
    EXPECT_EQ(lines[1], "64|PacketDump|SEND>> [0003/0002] 03 00 ");
    for (uint16_t op : {0xA102, 0xA105, 0xA106, 0xA108, 0xA301, 0x0111})
        EXPECT_TRUE(PacketDumpIsSecret(op)) << op;
    EXPECT_FALSE(PacketDumpIsSecret(0xA101));
}

TEST(PacketDump, LongestPayloadFitsTheTextBuffer)
{
    testkit::ScopedConnection connection;
    std::vector<uint8_t> payload(8192, 0xAB);
    std::vector<char> text(PacketDumpTextSize);
    const int32_t n = PacketDumpFormat(text.data(), "RECV>>", 0x1234, payload.data(), 8192);
    EXPECT_EQ(n, static_cast<int32_t>(std::string("RECV>> [1234/2000] ").size()) + 3 * 8192);
    EXPECT_LT(n, PacketDumpTextSize);
}
