#include "tests/app/shell/ShellFixture.h"
#include "ui/framework/CInterfaceMgr.h"

#include "app/GameLoop.h"
#include "engine/CInput.h"
#include "platform/window/ImageCursor.h"
#include "tests/kit/MouseRayKit.h"
#include "ui/framework/CCursor.h"
#include "world/CWorldMgr.h"

namespace
{

// The in-world states build the interface manager at world entry and anew at a map change; the
// windows keep the places they were left at through CONFIG.INI, and the map board gets the map.
class InterfaceWiringTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        savedPath = ConfigIniPath;
        ConfigIniPath = dir.File("CONFIG.INI");
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        ConfigIniPath = savedPath;
    }
    std::string savedPath;
};

TEST_F(InterfaceWiringTest, ManagerBuiltAtWorldEntryAndRebuiltAtMapChange)
{
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(InterfaceHolder, nullptr);
    CInterfaceMgr* first = InterfaceHolder->InterfaceMgr.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mapBoard, nullptr);
    EXPECT_EQ(first->mapBoard->mapId, 1);
    first->miniMap->x = 123;
    first->miniMap->y = 45;
    first->resetConfirmState = 3;

    WorldRequest = RequestMapChange;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateMapChange);
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    CInterfaceMgr* second = InterfaceHolder->InterfaceMgr.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->resetConfirmState, 0); // a fresh manager
    EXPECT_EQ(second->miniMap->x, 123);
    EXPECT_EQ(second->miniMap->y, 45);
    EXPECT_GE(second->mapBoard->mapImageLoads, 1);
}

} // namespace

namespace
{

// The in-world input step runs the cursor step after the mouse poll and before the interface: a
// monster under the mouse gives the attack cursor, a window under it the arrow.
TEST_F(InterfaceWiringTest, InputStepRunsTheCursorBeforeTheInterface)
{
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(TheInput, nullptr);
    TheCursor.LoadCursors();
    testkit::AimMouseAlongZ(*TheWorldMgr);
    testkit::MonsterUnderMouse(*TheWorldMgr, 5);
    TheCursor.mode = 0;
    InWorldInputStep(InterfaceHolder);
    EXPECT_EQ(HoveredMonsterId, 5);
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[1]);
    TheCursor.mode = 3; // the interface found the mouse over a window in the last frame
    InWorldInputStep(InterfaceHolder);
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[0]);
    TheWorldMgr->RemoveMonster(5);
    HoveredMonsterId = -1;
    TheCursor.FreeCursors();
}

} // namespace
