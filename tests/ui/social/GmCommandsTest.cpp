// The GM command interpreter: typed lines against the texts left for the server's answer and the
// requests sent, decoded by the peer's client layouts. Korean command words are written by
// Python's cp949 codec.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CChat.h"
#include "ui/social/GmArgumentReader.h"
#include "ui/social/ItemInfoText.h"

namespace
{

// UTF-8 lines in the Korean code page, by Python's codec.
std::vector<std::string> Cp949(const std::vector<std::string>& lines)
{
    // The lines go to Python through a temporary file, and each converted line comes back as hex,
    // so the bytes survive Python's text output unchanged.
    testkit::TempDir dir;
    std::string input;
    // Every line ends in a newline, including the last. The script's split therefore leaves an
    // empty piece at the end, which its [:-1] drops.
    for (const std::string& l : lines)
        input += l + "\n";
    dir.Write("in.txt", input);
    const std::string hex =
        testkit::RunPython(dir, "cp949.py",
                           "import sys\n"
                           "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                           "    print(line.encode('cp949').hex())\n",
                           {dir.File("in.txt")});
    std::vector<std::string> out;
    std::istringstream in(hex);
    for (std::string h; std::getline(in, h);)
    {
        std::string bytes;
        // Each pair of hex digits becomes one byte, so a line of 8 hex digits gives 4 bytes.
        for (size_t i = 0; i + 1 < h.size(); i += 2)
            bytes += char(std::stoi(h.substr(i, 2), nullptr, 16));
        out.push_back(bytes);
    }
    // One output line is expected per input line. A mismatch fails the test, but the lines read so
    // far are still returned.
    EXPECT_EQ(out.size(), lines.size());
    return out;
}

// The fixture sets up a player named Gm with the GM flag, admin level 0 and map 4, and a CChat
// built after the player data exists. Each helper below empties its own channel, so every check
// sees only what the last command produced.
class GmCommands : public ::testing::Test
{
public:
    void SetUp() override
    {
        CreatePlayerData();
        std::strcpy(ThePlayerData->CharacterName, "Gm");
        ThePlayerData->IsGM = 1;
        ThePlayerData->AdminLevel = 0;
        ThePlayerData->MapId = 4;
        world.Own(7, 0.0f, 0.0f, 0.0f);
        // The chat code reaches the network only through the global TheNetWork. It points at this
        // fixture's member, and TearDown clears it after the chat is gone and before net is
        // destroyed.
        TheNetWork = &net;
        chat = std::make_unique<CChat>();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of SetUp, so the chat object never outlives the player
        // data or the network it uses.
        chat.reset();
        TheNetWork = nullptr;
        DestroyPlayerData();
    }
    // Decodes every captured payload with the peer's client layouts into one text line per
    // request, and expects no decode error. The sender is then cleared, so the next call returns
    // only later requests.
    std::vector<std::string> Sent()
    {
        std::string error;
        auto lines = testkit::PeerCodec::DecodeLines("client", sender.Payloads(), &error);
        EXPECT_EQ(error, "");
        sender.Clear();
        return lines;
    }
    // Pops the GM command queue until it is empty and returns its texts in queue order. These are
    // the answer texts the command leaves for the server's reply.
    std::vector<std::string> Queued()
    {
        std::vector<std::string> out;
        for (; !net.GmCommandQueue.empty(); net.GmCommandQueue.pop())
            out.push_back(net.GmCommandQueue.front());
        return out;
    }
    // Renders each logged message as "type:text", for example "17:which faction", then clears the
    // log.
    std::vector<std::string> Printed()
    {
        std::vector<std::string> out;
        for (const auto& [text, type] : log.lines)
            out.push_back(std::to_string(type) + ":" + text);
        log.lines.clear();
        return out;
    }

    // Only these ids have texts. Any other id comes back as "GetMsg Error <id>", as the
    // unknown-stat row shows with 293. The command code fills the <p>, <v> and <b> placeholders:
    // with 291, "/ban 7 Bob" gives "Bob banned 7 days".
    testkit::SysMsgStub messages{{253, "no command"},    {254, "<p> may not"},   {263, "invisible"},
                                 {268, "moved"},         {272, "watching <p>"},  {273, "unwatched <p>"},
                                 {289, "kicked <p>"},    {290, "<p> banned"},    {291, "<p> banned <v> days"},
                                 {294, "<p> <b> set"},   {5354, "grade"},        {257, "notice sent"},
                                 {266, "pvp on"},        {282, "<p> cured"},     {326, "server open"},
                                 {327, "server closed"}, {256, "which faction"}, {281, "summoned"},
                                 {287, "<p> <b> added"}, {329, "<p> power <v>"}};
    testkit::SmallWorld world;
    testkit::CapturingSender sender;
    testkit::MessageLogHook log;
    CNetWork net;
    std::unique_ptr<CChat> chat;
};

TEST_F(GmCommands, LinesAsATable)
{
    // The Korean lines are converted once, and rows refer to them by index, so the order of this
    // list must match the korean[n] uses below.
    const std::vector<std::string> korean =
        Cp949({"/명령어 hello %s", "/종족공지 빛 5 \"hi\"", "/종족공지 별 5 \"hi\"", "/킥 Bob", "/서버제한",
               "/자동치료해제"});
    // A row holds the typed line, a setup run before it, the expected return of ExecuteGMCommand,
    // and the expected queued answers, sent requests and printed messages.
    struct Row
    {
        const char* what;
        std::string line;
        std::function<void(GmCommands&)> before;
        bool command;
        std::vector<std::string> queued;
        std::vector<std::string> sent;
        std::vector<std::string> printed;
    };
    auto none = [](GmCommands&) {};
    // A row's expectations also pin its refusals. An out-of-range value (70000 days, a 33-bit
    // coordinate), a 21-byte name, or a notice without its quoted text each return true and
    // produce nothing on any channel, while a 20-byte name is still accepted.
    const std::vector<Row> rows = {
        {"server off", "/server off", none, true, {"server closed"}, {"Gm_ServerOff"}, {}},
        {"server on", "/server on", none, true, {"server open"}, {"Gm_ServerOn"}, {}},
        {"Korean server limit", korean[4], none, true, {"server closed"}, {"Gm_ServerOff"}, {}},
        {"chat watch off without a watched name", "/cwatch off", none, true, {}, {}, {}},
        {"chat watch off after a watch",
         "/cwatch off",
         [](GmCommands& t)
         {
             // The setup watches Bob and drains both channels first. The row then sees only what
             // "/cwatch off" does with the remembered name: the "unwatched Bob" answer and a
             // request without a name.
             t.chat->ExecuteGMCommand("/cwatch Bob");
             EXPECT_EQ(t.Queued(), std::vector<std::string>{"watching Bob"});
             EXPECT_EQ(t.Sent(), std::vector<std::string>{"Gm_ChatWatch name=Bob"});
         },
         true,
         {"unwatched Bob"},
         {"Gm_ChatWatchOff"},
         {}},
        {"set at admin level 3",
         "/set Bob STR 5",
         [](GmCommands&) { ThePlayerData->AdminLevel = 3; },
         true,
         {},
         {},
         {"17:Gm may not"}},
        {"set", "/set Bob str 5", none, true, {"Bob str set"}, {"Gm_SetStat name=Bob stat=5 value=5"}, {}},
        {"set of an unknown stat", "/set Bob speed 5", none, true, {}, {}, {"17:GetMsg Error 293"}},
        {"ban without end", "/ban 0 Bob", none, true, {"Bob banned"}, {"Gm_Ban days=0 name=Bob"}, {}},
        {"ban for 7 days", "/ban 7 Bob", none, true, {"Bob banned 7 days"}, {"Gm_Ban days=7 name=Bob"}, {}},
        {"ban days past 16 bits", "/ban 70000 Bob", none, true, {}, {}, {}},
        {"kick", "/kick Bob", none, true, {"kicked Bob"}, {"Gm_Kick name=Bob"}, {}},
        {"Korean kick", korean[3], none, true, {"kicked Bob"}, {"Gm_Kick name=Bob"}, {}},
        {"a 21-byte name sends nothing", "/kick ABCDEFGHIJKLMNOPQRSTU", none, true, {}, {}, {}},
        {"a 20-byte name",
         "/kick ABCDEFGHIJKLMNOPQRST",
         none,
         true,
         {"kicked ABCDEFGHIJKLMNOPQRST"},
         {"Gm_Kick name=ABCDEFGHIJKLMNOPQRST"},
         {}},
        {"pvp on as the whole line", "/pvpon", none, true, {"pvp on"}, {"Gm_PvpOn"}, {}},
        {"pvp on with more", "/pvpon now", none, false, {}, {}, {}},
        {"move on the own map",
         "/bmove 10 20",
         none,
         true,
         {"[10,20] moved"},
         {"Gm_MoveTo map=4 x=10.0 z=20.0"},
         {}},
        {"move to a map",
         "/bmove 10 -20 9",
         none,
         true,
         {"[map9, 10,-20] moved"},
         {"Gm_MoveTo map=9 x=10.0 z=-20.0"},
         {}},
        {"move with a number past 32 bits", "/bmove 1 99999999999 3", none, true, {}, {}, {}},
        {"Korean command text",
         korean[0],
         none,
         true,
         {},
         {"Gm_Command length=9 text=68656c6c6f20257300"},
         {}},
        {"faction notice",
         korean[1],
         none,
         true,
         {"notice sent"},
         {"Gm_NoticeCountry faction=0 length=3 text=686900 value=5"},
         {}},
        {"faction notice, unknown faction", korean[2], none, true, {}, {}, {"17:which faction"}},
        {"notice",
         "/notice 3 \"a \"\"b\"\"\"",
         none,
         true,
         {"notice sent"},
         {"Gm_Notice length=6 text=612022622200 value=3"},
         {}},
        {"notice without text", "/notice 3", none, true, {}, {}, {}},
        {"party summon",
         "/partysummon Bob 1 2 3",
         none,
         true,
         {"[Bob]" + std::string(SelectParticle("Bob")) + " [map3, 1, 2]summoned"},
         {"Gm_SummonParty map=3 name=Bob x=1.0 z=2.0"},
         {}},
        {"event add",
         "/eventadd w \"t x\"",
         none,
         true,
         {"w t x added"},
         {"Gm_EventAdd name1=w name2=t x"},
         {}},
        {"cure of the own name", "/cure", none, true, {"Gm cured"}, {"Gm_Cure name=Gm"}, {}},
        {"power", "/apower 260 Bob", none, true, {"Bob power 4"}, {"Gm_GivePower level=4 name=Bob"}, {}},
        {"Korean auto cure off matches auto cure on first", korean[5], none, true, {}, {}, {}},
        {"no command", "/hello", none, false, {}, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Admin level is reset for every row because the admin-level-3 setup raises it, and the
        // level changes whether /set is allowed.
        ThePlayerData->AdminLevel = 0;
        row.before(*this);
        // The return value says whether the line was taken as a GM command at all. Only "/hello"
        // and "/pvpon now" give false, because /pvpon must be the whole line.
        EXPECT_EQ(chat->ExecuteGMCommand(row.line.c_str()), row.command);
        EXPECT_EQ(Queued(), row.queued);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(Printed(), row.printed);
    }
}

TEST_F(GmCommands, QuotedGuildNamesByRegion)
{
    // Only the service region changes between the two blocks. With region 7 the quoted guild name
    // is one argument. With region 1 the quotes are not grouped, so "My Guild" splits, the fields
    // shift, and the grade comes out 0.
    const char* line = "/guildgrade \"My Guild\" Bob 3";
    {
        ScopedServiceRegion region(7);
        EXPECT_TRUE(chat->ExecuteGMCommand(line));
        EXPECT_EQ(Sent(), std::vector<std::string>{"Gm_GuildGrade grade=3 guild=My Guild name=Bob"});
    }
    {
        ScopedServiceRegion region(1);
        EXPECT_TRUE(chat->ExecuteGMCommand(line));
        EXPECT_EQ(Sent(), std::vector<std::string>{"Gm_GuildGrade grade=0 guild=\"My name=Guild\""});
    }
    // Drains the answer queue so nothing is left behind; its contents are not checked.
    Queued();
}

TEST_F(GmCommands, ItemInformationByName)
{
    // One table holding a single type with one row named Sabre. The fixed bytes are set at the
    // writer's offsets, and the test relies only on the parsed entry being found by GetItemInfo(1,
    // 1).
    mkdata::ItemTable types(1);
    mkdata::ItemRow& sabre = types[0].emplace_back();
    sabre.name = "Sabre";
    sabre.description = "Curved.\n";
    sabre.fixed.Set8(0, 1).Set8(14, 1).Set8(15, 1).Set8(1, 1).Set8(6, 6).Set16(39, 20).Set16(41, 4);
    const std::string body = mkdata::ItemBody(types);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(1, 1);
    ASSERT_NE(info, nullptr);
    // The expected printout comes from the same formatter. The rows therefore check lookup, case
    // handling and the admin gate, not the layout. The find only confirms that the description,
    // which ends in a newline, appears with a space after it.
    const std::string text = FormatItemInfoText(*info);
    EXPECT_NE(text.find(" Curved. "), std::string::npos) << text;
    struct Row
    {
        std::string line;
        int32_t admin;
        std::vector<std::string> printed;
    };
    // The name matches regardless of case and is echoed as typed ("sabre"). Admin level 4 is still
    // allowed and 5 is refused. An unknown name prints message 255's error. No row queues or sends
    // anything.
    const std::vector<Row> rows = {
        {"/item \"sabre\"", 4, {"9:[sabre] " + text}},
        {Cp949({"/아이템보기 \"Sabre\""})[0], 0, {"9:[Sabre] " + text}},
        {"/item \"Club\"", 0, {"17:GetMsg Error 255"}},
        {"/item \"Sabre\"", 5, {"17:Gm may not"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        ThePlayerData->AdminLevel = uint8_t(row.admin);
        // Every row counts as a command, refused ones included.
        EXPECT_TRUE(chat->ExecuteGMCommand(row.line.c_str()));
        EXPECT_EQ(Printed(), row.printed);
        EXPECT_EQ(Queued(), std::vector<std::string>{});
        EXPECT_EQ(Sent(), std::vector<std::string>{});
    }
}

TEST_F(GmCommands, ArgumentReader)
{
    struct Row
    {
        const char* text;
        uint16_t count;
        size_t consumed;
    };
    // The return is the number of characters consumed. "x 12" consumes nothing and sets count to
    // 0, overwriting the starting value of 1. "12 x" and "7a b" both consume 2. The full uint16_t
    // maximum, 65535, is accepted.
    for (const Row& r : {Row{"12 x", 12, 2}, Row{"x 12", 0, 0}, Row{"7a b", 7, 2}, Row{"65535", 65535, 5}})
    {
        uint16_t count = 1;
        EXPECT_EQ(ParseLeadingCount(r.text, count), r.consumed) << r.text;
        EXPECT_EQ(count, r.count) << r.text;
    }
    bool overflow = false;
    uint16_t count = 0;
    // 65536 is one past the uint16_t range, so the optional overflow flag is raised.
    ParseLeadingCount("65536", count, &overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(ParseStatName("kill"), 17);
    // A two-byte code-page name gives 2, and an unknown name such as "SPEED" gives 100.
    EXPECT_EQ(ParseStatName("\xB5\xB7"), 2);
    EXPECT_EQ(ParseStatName("SPEED"), 100);

    // Int32 accepts the full signed 32-bit range. 2147483648 is one past the maximum, so it is
    // refused and c stays 9. After that refusal the reader reports Failed and refuses even the
    // valid 5.
    GmArgumentReader r(" 2147483647 -2147483648 2147483648 5");
    int32_t a = 0, b = 0, c = 9, d = 9;
    EXPECT_TRUE(r.Int32(a));
    EXPECT_TRUE(r.Int32(b));
    EXPECT_FALSE(r.Int32(c));
    EXPECT_FALSE(r.Int32(d)) << "reading ends at the first refused number";
    EXPECT_EQ(a, 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before
    // negation.
    EXPECT_EQ(b, -2147483647 - 1);
    EXPECT_EQ(c, 9);
    EXPECT_TRUE(r.Failed());
}

TEST_F(GmCommands, AutoCureEveryHundredMillisecondsOnTheInternalServer)
{
    // The added skill's cooldown is checked after the cure goes out, and it must be cleared to 0.
    ThePlayerData->Skills.Add(new SKILL_DATA{1, 21, 1, 5000, 10, 4000});
    chat->ExecuteGMCommand("/autocure");
    chat->RunAutoCure(1000);
    // Auto cure is switched on, but it sends nothing while the login server address is not the
    // deployment's internal one.
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "not the internal server";
    testkit::TempDir dir;
    dir.Write("data/Deployment.cfg", mkdata::DeploymentText("127.0.0.1", "127.0.0.9"));
    {
        // LoadDeployment reads data/Deployment.cfg relative to the working directory, which
        // ScopedWorkingDir restores when the block ends.
        testkit::ScopedWorkingDir cwd(dir.Path());
        LoadDeployment();
    }
    // LoginServerAddress is a global array. It is saved byte for byte and restored at the end
    // together with ResetDeployment, so later tests see neither change.
    char savedAddress[sizeof LoginServerAddress];
    std::memcpy(savedAddress, LoginServerAddress, sizeof savedAddress);
    // The second address written to the deployment file makes this client count as being on the
    // internal server.
    std::strcpy(LoginServerAddress, "127.0.0.9");
    // The first call only records tick 1000. At 1100, exactly 100 later, nothing is sent. At 1101,
    // 101 later, one cure for the own name is sent. At 1150, only 49 after that send, nothing goes
    // out.
    chat->RunAutoCure(1000);
    chat->RunAutoCure(1100);
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "the first use remembers the tick";
    chat->RunAutoCure(1101);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Gm_Cure name=Gm"});
    EXPECT_EQ(ThePlayerData->Skills.GetAt(0)->Cooldown, 0u);
    chat->RunAutoCure(1150);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    // After /noautocure nothing is sent, even 3899 ticks later.
    chat->ExecuteGMCommand("/noautocure");
    chat->RunAutoCure(5000);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    std::memcpy(LoginServerAddress, savedAddress, sizeof savedAddress);
    ResetDeployment();
}

} // namespace
