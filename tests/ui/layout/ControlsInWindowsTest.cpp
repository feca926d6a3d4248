// Every window of the window-maker tables, opened as the game opens it on the recording backend
// with the sample data's images and texts, draws its controls inside its own rectangle and each
// sprite as one of its states: the visible texels of every quad and every glyph lie inside the
// window (the options window's pages inside their panel), and no quad squashes a strip of states
// into the size of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/kit/SeamRows.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tests/ui/layout/DrawnArea.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/WindowIds.h"
#include "ui/framework/WindowMakers.h"
#include "ui/sheets/CSheetOption.h"
#include "world/CWorldMgr.h"

namespace
{

class ControlsInWindowsTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        testkit::AddSampleFiles<mkdata::WriteSystemMessages>(files);
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        testkit::AddSampleFiles<mkdata::WriteCreationImages>(files);
        testkit::AddSampleFiles<mkdata::WriteScreenImages>(files);
        testkit::AddSampleFiles<mkdata::WriteNoticeImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMinimapImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMapSamples>(files);
        testkit::AddSampleFiles<mkdata::WriteHudImages>(files);
        testkit::AddSampleFiles<mkdata::WriteInventoryImages>(files);
        testkit::AddSampleFiles<mkdata::WriteStatusImages>(files);
        testkit::AddSampleFiles<mkdata::WriteSkillImages>(files);
        testkit::AddSampleFiles<mkdata::WriteQuickSlotImages>(files);
        testkit::AddSampleFiles<mkdata::WriteRevolverPotionImages>(files);
        testkit::AddSampleFiles<mkdata::WriteOptionImages>(files);
        testkit::AddSampleFiles<mkdata::WriteChatImages>(files);
        testkit::AddSampleFiles<mkdata::WriteCommunityImages>(files);
        testkit::AddSampleFiles<mkdata::WriteCardGameData>(files);
        testkit::AddSampleFiles<mkdata::WriteServiceWindowImages>(files);
        testkit::AddSampleFiles<mkdata::WriteCraftingWindowImages>(files);
        testkit::AddSampleFiles<mkdata::WriteStoreImages>(files);
        testkit::AddSampleFiles<mkdata::WriteAuctionImages>(files);
        testkit::AddSampleFiles<mkdata::WriteRemakeWindowImages>(files);
        testkit::AddSampleFiles<mkdata::WriteSelectImages>(files); // the bag icon the colour boxes fill
        CreateRenderer(true, 1024, 768);
        SetScreen(1024, 768, 1); // the renderer's fixture leaves the layout at index 0
        LoadSysMsgTable();
        saved = {TutorialMouse, TutorialMove};
        TutorialMouse = TutorialMove = 0;
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        ThePlayerData->Money = 500000;
        // The war manager shows its grades, not its refusal, to a grown player of level 16 and up.
        ThePlayerData->Level = 20;
        ThePlayerData->Grow = 1;
        const std::string body = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
        ASSERT_TRUE(
            ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        ASSERT_TRUE(testkit::InstallSeamNamed("window"));
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        testkit::RemoveSeamNamed("window");
        TheWorldMgr->ClearWorld(true);
        DestroyPlayerData();
        PendingUiRequest = UiRequest::None;
        TutorialMouse = saved[0];
        TutorialMove = saved[1];
        UiFixture::TearDown();
    }

    // What the window draws, against the rectangle it should stay in.
    std::vector<std::string> DrawnOutside(CWindow& w, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom)
    {
        auto* rec = dynamic_cast<GfxRecordingDevice*>(TheRenderer.Device());
        rec->ClearRecording();
        TheRenderer.Begin2D();
        w.Render();
        return layouttest::Outside(area.Collect(), float(left), float(top), float(right), float(bottom));
    }
    std::vector<std::string> DrawnOutside(CWindow& w)
    {
        return DrawnOutside(w, w.x, w.y, w.x + w.width, w.y + w.height);
    }

    // The sample region's features, as the game has them.
    CGlobalDefine features;
    testkit::ScopedFeatureTable featureTable{&features};
    std::unique_ptr<CInterfaceMgr> mgr;
    testkit::CapturingSender sent;
    layouttest::DrawnArea area;
    std::array<int32_t, 2> saved{};
};

// Windows whose layout places controls below the size it gives them (the save point's fourth
// travel button, the crafting windows' action row at y 374 and 390 of a 363-high window): their
// frame, the background the sample draws around those controls, reaches this far down.
struct TallFrame
{
    UiRequest code;
    int32_t height;
};
constexpr TallFrame kTallFrames[] = {
    {UiRequest::SavePoint, 400},  {UiRequest::Gem, 430},         {UiRequest::Lapisian, 430},
    {UiRequest::Remodeling, 430}, {UiRequest::ItemMix, 430},     {UiRequest::Compensation, 430},
    {UiRequest::LapisMix, 430},   {UiRequest::LapisianMix, 430}, {UiRequest::RuneMix, 430},
};

constexpr int32_t kGradePanelRight = 752;
// An active effect of the NPC skill table, and the yellow of the effect row's time bars.
constexpr uint8_t kNpcSkillEffectLevel = 100;
constexpr GfxColour kEffectBarColour = 0xFFFFFF00;
// The bottom bar of the 1024 x 768 layout: its background, 1024 x 64 from the bar origin.
constexpr int32_t kBottomBarWidth = 1024, kBottomBarHeight = 64;

int32_t FrameHeight(UiRequest code, const CWindow& w)
{
    for (const TallFrame& f : kTallFrames)
        if (f.code == code)
            return f.height;
    return w.height;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

TEST_F(ControlsInWindowsTest, OnDemandWindows)
{
    MoveMouse(1, 766); // over no window: no tooltip, no hover state
    int32_t opened = 0;
    std::string report;
    for (int32_t number = 1; number < CWindowMakers::kRequestCodes; ++number)
    {
        const auto code = static_cast<UiRequest>(number); // every row of the table
        if (!WindowMakers.Request(code).step)
            continue;
        // A question's modal box (the mail account's) would hold the next frames.
        mgr->DeleteNpcWindows();
        PendingUiRequest = UiRequest::None;
        mgr->Process();
        ThePlayerData->NpcType = code == UiRequest::GateKeeper ? 2 : 6;
        ThePlayerData->NpcId = 1;
        std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Mira");
        PendingUiRequest = code;
        mgr->Process();
        for (int32_t slot = 0; slot < kNpcSlots; ++slot)
            if (CWindow* w = mgr->Npc(NpcSlot(slot)))
            {
                ++opened;
                const std::vector<std::string> outside =
                    DrawnOutside(*w, w->x, w->y, w->x + w->width, w->y + FrameHeight(code, *w));
                if (!outside.empty())
                    report += "\ncode " + std::to_string(number) + Lines(outside);
            }
    }
    EXPECT_GT(opened, 20);
    EXPECT_EQ(report, "");
}

TEST_F(ControlsInWindowsTest, PermanentWindows)
{
    MoveMouse(1, 766);
    std::string report;
    for (int32_t row = 0; row < CWindowMakers::kWindowRows; ++row)
    {
        std::unique_ptr<CWindow> w = WindowMakers.MakeWindow(row);
        if (!w)
            continue;
        if (auto* frame = dynamic_cast<IFrameWindow*>(w.get()))
        {
            frame->SetOwner(mgr.get());
            frame->LoadTextures();
        }
        w->visible = 1;
        w->Process(); // a frame's input step lays the controls out
        int32_t left = w->x, top = w->y, right = w->x + w->width, bottom = w->y + w->height;
        // The community sheet shows its grade panel beside it (x + 330 to x + 752).
        if (row == WindowSheetGuild)
            right = w->x + kGradePanelRight;
        // The bottom bar has no size of its own; it is the bar along the screen's foot.
        if (row == WindowExp)
            top = ScreenHeight - kBottomBarHeight, right = w->x + kBottomBarWidth, bottom = ScreenHeight;
        const std::vector<std::string> outside = DrawnOutside(*w, left, top, right, bottom);
        if (!outside.empty())
            report += "\nwindow row " + std::to_string(row) + Lines(outside);
    }
    EXPECT_EQ(report, "");
}

} // namespace

// The item box is InfoBoxWidth() wide and writes an unusable item's reason in one line from x + 10:
// every reason text of the sample fits in it.
TEST_F(ControlsInWindowsTest, ItemBoxReasonsFitTheBox)
{
    for (int32_t message : {5383, 5384, 5385, 5422})
    {
        const char* text = GetMsg(message);
        const int32_t width = TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
        EXPECT_LE(10 + width, InfoBoxWidth() - 10) << message << " \"" << text << "\"";
    }
}

// The interface's layers, back to front: the windows of the z order (a window the player opened
// in front of the bars), the active-effect row with them, then the one service window over both:
// a service window opened over the effect row covers it.
TEST_F(ControlsInWindowsTest, LayersDrawBackToFront)
{
    ThePlayerData->ActiveEffects.Insert(
        1, new SETSKILL_DATA{1, 1, kNpcSkillEffectLevel, 60000, 0, 30000, 0, 0, 0});
    PendingUiRequest = UiRequest::EmblemShop; // the emblem shop, over the effect row's place at the top
    mgr->Process();
    CWindow* shop = mgr->Npc(NpcEmblemShop);
    ASSERT_NE(shop, nullptr);
    CWindow& board = *mgr->MapBoardWindow();
    mgr->BringToFront(&board);
    board.visible = 1;
    board.x = 333, board.y = 111; // a place of its own, where no other window starts

    uitest::Recorder()->ClearRecording();
    TheRenderer.Begin2D();
    mgr->Render();
    const std::vector<uitest::Quad> quads = uitest::RecordedQuads();
    const auto first = [&quads](auto&& is) -> ptrdiff_t
    {
        const auto it = std::find_if(quads.begin(), quads.end(), is);
        return it == quads.end() ? -1 : it - quads.begin();
    };
    const auto at = [](const CWindow& w)
    { return [&w](const uitest::Quad& q) { return int32_t(q.x) == w.x && int32_t(q.y) == w.y; }; };
    const ptrdiff_t quickBar = first(at(*mgr->quickSlot)), mapBoard = first(at(board));
    const ptrdiff_t effectRow = first([](const uitest::Quad& q) { return q.colour == kEffectBarColour; });
    const ptrdiff_t service = first(at(*shop));
    ASSERT_GE(quickBar, 0);
    ASSERT_GE(mapBoard, 0);
    ASSERT_GE(effectRow, 0);
    ASSERT_GE(service, 0);
    EXPECT_LT(quickBar, mapBoard) << "the map board opened by the player is in front of the bars";
    EXPECT_LT(mapBoard, effectRow);
    EXPECT_LT(effectRow, service) << "the service window covers the effect row";
}

// The options window's pages lie in their panel (over the window's menu), which the window places
// inside the screen.
TEST_F(ControlsInWindowsTest, OptionsPages)
{
    MoveMouse(1, 766);
    std::unique_ptr<CWindow> made = WindowMakers.MakeWindow(WindowSheetOption);
    auto* options = dynamic_cast<CSheetOption*>(made.get());
    ASSERT_NE(options, nullptr);
    options->SetOwner(mgr.get());
    options->LoadTextures();
    std::string report;
    for (int32_t page = 1; page <= 6; ++page)
    {
        options->PageRequest = page;
        options->ApplyPageRequest();
        options->Process(); // places the panel and its controls
        int32_t w = 0, h = 0;
        options->PanelSize(page, w, h);
        // The page's panel over the window's menu: both together.
        const std::vector<std::string> outside = DrawnOutside(
            *options, std::min(options->x, options->PanelX), std::min(options->y, options->PanelY),
            std::max(options->x + options->width, options->PanelX + w),
            std::max(options->y + options->height, options->PanelY + h));
        if (!outside.empty())
            report += "\npage " + std::to_string(page) + Lines(outside);
        EXPECT_LE(options->PanelX + w, ScreenWidth) << page;
    }
    EXPECT_EQ(report, "");
}

// The appearance window's close view of the head is clipped to the window: it starts at the
// window's top, never above it.
TEST_F(ControlsInWindowsTest, AppearanceHeadViewStaysInTheWindow)
{
    PendingUiRequest = UiRequest::AppearanceChange;
    mgr->Process();
    CWindow* appearance = mgr->Npc(NpcCharChgSex);
    ASSERT_NE(appearance, nullptr);
    ASSERT_GT(appearance->y, 0);
    TheRenderer.Begin2D();
    appearance->Render();
    const GfxRect& scissor = TheRenderer.Device()->State().scissor;
    EXPECT_EQ(scissor.top, appearance->y);
    EXPECT_EQ(scissor.left, appearance->x + 15);
    EXPECT_EQ(scissor.right, appearance->x + 240);
    EXPECT_EQ(scissor.bottom, appearance->y + 227);
}
