// The web shop viewer's frame drawn on OpenGL (offscreen Mesa) with the sample data's frame image:
// centred across, 307 pixels above the middle, and 277 on an 800 x 600 screen (where 307 would put
// its top off the screen). A hidden viewer draws nothing.
#include "tests/ui/trade/render/WebViewerDraw.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/MallImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CWebPageViewer.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

struct Screen
{
    int32_t width, height;
    int32_t frameX, frameY; // worked out by hand
};

class WebViewerDrawTest : public uitest::UiFixture, public ::testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMallImages>(files);
        CreateRenderer(false, GetParam().width, GetParam().height);
        SetScreen(GetParam().width, GetParam().height, 1);
        viewer = std::make_unique<CWebPageViewer>();
        viewer->Init(0, 0);
    }
    void TearDown() override
    {
        viewer.reset();
        UiFixture::TearDown();
    }
    void Draw() { webviewertest::DrawViewer(*viewer, pixels, width, height); }
    // Black (nothing drawn) outside the back buffer too, so that edges off the screen need no case.
    uint32_t At(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixels[size_t(y) * size_t(width) + size_t(x)] & 0x00FFFFFF;
    }

    std::unique_ptr<CWebPageViewer> viewer;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};

TEST_P(WebViewerDrawTest, TheFrameSitsWhereTheScreenPutsIt)
{
    const Screen s = GetParam();
    const uint32_t frame = mkdata::kWebFrameColour & 0xFFFFFF;
    ASSERT_EQ(viewer->x, s.frameX);
    ASSERT_EQ(viewer->y, s.frameY);
    Draw();
    EXPECT_EQ(At(s.frameX + 300, s.frameY + 200), 0u) << "hidden: nothing drawn";

    viewer->shown = 1;
    Draw();
    // The frame's top-left and bottom-left corners and its right edge (left of the close button's
    // column), each with the pixel just outside it.
    const int32_t bottom = s.frameY + 613 < height ? s.frameY + 613 : height - 1;
    EXPECT_EQ(At(s.frameX, s.frameY), frame);
    EXPECT_EQ(At(s.frameX - 1, s.frameY), 0u);
    EXPECT_EQ(At(s.frameX, s.frameY - 1), 0u);
    EXPECT_EQ(At(s.frameX, bottom), frame);
    EXPECT_EQ(At(s.frameX, s.frameY + 614), 0u);
    EXPECT_EQ(At(s.frameX + 799, s.frameY + 100), frame);
    EXPECT_EQ(At(s.frameX + 800, s.frameY + 100), 0u);
    EXPECT_EQ(At(s.frameX + 300, s.frameY + 200), frame);
}

INSTANTIATE_TEST_SUITE_P(Screens, WebViewerDrawTest,
                         ::testing::Values(Screen{1024, 768, 112, 77}, Screen{800, 600, 0, 23},
                                           Screen{1280, 1024, 240, 205}, Screen{800, 768, 0, 77}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
