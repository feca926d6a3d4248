#include "tests/app/loop/LoopFixture.h"
#include "ui/framework/CInterfaceMgr.h"

#include "app/GameLoop.h"
#include "app/Seams.h"
#include "engine/CInput.h"
#include "net/TollanNet.h"
#include "platform/window/ImageCursor.h"
#include "render/IGroundHeight.h"
#include "tests/kit/MouseRayKit.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/WindowMakers.h"
#include "ui/sheets/CSheetOption.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"

#include <set>
#include <string>

namespace
{

// The in-world states build the interface manager at world entry and anew at a map change; the
// windows keep the places they were left at through CONFIG.INI, and the map board gets the map.
class InterfaceWiringTest : public LoopFixture
{
protected:
    void SetUp() override
    {
        LoopFixture::SetUp();
        savedPath = ConfigIniPath;
        ConfigIniPath = dir.File("CONFIG.INI");
    }
    void TearDown() override
    {
        LoopFixture::TearDown();
        ConfigIniPath = savedPath;
    }
    std::string savedPath;
};

// With the program's seams the manager's window 7 is the options window of the sheets.
TEST_F(InterfaceWiringTest, TheManagersOptionsWindowIsTheSheetsOne)
{
    InstallSeams();
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_NE(CurrentInterfaceHolder(), nullptr);
    CInterfaceMgr* mgr = CurrentInterfaceHolder()->InterfaceMgr.get();
    ASSERT_NE(mgr, nullptr);
    auto* options = dynamic_cast<CSheetOption*>(mgr->sheetOption.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(mgr->windowIds[WindowSheetOption], options);
    EXPECT_EQ(options->visible, 0);
    options->OnOptionsHotKey();
    EXPECT_EQ(options->visible, 1);
    RemoveSeams();
}

// Every row of the seam table is installed by InstallSeams and checked on its own: with any one row
// taken out the table is incomplete and names that row.
TEST_F(InterfaceWiringTest, EverySeamRowIsInstalledAndCheckedOnItsOwn)
{
    EXPECT_FALSE(AllSeamsInstalled());
    InstallSeams();
    ASSERT_TRUE(AllSeamsInstalled()) << MissingSeam();
    std::set<std::string> names;
    for (size_t row = 0; row < SeamCount(); ++row)
    {
        names.insert(SeamName(row));
        RemoveSeam(row);
        EXPECT_FALSE(AllSeamsInstalled()) << SeamName(row);
        EXPECT_STREQ(MissingSeam(), SeamName(row));
        InstallSeams();
        EXPECT_EQ(MissingSeam(), nullptr) << SeamName(row);
    }
    EXPECT_EQ(names.size(), SeamCount()) << "a name of its own for every row";
    EXPECT_EQ(SeamName(SeamCount()), nullptr);

    // The routes the rows added to the table lead where the program expects.
    EXPECT_EQ(TollanNet_GetReceiver(), TheNetWork);
    EXPECT_EQ(GroundHeight, &TheWorldFacts);
    RemoveSeams();
    EXPECT_EQ(TollanNet_GetReceiver(), nullptr);
    EXPECT_EQ(GroundHeight, nullptr);
    EXPECT_EQ(WindowMakers.Window(WindowSheetOption), nullptr);
}

// A window with nothing but the frame's duties.
struct PlainWindow : CWindow
{
    int32_t Process() override { return 0; }
    void Render() override {}
};

std::unique_ptr<CWindow> MakePlainWindow()
{
    return std::make_unique<PlainWindow>();
}

// The window-maker table: a filled row makes its window, through the interface of its kind when
// asked; empty rows, rows out of range and a window without the interface make nothing.
TEST_F(InterfaceWiringTest, WindowMakerRowsMakeTheBuiltWindows)
{
    InstallSeams();
    std::unique_ptr<CWindow> made = WindowMakers.MakeWindow(WindowSheetOption);
    EXPECT_NE(dynamic_cast<CSheetOption*>(made.get()), nullptr);
    std::unique_ptr<IOptionsWindow> options = WindowMakers.MakeWindowAs<IOptionsWindow>(WindowSheetOption);
    ASSERT_NE(options, nullptr);
    EXPECT_NE(dynamic_cast<CSheetOption*>(options->Window()), nullptr);
    for (int32_t id : {int32_t(WindowChat), -1, CWindowMakers::kWindowIds})
        EXPECT_EQ(WindowMakers.MakeWindow(id), nullptr) << id;
    for (int32_t code : {0, 24, -1, CWindowMakers::kRequestCodes})
        EXPECT_EQ(WindowMakers.MakeRequestWindow(code), nullptr) << code;
    WindowMakers.SetWindow(WindowChat, &MakePlainWindow);
    EXPECT_NE(WindowMakers.MakeWindow(WindowChat), nullptr);
    EXPECT_EQ(WindowMakers.MakeWindowAs<IOptionsWindow>(WindowChat), nullptr);
    WindowMakers.SetRequest(24, &MakePlainWindow);
    EXPECT_NE(WindowMakers.MakeRequestWindow(24), nullptr);
    RemoveSeams();
    EXPECT_EQ(WindowMakers.Window(WindowChat), nullptr);
    EXPECT_EQ(WindowMakers.Request(24), nullptr);
}

TEST_F(InterfaceWiringTest, ManagerBuiltAtWorldEntryAndRebuiltAtMapChange)
{
    WriteSampleTables();
    ThePlayerData->MapId = 1;
    ScreenState = StateWorldEntry;
    EXPECT_EQ(GameLoop(), 1);
    ASSERT_EQ(ScreenState, StateWorld);
    ASSERT_NE(CurrentInterfaceHolder(), nullptr);
    CInterfaceMgr* first = CurrentInterfaceHolder()->InterfaceMgr.get();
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
    CInterfaceMgr* second = CurrentInterfaceHolder()->InterfaceMgr.get();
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
    InWorldInputStep(CurrentInterfaceHolder());
    EXPECT_EQ(HoveredMonsterId, 5);
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[1]);
    TheCursor.mode = 3; // the interface found the mouse over a window in the last frame
    InWorldInputStep(CurrentInterfaceHolder());
    EXPECT_EQ(platform::window::CurrentImageCursor(), TheCursor.cursors[0]);
    TheWorldMgr->RemoveMonster(5);
    HoveredMonsterId = -1;
    TheCursor.FreeCursors();
}

} // namespace
