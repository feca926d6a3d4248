// The petition box never outlives its petition: a petition (0xF201) opens the box at the next
// interface frame, whatever the game-master flag; a logout (0x0107) empties the petition list, and
// the fade to the selection that follows draws the world and its interface, where the box must
// already be gone. Run in the sanitizer tree, where drawing a box over a freed petition is a report.
#include "tests/app/loop/LoopFixture.h"

#include "app/GameLoop.h"
#include "app/Seams.h"
#include "app/WorldRelease.h"
#include "platform/profile/Profile.h"
#include "render/CRenderer.h"
#include "tests/kit/PeerFrames.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

class PetitionBoxLogoutTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        savedPath = ConfigIniPath;
        ConfigIniPath = dir.File("CONFIG.INI");
        // The start-up notice would take the frames' input until closed.
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_NOTICE", "FALSE", ConfigIniPath);
        // What an earlier suite loaded without a device would stand in for this one's models.
        ReleaseWorldResources();
        TheRenderer.settings.Reset();
        TheRenderer.settings.recordingDevice = true;
        ASSERT_TRUE(TheRenderer.Create());
    }
    void TearDown() override
    {
        ReleaseWorldResources(); // while the device they were made on is there
        RemoveSeams();
        LoopFixture::TearDown();
        TheRenderer.Destroy();
        TheRenderer.settings.Reset();
        ConfigIniPath = savedPath;
    }
    // The frames drawn so far on the renderer's device.
    uint64_t Drawn() const { return TheRenderer.Device()->FramesPresented(); }

    std::string savedPath;
};

TEST_F(PetitionBoxLogoutTest, ALogoutClosesTheBoxBeforeTheFadeDrawsIt)
{
    InstallSeams();
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ThePlayerData->IsGM = 0;
    ScreenState = StateWorldEntry;
    ASSERT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    ASSERT_NE(mgr, nullptr);
    AppActive = 1;

    testkit::DeliverPeerMessages(*TheNetWork,
                                 R"([{"msg": "0xF201", "fields": {"petition": 3, "value1": 11,)"
                                 R"( "value2": 22, "name": "Ann", "text": "68656c70206d65"}}])"); // "help me"
    ASSERT_EQ(GameLoop(), 1);
    ASSERT_NE(mgr->noticeState.gmDialog, nullptr) << "the box opened on the petition";

    testkit::DeliverPeerMessages(*TheNetWork, R"([{"msg": "Char_Logout"}])");
    EXPECT_EQ(ThePlayerData->GmUserQueue.GetCount(), 0) << "the logout emptied the list";
    const uint64_t before = Drawn();
    GameLoop(); // the fade to the selection
    EXPECT_GE(Drawn() - before, 2u) << "the fade drew its frames";
    EXPECT_EQ(mgr->noticeState.gmDialog, nullptr) << "the box went with its petition";
}

} // namespace
