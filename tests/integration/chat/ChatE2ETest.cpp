// The chat window in the whole client against the test peer: in the sample zone the player types a
// line on every channel, a whisper and "/town" into the input line, and the server's answers show in
// the panes under the sample's channel names and texts. Then the panes are resized by their grips
// and the background option switched off; the client writes them to CONFIG.INI when it ends, and
// the next start reads them back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "net/NetSenders.h"
#include "shell/ConfigIni.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CWindow.h"
#include "ui/social/CChat.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

namespace
{

using worlde2e::InTheWorld;
using worlde2e::Own;

const char* const kChatSession = "c0d1e2f3a4b5c6d7e8f9a0b1c2d3e4f5";

// A character of level 20 (shouting needs 15) entering the sample zone; the server echoes its
// chat lines until the client steps into a portal.
std::string ChatScript()
{
    return worlde2e::WalkerScript("talker", 81, kChatSession, 20,
                                  R"("map_size": 1024, "min_report_gap_ms": 0, "chat": {"echo": true})");
}

// The chat's panes, newest line first, each line as "type:text".
std::vector<std::string> PaneLines(int pane)
{
    std::vector<std::string> out;
    if (!TheMessageMgr)
        return out;
    for (const auto& line : TheMessageMgr->Pane(pane))
        if (line && line->text[0])
            out.push_back(std::to_string(line->type) + ":" + line->text);
    return out;
}

bool PaneHolds(const std::string& typeAndText)
{
    for (int pane = 0; pane < 2; ++pane)
        for (const std::string& line : PaneLines(pane))
            if (line == typeAndText)
                return true;
    return false;
}

CChat* Chat()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CChat*>(mgr->chat.get()) : nullptr;
}

// Enter opens the chat's input line; what the line was filled with for its channel is rubbed out
// with Backspace, the line typed, and Enter sends it, closing the line again.
void SayInChat(testkit::PreGameDriver& d, const std::string& line)
{
    d.PressEnter([] { return TheInput->chatInputOpen != 0; });
    worlde2e::RubOutChatPrefix(d, "rub out the channel's prefix for \"" + line + "\"");
    d.Type(line).PressEnter([] { return TheInput->chatInputOpen == 0; });
}

// Into the sample zone as "account", faded in.
void IntoTheZone(testkit::PreGameDriver& d, const std::string& account)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, account);
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
}

// Steps into a portal, which ends the peer's world step, then ends the client.
void LeaveBy(testkit::PreGameDriver& d, testkit::PeerLauncher& peer)
{
    d.Do(
         "done", [] { SendChar_EnterPortal(0); },
         [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
}

// A press on a point known only when the step runs, the pointer then moved by (dx, dy) with the
// button held until `done`, and the release.
void DragFrom(testkit::PreGameDriver& d, const std::string& what,
              std::function<std::pair<int32_t, int32_t>()> at, int32_t dy, std::function<bool()> done)
{
    auto start = std::make_shared<std::pair<int32_t, int32_t>>();
    d.Do(
         "the pointer on " + what,
         [&d, at, start]
         {
             *start = at();
             d.MoveMouseNow(start->first, start->second);
         },
         [start] { return TheInput && TheInput->GetMouseY() == start->second; })
        .Do(
            "press on " + what, [&d] { d.MouseButtonNow(true); },
            [] { return Chat() && Chat()->dragPane != 0; })
        .Do(
            "drag " + what, [&d, start, dy] { d.MoveMouseNow(start->first, start->second + dy); }, done)
        .Do(
            "release " + what, [&d] { d.MouseButtonNow(false); },
            [] { return TheInput && TheInput->GetLeftState() == 0 && Chat()->dragPane == 0; });
}

// A click on a point known only when the step runs, until `done`.
void ClickWhere(testkit::PreGameDriver& d, const std::string& what,
                std::function<std::pair<int32_t, int32_t>()> at, std::function<bool()> done)
{
    d.Do(
         "press on " + what,
         [&d, at]
         {
             const auto [x, y] = at();
             d.MoveMouseNow(x, y);
             d.MouseButtonNow(true);
         },
         [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); })
        .Do(
            "release on " + what, [&d] { d.MouseButtonNow(false); },
            [done] { return TheInput && TheInput->GetLeftState() == 0 && done(); });
}

TEST(ChatE2E, EveryChannelTownAndTheAnswersInThePanes)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(ChatScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    IntoTheZone(d, "talker");
    d.FixFrames(100);

    auto standing = std::make_shared<Vec3>(0.0f);
    auto channelNames = std::make_shared<std::string>();
    d.Do("before the chat",
         [standing, channelNames]
         {
             *standing = Vec3(Own()->Position[0], Own()->Position[1], Own()->Position[2]);
             for (int32_t c = 0; c < CChat::kChannels; ++c)
                 *channelNames += std::string(CChat::GetChannelName(c)) + "|";
         });
    SayInChat(d, "hello all");
    d.WaitUntil("the line came back as own speech", [] { return PaneHolds("9:Walker : hello all"); });
    SayInChat(d, "/town");
    d.WaitUntil("on the way to town", [] { return PaneHolds("7:Returning to town."); });
    SayInChat(d, "# guild news");
    d.WaitUntil("the guild line", [] { return PaneHolds("12:[Guild]Tester : guild news"); });
    SayInChat(d, "~ world news");
    d.WaitUntil("the world line", [] { return PaneHolds("31:[Tester] world news"); });
    // Shouting: the first line goes out, a second within 7 seconds is refused.
    SayInChat(d, "$ shout");
    SayInChat(d, "$ again");
    d.WaitUntil("the shout, then the refusal",
                [] {
                    return PaneHolds("13:[Shout]Tester : shout") &&
                           PaneHolds("17:You can shout again in 7 seconds.");
                });
    SayInChat(d, "@ party news");
    SayInChat(d, "! Friend psst");
    d.WaitUntil(
        "the whisper and its answer", []
        { return PaneHolds("11:[Whisper]Walker : psst") && PaneHolds("11:[Whisper]Friend : <psst> back"); });
    auto chatLines = std::make_shared<std::string>();
    auto recent = std::make_shared<std::vector<std::string>>();
    auto stoodStill = std::make_shared<bool>(false);
    d.Do("after the chat",
         [chatLines, recent, standing, stoodStill]
         {
             for (int pane = 0; pane < 2; ++pane)
                 for (const std::string& line : PaneLines(pane))
                     *chatLines += line + "\n";
             *recent = Chat() ? Chat()->recentWhispers : std::vector<std::string>{};
             // Along the ground: a W among the typed letters would have walked the character.
             const float dx = Own()->Position[0] - standing->x, dz = Own()->Position[2] - standing->z;
             *stoodStill = std::fabs(dx) < 1e-3f && std::fabs(dz) < 1e-3f;
         });
    LeaveBy(d, peer);
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    EXPECT_EQ(*channelNames, "Normal|Whisper|Party|Guild|Shout|World|");
    EXPECT_EQ(chatLines->find("GetMsg Error"), std::string::npos) << *chatLines;
    EXPECT_EQ(*recent, std::vector<std::string>{"Friend"});
    EXPECT_TRUE(*stoodStill) << "the typed letters went to the line, not to the world";
    EXPECT_EQ(peer.Received("Char_ToTown").size(), 1u);
    const auto said = peer.Received("Chat_Message");
    ASSERT_EQ(said.size(), 2u) << peer.LogText();
    EXPECT_EQ(said[0].opcode, 0x1101) << "the plain line";
    EXPECT_EQ(said[1].opcode, 0x1105) << "the party line";
    EXPECT_EQ(peer.Received("Chat_1103").size(), 1u) << "one shout; the second was refused";
    EXPECT_EQ(peer.Received("Chat_1104").size(), 1u) << "the guild line";
    EXPECT_EQ(peer.Received("Chat_1111").size(), 1u) << "the world line";
    const auto whispers = peer.Received("Chat_Whisper");
    ASSERT_EQ(whispers.size(), 1u);
    EXPECT_EQ(whispers[0].Field("to"), "Friend");
}

// What the chat window holds of its layout.
struct ChatLayout
{
    int32_t upper = -1, lower = -1, background = -1, top = -1;
};

ChatLayout LayoutOf(const CChat& chat)
{
    return {chat.upperSize, chat.lowerSize, chat.alwaysShowBackground, chat.y};
}

// The upper pane dragged 40 pixels up by its grip (two rows more), the lower one 32 down (two
// rows fewer), and the background option switched off on the channel panel; the client writes
// them when it ends, and the next start, from the same CONFIG.INI, lays the window out with them.
TEST(ChatE2E, PaneSizesAndTheBackgroundOptionSurviveARestart)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(ChatScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    IntoTheZone(d, "talker");
    d.FixFrames(100);
    auto atStart = std::make_shared<ChatLayout>();
    auto section = std::make_shared<std::string>(); // the resolution's section of CONFIG.INI
    d.Do("the layout at the start",
         [atStart, section]
         {
             *atStart = LayoutOf(*Chat());
             *section = CWindow::CurrentPositionSection();
         });
    DragFrom(
        d, "the upper pane's grip", [] { return std::make_pair(100, Chat()->y); }, -40,
        [] { return Chat()->upperSize == 7; });
    DragFrom(
        d, "the lower pane's grip",
        [] { return std::make_pair(100, Chat()->y + (Chat()->upperSize + 2) * CChat::kRowHeight + 8); }, 32,
        [] { return Chat()->lowerSize == 3; });
    ClickWhere(
        d, "the channel panel's button",
        []
        {
            const CChat& c = *Chat();
            return std::make_pair(c.x + 11,
                                  c.y + (c.upperSize + 2 + c.lowerSize) * CChat::kRowHeight + 60 + 11);
        },
        [] { return Chat()->channelPanelOpen != 0; });
    ClickWhere(
        d, "the background option",
        [] { return std::make_pair(Chat()->x + 380 + 129 + 8, ScreenHeight - 296 + 228 + 8); },
        [] { return Chat()->alwaysShowBackground == 0; });
    LeaveBy(d, peer);
    ASSERT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_EQ(atStart->upper, 5);
    EXPECT_EQ(atStart->lower, 5);
    EXPECT_EQ(atStart->background, 1) << "the option is on without a CHAT_BOX_VIEW key";

    // What the client wrote at the end, read by Python's configparser.
    testkit::TempDir dir;
    const std::string written =
        testkit::RunPython(dir, "read.py",
                           "import configparser, sys\n"
                           "c = configparser.ConfigParser()\n"
                           "c.read(sys.argv[1])\n"
                           "print(c['INTERFACE']['CHAT_BOX_VIEW'])\n"
                           "for s in c.sections():\n"
                           "    if 'CHAT_SIZE0' in c[s]:\n"
                           "        print(s, c[s]['CHAT_SIZE0'], c[s]['CHAT_SIZE1'])\n",
                           {d.ConfigPath()});
    EXPECT_EQ(written, "FALSE\n" + *section + " 7 3\n");

    // The next start, from the same CONFIG.INI.
    testkit::PeerLauncher again;
    ASSERT_TRUE(again.Start(ChatScript())) << again.LastError();
    testkit::PreGameDriver next(again.Address());
    next.WriteFile("CONFIG.INI", d.ReadFile("CONFIG.INI"));
    IntoTheZone(next, "talker");
    auto restarted = std::make_shared<ChatLayout>();
    next.Do("the layout after the restart", [restarted] { *restarted = LayoutOf(*Chat()); });
    LeaveBy(next, again);
    ASSERT_TRUE(next.Run(3750)) << next.Failure() << "\n" << next.Trace() << again.LogText();
    EXPECT_EQ(restarted->upper, 7);
    EXPECT_EQ(restarted->lower, 3);
    EXPECT_EQ(restarted->background, 0);
    EXPECT_EQ(restarted->top, next.Height() - (3 + 4) * CChat::kRowHeight - (7 + 2) * CChat::kRowHeight - 92)
        << "the window laid out from the read sizes";
}

} // namespace
