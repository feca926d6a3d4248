// The receiver's own part: construction, the fatal connection handlers, the packet-error report and
// the routing of opcodes no unpacker reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/tqcommon/MiniDumper.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/LogCapture.h"

namespace
{

struct Shown
{
    std::string text;
    bool inGame = false;
    int ends = 0;
};
Shown g_shown;

void InstallShell()
{
    g_shown = Shown{};
    NetWorkShell.GetMsg = [](int32_t id) -> const char*
    {
        static std::string text;
        text = "msg" + std::to_string(id);
        return text.c_str();
    };
    NetWorkShell.ShowFatal = [](const char* text, bool inGame)
    {
        g_shown.text = text;
        g_shown.inGame = inGame;
    };
    NetWorkShell.EndGame = [] { ++g_shown.ends; };
}

TEST(CNetWork, StartsWithEmptyLoginStateAndOldNamesReadTheSameMembers)
{
    CNetWork net;
    EXPECT_EQ(net.QuitRequested, 0u);
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.ServerList, nullptr);
    EXPECT_EQ(net.ServerCount, 0);
    EXPECT_EQ(net.CharacterSlots[4].CharacterId, 0u);
    EXPECT_TRUE(net.GmCommandQueue.empty());
    net.QuitFlag = 1;
    net.LoginProgress = 2;
    net.ServerAddress[0] = 10;
    EXPECT_EQ(net.QuitRequested, 1u);
    EXPECT_EQ(net.LoginStep, 2);
    EXPECT_EQ(net.GameServerAddress[0], 10);
}

TEST(CNetWork, FatalConnectionEventsShowTheirTextAndEndTheGame)
{
    struct Case
    {
        int32_t loginStep;
        uint32_t gameInitDone;
        int event; // 0 socket error 10054, 1 socket close, 2 disconnect, 3 kick 0, 4 kick 1
        const char* text;
    };
    const Case cases[] = {
        {
            0,
            0,
            0,
            "msg10069\nERROR\n10054",
        },
        {3, 1, 0, "msg10121"},
        {5, 1, 1, "msg10069"},
        {5, 1, 2, "msg10069"},
        {5, 0, 3, "msg10070"},
        {5, 0, 4, "msg10071"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        InstallShell();
        CNetWork net;
        net.LoginStep = c.loginStep;
        net.GameInitDone = c.gameInitDone;
        switch (c.event)
        {
        case 0:
            net.OnSocketError(10054);
            break;
        case 1:
            net.OnSocketClose();
            break;
        case 2:
            net.OnConn_Disconnect();
            break;
        default:
            net.OnConn_Kick(c.event == 4 ? 1 : 0);
            break;
        }
        EXPECT_EQ(g_shown.text, c.text);
        EXPECT_EQ(g_shown.inGame, c.gameInitDone != 0);
        EXPECT_EQ(g_shown.ends, 1);
        EXPECT_EQ(net.QuitRequested, 1u);
    }
    NetWorkShell = CNetWorkShell{};
}

TEST(CNetWork, ShortReadsAreReportedOncePerPacketAndOnlyLogged)
{
    testkit::LogCapture log;
    CNetWork net;
    TollanNet_ResetForTest();
    CipherReset();
    TollanNet_SetReceiver(&net);
    // Two short packets of Char_Select (result byte only): one report each.
    const uint8_t frames[] = {5, 0, 0x04, 0x01, 0x00, 5, 0, 0x04, 0x01, 0x00};
    TollanNet_Receive(frames, sizeof frames);
    TollanNet_SetReceiver(nullptr);
    int reports = 0;
    for (const auto& r : log.Reports())
        if (r.text.find("Packet Underflow. Protocol : 0x0104 Size : 3 Read 3") != std::string::npos)
        {
            ++reports;
            EXPECT_EQ(r.function, "CNetWork::PacketError");
        }
    EXPECT_EQ(reports, 2);
    // Two short reads inside one packet: a single report.
    log.Clear();
    uint8_t payload[] = {0x03, 0x01};
    PacketReader reader(payload, sizeof payload, &net);
    reader.ReadU8();
    reader.ReadU32();
    net.PacketError(nullptr);
    EXPECT_EQ(log.Reports().size(), 1u);
    TollanNet_ResetForTest();
}

TEST(CNetWork, UnknownOpcodesAreIgnoredUnread)
{
    CNetWork net;
    uint8_t payload[] = {0x05, 0x1C, 1, 2, 3};
    for (uint16_t op : {0x1C05, 0x1D02, 0x7777})
    {
        PacketReader reader(payload, sizeof payload, &net);
        reader.ReadU16();
        net.OnUnhandledPacket(op, reader);
        EXPECT_EQ(reader.BytesRead(), 2) << op;
    }
    EXPECT_EQ(net.QuitRequested, 0u);
}

} // namespace
