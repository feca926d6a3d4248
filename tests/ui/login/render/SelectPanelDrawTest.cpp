// The character selection's panel drawn under the offscreen driver from the sample images: the
// chains, the panel, the slot buttons with their captions, the action buttons and the time popup
// where the layout puts them, and the panel texts only while a slot is selected.
#include "tests/ui/framework/UiTestKit.h"

#include <cstring>

#include "tests/kit/PixelCompare.h"
#include "tests/ui/login/SelectSceneKit.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/login/CCharacterSelect.h"

namespace
{

constexpr int kWidth = 1024, kHeight = 768;

class SelectPanelDraw : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(false, kWidth, kHeight);
        ASSERT_NO_FATAL_FAILURE(
            selectkit::LoadSelectData(dir.Path(), {mkdata::WriteSelectImages, mkdata::WriteInterfaceImages}));
        world.Open();
        ScreenState = StateSelect;
        FrameElapsed = 0.0f;
        ShadowsOn = false;
        WaterReflection = false;
        ThePlayerData->Faction = 0;
        for (int32_t k = 0; k < 5; ++k)
            TheNetWork->CharacterSlots[k].Occupied = 1;
        CHARACTER_SLOT& s = TheNetWork->CharacterSlots[1];
        s.CharacterId = 7;
        s.Level = 30;
        std::strcpy(s.Name, "Wanderer");
        // Back from the creation screen: no wait for the list.
        TheNetWork->LoginStep = 5;
    }
    void TearDown() override
    {
        screen.reset();
        world.Close();
        UiFixture::TearDown();
    }

    testkit::FrameImage Draw()
    {
        const testkit::FrameImage f = testkit::DrawFrame([this] { screen->Render(); });
        EXPECT_EQ(f.w, uint32_t(kWidth));
        EXPECT_EQ(f.h, uint32_t(kHeight));
        return f;
    }
    // The pixel with full alpha, as the sample colours carry it.
    static uint32_t At(const testkit::FrameImage& px, int32_t x, int32_t y)
    {
        return px.At(x, y) | 0xFF000000u;
    }
    // Pixels of a rectangle that differ from `colour` (drawn text on a flat image).
    static int32_t Differing(const testkit::FrameImage& px, int32_t x, int32_t y, int32_t w, int32_t h,
                             uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i)
                n += At(px, i, j) != colour ? 1 : 0;
        return n;
    }

    std::unique_ptr<CCharacterSelect> screen;
    selectkit::SelectWorld world;
};

TEST_F(SelectPanelDraw, PanelButtonsAndCaptionsWhereTheLayoutPutsThem)
{
    screen = std::make_unique<CCharacterSelect>();
    ASSERT_TRUE(screen->Init());
    screen->Update();
    const testkit::FrameImage px = Draw();
    const int32_t x = CCharacterSelect::PanelX(), y = CCharacterSelect::PanelY();
    ASSERT_EQ(x, 64);
    ASSERT_EQ(y, 89);
    // The lower chains hang above the panel (which covers them from its top edge down).
    EXPECT_EQ(At(px, x + 32 + 5, y - 155 + 100), mkdata::kSelectChainColour);
    EXPECT_EQ(At(px, x + 208 + 5, y - 155 + 100), mkdata::kSelectChainColour);
    EXPECT_EQ(At(px, x + 5, y + 5), mkdata::kSelectPanelColour);
    // Slot 0 is empty (disabled, no caption), slot 1 holds "Wanderer" on the normal row.
    const uint32_t normal = mkdata::SelectSlotRowColour(0);
    EXPECT_EQ(At(px, x + 43 + 240, y + 244 + 10), normal);
    EXPECT_EQ(Differing(px, x + 43, y + 244, 120, 25, normal), 0);
    EXPECT_GT(Differing(px, x + 43, y + 244 + 36, 120, 25, normal), 20) << "the caption of slot 1";
    EXPECT_STREQ(screen->slotButtons[1].Caption(), "Wanderer");
    // The exit button overlaps the start button's right part; its lower left is its own.
    EXPECT_EQ(At(px, x + 62 + 20, y + 527 + 50), mkdata::SelectStartRowColour(0));
    EXPECT_EQ(At(px, x + 29 + 100, y + 440 + 5), mkdata::SelectActionCellColour(0, 0));
    EXPECT_EQ(At(px, x + 136 + 100, y + 440 + 5), mkdata::SelectActionCellColour(1, 0));
    EXPECT_EQ(At(px, x + 29 + 100, y + 478 + 5), mkdata::SelectActionCellColour(2, 0));
    EXPECT_EQ(At(px, x + 136 + 100, y + 478 + 5), mkdata::SelectActionCellColour(3, 0));
    // No slot selected: no panel texts.
    EXPECT_EQ(Differing(px, x + 20, y + 35, 200, 110, mkdata::kSelectPanelColour), 0);

    screen->selectedSlot = 1;
    const testkit::FrameImage selected = Draw();
    EXPECT_GT(Differing(selected, x + 20, y + 35, 200, 110, mkdata::kSelectPanelColour), 50)
        << "the panel texts";
}

TEST_F(SelectPanelDraw, TimePopupAndThePanel45PixelsLowerWhileTheTimeRuns)
{
    ThePlayerData->TimedNoticeSeconds = 3725;
    screen = std::make_unique<CCharacterSelect>();
    ASSERT_TRUE(screen->Init());
    const testkit::FrameImage px = Draw();
    const int32_t x = CCharacterSelect::PanelX(), y = CCharacterSelect::PanelY();
    ASSERT_EQ(y, 89 + 45);
    // The popup covers the panel's top edge.
    EXPECT_EQ(At(px, x + 5, y + 60), mkdata::kSelectPanelColour);
    EXPECT_EQ(At(px, x + 2 + 5, y - 90 + 5), mkdata::kSelectTimePopupColour);
    EXPECT_GT(Differing(px, x + 90, y - 53, 80, 14, mkdata::kSelectTimePopupColour), 10) << "the clock text";
}

} // namespace
