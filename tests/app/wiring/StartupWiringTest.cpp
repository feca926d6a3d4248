/*
 * Checks that the start-up order wires the process objects together. SetUp writes and loads
 * CONFIG.INI before the process objects are created, so the sound manager and input read its
 * values, and only then installs the seams. The tests drive the shared globals directly and check
 * their effects: the world manager, screen machine, network handlers, message manager and text
 * input. TearDown destroys the objects and points the settings at a file the temporary folder
 * never holds, so the next fixture starts without this configuration.
 */
#include "app/CScreenMachine.h"
#include "app/GameMain.h"
#include "app/Seams.h"
#include "app/WorldRelease.h"
#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

#include <gtest/gtest.h>

namespace
{

// GameInit's first steps on a CONFIG.INI read before them, as WinMain reads it.
class StartupWiring : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // Turns the headless setting for message boxes on for the test's length; TearDown passes
        // -1 to undo it.
        platform::msgbox::SetHeadlessOverride(1);
        // These values are the ones SettingsReadBeforeTheObjectsReachThem expects: volume levels
        // 5, 4 and 2, danger detection off and mouse sensitivity 7.
        settings.Write("CONFIG.INI",
                       "[SOUND]\r\nVOL_BGM=5\r\nVOL_EFFECT=4\r\nVOL_WORLD=2\r\nDANGER_DETECT=FALSE\r\n"
                       "[USER]\r\nMOUSE_SENSITIVITY=7\r\n");
        // Must come before CreateProcessObjects: the objects take their settings when they are
        // made.
        LoadConfigIniFrom(settings.File("CONFIG.INI"));
        CreateProcessObjects();
        InstallSeams();
    }
    void TearDown() override
    {
        DestroyProcessObjects();
        // Cleared so a portal request left by one test does not carry into the next.
        PortalRequestPending = 0;
        LoadConfigIniFrom(settings.File("none.ini"));
        platform::msgbox::SetHeadlessOverride(-1);
        rendertest::RendererFixture::TearDown();
    }

    testkit::TempDir settings;
};

TEST_F(StartupWiring, EverySeamIsInstalledAndRemoved)
{
    // InstallSeams in SetUp must leave every seam in place, and RemoveSeams must take out at least
    // one.
    EXPECT_TRUE(AllSeamsInstalled());
    RemoveSeams();
    EXPECT_FALSE(AllSeamsInstalled());
}

TEST_F(StartupWiring, TheWorldLivesWithTheProcessObjectsAndIsReleasedAtExit)
{
    ASSERT_NE(TheWorldMgr, nullptr);
    auto own = std::make_unique<CCharacter>();
    own->Id = 3;
    // The character added here becomes the own character, so the release must also clear
    // GetOwnCharacter.
    TheWorldMgr->SetOwnCharacter(TheWorldMgr->AddCharacter(std::move(own)));
    auto monster = std::make_unique<CMonster>();
    monster->WorldId = 4;
    TheWorldMgr->AddMonster(std::move(monster));
    TheScreenMachine->interfaceHolder = std::make_unique<CInterfaceHolder>();
    // One call empties both the characters and the monsters, drops the own character and drops the
    // screen machine's interface holder.
    ReleaseWorldResources();
    EXPECT_EQ(TheWorldMgr->CharacterCount() + TheWorldMgr->MonsterCount(), 0);
    EXPECT_EQ(GetOwnCharacter(), nullptr);
    EXPECT_EQ(CurrentInterfaceHolder(), nullptr);
}

// The exit (and a map change) ends the interface: every window stores its place, some forty keys,
// all with one write of CONFIG.INI, which holds them once the interface is gone.
TEST_F(StartupWiring, TheInterfacesEndStoresEveryWindowsPlaceWithOneFlush)
{
    CInterfaceHolder holder;
    holder.InterfaceMgr = std::make_unique<CInterfaceMgr>();
    holder.InterfaceMgr->miniMap->x = 123;
    holder.InterfaceMgr->chat->y = 45;
    // With no delay, the fsync double only counts calls, so one call shows that all the window
    // positions went out in a single write.
    testkit::SlowFsync disk(std::chrono::milliseconds(0));
    holder.DeleteInterface();
    EXPECT_EQ(disk.Calls(), 1);
    // The position keys live in the section CWindow names, not in a fixed one.
    const std::string section = CWindow::CurrentPositionSection();
    const std::string ini = settings.File("CONFIG.INI");
    EXPECT_EQ(platform::profile::GetString(section, "MINIMAP_POS_X", "-", ini), "123");
    EXPECT_EQ(platform::profile::GetString(section, "CHAT_POS_Y", "-", ini), "45");
    EXPECT_EQ(platform::profile::GetString("SOUND", "VOL_BGM", "-", ini), "5")
        << "the rest of the file stays";
}

TEST_F(StartupWiring, SettingsReadBeforeTheObjectsReachThem)
{
    EXPECT_EQ(TheSoundManager->GetBgmVolume(), VolumeLevelToHundredthsDb(5));
    EXPECT_EQ(TheSoundManager->GetEffectVolume(), VolumeLevelToHundredthsDb(4));
    EXPECT_EQ(TheSoundManager->GetWorldVolume(), VolumeLevelToHundredthsDb(2));
    EXPECT_FALSE(TheSoundManager->GetDangerDetect());
    // Input starts after the settings are loaded, so its own defaults must not overwrite the
    // configured sensitivity.
    ASSERT_TRUE(StartInput());
    EXPECT_EQ(TheInput->m_mouseSensitivity, 7) << "the configured value outlasts the input's own start";
}

TEST_F(StartupWiring, ReceivedChatLinesReachTheMessagePane)
{
    // A chat line lands at the front of pane 1 as "name : text" with type 9.
    TheNetWork->OnChat_Text("Ann", "hello there");
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "Ann : hello there");
    EXPECT_EQ(TheMessageMgr->Pane(1).front()->type, 9);

    // A speech frame as the server sends it, through the receive path and the installed log.
    auto speaker = std::make_unique<CCharacter>();
    speaker->Id = 21;
    speaker->SetName("Bob");
    speaker->AppearanceState = 2; // named by its look
    TheWorldMgr->AddCharacter(std::move(speaker));
    // The speaker id 21 matches the character added above, whose name the receive path uses for
    // the line.
    testkit::DeliverPeerMessages(*TheNetWork,
                                 R"({"msg": "0x1101", "fields": {"speaker": 21, "text": "686900"}})");
    EXPECT_STREQ(TheMessageMgr->Pane(1).front()->text, "Bob : hi");
    EXPECT_EQ(TheMessageMgr->Pane(1).front()->type, 9);
}

TEST_F(StartupWiring, LeavingTheWorldRenewsTheMessagesAndThePortalAnswerNeedsTheInterface)
{
    TheNetWork->OnChat_Text("Ann", "hello there");
    // Logout makes a fresh message manager, so the line added just before is gone.
    TheNetWork->OnChar_Logout();
    ASSERT_NE(TheMessageMgr, nullptr);
    EXPECT_EQ(TheMessageMgr->LineCount(1), 0) << "the chat log starts empty";
    // With no interface manager, the portal answer is dropped and nothing becomes pending; with
    // one, the same call sets the count to 1.
    TheNetWork->OnChar_0110(0);
    EXPECT_EQ(TheNetWork->PortalRequestPending, 0u) << "no interface before the world";
    TheScreenMachine->interfaceHolder = std::make_unique<CInterfaceHolder>();
    CurrentInterfaceHolder()->InterfaceMgr = std::make_unique<CInterfaceMgr>();
    TheNetWork->OnChar_0110(0);
    EXPECT_EQ(TheNetWork->PortalRequestPending, 1u);
    // Clears the screens and the world request this test caused, so later tests start from none.
    DestroyScreens();
    WorldRequest = RequestNone;
}

TEST_F(StartupWiring, TheCaretBlinksWithTheFrameTime)
{
    // Uses the recording device so that each frame's draw calls can be counted.
    CreateRenderer(true);
    TheTextInput->Setup(20, 500, true, false);
    TheTextInput->SetTextF("%s", "abc");
    auto& rec = static_cast<GfxRecordingDevice&>(*TheRenderer.device);
    // Frames of 0.3 s as the main loop writes them: the caret shows in the first half of each
    // second (text and caret), then the text alone.
    std::vector<size_t> draws;
    // Five frames of 0.3 s each cover 1.5 s; the expected counts show the caret drawn only in the
    // first and the last frame.
    for (int frame = 0; frame < 5; ++frame)
    {
        FrameElapsed = 0.3f;
        rec.ClearRecording();
        TheRenderer.DrawEditText(10, 10, 0, 0, 0);
        draws.push_back(rec.Draws().size());
    }
    FrameElapsed = 0.0f;
    EXPECT_EQ(draws, (std::vector<size_t>{2, 1, 1, 1, 2}));
}

} // namespace
