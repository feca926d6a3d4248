// The basic-action sheet driven by the mouse: a quick click uses the action, a press that leaves
// its cell or outlasts half a second does not, and the busy and blocked states refuse.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "shell/FrameTime.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "ui/sheets/CSheetSub.h"

namespace
{

// Each test starts with its own character, a visible sheet at (500, 100) with no press held, and
// frames of 0.1 s, so a count of frames stands for elapsed time.
class SheetSubTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        CreateRenderer(true, 1024, 768);
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        sheet = std::make_unique<CSheetSub>();
        sheet->x = 500;
        sheet->y = 100;
        sheet->visible = 1;
        sheet->LoadTextures();
        // The press is cleared after the textures load, so each test starts with no press in
        // progress.
        sheet->press = {};
        FrameElapsed = 0.1f;
    }
    void TearDown() override
    {
        sheet.reset();
        RequestSwitchFixture::TearDown();
    }
    // The middle of an action cell on the screen.
    std::pair<int32_t, int32_t> Cell(int32_t cell) const
    {
        int32_t cx = 0, cy = 0;
        CSheetSub::CellCorner(cell, cx, cy);
        // The corner offsets plus 16 on each axis give the cell's middle; a corner offset of (cx,
        // cy) lands at (516 + cx, 116 + cy).
        return {sheet->x + cx + 16, sheet->y + cy + 16};
    }
    // One frame of 0.1 s: the sheet's step and its drawing (which ends a click that left its cell).
    int32_t At(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        const int32_t r = sheet->Process();
        // The recording is cleared between the step and the drawing, so after each call it holds
        // only what this frame's Render drew.
        uitest::Recorder()->ClearRecording();
        sheet->Render();
        return r;
    }

    CCharacter* own = nullptr;
    std::unique_ptr<CSheetSub> sheet;
    // Message 487 is served as "You are busy.", which the busy case expects printed with the
    // prefix 17.
    testkit::SysMsgStub texts{{487, "You are busy."}};
};

TEST_F(SheetSubTest, PressesAndReleases)
{
    struct Case
    {
        const char* name;
        std::function<void(SheetSubTest&)> prepare;
        std::function<void(SheetSubTest&)> act;
        uint8_t action;
        // The expected PendingAction: the cell number plus one, or 0 when nothing may be used;
        // cell 3 gives 4.
        std::vector<std::string> printed = {};
    };
    // A press, a 3-pixel move that stays in the cell, then a release: three frames, 0.3 s in all,
    // under the half-second limit.
    auto quick = [](int32_t cell)
    {
        return [cell](SheetSubTest& t)
        {
            auto [x, y] = t.Cell(cell);
            t.At(x, y, true);
            t.At(x + 3, y, true);
            t.At(x + 3, y, false);
        };
    };
    const Case cases[] = {
        {"cell 3 within half a second", nullptr, quick(3), 4},
        {"cell 0", nullptr, quick(0), 1},
        {"cell 15", nullptr, quick(15), 16},
        {"left the cell and came back", nullptr,
         [](SheetSubTest& t)
         {
             auto [x, y] = t.Cell(3);
             t.At(x, y, true);
             // A move of 60 pixels leaves the cell, so the press is lost even though it comes back
             // and releases over cell 3.
             t.At(x + 60, y, true);
             t.At(x, y, true);
             t.At(x, y, false);
         },
         0},
        {"held 0.6 s", nullptr,
         [](SheetSubTest& t)
         {
             auto [x, y] = t.Cell(3);
             // Seven held frames of 0.1 s each pass half a second before the release.
             for (int i = 0; i < 7; ++i)
                 t.At(x, y, true);
             t.At(x, y, false);
         },
         0},
        {"released on another cell", nullptr,
         [](SheetSubTest& t)
         {
             auto [x, y] = t.Cell(3);
             auto [x2, y2] = t.Cell(4);
             t.At(x, y, true);
             t.At(x2, y2, false);
         },
         0},
        {"busy",
         [](SheetSubTest&) { ThePlayerData->ControlStateBlock[0] = 1; },
         quick(3),
         0,
         {"17:You are busy."}},
        {"state 8 drops the press",
         [](SheetSubTest& t) { t.own->ActionState = CharacterAction::Channelling; },
         [](SheetSubTest& t)
         {
             auto [x, y] = t.Cell(3);
             t.At(x, y, true);
             // The release frame's Process result must also be 0.
             EXPECT_EQ(t.At(x, y, false), 0);
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shared state is reset before every case, so one case's pending action, block, state or
        // messages cannot carry into the next.
        ThePlayerData->PendingAction = 0;
        ThePlayerData->ControlStateBlock[0] = 0;
        own->ActionState = CharacterAction::Idle;
        printed.clear();
        sheet->press = {};
        if (c.prepare)
            c.prepare(*this);
        c.act(*this);
        EXPECT_EQ(ThePlayerData->PendingAction, c.action);
        // No case may leave a drag source behind.
        EXPECT_EQ(sheet->dragSource, CSheetSub::kNoCell);
        EXPECT_EQ(printed, c.printed);
        // The button goes up at the corner so the next case begins with it released.
        Mouse(0, 0, false);
    }
}

TEST_F(SheetSubTest, TheFirstTabNeverReacts)
{
    // The first tab is disabled: a click on it leaves the actions shown and the second tab selected.
    At(sheet->x + 12, sheet->y + 100, true);
    // A second release frame gives any late reaction to the click a frame to show.
    At(sheet->x + 12, sheet->y + 100, false);
    At(sheet->x + 12, sheet->y + 100, false);
    EXPECT_EQ(sheet->page, 1);
    EXPECT_EQ(sheet->Tabs[1].IsSelected(), 1);
}

} // namespace
