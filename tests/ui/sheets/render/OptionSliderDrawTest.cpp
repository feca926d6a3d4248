#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "shell/ScreenState.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/Writers.h"
#include "ui/sheets/CSheetOption.h"

namespace
{

// The options window's slider pages drawn on OpenGL (offscreen Mesa) with the readable sample's
// option images, on 1024 x 768, one frame each. The window draws a slider's knob only; the groove
// it slides in is the page picture's.
class OptionSliderDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        savedState = ScreenState;
        ScreenState = StateWorld;
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteOptionImages(folder);
        mkdata::MakeSampleReadable(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        sheet = std::make_unique<CSheetOption>();
        sheet->LoadTextures();
    }
    void TearDown() override
    {
        sheet.reset();
        SAFreeIndex();
        DestroyPlayerData();
        ScreenState = savedState;
        UiFixture::TearDown();
    }
    // The page opened as the menu opens it, then one frame of the window.
    void DrawPage(int32_t page)
    {
        sheet->PageRequest = page;
        sheet->Render();
        sheet->Process();
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        sheet->Render();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    // The groove's inside: near black, darker than any page's ground.
    bool InGroove(int32_t x, int32_t y) const
    {
        const uint32_t p = pixels[size_t(y) * width + size_t(x)];
        return ((p >> 16) & 0xFF) < 0x20 && ((p >> 8) & 0xFF) < 0x20 && (p & 0xFF) < 0x20;
    }

    std::unique_ptr<CSheetOption> sheet;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint8_t savedState = 0;
};

// Along the middle of each slider's row, from one end of its way to the other, every pixel the
// knob leaves free shows the groove; the groove keeps inside the row (its top and bottom rows are
// the page's ground), so the knob sits on it.
TEST_F(OptionSliderDrawTest, EachKnobSlidesInAGrooveAlongItsWholeWay)
{
    const std::pair<int32_t, std::vector<const CScrollBar*>> pages[] = {
        {CSheetOption::PageGraphics,
         {&sheet->GraphicSliders[0], &sheet->GraphicSliders[1], &sheet->GraphicSliders[2],
          &sheet->GraphicSliders[3]}},
        {CSheetOption::PageSound,
         {&sheet->SoundSliders[0], &sheet->SoundSliders[1], &sheet->SoundSliders[2]}},
        {CSheetOption::PageUser, {&sheet->SensitivitySlider}},
    };
    for (const auto& [page, sliders] : pages)
    {
        DrawPage(page);
        ASSERT_EQ(sheet->Page, page);
        for (size_t i = 0; i < sliders.size(); ++i)
        {
            SCOPED_TRACE("page " + std::to_string(page) + ", slider " + std::to_string(i));
            const CScrollBar& s = *sliders[i];
            const int32_t x0 = int32_t(s.screenX), y0 = int32_t(s.screenY), length = int32_t(s.areaWidth);
            const int32_t knobFrom = x0 + s.ThumbOffset(), knobTo = knobFrom + s.ThumbLength();
            int32_t free = 0, groove = 0;
            for (int32_t x = x0 + 2; x < x0 + length - 2; ++x)
                if (x < knobFrom || x >= knobTo)
                {
                    ++free;
                    groove += InGroove(x, y0 + 8) ? 1 : 0;
                }
            EXPECT_GT(free, length / 2);
            EXPECT_EQ(groove, free);
            const int32_t clear = knobFrom > x0 + length / 2 ? x0 + 20 : x0 + length - 20;
            EXPECT_FALSE(InGroove(clear, y0)) << "above the groove";
            EXPECT_FALSE(InGroove(clear, y0 + 15)) << "below the groove";
        }
    }
}

} // namespace
