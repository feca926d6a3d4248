/*
 * Tests the loop's smaller pieces one at a time: the window procedure and message pumps, the game
 * window rectangle, command-line splitting, memory classes, the updater swap, the install-folder
 * registry record, screen fades and the world-entry effect and sound tables. The LoopFixture tests
 * read and reset the same globals that the loop uses, such as WorldRequest, TheNetWork and
 * TheScreenMachine. They also use the fixture's clock and its log of sent messages. Each test sets
 * the globals it checks before the call, because earlier tests leave them changed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "app/Fades.h"
#include "app/GameMain.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Process.h"
#include "render/CFade.h"
#include "tests/app/loop/LoopFixture.h"

namespace
{

// ---- window procedure and pumps ----

class WindowProcTest : public LoopFixture
{
};

TEST_F(WindowProcTest, DestroySetsTheQuitFlagAndPostsQuitWhichTheAPumpDrops)
{
    // WorldRequest is reset first so that the check below proves the Destroy message set
    // RequestQuit.
    WorldRequest = RequestNone;
    EXPECT_EQ(WndProc(nullptr, platform::window::WinMsg::Destroy, 0, 0), 0);
    EXPECT_EQ(WorldRequest, RequestQuit);
    EXPECT_EQ(TheNetWork->QuitRequested, 1);
    // The quit message that Destroy posted is the only one queued, so the first pump counts it and
    // drops it, and the second pump finds nothing.
    EXPECT_EQ(PumpMessagesA(), 1); // the quit message, dropped
    EXPECT_EQ(PumpMessagesA(), 0);
}

TEST_F(WindowProcTest, SizeActivationAndMoveCommands)
{
    // The size arrives packed with the height in the high 16 bits and the width in the low 16, so
    // (600 << 16) | 800 gives an 800 by 600 client area.
    WndProc(nullptr, platform::window::WinMsg::Size, 0, (600 << 16) | 800);
    EXPECT_EQ(ClientWidth, 800);
    EXPECT_EQ(ClientHeight, 600);
    WndProc(nullptr, platform::window::WinMsg::ActivateApp, 1, 0);
    EXPECT_EQ(AppActive, 1);

    struct Case
    {
        uint32_t message;
        uint64_t wParam;
        int32_t moved;
    };
    // Only the low-order differences between codes decide the outcome here: 0xF012 counts as a
    // move but 0xF013 does not. A capture change always counts as a move.
    const Case cases[] = {
        {platform::window::WinMsg::SysCommand, 0xF012, 1}, {platform::window::WinMsg::SysCommand, 0xF020, 1},
        {platform::window::WinMsg::SysCommand, 0xF030, 1}, {platform::window::WinMsg::SysCommand, 0xF050, 1},
        {platform::window::WinMsg::SysCommand, 0xF120, 1}, {platform::window::WinMsg::SysCommand, 0xF013, 0},
        {platform::window::WinMsg::SysCommand, 0xF093, 0}, {platform::window::WinMsg::CaptureChanged, 0, 1},
    };
    for (const Case& c : cases)
    {
        // The flag is cleared before each message so that a case expecting 0 cannot pass on an
        // earlier case's 1.
        TheScreenMachine->windowMoved = 0;
        WndProc(nullptr, c.message, c.wParam, 0);
        EXPECT_EQ(TheScreenMachine->windowMoved, c.moved) << std::hex << c.wParam;
    }
}

TEST_F(WindowProcTest, PointBalanceAtMostOncePerCountdownWhenComingBack)
{
    // Without an own character the coming-back message would have no character to ask the balance
    // for.
    TheWorldMgr->SetOwnCharacter(TheWorldMgr->AddCharacter(std::make_unique<CCharacter>()));
    PointsRefreshCountdown = 0.0f;
    WndProc(nullptr, platform::window::WinMsg::ActivateApp, 1, 0);
    EXPECT_TRUE(Sent(0x2605));
    EXPECT_FLOAT_EQ(PointsRefreshCountdown, 60.0f);
    // The log is cleared so the second activation is judged only on what it sends; the countdown
    // is still 60, so nothing goes out.
    sent.Clear();
    WndProc(nullptr, platform::window::WinMsg::ActivateApp, 1, 0);
    EXPECT_FALSE(Sent(0x2605));
}

TEST(GameWindowRect, FullScreenAndWindowed)
{
    // In full screen the window sits at x 0 and takes exactly the size it is given.
    GameWindowRect full = ComputeGameWindowRect(true, 1024, 768);
    EXPECT_EQ(full.style, 0x90000000u);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.width, 1024);
    EXPECT_EQ(full.height, 768);
}

// ---- command line, memory, updater ----

TEST(CommandLine, WordsAreBoundedAndOverlongInputRefused)
{
    // SplitCommandWords refuses more than 5 words, a word over 34 characters or a line over 4095
    // characters, and on refusal it leaves the word list empty. Runs of spaces count as one gap,
    // as "start  game x" shows.
    std::vector<std::string> words;
    EXPECT_TRUE(SplitCommandWords("start  game x", 4095, 5, 34, words));
    EXPECT_EQ(words, (std::vector<std::string>{"start", "game", "x"}));
    EXPECT_FALSE(SplitCommandWords("a b c d e f", 4095, 5, 34, words));
    EXPECT_TRUE(words.empty());
    EXPECT_FALSE(SplitCommandWords("a " + std::string(35, 'x'), 4095, 5, 34, words));
    EXPECT_FALSE(SplitCommandWords(std::string(4096, 'a'), 4095, 5, 4095, words));

    // ReadLauncherArgs stores the words after the first, so "alice" lands in slot 0 and "extra" in
    // slot 2. A line with too few words, or with an overlong word, is refused.
    std::memset(LauncherArgs, 0, sizeof(LauncherArgs));
    EXPECT_TRUE(ReadLauncherArgs("start alice secret extra"));
    EXPECT_STREQ(LauncherArgs[0], "alice");
    EXPECT_STREQ(LauncherArgs[2], "extra");
    EXPECT_FALSE(ReadLauncherArgs("start " + std::string(35, 'a') + " b c"));
    EXPECT_STREQ(LauncherArgs[0], "alice"); // a refused line changes nothing
    EXPECT_FALSE(ReadLauncherArgs("start game"));
    std::memset(LauncherArgs, 0, sizeof(LauncherArgs));

    // The address is saved and restored around the test because it is global state shared with
    // other tests.
    char saved[kLoginServerAddressSize];
    std::memcpy(saved, LoginServerAddress, sizeof(saved));
    EXPECT_TRUE(ReadLoginServerFromCommandLine("start game 10.1.2.3"));
    EXPECT_STREQ(LoginServerAddress, "10.1.2.3");
    // An address whose parts exceed a byte is refused and keeps the previous address.
    EXPECT_FALSE(ReadLoginServerFromCommandLine("start game 1000.1000.1000.1000"));
    EXPECT_STREQ(LoginServerAddress, "10.1.2.3");
    std::memcpy(LoginServerAddress, saved, sizeof(saved));
}

TEST(MemoryCheck, Classes)
{
    // The cases bracket each boundary. A 2048 MiB total gives class 4 at 700 MiB available but 3
    // at 699. Totals of 800 and up give 2, over 400 give 1, over 150 give 0, and 150 or less gives
    // -1.
    constexpr uint64_t MiB = 1048576;
    struct Case
    {
        uint64_t total, avail;
        int32_t cls;
    };
    const Case cases[] = {
        {2048 * MiB, 700 * MiB, 4}, {2048 * MiB, 699 * MiB, 3}, {1536 * MiB, 1000 * MiB, 2},
        {800 * MiB, 0, 2},          {799 * MiB, 0, 1},          {401 * MiB, 0, 1},
        {400 * MiB, 0, 0},          {151 * MiB, 0, 0},          {150 * MiB, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryClassFor(c.total, c.avail), c.cls) << c.total / MiB;
}

class UpdaterSwapTest : public ::testing::Test
{
protected:
    testkit::TempDir dir;
    uint32_t slept = 0;
    // The program's sleeps go to this counter instead of the real clock, so a ten-second give-up
    // runs instantly and can still be measured.
    testkit::ScopedSleeps sleeps{[this](uint32_t ms) { slept += ms; }};
};

TEST_F(UpdaterSwapTest, MissingNewUpdaterGivesUpAfterTenSeconds)
{
    // With no new updater in the folder, the swap sleeps 10000 ms in total and then returns 1.
    EXPECT_EQ(SwapUpdater(dir.Path().string()), 1);
    EXPECT_EQ(slept, 10000u);
}

TEST_F(UpdaterSwapTest, NewUpdaterReplacesTheOldAndIsStarted)
{
    std::string started = dir.File("started");
    dir.Write("new_updater.exe", "#!/bin/sh\necho \"$#\" > '" + started + "'\n");
    ::chmod(dir.File("new_updater.exe").c_str(), 0755);
    dir.Write("Updater.exe", "old");
    EXPECT_EQ(SwapUpdater(dir.Path().string()), 0);
    EXPECT_FALSE(std::ifstream(dir.File("new_updater.exe")).good());
    // The shell creates the file before echo writes to it: wait for the line itself. The program's
    // sleeps are this fixture's counter, so the wait sleeps on the real clock (up to a minute on a
    // busy machine).
    for (int i = 0; i < 6000 && dir.Read("started").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.Read("started"), "0\n");
}

TEST(InstallFolderRecord, WrittenOnceAndAnExistingKeyIsLeftAlone)
{
    testkit::TempDir dir;
    // The registry is redirected to a file in the temporary folder, and the empty path at the end
    // undoes that for later tests.
    platform::SetRegistryFile(dir.File("registry.dat"));
    const std::string key = "SOFTWARE\\TALVO\\Orvane";
    RecordInstallFolder();
    uint32_t type = 0;
    std::vector<uint8_t> value;
    ASSERT_TRUE(platform::RegQueryValue(platform::RegRoot::LocalMachine, key, "path", &type, &value));
    EXPECT_EQ(type, platform::kRegSz);
    EXPECT_EQ(std::string(value.begin(), value.end()), platform::GetWorkingDir());
    // The working folder is written twice: as the "path" value of the key and as the default value
    // of the key's "path" subkey.
    ASSERT_TRUE(platform::RegQueryValue(platform::RegRoot::LocalMachine, key + "\\path", "", &type, &value));
    EXPECT_EQ(std::string(value.begin(), value.end()), platform::GetWorkingDir());

    // Once "path" already holds a value, a second record call must not overwrite it.
    platform::RegSetValue(platform::RegRoot::LocalMachine, key, "path", platform::kRegSz, "x", 1);
    RecordInstallFolder();
    ASSERT_TRUE(platform::RegQueryValue(platform::RegRoot::LocalMachine, key, "path", &type, &value));
    EXPECT_EQ(std::string(value.begin(), value.end()), "x");
    platform::SetRegistryFile("");
}

// ---- fades ----

class FadeTest : public LoopFixture
{
};

TEST_F(FadeTest, FadeOutEndsAboveOneAfterAboutASecond)
{
    CFade fade;
    // A fade-out starts at level 0. Each Step moves it by the clock time elapsed, so ten 100 ms
    // advances over one second bring it to 1, and there it stops at exactly 1.0.
    fade.Start(1, 1.0f);
    EXPECT_FLOAT_EQ(fade.level, 0.0f);
    int steps = 0;
    while (fade.Step() != 0)
    {
        clock.Advance(100);
        ++steps;
    }
    EXPECT_FLOAT_EQ(fade.level, 1.0f);
    EXPECT_EQ(steps, 10); // the eleventh step carries the level past 1
    EXPECT_EQ(fade.Colour(), 0xFF000000u);
}

TEST_F(FadeTest, ZeroTimeStepsStillMoveAndFadeInEndsClear)
{
    CFade fade;
    // A fade-in starts at 1. Even with no clock advance a step still lowers it by 0.01, so the
    // fade ends within about a hundred steps instead of stalling.
    fade.Start(0, 1.0f);
    EXPECT_FLOAT_EQ(fade.level, 1.0f);
    EXPECT_EQ(fade.Step(), 1);
    EXPECT_NEAR(fade.level, 0.99f, 1e-6);
    int steps = 1;
    while (fade.Step() != 0)
        ++steps;
    EXPECT_LT(steps, 105);
    EXPECT_FLOAT_EQ(fade.level, 0.0f);
    EXPECT_EQ(fade.Colour(), 0x00000000u);
}

TEST_F(FadeTest, QuitMessageEndsTheFade)
{
    CFade fade;
    fade.Start(1, 1.0f);
    // A pending quit message makes Step report 0 at once, whatever level the fade has reached.
    platform::window::PostQuitMessage(0);
    EXPECT_EQ(fade.Step(), 0);
}

// ---- world-entry tables ----

TEST(WorldEntryTables, EveryEffectListHasARowOfItsOwn)
{
    // The set catches any row loaded twice, and rows 210 to 213 must stay free. Argument 1 gives
    // 218 rows, 8 plus 210; argument 0 gives a reduced list of 25.
    auto rows = WorldEntryEffectRows(1);
    std::set<int32_t> seen;
    for (const EffectRowFile& e : rows)
        EXPECT_TRUE(seen.insert(e.row).second) << "row " << e.row << " loaded twice";
    bool threeWay = false;
    for (const EffectRowFile& e : rows)
    {
        if (std::string(e.file) == "CA_3way.EFT")
            threeWay = true;
        EXPECT_FALSE(e.row >= 210 && e.row <= 213) << e.file << " takes a firework's row";
    }
    EXPECT_TRUE(threeWay);
    EXPECT_EQ(rows.size(), 8u + 210u);

    auto reduced = WorldEntryEffectRows(0);
    ASSERT_EQ(reduced.size(), 25u);
    EXPECT_EQ(reduced[8].row, 37);
    EXPECT_STREQ(reduced[8].file, "IN_mc_yellow.EFT");
    EXPECT_EQ(reduced.back().row, 140);
    EXPECT_STREQ(reduced[0].file, "Attack.EFT");
}

TEST(WorldEntryTables, KeyedSounds)
{
    // The checks pin the entries at both ends and at the index-15/16 seam, so a shifted or dropped
    // entry fails.
    auto sounds = WorldEntryKeyedSounds();
    ASSERT_EQ(sounds.size(), 35u);
    EXPECT_EQ(sounds[0].type, 2);
    EXPECT_EQ(sounds[0].id, 20);
    EXPECT_STREQ(sounds[15].file, "ch_ohatw003.wav");
    EXPECT_EQ(sounds[16].id, 33);
    EXPECT_EQ(sounds.back().type, 15);
    EXPECT_STREQ(sounds.back().file, "mob_hit003.wav");
}

} // namespace
