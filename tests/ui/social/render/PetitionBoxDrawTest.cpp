// The GM petition box drawn on OpenGL (offscreen Mesa): the black box at the centre with its grey
// header and button boxes, two of them gone once an action is chosen, and its text colour.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/CTextInput.h"
#include "gamedata/PlayerDataRecords.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/social/CGMInterFace.h"

namespace
{

constexpr uint32_t kBackground = 0x204080, kBlack = 0x000000, kGrey = 0x555555;
constexpr int kCx = 512, kCy = 384;

class PetitionBoxDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        CreateTextInput();
        // Text gets a 32-byte buffer; the 28-character sentence plus its terminator takes 29, so
        // the strcpy stays inside it.
        petition.Kind = 3;
        petition.Value1 = 77;
        std::strcpy(petition.Name, "Ann");
        petition.Text = std::make_unique<char[]>(32);
        std::strcpy(petition.Text.get(), "My horse is stuck in a wall.");
        // The box is built only after every petition field is set, so its first Render sees the
        // name and text.
        box = std::make_unique<CGMInterFace>(petition);
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the box first, then the text input, then the
        // fixture's renderer.
        box.reset();
        DestroyTextInput();
        UiFixture::TearDown();
    }
    void Draw()
    {
        // Clearing to opaque kBackground makes every pixel the box leaves uncovered read exactly
        // kBackground once At drops the alpha byte.
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000 | kBackground, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        box->Render();
        TheRenderer.Device()->EndScene();
        // ReadBackBuffer fills pixels row by row and sets width and height; At indexes with that
        // width.
        TheRenderer.Device()->ReadBackBuffer(pixels, width, height);
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF; }
    // Some pixel of the rectangle within 3 of the box's text colour (215, 215, 205) per channel.
    bool TextIn(int x0, int y0, int x1, int y1) const
    {
        // Scans the half-open rectangle and stops at the first pixel within 3 of (215, 215, 205)
        // on all three channels.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint32_t p = At(x, y);
                if (std::abs(int(p >> 16 & 0xFF) - 215) <= 3 && std::abs(int(p >> 8 & 0xFF) - 215) <= 3 &&
                    std::abs(int(p & 0xFF) - 205) <= 3)
                    return true;
            }
        return false;
    }
    // The colour just inside the top left corner of the four button boxes.
    std::vector<uint32_t> Buttons() const
    {
        std::vector<uint32_t> out;
        // The four boxes start 100 pixels apart, from kCx - 190 to kCx + 110; each is sampled 3
        // pixels in, at kCy + 153.
        for (int x : {kCx - 190, kCx - 90, kCx + 10, kCx + 110})
            out.push_back(At(x + 3, kCy + 153));
        return out;
    }

    USER_QUQUE petition;
    std::unique_ptr<CGMInterFace> box;
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
};

TEST_F(PetitionBoxDrawTest, BlackBoxGreyHeaderAndButtons)
{
    Draw();
    // At computes y * width + x, so every later probe assumes a 1024-pixel row.
    ASSERT_EQ(width, 1024u);
    EXPECT_EQ(At(kCx - 210, kCy), kBackground) << "left of the box";
    EXPECT_EQ(At(kCx + 210, kCy), kBackground) << "right of the box";
    EXPECT_EQ(At(kCx, kCy - 210), kBackground) << "above the box";
    EXPECT_EQ(At(kCx + 150, kCy + 100), kBlack) << "the box";
    EXPECT_EQ(At(kCx + 190, kCy + 140), kBlack) << "the box's lower right, above the buttons";
    EXPECT_EQ(At(kCx + 180, kCy - 110), kGrey) << "the header";
    EXPECT_EQ(At(kCx - 195, kCy - 195), kGrey) << "the header's corner";
    EXPECT_EQ(At(kCx - 195, kCy - 95), kBlack) << "below the header";
    EXPECT_EQ(Buttons(), (std::vector<uint32_t>{kGrey, kGrey, kGrey, kGrey}));
    EXPECT_TRUE(TextIn(kCx - 170, kCy - 182, kCx - 20, kCy - 160)) << "the petitioner's name";
    EXPECT_TRUE(TextIn(kCx - 170, kCy - 62, kCx + 100, kCy - 40)) << "the petition text";
    EXPECT_FALSE(TextIn(kCx + 100, kCy + 40, kCx + 190, kCy + 140)) << "nothing in the empty part";

    // With action 2 the first two button boxes read black like the box around them, while the last
    // two stay grey.
    box->action = 2;
    Draw();
    EXPECT_EQ(Buttons(), (std::vector<uint32_t>{kBlack, kBlack, kGrey, kGrey})) << "hold and process gone";
    EXPECT_EQ(At(kCx + 150, kCy + 100), kBlack);
    // The chosen action's label shows in the band from kCy + 18 to kCy + 36, left of the centre.
    EXPECT_TRUE(TextIn(kCx - 170, kCy + 18, kCx, kCy + 36)) << "the action's label";
}

} // namespace
