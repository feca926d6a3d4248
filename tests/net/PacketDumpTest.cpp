// The packet dump's text, its level test and the redaction of secrets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PacketDump.h"
#include "tests/kit/ScopedConnection.h"

namespace
{
uint32_t g_mask = 0;
std::vector<std::string> g_lines;
uint32_t Mask()
{
    return g_mask;
}
void Report(uint32_t level, const char* function, const char*, int32_t, const char* text)
{
    g_lines.push_back(std::to_string(level) + "|" + function + "|" + text);
}

struct DumpLogFixture : ::testing::Test
{
    testkit::ScopedConnection connection; // first: outlives the members that use it
    void SetUp() override
    {
        g_lines.clear();
        PacketDump_SetLog({&Mask, &Report});
    }
    void TearDown() override { PacketDump_SetLog({}); }
};
} // namespace

TEST_F(DumpLogFixture, WritesHeaderAndUpperCaseHexAtTheNetworkLevel)
{
    const uint8_t payload[] = {0x1B, 0x0B, 0x0A, 0x1F, 0x00, 0xFF};
    g_mask = 3;
    PacketDump("RECV>>", 0x0B1B, payload, sizeof payload);
    EXPECT_TRUE(g_lines.empty());
    g_mask = 64 | 3;
    PacketDump("RECV>>", 0x0B1B, payload, sizeof payload);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "64|PacketDump|RECV>> [0B1B/0006] 1B 0B 0A 1F 00 FF ");
}

TEST_F(DumpLogFixture, SecretsAreRedacted)
{
    g_mask = 64;
    const uint8_t login[] = {0x01, 0xA3, 0x4D, 0x00, 0x00, 0x00, 0xAA, 0xBB};
    PacketDump("SEND>>", 0xA301, login, sizeof login);
    const uint8_t keepAlive[] = {0x03, 0x00};
    PacketDump("SEND>>", 0x0003, keepAlive, sizeof keepAlive);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "64|PacketDump|SEND>> [A301/0008] 01 A3 ** ** ** ** ** ** ");
    EXPECT_EQ(g_lines[1], "64|PacketDump|SEND>> [0003/0002] 03 00 ");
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
