// The receiver's own part: construction, the fatal connection handlers, the packet-error report and
// the routing of opcodes no unpacker reads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ctime>

#include <filesystem>

#include "corelibs/tqcommon/MiniDumper.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"

namespace
{

// Holds the last fatal text and in-game flag that the recording shell was given. It is global so
// that a test can read it after the receiver's handler returns, and InstallShell resets it before
// each case.
struct Shown
{
    std::string text;
    bool inGame = false;
};
Shown g_shown;

// The interface's side of the receiver, recording what it is asked.
struct RecordingShell : testkit::NullNetWorkInterface, IMessageLog
{
    // The text is copied into a std::string, so the expectation does not depend on the receiver's
    // buffer outliving the call.
    void ShowFatal(const char* text, bool inGame) override
    {
        g_shown.text = text;
        g_shown.inGame = inGame;
    }
    // Joins the four numbers with single spaces, so each answer can be compared as one string:
    // kind 1, result 2, amount 12 and value 16 give "1 2 12 16".
    void GemCostAnswer(uint32_t kind, uint32_t result, int32_t amount, uint32_t value) override
    {
        gemAnswers.push_back(std::to_string(kind) + " " + std::to_string(result) + " " +
                             std::to_string(amount) + " " + std::to_string(value));
    }
    // Records the pane type before the text, the same "type text" form the chat and combat shells
    // use.
    void Print(int32_t type, const char* text) override { chat.push_back(std::to_string(type) + " " + text); }
    // Hands the receiver the count that the test set, so a case can choose the fatal text through
    // this value rather than through CNetWork::LoginStep.
    int32_t GetLoginStep() override { return loginStep; }
    std::vector<std::string> gemAnswers;
    std::vector<std::string> chat;
    int32_t loginStep = 0; // the login screen's count of failed second steps
};
// NetWorkInterface and the message log hold this object's address, so it must stay alive for as
// long as they point at it.
RecordingShell g_shell;

// The shell installed and the world loop running.
void InstallShell()
{
    // Both records are reset by assignment before each case, so a case sees only its own calls.
    // Assigning keeps g_shell at the same address that the interface pointer holds.
    g_shown = Shown{};
    g_shell = RecordingShell{};
    NetWorkInterface = &g_shell;
    SetMessageLog(&g_shell);
    // Cleared so that RequestQuit, when a case checks for it, comes from that case's event and not
    // from an earlier one.
    WorldRequest = RequestNone;
}

// A receiver that has just been constructed has no quit request, no server list, an empty
// character slot 4 and an empty GM command queue.
TEST(CNetWork, StartsWithEmptyLoginState)
{
    testkit::ScopedConnection connection;
    CNetWork net;
    EXPECT_EQ(net.QuitRequested, 0u);
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.ServerList, nullptr);
    EXPECT_EQ(net.ServerCount, 0);
    EXPECT_EQ(net.CharacterSlots[4].CharacterId, 0u);
    EXPECT_TRUE(net.GmCommandQueue.empty());
}

// Every case drives one fatal event. Each must show its text, flag the game as in progress exactly
// when GameInitDone is set, request the world's quit and set QuitRequested to 1.
TEST(CNetWork, FatalConnectionEventsShowTheirTextAndEndTheGame)
{
    testkit::ScopedShellValues shellValues;
    testkit::ScopedConnection connection;
    struct Case
    {
        int32_t loginStep;
        uint32_t gameInitDone;
        int event; // 0 socket error 10054, 1 socket close, 2 disconnect, 3 kick 0, 4 kick 1
        const char* text;
    };
    // A socket error shows message 10069, "ERROR" and the error code on three lines while the
    // screen's count is 0, but only message 10121 when the count is 3. A kick argument of 0
    // selects 10070 and 1 selects 10071.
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
    // Each stubbed message text names its own id, so the expected strings show which message the
    // handler picked.
    testkit::SysMsgStub messages{
        {10069, "msg10069"}, {10070, "msg10070"}, {10071, "msg10071"}, {10121, "msg10121"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        InstallShell();
        g_shell.loginStep = c.loginStep;
        CNetWork net;
        // The receiver's own login state does not choose the text: the login screen's count does.
        net.LoginStep = 3 - c.loginStep;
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
            // Events 3 and 4 both call OnConn_Kick; only event 4 passes 1.
            net.OnConn_Kick(c.event == 4 ? 1 : 0);
            break;
        }
        EXPECT_EQ(g_shown.text, c.text);
        EXPECT_EQ(g_shown.inGame, c.gameInitDone != 0);
        EXPECT_EQ(WorldRequest, RequestQuit) << "the game ends";
        EXPECT_EQ(net.QuitRequested, 1u);
    }
    // The globals are cleared so that later tests do not reach this file's recording shell.
    NetWorkInterface = nullptr;
    SetMessageLog(nullptr);
}

// Short reads arriving through the real receive path produce log reports only, one per packet.
// Each report must carry the PacketError function name and a source location that points at the
// logging call.
TEST(CNetWork, ShortReadsAreReportedOncePerPacketAndOnlyLogged)
{
    testkit::ScopedConnection connection;
    testkit::LogCapture log;
    CNetWork net;
    // The connection and cipher are reset so that the frames are read as the first data of a clean
    // connection.
    testkit::ResetConnection();
    CipherReset();
    // The receiver is installed only for this one receive and removed right after, so no later
    // delivery reaches this local object.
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
            // The report names this program's source file (from the project's folder) and the
            // line that logs it.
            const std::filesystem::path file = r.file;
            // A relative path in the report is resolved against the test source folder; an
            // absolute path is opened as it is.
            std::ifstream source(file.is_absolute() ? file : testkit::SourceDir() / file);
            ASSERT_TRUE(source) << r.file;
            std::string line;
            for (int n = 0; n < r.line && std::getline(source, line); ++n)
            {
            }
            // The reported line must contain the PrintReport call itself, which ties the location
            // to the logging statement.
            EXPECT_NE(line.find("PrintReport"), std::string::npos) << r.file << ":" << r.line;
        }
    EXPECT_EQ(reports, 2);
    // Two short reads inside one packet: a single report.
    log.Clear();
    uint8_t payload[] = {0x03, 0x01};
    PacketReader reader(payload, sizeof payload, &net);
    reader.ReadU8();
    reader.ReadU32();
    // PacketError is the call that turns the reader's short reads into a report, as Unhandled does
    // after each payload. Exactly one record is expected here.
    net.PacketError(nullptr);
    EXPECT_EQ(log.Reports().size(), 1u);
    // Leaves the connection reset so that no state from this test reaches the next one.
    testkit::ResetConnection();
}

TEST(CNetWork, WithAMailReportAPacketErrorIsLoggedAndNothingIsDumpedOrSent)
{
    testkit::ScopedConnection connection;
    testkit::TempDir folder;
    // The dumper is reset and its folder is pointed at a temporary directory, so any dump the
    // packet error wrote would appear there.
    MiniDumperResetForTest();
    MiniDumperSetDumpFolderForTest(folder.Path().string());
    // Mail mode is asserted to be active before the error; without it, the empty folder and
    // unchanged subject would prove nothing.
    ASSERT_TRUE(MiniDumper::SetMailReport("report", "mail.invalid", "to@invalid", "subject", "message", 1));
    ASSERT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_MAIL);
    testkit::LogCapture log;
    CNetWork net;
    uint8_t payload[] = {0x03, 0x01};
    PacketReader reader(payload, sizeof payload, &net);
    // Both four-byte reads run past the two-byte payload.
    reader.ReadU32();
    reader.ReadU32();
    net.PacketError(nullptr);
    EXPECT_EQ(log.Reports().size(), 1u);
    // An empty folder shows that no dump file was written.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(MiniDumper::GetReportText(2), "subject"); // the packet-error subject was not put in
    // Reset again so that mail mode does not carry over into other tests.
    MiniDumperResetForTest();
}

// For an opcode that no unpacker reads, OnUnhandledPacket consumes nothing beyond the two opcode
// bytes and requests no quit.
TEST(CNetWork, UnknownOpcodesAreIgnoredUnread)
{
    testkit::ScopedConnection connection;
    CNetWork net;
    // The payload starts with 0x18 0x1C, which is 0x1C18 read little-endian, followed by three
    // bytes that must stay unread.
    uint8_t payload[] = {0x18, 0x1C, 1, 2, 3};
    // 0x1C18 lies past the auction family's last answer.
    for (uint16_t op : {0x1C18, 0x1D02, 0x7777})
    {
        // A fresh reader on each pass makes every opcode start from the same position, two bytes
        // in.
        PacketReader reader(payload, sizeof payload, &net);
        reader.ReadU16();
        net.OnUnhandledPacket(op, reader);
        // A count of 2 means only the opcode was consumed.
        EXPECT_EQ(reader.BytesRead(), 2) << op;
    }
    EXPECT_EQ(net.QuitRequested, 0u);
}

// Delivers one payload to the receiver as the dispatcher does for an opcode without an unpacker.
void Unhandled(CNetWork& net, std::vector<uint8_t> payload)
{
    // The payload is taken by value, so its buffer outlives the reader's use of it within this
    // call.
    PacketReader reader(payload.data(), static_cast<int32_t>(payload.size()), &net);
    // The first two bytes form the opcode, low byte first, as the gem test's payload builder
    // writes it.
    const uint16_t opcode = reader.ReadU16();
    net.OnUnhandledPacket(opcode, reader);
    // Called after every payload, so that a handler's short read is reported here just as it would
    // be after a dispatch.
    net.PacketError(nullptr);
}

TEST(CNetWork, SkillCooldownListIsReplacedAndEntriesRemovedForItsOwnerOnly)
{
    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    // With the manual clock at 5000, every entry added while it runs gets StartTick 5000.
    platform::ScopedManualClock clock(5000);
    CNetWork net;
    // owner kind 1, id 0x01020304, two entries: (7, level 2, 3 s) and (9, level 100, 1 s)
    Unhandled(net, {0x0B, 0x03, 1, 4, 3, 2, 1, 2, 7, 0, 2, 3, 0, 0, 0, 9, 0, 100, 1, 0, 0, 0});
    auto& list = player->SkillCooldowns;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].SkillId, 7);
    // The entry's 3 becomes Duration 3000, the same unit as the clock's ticks.
    EXPECT_EQ(list[0].Duration, 3000u);
    EXPECT_EQ(list[0].StartTick, 5000u);
    EXPECT_EQ(list[1].Level, 100);
    EXPECT_EQ(player->SkillCooldownOwnerKind, 1);
    EXPECT_EQ(player->SkillCooldownOwnerId, 0x01020304);
    // another owner: nothing removed; the owner: the first (7, 2) removed
    Unhandled(net, {0x0D, 0x03, 2, 4, 3, 2, 1, 7, 0, 2});
    EXPECT_EQ(list.size(), 2u);
    // The same removal for owner kind 1 deletes skill 7 at level 2, which leaves skill 9 at index
    // 0.
    Unhandled(net, {0x0D, 0x03, 1, 4, 3, 2, 1, 7, 0, 2});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].SkillId, 9);
    // a skill no table knows is not added
    Unhandled(net, {0x0C, 0x03, 1, 4, 3, 2, 1, 0xEE, 0xEE, 1});
    EXPECT_EQ(list.size(), 1u);
    // a list count beyond the payload keeps the whole entries only
    Unhandled(net, {0x0B, 0x03, 1, 4, 3, 2, 1, 200, 7, 0, 2, 3, 0, 0, 0, 9});
    // A count of 200 over a payload that holds one complete entry still ends with a single entry.
    EXPECT_EQ(list.size(), 1u);
}

TEST(CNetWork, ServerTimeGivesTheOffsetToTheLocalClock)
{
    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    CNetWork net;
    const std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    // Packs the local time into bit fields: years since 2000 from bit 26, month from bit 22, day
    // from bit 17, hour from bit 12, minute from bit 6, and seconds in the low six bits.
    const uint32_t packed = (static_cast<uint32_t>(local.tm_year + 1900 - 2000) << 26) |
                            (static_cast<uint32_t>(local.tm_mon + 1) << 22) |
                            (static_cast<uint32_t>(local.tm_mday) << 17) |
                            (static_cast<uint32_t>(local.tm_hour) << 12) |
                            (static_cast<uint32_t>(local.tm_min) << 6) | static_cast<uint32_t>(local.tm_sec);
    // an hour ahead of the local clock
    const uint32_t ahead = packed + (1u << 12);
    Unhandled(net, {0x14, 0x01, static_cast<uint8_t>(ahead), static_cast<uint8_t>(ahead >> 8),
                    static_cast<uint8_t>(ahead >> 16), static_cast<uint8_t>(ahead >> 24)});
    // At hour 23 the hour field would become 24, so the checks of the hour-ahead value are skipped
    // then.
    if (local.tm_hour < 23)
    {
        // The tolerance of 3 seconds allows for time passing between std::time and the handler
        // reading the local clock.
        EXPECT_NEAR(static_cast<double>(player->ServerTimeOffset), 3600.0, 3.0);
        EXPECT_EQ(player->MailTimeB, player->ServerTimeOffset);
        EXPECT_EQ(player->MailboxInfo.ServerDate.Hour, local.tm_hour + 1);
    }
    // The offset is zeroed so that the next check shows opcode 0x0115 leaves it untouched.
    player->ServerTimeOffset = 0;
    // Sending the current time to opcode 0x0115 sets MailTimeB close to 0 and does not move
    // ServerTimeOffset.
    Unhandled(net, {0x15, 0x01, static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
                    static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 24)});
    EXPECT_NEAR(static_cast<double>(player->MailTimeB), 0.0, 3.0);
    EXPECT_EQ(player->ServerTimeOffset, 0);
}

TEST(CNetWork, GemCostAnswersReachTheGemWindowWithTheRateTruncated)
{
    testkit::ScopedConnection connection;
    InstallShell();
    CNetWork net;
    // Builds the opcode low byte first, a result byte of 2, the double's eight bytes in host
    // order, and a little-endian 16 as the last value.
    auto payload = [](uint16_t opcode, double amount)
    {
        std::vector<uint8_t> p{static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8), 2};
        uint8_t raw[8];
        std::memcpy(raw, &amount, 8);
        p.insert(p.end(), raw, raw + 8);
        p.insert(p.end(), {0x10, 0, 0, 0});
        return p;
    };
    // The expected strings show 12.9 arriving as 12 and -3.7 as -3, so the fraction is cut toward
    // zero. 1e300 arrives as 2147483647, the largest int32_t. Opcode 0x0809 answers with kind 1
    // and 0x080A with kind 0.
    Unhandled(net, payload(0x0809, 12.9));
    Unhandled(net, payload(0x080A, -3.7));
    Unhandled(net, payload(0x080A, 1e300));
    // The seams are cleared once the last payload is delivered; the comparison only reads
    // g_shell's stored strings.
    NetWorkInterface = nullptr;
    SetMessageLog(nullptr);
    EXPECT_EQ(g_shell.gemAnswers, (std::vector<std::string>{"1 2 12 16", "0 2 -3 16", "0 2 2147483647 16"}));
}

TEST(CNetWork, RankingValuesByGuildNameAndTheSessionListForm)
{
    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder player;
    // Two ranked entries share the name "Blue" and a third has another name.
    player.AsThePlayerData().RankedGuild(1, "Blue").RankedGuild(2, "Blue").RankedGuild(3, "Other");
    CNetWork net;
    // Both updates address entries by guild name: RankPos is checked on entry 1, Points on entry
    // 2, and entry 3 ("Other") keeps 0 points.
    net.OnSlot204(4, "Blue");
    net.OnSlot205(900, "Blue");
    EXPECT_EQ(player->GuildRanking.Lookup(1)->RankPos, 4);
    EXPECT_EQ(player->GuildRanking.Lookup(2)->Points, 900u);
    EXPECT_EQ(player->GuildRanking.Lookup(3)->Points, 0u);

    // Overrides OnServer_List to record the count, which shows that the session form forwards its
    // record count there.
    struct Net : CNetWork
    {
        void OnServer_List(uint32_t count, const uint8_t*) override { listed = count; }
        uint32_t listed = 0;
    } session;
    // Set beforehand so that the check after the call shows OnServer_ListSession clears it.
    session.SecurityStepPending = 1;
    const uint8_t block[16] = {9, 8, 7};
    const uint8_t records[38] = {};
    session.OnServer_ListSession(block, 1, records);
    // The 16-byte block is stored in SessionBlock; its third byte is 7.
    EXPECT_EQ(session.SessionBlock[2], 7);
    EXPECT_EQ(session.SecurityStepPending, 0u);
    EXPECT_EQ(session.listed, 1u);
}

} // namespace
