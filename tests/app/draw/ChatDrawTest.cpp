// The chat window drawn on the OpenGL device under the offscreen driver and read back: a received
// line with a colour tag shows its coloured piece in the palette colour and the rest in the line's
// colour, the pane's background is its fill blended over what lies below, and "/wire" draws the
// triangles' edges only.
#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ScopedInput.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/social/CChat.h"
#include "ui/social/MessageMgr.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kBelow = 0xFF4080C0; // what the frame holds before the chat draws

class ChatDrawTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        files["data/interface/TipBox.TGA"] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        const std::string table = mkdata::EncodeSysMsgFile({{5086, "Normal"}});
        files["data/sysmsg-uni.txt"] = std::vector<uint8_t>(table.begin(), table.end());
        CreateRenderer(false, 1024, 768);
        ConfigIniPath = "CONFIG.INI";
        LoadTipBoxTextures();
        CreatePlayerData();
        messages = std::make_unique<MessageMgr>();
        TheMessageMgr = messages.get();
        chat = std::make_unique<CChat>();
        chat->visible = 1;
    }
    void TearDown() override
    {
        chat.reset();
        TheMessageMgr = nullptr;
        messages.reset();
        ClearSysMsgTable();
        DestroyPlayerData();
        ReleaseTipBoxTextures();
        ConfigIniPath = saved;
        rendertest::RendererFixture::TearDown();
    }
    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        EXPECT_EQ(w, 1024u);
        return pixels;
    }
    void Draw(bool background, uint32_t below)
    {
        chat->alwaysShowBackground = background ? 1 : 0;
        chat->backgroundShown = chat->alwaysShowBackground;
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, below, 1.0f, 0);
        TheRenderer.Begin2D();
        chat->Render();
        pixels = Frame();
        TheRenderer.EndFrame();
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * 1024 + size_t(x)] & 0xFFFFFF; }

    std::string saved = ConfigIniPath;
    testkit::FakeGlobalDefine features{11};
    testkit::ScopedFeatureTable featureTable{&features};
    // The chat window keeps its keyboard flags on the input object; it outlives the window.
    testkit::ScopedInput input;
    std::unique_ptr<MessageMgr> messages;
    std::unique_ptr<CChat> chat;
    std::vector<uint32_t> pixels;
};

int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// One renderer for the three looks: its start-up is the costly part.
TEST_F(ChatDrawTest, TaggedLineBackgroundAndWireFrame)
{
    {
        SCOPED_TRACE("a tagged line");
        // Type 9 lines are (213, 212, 211); palette colour 3 is (0, 255, 64). Drawn over black, a
        // glyph's pixels are its colour scaled by its coverage.
        messages->Print(9, "Ann : <<005c03hello world");
        chat->chatColour = 3;
        Draw(false, 0xFF000000);
        const int32_t rowTop = chat->y + chat->PaneHeightUpper() + chat->lowerSize * CChat::kRowHeight + 62;
        const int32_t left = chat->x + 25;
        const int32_t before = TheRenderer.GetTextWidth("Ann : ", 6, 0);
        const int32_t coloured = TheRenderer.GetTextWidth("hello", 5, 0);
        const int32_t after = TheRenderer.GetTextWidth(" world", 6, 0);
        ASSERT_GT(before, 0);
        // The brightest pixel of each piece's columns over the row.
        auto brightest = [&](int32_t from, int32_t to)
        {
            uint32_t best = 0;
            int bestSum = 0;
            for (int32_t y = rowTop; y < rowTop + CChat::kRowHeight; ++y)
                for (int32_t x = from; x < to; ++x)
                {
                    const uint32_t c = At(x, y);
                    const int sum = Channel(c, 16) + Channel(c, 8) + Channel(c, 0);
                    if (sum > bestSum)
                        best = c, bestSum = sum;
                }
            return best;
        };
        const uint32_t name = brightest(left, left + before - 1);
        const uint32_t green = brightest(left + before + 1, left + before + coloured - 1);
        const uint32_t rest = brightest(left + before + coloured + 1, left + before + coloured + after);
        EXPECT_GT(Channel(name, 16), 150) << std::hex << name;
        EXPECT_NEAR(Channel(name, 16), Channel(name, 0), 20) << std::hex << name;
        EXPECT_LT(Channel(green, 16), 20) << std::hex << green;
        EXPECT_GT(Channel(green, 8), 150) << std::hex << green;
        EXPECT_LT(Channel(green, 0), Channel(green, 8) / 3) << std::hex << green;
        EXPECT_GT(Channel(rest, 16), 150) << std::hex << rest;
        EXPECT_NEAR(Channel(rest, 16), Channel(rest, 0), 20) << std::hex << rest;
        // The tag itself is not drawn: nothing right of the three pieces.
        EXPECT_EQ(brightest(left + before + coloured + after + 2, left + before + coloured + after + 40), 0u);
        chat->chatColour = 0;
        Draw(false, 0xFF000000);
        const uint32_t plain = brightest(left + before + 1, left + before + coloured - 1);
        EXPECT_NEAR(Channel(plain, 16), Channel(plain, 0), 20) << "without an own colour: the line's colour";
    }
    {
        SCOPED_TRACE("the background");
        Draw(true, kBelow);
        // 0x9A1D1F24 over 0x4080C0: each channel is fill x 0x9A/255 + below x (1 - 0x9A/255).
        const double a = 0x9A / 255.0;
        const int red = int(0x1D * a + 0x40 * (1 - a) + 0.5);
        const int green = int(0x1F * a + 0x80 * (1 - a) + 0.5);
        const int blue = int(0x24 * a + 0xC0 * (1 - a) + 0.5);
        // Inside the upper pane, right of the scroll bar and left of any text.
        const uint32_t c = At(22, chat->y + 20);
        EXPECT_NEAR(Channel(c, 16), red, 2) << std::hex << c;
        EXPECT_NEAR(Channel(c, 8), green, 2) << std::hex << c;
        EXPECT_NEAR(Channel(c, 0), blue, 2) << std::hex << c;
        // Without the option, and the pointer away, the frame shows through.
        Draw(false, kBelow);
        EXPECT_EQ(At(22, chat->y + 20), kBelow & 0xFFFFFF);
    }
    {
        SCOPED_TRACE("/wire");
        testkit::SmallWorld world;
        world.Own(7, 0.0f, 0.0f, 0.0f);
        ThePlayerData->AdminLevel = 5;
        ASSERT_TRUE(chat->SubmitLine("/wire"));
        // A filled box of the 2D layer: in wire mode its inside stays the frame's colour.
        auto box = [this]
        {
            ASSERT_TRUE(TheRenderer.BeginFrame());
            TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBelow, 1.0f, 0);
            TheRenderer.Begin2D();
            DrawTipBox(100, 100, 200, 100, 0xFFFFFFFF);
            pixels = Frame();
            TheRenderer.EndFrame();
        };
        box();
        EXPECT_EQ(At(200, 120), kBelow & 0xFFFFFF) << "the inside is not filled";
        int lit = 0;
        for (int32_t x = 100; x < 312; ++x)
            for (int32_t y = 96; y < 216; ++y)
                lit += At(x, y) == 0xFFFFFF;
        EXPECT_GT(lit, 50) << "the edges are drawn";
        ASSERT_TRUE(chat->SubmitLine("/basic"));
        box();
        EXPECT_EQ(At(200, 120), 0xFFFFFFu) << "filled again";
    }
}

} // namespace
