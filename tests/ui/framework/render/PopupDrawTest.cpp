#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CTalk.h"

#include <vector>

#include "gamedata/CPlayerData.h"

namespace
{

// Popups, the message box and the NPC dialog drawn on OpenGL (offscreen Mesa) with the sample
// data's interface images, on 1024 x 768.
class PopupDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(false, 1024, 768);
    }
    void TearDown() override
    {
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    template <class Draw> std::vector<uint32_t> Frame(Draw draw)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        draw();
        TheRenderer.Device()->EndScene();
        uint32_t w = 0, h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        const size_t i = size_t(y) * width + size_t(x);
        return i < pixels.size() ? pixels[i] | 0xFF000000u : 0xDEADBEEF;
    }
    // Pixels of the rectangle that are neither of the two colours (text drawn over a fill).
    int32_t Other(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t a, uint32_t b) const
    {
        int32_t n = 0;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                n += Pixel(x, y) != a && Pixel(x, y) != b;
        return n;
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(PopupDrawTest, MessageBoxWithTextAndBothButtons)
{
    CMessageBox box(1, 255, 255, 0, "Leave the game?");
    Frame([&] { box.Render(); });
    // The corner is (384, 256); OK at (432, 370), Cancel at (527, 370).
    EXPECT_EQ(Pixel(390, 262), mkdata::kModalBoxColour);
    EXPECT_EQ(Pixel(450, 380), mkdata::kOkButtonRows[0]);
    EXPECT_EQ(Pixel(545, 380), mkdata::kCancelButtonRows[0]);
    EXPECT_EQ(Pixel(380, 262), 0xFF000000u) << "nothing left of the box";
    EXPECT_GT(Other(409, 309, 120, 16, mkdata::kModalBoxColour, 0xFF000000u), 20) << "the text";
}

TEST_F(PopupDrawTest, SingleButtonOfType2ByGrowType)
{
    // The button at (479, 370): the plain OK for the highest grow type, else the message button.
    for (uint8_t grow : {0, 2, 3})
    {
        SCOPED_TRACE(int(grow));
        ThePlayerData->Grow = grow;
        CMessageBox box(2, 255, 255, 255, nullptr);
        Frame([&] { box.Render(); });
        EXPECT_EQ(Pixel(490, 380), grow == 3 ? mkdata::kOkButtonRows[0] : mkdata::kMessageButtonRows[0]);
    }
}

TEST_F(PopupDrawTest, PopupKind1AndTheCheckMarkOnlyWhenTicked)
{
    CMessage popup;
    popup.Create(1);
    Frame([&] { popup.Render(); });
    EXPECT_EQ(Pixel(390, 281), mkdata::kMessageBoxColour);
    EXPECT_EQ(Pixel(440, 460), mkdata::kOkButtonRows[0]);
    EXPECT_EQ(Pixel(540, 460), mkdata::kCancelButtonRows[0]);

    // Kind 0: the check box at (434, 420); the mark at (437, 423) reaches two pixels further right.
    CMessage check;
    check.Create(0);
    Frame([&] { check.Render(); });
    EXPECT_EQ(Pixel(436, 422), mkdata::kCheckMarkColour);
    EXPECT_EQ(Pixel(451, 426), mkdata::kMessageBoxColour) << "no mark while unticked";
    Mouse(440, 426, true);
    check.Update();
    Mouse(440, 426, false);
    check.Update();
    Frame([&] { check.Render(); });
    EXPECT_EQ(Pixel(451, 426), mkdata::kCheckMarkColour) << "the mark once ticked";
}

TEST_F(PopupDrawTest, NpcDialogWithPortraitNameAndDimmedButton)
{
    CTalk talk;
    talk.Init(387, 193, 250, 382);
    talk.SetNpcName("Mira", 3, 0);
    talk.SetServiceButtons(3, 0);
    talk.SetNpcFace(1);
    talk.SetText("Welcome.");
    Frame([&] { talk.Render(); });
    EXPECT_EQ(Pixel(387 + 100, 193 + 300), mkdata::kTalkBackgroundColour);
    EXPECT_EQ(Pixel(387 + 40, 193 + 40), mkdata::kNpcFaceColour);
    EXPECT_EQ(Pixel(387 + 238, 193 + 15), mkdata::kTalkCloseColour);
    EXPECT_EQ(Pixel(387 + 56, 193 + 339), mkdata::kTalkButtonRows[0]) << "the service button";
    EXPECT_EQ(Pixel(387 + 148, 193 + 339), mkdata::kTalkButtonRows[3]) << "the disabled second button";
    // The name, centred in the 155-pixel field from x 65 at y 22.
    EXPECT_GT(Other(387 + 75, 193 + 22, 140, 14, mkdata::kTalkBackgroundColour, 0xFF000000u), 10);
}

} // namespace
