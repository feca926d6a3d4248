// Dropped items drawn on OpenGL under the offscreen driver and read back: seen from above, a drop
// with a white texture shows the grey of its glow over the known background, and the picked one
// shows the same level in red alone.
#include <gtest/gtest.h>

#include <vector>

#include "actors/CItem.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ItemModelWriter.h"

namespace
{

// The frame size feeds CreateRenderer, the projection's aspect ratio and the clip-to-pixel mapping
// in Frame(), so all three must change together.
constexpr int kItemFrameWidth = 320, kItemFrameHeight = 240;
// Frame() masks every sampled pixel with 0xFFFFFF, so only the low 24 bits of this colour take
// part in the comparison and its alpha byte does not.
constexpr uint32_t kItemFrameBackground = 0xFF203040u;

class ItemDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        mkdata::DataFolder folder;
        mkdata::WriteItemModels(folder);
        for (const auto& m : folder.Members())
            files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
        const std::string white =
            mkdata::EncodeDds(mkdata::SolidImage(8, 8, 0xFFFFFFFFu), mkdata::DdsFormat::A8R8G8B8, false);
        // This is written after the mkdata members are copied, so this 8x8 solid white image
        // replaces that path's drop texture and the drawn colour comes from the texture factor
        // alone.
        files["data/Item/DDS/drop_item001.DDS"] = std::vector<uint8_t>(white.begin(), white.end());
        CreateRenderer(false, kItemFrameWidth, kItemFrameHeight);
        TheRenderer.clearColour = kItemFrameBackground;
        // LoadDropModels reads from the files filled above, so the files must be in place first;
        // failing here ends the test before any frame is drawn.
        ASSERT_TRUE(CItem::LoadDropModels());
        for (int i = 0; i < 2; ++i)
        {
            drops[i].ItemType = 1;
            // The drops sit at x -1 and x +1, so seen from above they land on separate pixels.
            drops[i].Position[0] = i == 0 ? -1.0f : 1.0f;
        }
        drops[1].PickHighlight = 1;
    }
    void TearDown() override
    {
        CItem::ReleaseDropModels();
        RendererFixture::TearDown();
    }
    // Draws both drops from above and returns the pixel over the top of each.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        const GfxMatrix view =
            MatrixLookAtLH(GfxVector3(0.0f, 5.0f, 0.0f), GfxVector3(0.0f), GfxVector3(0.0f, 0.0f, 1.0f));
        const GfxMatrix projection =
            MatrixPerspectiveFovLH(0.7853982f, float(kItemFrameWidth) / float(kItemFrameHeight), 1.0f, 50.0f);
        TheRenderer.SetViewMatrix(view);
        TheRenderer.projection = projection;
        GfxDevice* d = TheRenderer.Device();
        d->SetTransform(GFX_TS_PROJECTION, projection);
        // Fog, blending and alpha test are switched off so that the sampled pixel is the drop's
        // own colour, not a mix with the background or a discarded fragment.
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        for (CItem& drop : drops)
            drop.RenderDrop(1.0f);
        std::vector<uint32_t> pixels, at;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(pixels, w, h);
        TheRenderer.EndFrame();
        for (const CItem& drop : drops)
        {
            // The sampled point is 0.2 above each drop, projected by view x projection in
            // row-vector order. For x, an NDC of 0 maps to (0 + 1) x 0.5 x 320 = pixel 160. For y,
            // the mapping is flipped because NDC y grows upward while rows grow downward.
            const GfxVector3 p = Vec3TransformCoord(GfxVector3(drop.Position[0], 0.2f, 0.0f),
                                                    MatrixMultiply(view, projection));
            const int px = int((p.x + 1.0f) * 0.5f * float(kItemFrameWidth)),
                      py = int((1.0f - p.y) * 0.5f * float(kItemFrameHeight));
            at.push_back(pixels[size_t(py) * w + size_t(px)] & 0xFFFFFFu);
        }
        // Pixel (5, 5) lies near the corner, away from both drops, so it must show the clear
        // colour.
        at.push_back(pixels[5 * size_t(w) + 5] & 0xFFFFFFu);
        return at;
    }
    CItem drops[2];
};

TEST_F(ItemDrawCheck, DropsShowTheirGlowAndThePickedOneRed)
{
    const struct
    {
        float elapsed;
        uint32_t grey, red; // the plain drop's pixel and the picked drop's
    } frames[] = {
        {0.0f, 0xFFFFFF, 0xFF0000},
        {0.35f, 0x4D4D4D, 0x4D0000},  // glow 0.3: 0.3 x 255 + 0.5 = 77
        {0.175f, 0xA6A6A6, 0xA60000}, // rising again: 0.65 -> 166
    };
    for (const auto& f : frames)
    {
        // RenderDrop reads FrameElapsed, and the glow carries over from frame to frame. The first
        // frame at 0 keeps full brightness. 0.35 s later the glow has fallen to 0.3, which gives
        // 77 (0x4D). A further 0.175 s brings it halfway back up, to 0.65, which gives 166 (0xA6).
        FrameElapsed = f.elapsed;
        const std::vector<uint32_t> at = Frame();
        EXPECT_EQ(at[0], f.grey) << std::hex << f.elapsed;
        EXPECT_EQ(at[1], f.red) << std::hex << f.elapsed;
        EXPECT_EQ(at[2], kItemFrameBackground & 0xFFFFFFu) << "the background elsewhere";
    }
}

} // namespace
