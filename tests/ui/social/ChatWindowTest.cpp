/*
 * Checks how CChat handles typed and received text without drawing it. SubmitLine runs a table of
 * lines, and each row's effect is read back twice: as the frames a peer codec decodes from the
 * capturing sender, and as the lines the message log hook caught. The fixture builds player data
 * for "Me" at level 20 with admin level 100, the own character 7 in a small world, a config file
 * in a temporary directory, stubbed message texts and a feature table, then the window. Sent and
 * Printed each empty what they read, so every check sees only the output since the previous one.
 */
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "shell/ConfigIni.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "ui/social/CChat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The id the own character is registered under in the small world.
constexpr uint32_t kOwnId = 7;

class ChatWindowTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Points the config path into the temporary directory, so SaveConfig and LoadConfig below
        // read and write only that file.
        ConfigIniPath = dir.File("CONFIG.INI");
        // Player data comes before the world and the window. Admin level 100 is also the baseline
        // each SubmittedLines row restores.
        CreatePlayerData();
        std::strcpy(ThePlayerData->CharacterName, "Me");
        ThePlayerData->Level = 20;
        ThePlayerData->AdminLevel = 100;
        world.Own(kOwnId, 0.0f, 0.0f, 0.0f);
        chat = std::make_unique<CChat>();
    }
    void TearDown() override
    {
        // The window is destroyed while the player data it was built with still exists.
        chat.reset();
        DestroyPlayerData();
        // Cleared here because the input object outlives the window, so the next test starts with
        // chat input and text entry closed.
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 0;
    }

    // What the lines sent since the last call decode to, as the peer reads them.
    std::vector<std::string> Sent()
    {
        // Decodes every payload captured since the last Clear. A decoding error fails the test,
        // and the clear means the next call sees only newer frames.
        std::string error;
        auto lines = testkit::PeerCodec::DecodeLines("client", sender.Payloads(), &error);
        EXPECT_EQ(error, "");
        sender.Clear();
        return lines;
    }
    std::vector<std::string> Printed()
    {
        std::vector<std::string> out;
        // Each logged line becomes "type:text", such as "7:to town", and the log is then emptied,
        // as the sender is in Sent.
        for (const auto& [text, type] : log.lines)
            out.push_back(std::to_string(type) + ":" + text);
        log.lines.clear();
        return out;
    }

    // The chat window keeps its keyboard flags on the input object; it outlives the window.
    testkit::ScopedInput input;
    testkit::TempDir dir;
    // Texts for the message ids the chat looks up. The <p>, <b> and <v> markers are filled in when
    // printed: "invited <p>" gives "invited Ann", and "wait <v>" gives "wait 7".
    testkit::SysMsgStub messages{
        {5076, "/home"},      {5077, "/report"},    {5078, "/shout"},    {5079, "/invite"},
        {5080, "/guild"},     {5081, "/leave"},     {5114, "/wave"},     {5115, "/bow"},
        {5335, "/yield"},     {6543, "/unionjoin"}, {6605, "/unote"},    {6607, "/colour"},
        {6608, "/colouroff"}, {203, "invited <p>"}, {251, "to town"},    {252, "reported"},
        {253, "no command"},  {254, "<p> may not"}, {483, "colour on"},  {484, "colour off"},
        {250, "banned <b>"},  {5518, "wait <v>"},   {5527, "level <v>"}, {6537, "in a party"},
        {6539, "union full"}, {6540, "not yours"},  {5086, "Normal"},    {5377, "Whisper"},
        {5087, "Party"},      {5088, "Guild"},      {5089, "Faction"},   {5388, "Union"}};
    testkit::FakeGlobalDefine features{29};
    // Installs the fake table for the fixture's lifetime. SubmittedLines switches its entry 13 per
    // row.
    testkit::ScopedFeatureTable featureTable{&features};
    testkit::SmallWorld world;
    testkit::CapturingSender sender;
    testkit::MessageLogHook log;
    std::unique_ptr<CChat> chat;
};

TEST_F(ChatWindowTest, SubmittedLines)
{
    // A manual clock fixes the time the chat reads while the rows run.
    platform::ScopedManualClock clock(100000);
    // One typed line, a setup run just before it, and the decoded frames and printed lines it must
    // produce. An empty vector means none at all.
    struct Row
    {
        const char* what;
        const char* line;
        std::function<void(ChatWindowTest&)> before;
        std::vector<std::string> sent;
        std::vector<std::string> printed;
    };
    auto none = [](ChatWindowTest&) {};
    // The length field counts the terminator: "hello" gives 6, and "/shout hi all" sends only "hi
    // all", so 7. Without feature 13, the "~ " prefix is sent along as plain text (length 4); with
    // it, only "u" goes out (length 2). "/partysummon" is not taken as "/party", a 21-byte name is
    // refused silently, and a whisper with no text sends nothing.
    const std::vector<Row> rows = {
        {"plain line", "hello", none, {"Chat_Message length=6 text=68656c6c6f00"}, {}},
        {"/town", "/town", none, {"Char_ToTown"}, {"7:to town"}},
        {"/town while busy",
         "/town",
         [](ChatWindowTest&) { ThePlayerData->ControlStateBlock[0] = 1; },
         {},
         {}},
        {"report word, any case",
         "/REPORT it broke",
         none,
         {"Chat_1201 length=9 text=69742062726f6b6500"},
         {"7:reported"}},
        {"emote exact", "/bow", none, {"Char_Motion motion=117"}, {}},
        {"emote with more", "/bow now", none, {}, {}},
        {"area speech", "/shout hi all", none, {"Chat_Message length=7 text=686920616c6c00"}, {}},
        {"invite", "/invite Ann", none, {"Party_RequestByName name=Ann"}, {"7:invited Ann"}},
        {"/party word", "/party Bob", none, {"Party_RequestByName name=Bob"}, {"7:invited Bob"}},
        {"/partysummon is no party word", "/partysummon Bob", none, {}, {}},
        {"name over 20 bytes", "/invite ABCDEFGHIJKLMNOPQRSTU", none, {}, {}},
        {"union role 2 may not invite",
         "/invite Ann",
         [](ChatWindowTest&)
         {
             // A union party role of 2 refuses the invite with the "not yours" text and sends
             // nothing.
             ThePlayerData->InUnionParty = 1;
             ThePlayerData->UnionRole = 2;
         },
         {},
         {"7:not yours"}},
        {"join", "/join Cat", none, {"UnionParty_AutoJoin name=Cat"}, {}},
        {"join in a union party",
         "/join Cat",
         [](ChatWindowTest&) { ThePlayerData->InUnionParty = 1; },
         {},
         {"7:in a party"}},
        {"leave", "/leave", none, {"Party_Leave"}, {}},
        {"yield outside a duel", "/yield", none, {}, {}},
        {"/time by a player", "/time 5", none, {}, {"17:Me may not"}},
        {"/time by a GM of level 7",
         "/time 5",
         [](ChatWindowTest&)
         {
             // A GM of admin level 7 is still refused /time, and also gets the "no command" line.
             ThePlayerData->AdminLevel = 7;
             ThePlayerData->IsGM = 1;
         },
         {},
         {"17:Me may not", "17:no command"}},
        {"/chatcolor 2", "/chatcolor 2", none, {}, {"7:colour on"}},
        {"/chatcolor off", "/chatcolor off", none, {}, {"7:colour off"}},
        {"party prefix", "@ team", none, {"Chat_Message length=5 text=7465616d00"}, {}},
        {"guild prefix", "# guild", none, {"Chat_1104 length=6 text=6775696c6400"}, {}},
        {"union prefix without feature 13", "~ u", none, {"Chat_Message length=4 text=7e207500"}, {}},
        {"union prefix with feature 13",
         "~ u",
         [](ChatWindowTest& t) { t.features.Set(13, true); },
         {"Chat_1111 length=2 text=7500"},
         {}},
        {"whisper name only", "! Ann", none, {}, {}},
        {"whisper", "! Ann hi there", none, {"Chat_Whisper length=9 text=686920746865726500 to=Ann"}, {}},
        {"unknown slash line of a player", "/nothing", none, {}, {}},
        {"unknown slash line of a GM",
         "/nothing",
         [](ChatWindowTest&) { ThePlayerData->IsGM = 1; },
         {},
         {"17:no command"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // All rows share one window and one set of player data, so every field a row's setup may
        // change is reset first. Otherwise an earlier row's GM flag or union role would leak into
        // the next row.
        ThePlayerData->IsGM = 0;
        ThePlayerData->AdminLevel = 100;
        ThePlayerData->InUnionParty = 0;
        ThePlayerData->UnionRole = -1;
        ThePlayerData->ControlStateBlock[0] = 0;
        features.Set(13, false);
        // Colour off, so outgoing lines carry no tag.
        chat->chatColour = 0;
        row.before(*this);
        // SubmitLine returns true for every row, including those that send and print nothing.
        EXPECT_TRUE(chat->SubmitLine(row.line));
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(Printed(), row.printed);
    }
}

TEST_F(ChatWindowTest, ChatColourTagsOutgoingLines)
{
    struct Row
    {
        const char* number;
        int32_t colour;
        const char* printed;
    };
    // The number typed is not stored as given: 1 stays 1, 2 becomes 3 and 8 becomes 9. 9, 0, -1
    // and "off" all switch the colour off and print the off text.
    for (const Row& row : std::vector<Row>{{"1", 1, "7:colour on"},
                                           {"2", 3, "7:colour on"},
                                           {"8", 9, "7:colour on"},
                                           {"9", 0, "7:colour off"},
                                           {"0", 0, "7:colour off"},
                                           {"-1", 0, "7:colour off"},
                                           {"off", 0, "7:colour off"}})
    {
        SCOPED_TRACE(row.number);
        EXPECT_TRUE(chat->SubmitLine((std::string("/chatcolor ") + row.number).c_str()));
        EXPECT_EQ(chat->chatColour, row.colour);
        EXPECT_EQ(Printed(), std::vector<std::string>{row.printed});
    }
    // Colour 3 again; the printed confirmation is dropped so it does not mix with later checks.
    chat->SubmitLine("/chatcolor 2");
    Printed();
    chat->SubmitLine("hello");
    const auto payloads = sender.Payloads();
    ASSERT_EQ(payloads.size(), 1u);
    // Opcode, the length byte 14 (13 bytes and the terminator), then the tagged text.
    EXPECT_EQ(payloads[0].substr(2, 1), std::string(1, char(14)));
    // The tag is eight bytes: "<<", the three-digit count 005 of coloured bytes (the five of
    // "hello"), "c", and the two-digit palette 03, the colour set above.
    EXPECT_EQ(payloads[0].substr(3), std::string("<<005c03hello") + '\0');
    sender.Clear();

    // A long double-byte line is cut at 127 bytes without splitting a character.
    ScopedServiceRegion doubleByte(5);
    std::string wide;
    for (int i = 0; i < 70; ++i)
        wide += "\xB0\xA1";
    // Zero-filled so the copied bytes end in a terminator. SendChat rewrites the buffer in place,
    // and strlen then measures the result.
    char buffer[CChat::kTextSize] = {};
    std::memcpy(buffer, wide.data(), wide.size());
    chat->SendChat(buffer);
    const size_t n = std::strlen(buffer);
    EXPECT_LE(n, 127u);
    EXPECT_EQ((n - 8) % 2, 0u) << "the tag is 8 bytes; the rest is whole characters";
}

TEST_F(ChatWindowTest, ChannelFourRule)
{
    platform::ScopedManualClock clock(100000);
    ScopedServiceRegion region(7);
    // In region 7 the first "$" line goes out at once as Chat_1103: length 6 for "first" and its
    // terminator.
    EXPECT_TRUE(chat->SubmitLine("$ first"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Chat_1103 length=6 text=666972737400"});
    // 3000 later, the next line is refused with "wait 7" and nothing is sent.
    clock.Advance(3000);
    EXPECT_TRUE(chat->SubmitLine("$ second"));
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_EQ(Printed(), std::vector<std::string>{"17:wait 7"});
    // 7001 more puts the time past the wait, but level 10 is below the printed minimum of 15.
    clock.Advance(7001);
    ThePlayerData->Level = 10;
    EXPECT_TRUE(chat->SubmitLine("$ third"));
    EXPECT_EQ(Printed(), std::vector<std::string>{"17:level 15"});
    ThePlayerData->Level = 20;
    // Sent right after the level refusal, so that refusal started no new wait.
    EXPECT_TRUE(chat->SubmitLine("$ fourth"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Chat_1103 length=7 text=666f7572746800"});
}

TEST_F(ChatWindowTest, RecentWhispersAndNames)
{
    // "An" begins "Ann", so it is not added; the other names go in in order.
    for (const char* name : {"Ann", "Bob", "An", "Cat"})
        chat->AddWhisperName(name);
    EXPECT_EQ(chat->recentWhispers, (std::vector<std::string>{"Ann", "Bob", "Cat"}))
        << "a name that begins a listed one is not added";
    // Twelve more make 15 names. The list keeps the newest 10, P2 to P11, with the index on the
    // last one.
    for (int i = 0; i < 12; ++i)
        chat->AddWhisperName(("P" + std::to_string(i)).c_str());
    EXPECT_EQ(chat->recentWhispers.size(), 10u);
    EXPECT_EQ(chat->recentWhispers.front(), "P2");
    EXPECT_EQ(chat->whisperListIndex, 9);
    char out[CChat::kTextSize];
    // Index 12 is past the 10 names and gives an empty string.
    chat->GetWhisperName(12, out);
    EXPECT_STREQ(out, "");
    chat->GetWhisperName(0, out);
    EXPECT_STREQ(out, "P2");

    // The tokenizer of typed lines: words past their buffer fail, never overflow.
    char small[4];
    // Word 1 is the second word. The double blank is skipped, and "bcd" with its terminator fills
    // the 4 bytes exactly. "bcde" needs 5 bytes and fails, and "/a" has no word 1.
    EXPECT_TRUE(CChat::LineWord("/a  bcd e", 1, small, sizeof small));
    EXPECT_STREQ(small, "bcd");
    EXPECT_FALSE(CChat::LineWord("/a bcde", 1, small, sizeof small));
    EXPECT_FALSE(CChat::LineWord("/a", 1, small, sizeof small));
}

TEST_F(ChatWindowTest, ColourTagsOfReceivedLines)
{
    struct Row
    {
        const char* text;
        bool tagged;
        const char* before;
        const char* coloured;
        const char* after;
        int32_t palette;
    };
    // A tag is "<<", three count digits, "c" and two palette digits. A zero count, another letter
    // in place of "c", or a single palette digit make no tag. Palette 42 is taken as it stands,
    // and a count of 10 over "short" colours only its 5 bytes. Text before the tag is kept in
    // before.
    const Row rows[] = {
        {"Ann : <<005c03hello world", true, "Ann : ", "hello", " world", 3},
        {"<<010c01short", true, "", "short", "", 1},
        {"<<000c03x", false, "", "", "", 0},
        {"<<005x03hello", false, "", "", "", 0},
        {"<<005c9", false, "", "", "", 0},
        {"<<005c42hello", true, "", "hello", "", 42},
        {"no tag", false, "", "", "", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        CChat::TaggedLine parts;
        ASSERT_EQ(CChat::SplitColourTag(row.text, parts), row.tagged);
        if (!row.tagged)
            continue;
        EXPECT_EQ(parts.before, row.before);
        EXPECT_EQ(parts.coloured, row.coloured);
        EXPECT_EQ(parts.after, row.after);
        EXPECT_EQ(parts.palette, row.palette);
    }

    // The input text rebuilt from committed text and composition stops before a character that
    // does not fit.
    ScopedServiceRegion doubleByte(5);
    // 258 committed bytes plus the two-byte composition would not fit. The pair is left out whole,
    // and only the committed bytes remain.
    std::string committed(258, 'a');
    char out[CChat::kTextSize];
    CChat::BuildInputText(committed, "\xB0\xA1", out);
    EXPECT_EQ(std::strlen(out), 258u);
}

// The name a click on a lower-pane line whispers to (without a device every byte is 6 pixels wide):
// the text before the colon, blank included; on a channel-tagged line the text after the tag, and
// nothing for a click on the tag itself.
TEST_F(ChatWindowTest, LineClickNames)
{
    struct Row
    {
        const char* text;
        int32_t clickX;
        bool named;
        const char* name;
    };
    // At 6 pixels a byte, x 5 is byte 0 of "Ann : hi" and x 24 is byte 4, the colon. On
    // "[Party]Ann", x 20 is byte 3, inside the tag; on "[Whisper]Bob", x 70 is byte 11, the last
    // of "Bob". Party and Whisper are among the stub's texts; Nope is not. An empty name before
    // the colon names nobody.
    const Row rows[] = {
        {"Ann : hi", 5, true, "Ann "},
        {"Ann : hi", 24, false, ""},           // right of the name: on the colon
        {"[Party]Ann : hi", 20, false, ""},    // on the tag
        {"[Party]Ann : hi", 50, true, "Ann "}, // past "[Party" and the brackets' width
        {"[Whisper]Bob : x", 70, true, "Bob "},
        {"[Nope]Bob : x", 50, false, ""}, // not a channel's name
        {"no colon here", 5, false, ""},
        {": nobody", 0, false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        std::string name;
        ASSERT_EQ(CChat::LineClickName(row.text, row.clickX, name), row.named);
        if (row.named)
        {
            EXPECT_EQ(name, row.name);
        }
    }
}

TEST_F(ChatWindowTest, ConfigReadBackAndClamped)
{
    chat->upperSize = 7;
    chat->lowerSize = 0;
    chat->alwaysShowBackground = 1;
    // The saved file is read back with Python's configparser, a separate parser: CHAT_BOX_VIEW
    // under INTERFACE, and the two sizes under the window's current position section.
    chat->SaveConfig();
    const std::string section = CWindow::CurrentPositionSection();
    const std::string read =
        testkit::RunPython(dir, "read.py",
                           "import configparser, sys\n"
                           "c = configparser.ConfigParser()\n"
                           "c.read(sys.argv[1])\n"
                           "print(c['INTERFACE']['CHAT_BOX_VIEW'], c[sys.argv[2]]['CHAT_SIZE0'],"
                           " c[sys.argv[2]]['CHAT_SIZE1'])\n",
                           {ConfigIniPath, section});
    EXPECT_EQ(read, "TRUE 7 0\n");

    // Sizes the drag cannot reach come back into 0..20.
    testkit::RunPython(dir, "write.py",
                       "import configparser, sys\n"
                       "c = configparser.ConfigParser()\n"
                       "c.optionxform = str\n"
                       "c.read(sys.argv[1])\n"
                       "c[sys.argv[2]]['CHAT_SIZE0'] = '300'\n"
                       "c[sys.argv[2]]['CHAT_SIZE1'] = '-4'\n"
                       "c['INTERFACE']['CHAT_BOX_VIEW'] = 'FALSE'\n"
                       "c.write(open(sys.argv[1], 'w'), space_around_delimiters=False)\n",
                       {ConfigIniPath, section});
    chat->LoadConfig();
    // 300 is clamped to 20 and -4 to 0; FALSE turns the background flag off.
    EXPECT_EQ(chat->upperSize, 20);
    EXPECT_EQ(chat->lowerSize, 0);
    EXPECT_EQ(chat->alwaysShowBackground, 0);
}

} // namespace
