// The map board drawn on OpenGL (offscreen Mesa) with the sample data's map images: opaque, each
// screen pixel of the zone square shows the texel under it; translucent (the check box ticked),
// the board is blended at 40 % over what lies behind it.
#include <memory>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "tests/kit/PixelCompare.h"
#include "tests/ui/hud/MapBoardFixture.h"
#include "tools/mkdata/MapSamples.h"
#include "ui/hud/CMapBoard.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kBoardX = uitest::MapBoardFixture::kBoardLeft, kBoardY = uitest::MapBoardFixture::kBoardTop;
constexpr uint32_t kBackground = 0xFF3080C0;

class MapBoardDrawTest : public uitest::MapBoardFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartMapData(false);
        MakeBoard();
    }
    testkit::FrameImage Frame()
    {
        return testkit::DrawFrame(
            [this]
            {
                TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
                TheRenderer.Begin2D();
                board->Render();
            });
    }
    static uint32_t Blend(uint32_t over, uint32_t under, float a)
    {
        uint32_t out = 0;
        for (int shift : {16, 8, 0})
        {
            const float o = float((over >> shift) & 0xFF), u = float((under >> shift) & 0xFF);
            out |= uint32_t(o * a + u * (1.0f - a) + 0.5f) << shift;
        }
        return out;
    }
};

TEST_F(MapBoardDrawTest, OpaqueTexelsThenTranslucentOverTheBackground)
{
    // Texels away from the markers (the own arrow needs an own character, which there is none of:
    // the board then draws map, frame and title only).
    const int32_t texels[][2] = {{10, 30}, {300, 40}, {40, 300}, {400, 450}, {511, 511}};
    const testkit::FrameImage opaque = Frame();
    for (const auto& t : texels)
    {
        const uint32_t want = mkdata::ZoneGridColour(uint32_t(t[0]), uint32_t(t[1])) & 0xFFFFFF;
        const uint32_t got = opaque.At(kBoardX + 16 + t[0], kBoardY + 43 + t[1]);
        EXPECT_TRUE(testkit::ColourNear(got, want))
            << t[0] << "," << t[1] << " got " << testkit::RgbHex(got) << " want " << testkit::RgbHex(want);
    }
    EXPECT_TRUE(testkit::ColourNear(opaque.At(kBoardX + 5, kBoardY + 300), mkdata::kMapFrameColours[2]));
    EXPECT_TRUE(testkit::ColourNear(opaque.At(kBoardX - 5, kBoardY + 300), kBackground));

    board->ticked = 1;
    board->alpha = CMapBoard::kTranslucentAlpha;
    const testkit::FrameImage translucent = Frame();
    for (const auto& t : texels)
    {
        const uint32_t want =
            Blend(mkdata::ZoneGridColour(uint32_t(t[0]), uint32_t(t[1])), kBackground, 0.4f);
        const uint32_t got = translucent.At(kBoardX + 16 + t[0], kBoardY + 43 + t[1]);
        EXPECT_TRUE(testkit::ColourNear(got, want))
            << t[0] << "," << t[1] << " got " << testkit::RgbHex(got) << " want " << testkit::RgbHex(want);
    }
    // With an own character, its arrow lies at the own place.
    board->alpha = 1.0f;
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->Position[0] = 512.0f;
    own->Position[2] = 512.0f;
    const uint32_t arrow = Frame().At(kBoardX + 16 + 256, kBoardY + 43 + 256);
    EXPECT_TRUE(testkit::ColourNear(arrow, mkdata::kMapArrowColour)) << testkit::RgbHex(arrow);
    TheWorldMgr->SetOwnCharacter(nullptr);
    board->alpha = CMapBoard::kTranslucentAlpha;

    const uint32_t frame = Blend(mkdata::kMapFrameColours[2], kBackground, 0.4f);
    EXPECT_TRUE(testkit::ColourNear(translucent.At(kBoardX + 5, kBoardY + 300), frame))
        << testkit::RgbHex(translucent.At(kBoardX + 5, kBoardY + 300));
}

} // namespace
