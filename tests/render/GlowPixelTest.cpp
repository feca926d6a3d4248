// The glow on OpenGL under the offscreen driver: a white square over black, captured and blurred
// into the half-size glow texture, then added over the frame. numpy computes what the texture and
// the frame must hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/PythonOracle.h"
#include "tests/render/RenderTestKit.h"

namespace
{

constexpr int kWidth = 320, kHeight = 240;
// The square in screen pixels: even edges, so the half-size capture holds it exactly.
constexpr int kLeft = 100, kTop = 60, kRight = 220, kBottom = 160;

// Reads the raw images (little-endian BGRA), builds the expected ones and prints, per image, the
// largest difference in the colour channels.
constexpr const char* kGlowOracle = R"(
import sys
import numpy as np
W, H, L, T, R, B, side, centre = [int(v) for v in sys.argv[1:9]]
def load(name, w, h):
    return np.fromfile(name, dtype=np.uint8).reshape(h, w, 4)[:, :, :3].astype(np.float64)
screen = np.zeros((H, W)); screen[T:B, L:R] = 255.0
capture = np.zeros((H // 2, W // 2)); capture[T // 2:B // 2, L // 2:R // 2] = 255.0
glow = np.zeros_like(capture)
for (dx, dy), a in zip([(-2, 0), (2, 0), (0, 2), (0, -2), (0, 0)], [side] * 4 + [centre]):
    shifted = np.zeros_like(capture)
    h, w = capture.shape
    shifted[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        capture[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    glow = np.minimum(255.0, glow + np.round(shifted * a / 255.0))
got_glow = load(sys.argv[9], W // 2, H // 2)
print(int(np.abs(got_glow - glow[:, :, None]).max()))
# The composite magnifies the glow linearly (texel centres at half-pixel steps, edges clamped)
# and adds glow x glow.
ys = np.clip((np.arange(H) + 0.5) / 2.0 - 0.5, 0, H // 2 - 1)
xs = np.clip((np.arange(W) + 0.5) / 2.0 - 0.5, 0, W // 2 - 1)
y0 = np.floor(ys).astype(int); x0 = np.floor(xs).astype(int)
y1 = np.minimum(y0 + 1, H // 2 - 1); x1 = np.minimum(x0 + 1, W // 2 - 1)
fy = (ys - y0)[:, None]; fx = (xs - x0)[None, :]
g = glow
up = (g[y0][:, x0] * (1 - fx) * (1 - fy) + g[y0][:, x1] * fx * (1 - fy) +
      g[y1][:, x0] * (1 - fx) * fy + g[y1][:, x1] * fx * fy)
frame = np.minimum(255.0, screen + up * up / 255.0)
got_frame = load(sys.argv[10], W, H)
print(int(np.abs(got_frame - frame[:, :, None]).max()))
)";

class GlowPixelTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kWidth, kHeight);
        ASSERT_TRUE(TheRenderer.BeginFrame());
        GfxDevice* d = TheRenderer.Device();
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        struct ScreenVertex
        {
            float x, y, z, rhw;
            uint32_t colour;
        };
        const float l = kLeft - 0.5f, t = kTop - 0.5f, r = kRight - 0.5f, b = kBottom - 0.5f;
        const ScreenVertex square[4] = {{l, t, 0, 1, 0xFFFFFFFFu},
                                        {r, t, 0, 1, 0xFFFFFFFFu},
                                        {l, b, 0, 1, 0xFFFFFFFFu},
                                        {r, b, 0, 1, 0xFFFFFFFFu}};
        d->SetTexture(0, nullptr);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        d->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, square, sizeof(ScreenVertex));
    }
    void TearDown() override
    {
        TheRenderer.EndFrame();
        RendererFixture::TearDown();
    }
    // The frame's pixels as raw bytes in a file of the test's folder.
    std::string SaveFrame(const std::string& name)
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        dir.Write(name, std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4));
        return dir.File(name);
    }
    std::string SaveTarget(GfxSurface* target, const std::string& name)
    {
        GfxDevice* d = TheRenderer.Device();
        GfxRef<GfxSurface> copy;
        EXPECT_TRUE(GfxSucceeded(d->CreateOffscreenPlainSurface(kWidth / 2, kHeight / 2, GFX_FMT_A8R8G8B8,
                                                                GFX_POOL_SYSTEMMEM, copy.Out())));
        EXPECT_TRUE(GfxSucceeded(d->GetRenderTargetData(target, copy.Get())));
        GfxLockedRect locked;
        std::string bytes;
        if (GfxSucceeded(copy->LockRect(&locked, nullptr, 0)))
        {
            for (int y = 0; y < kHeight / 2; ++y)
                bytes.append(static_cast<const char*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                             kWidth / 2 * 4);
            copy->UnlockRect();
        }
        dir.Write(name, bytes);
        return dir.File(name);
    }
};

TEST_F(GlowPixelTest, GlowIsFiveWeightedShiftedCopiesAndTheCompositeAddsItsSquare)
{
    CGlow glow;
    glow.Init();
    glow.SetLevel(2);
    ASSERT_EQ(glow.enabled, 1);
    glow.Capture();
    const std::string glowFile = SaveTarget(glow.glowSurface.Get(), "glow.raw");
    glow.Composite();
    const std::string frameFile = SaveFrame("frame.raw");
    const std::string out = testkit::RunPython(
        dir, "glow.py", kGlowOracle,
        {std::to_string(kWidth), std::to_string(kHeight), std::to_string(kLeft), std::to_string(kTop),
         std::to_string(kRight), std::to_string(kBottom), std::to_string(glow.sideAlpha),
         std::to_string(glow.centreAlpha), glowFile, frameFile});
    int glowDiff = -1, frameDiff = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &glowDiff, &frameDiff), 2) << out;
    EXPECT_LE(glowDiff, 3) << "glow texture against the five shifted copies";
    EXPECT_LE(frameDiff, 4) << "frame against square + glow x glow";
}

TEST_F(GlowPixelTest, LevelZeroCompositesNothing)
{
    CGlow glow;
    glow.Init();
    glow.SetLevel(0);
    std::vector<uint32_t> before, after;
    uint32_t w = 0, h = 0;
    TheRenderer.Device()->ReadBackBuffer(before, w, h);
    glow.Capture();
    glow.Composite();
    TheRenderer.Device()->ReadBackBuffer(after, w, h);
    EXPECT_EQ(before, after);
}

} // namespace
