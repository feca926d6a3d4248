// The glow on OpenGL under the offscreen driver: a white square over black, captured and blurred
// into the half-size glow texture, then added over the frame. numpy computes what the texture and
// the frame must hold, also for the built-in "RenderScene" pass of the higher levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/CGlow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PythonOracle.h"
#include "tests/render/RenderTestKit.h"

namespace
{

// The glow texture is half this size, 160 by 120. SaveTarget, ReadTarget and both oracles (W // 2,
// H // 2) all assume that.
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

// The "RenderScene" pass over the frame: eight linear taps of the glow texture at u - 1/Wm or
// u + 3/Wm and v -3, -1, +1, +3 / Hm (Wm, Hm a third of the screen), their sum over 6 as the
// source colour, added as source x source colour. Prints the largest difference.
constexpr const char* kEffectOracle = R"(
import sys
import numpy as np
W, H = int(sys.argv[1]), int(sys.argv[2])
def load(name, w, h):
    return np.fromfile(name, dtype=np.uint8).reshape(h, w, 4)[:, :, :3].astype(np.float64)
g = load(sys.argv[3], W // 2, H // 2) / 255.0
before = load(sys.argv[4], W, H)
after = load(sys.argv[5], W, H)
gw, gh = W // 2, H // 2
mw, mh = W // 3, H // 3
u = (np.arange(W) + 0.5) / W
v = (np.arange(H) + 0.5) / H
def sample(du, dv):
    s = np.clip((u + du) * gw - 0.5, 0, gw - 1)
    t = np.clip((v + dv) * gh - 0.5, 0, gh - 1)
    x0 = np.floor(s).astype(int); y0 = np.floor(t).astype(int)
    x1 = np.minimum(x0 + 1, gw - 1); y1 = np.minimum(y0 + 1, gh - 1)
    fx = (s - x0)[None, :, None]; fy = (t - y0)[:, None, None]
    return (g[y0][:, x0] * (1 - fx) * (1 - fy) + g[y0][:, x1] * fx * (1 - fy) +
            g[y1][:, x0] * (1 - fx) * fy + g[y1][:, x1] * fx * fy)
total = np.zeros((H, W, 3))
for k in (-3, -1, 1, 3):
    for du in (-1.0 / mw, 3.0 / mw):
        total += sample(du, k / mh)
c = np.minimum(1.0, total / 6.0)
want = np.minimum(255.0, before + c * c * 255.0)
print(int(np.abs(after - want).max()), int(np.abs(after - before).max()))
)";

// Each test begins inside an open frame that already holds a white square over black. The matching
// EndFrame is in TearDown, so a test body never opens or ends a frame itself.
class GlowPixelTest : public rendertest::RendererFixture
{
protected:
    // The square is drawn with pre-transformed vertices and the diffuse colour alone. The frame
    // therefore holds only exact 0 and 255 channels, the two values the oracle's screen array
    // uses.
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
        // Pulling each edge back by half a pixel makes the strip cover exactly columns kLeft to
        // kRight - 1 and rows kTop to kBottom - 1, the block that screen[T:B, L:R] fills in the
        // oracle. For example, x runs from 99.5 to 219.5, which covers the 120 pixel centres 100
        // to 219.
        const float l = kLeft - 0.5f, t = kTop - 0.5f, r = kRight - 0.5f, b = kBottom - 0.5f;
        // Strip order top-left, top-right, bottom-left, bottom-right gives two triangles that
        // together cover the rectangle.
        const ScreenVertex square[4] = {{l, t, 0, 1, 0xFFFFFFFFu},
                                        {r, t, 0, 1, 0xFFFFFFFFu},
                                        {l, b, 0, 1, 0xFFFFFFFFu},
                                        {r, b, 0, 1, 0xFFFFFFFFu}};
        // No texture, blending or depth test, and colour taken from the vertex. Whatever state
        // CreateRenderer left behind, the square then writes pure white.
        d->SetTexture(0, nullptr);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ZENABLE, 0);
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        d->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE);
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, square, sizeof(ScreenVertex));
    }
    // The frame is ended before the base fixture tears the renderer down, because EndFrame still
    // needs the renderer.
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
        // Each 0xAARRGGBB pixel is written in memory order, so on a little-endian host the bytes
        // come out B, G, R, A. The oracle's reshape(h, w, 4)[:, :, :3] relies on this layout and
        // drops alpha.
        dir.Write(name, std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4));
        return dir.File(name);
    }
    // The render target is not locked directly. GetRenderTargetData first copies it into a
    // system-memory surface of the same half size, and that copy is locked.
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
            // Rows are copied one at a time because the pitch may exceed the row width. Only
            // kWidth / 2 * 4 bytes of each row are kept, so the file is packed tightly as 160 x
            // 120 x 4. If the lock fails, an empty file is written.
            for (int y = 0; y < kHeight / 2; ++y)
                bytes.append(static_cast<const char*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                             kWidth / 2 * 4);
            copy->UnlockRect();
        }
        dir.Write(name, bytes);
        return dir.File(name);
    }
};

// The oracle models level 2 as five copies of the half-size capture: four shifted by two texels
// with weight sideAlpha and one unshifted with weight centreAlpha. Each copy is rounded, and the
// running sum is clamped at 255. A texel well inside the square sees 255 in all five copies, so it
// ends at min(255, 4 x sideAlpha + centreAlpha).
TEST_F(GlowPixelTest, GlowIsFiveWeightedShiftedCopiesAndTheCompositeAddsItsSquare)
{
    CGlow glow;
    glow.Init();
    glow.SetLevel(2);
    ASSERT_EQ(glow.enabled, 1);
    glow.Capture();
    const std::string glowFile = SaveTarget(glow.glowSurface.Get(), "glow.raw");
    // The composite magnifies the glow bilinearly and adds glow x glow / 255. A black pixel just
    // outside the square where the magnified glow is 128 becomes about 64. Inside the square the
    // value is already 255 and stays clamped there.
    glow.Composite();
    const std::string frameFile = SaveFrame("frame.raw");
    const std::string out = testkit::RunPython(
        dir, "glow.py", kGlowOracle,
        {std::to_string(kWidth), std::to_string(kHeight), std::to_string(kLeft), std::to_string(kTop),
         std::to_string(kRight), std::to_string(kBottom), std::to_string(glow.sideAlpha),
         std::to_string(glow.centreAlpha), glowFile, frameFile});
    // Both values start at -1, so a parse that fills only one of them cannot pass. The oracle
    // prints them on two lines, and %d skips the newline between them.
    int glowDiff = -1, frameDiff = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &glowDiff, &frameDiff), 2) << out;
    EXPECT_LE(glowDiff, 3) << "glow texture against the five shifted copies";
    EXPECT_LE(frameDiff, 4) << "frame against square + glow x glow";
}

// The glow texture's pixels as read back.
std::vector<uint32_t> ReadTarget(GfxSurface* target)
{
    // This is the same copy-then-lock path as SaveTarget, but it returns packed 0xAARRGGBB values
    // with the pitch stripped. The vector is empty when the lock fails.
    GfxDevice* d = TheRenderer.Device();
    GfxRef<GfxSurface> copy;
    EXPECT_TRUE(GfxSucceeded(d->CreateOffscreenPlainSurface(kWidth / 2, kHeight / 2, GFX_FMT_A8R8G8B8,
                                                            GFX_POOL_SYSTEMMEM, copy.Out())));
    EXPECT_TRUE(GfxSucceeded(d->GetRenderTargetData(target, copy.Get())));
    std::vector<uint32_t> pixels;
    GfxLockedRect locked;
    if (GfxSucceeded(copy->LockRect(&locked, nullptr, 0)))
    {
        for (int y = 0; y < kHeight / 2; ++y)
        {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.bits) +
                                                                size_t(y) * size_t(locked.pitch));
            pixels.insert(pixels.end(), row, row + kWidth / 2);
        }
        copy->UnlockRect();
    }
    return pixels;
}

// Noise over the whole frame, so that every copy of the blur adds something different.
void DrawNoise()
{
    GfxDevice* d = TheRenderer.Device();
    GfxRef<GfxTexture> noise;
    ASSERT_TRUE(GfxSucceeded(
        d->CreateTexture(kWidth, kHeight, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, noise.Out())));
    GfxLockedRect locked;
    ASSERT_TRUE(GfxSucceeded(noise->LockRect(0, &locked, nullptr, 0)));
    // A fixed seed gives the same noise on every run, so a difference between the two blur paths
    // is reproducible.
    uint32_t seed = 12345u;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // A linear congruential step. seed >> 8 puts its top 24 bits into R, G and B, and the
            // OR forces alpha to opaque.
            seed = seed * 1664525u + 1013904223u;
            reinterpret_cast<uint32_t*>(static_cast<char*>(locked.bits) +
                                        size_t(y) * size_t(locked.pitch))[x] = seed >> 8 | 0xFF000000u;
        }
    noise->UnlockRect(0);
    const CGlow::Quad quad = CGlow::MakeQuad(float(kWidth), float(kHeight), 0.0f, 0.0f);
    d->SetTexture(0, noise.Get());
    // Point filtering stops neighbouring texels from blending, which keeps the noise at full
    // contrast between adjacent pixels.
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetFVF(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, quad.data(), sizeof(CGlow::ScreenVertex));
    // Unbinding leaves the device with no texture bound once the local noise reference goes out of
    // scope.
    d->SetTexture(0, nullptr);
}

// The first Capture runs with the blur program. Clearing blur makes the second Capture take the
// path without it, and the two glow textures must agree exactly in every colour channel. Noise is
// used instead of the square because with noise any wrong shift or weight changes many texels.
TEST_F(GlowPixelTest, TheOnePassBlurEqualsTheFivePasses)
{
    DrawNoise();
    CGlow glow;
    glow.Init();
    glow.SetLevel(2);
    ASSERT_TRUE(glow.blur) << "the GL device offers pixel programs";
    glow.Capture();
    const std::vector<uint32_t> onePass = ReadTarget(glow.glowSurface.Get());
    glow.blur.Reset();
    glow.Capture();
    const std::vector<uint32_t> fivePasses = ReadTarget(glow.glowSurface.Get());
    ASSERT_EQ(onePass.size(), fivePasses.size());
    int worst = 0, lit = 0;
    for (size_t i = 0; i < onePass.size(); ++i)
    {
        // Shifts 0, 8 and 16 compare B, G and R. Alpha is left out.
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst,
                             std::abs(int(onePass[i] >> shift & 0xFF) - int(fivePasses[i] >> shift & 0xFF)));
        // Counting lit texels keeps the test from passing on two all-black textures. More than 90%
        // of them must carry colour.
        lit += (fivePasses[i] & 0xFFFFFFu) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, int(onePass.size()) * 9 / 10) << "the noise shows through the blur";
    EXPECT_EQ(worst, 0) << "largest difference in a colour channel";
}

// At level 0, Capture followed by Composite must leave the back buffer identical to the last byte.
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

// With the feature table scoped to one holding 34, level 4 builds the eight-tap effect pass with
// effectAlpha 0.2. In the oracle, a pixel where all eight taps read 1.0 gives c = min(1, 8 / 6) =
// 1 and saturates to 255. Where every tap reads 0.3, c = 0.4 and the pass adds about 41.
TEST_F(GlowPixelTest, WithFeature34TheHigherLevelsCompositeThroughTheEightTapPass)
{
    testkit::FakeGlobalDefine features{34};
    testkit::ScopedFeatureTable scoped(&features);
    CGlow glow;
    glow.Init();
    glow.SetLevel(4);
    ASSERT_TRUE(glow.effect) << "the GL device offers pixel programs of version 2.0";
    ASSERT_FLOAT_EQ(glow.effectAlpha, 0.2f);
    glow.Capture();
    const std::string glowFile = SaveTarget(glow.glowSurface.Get(), "glow.raw");
    const std::string beforeFile = SaveFrame("before.raw");
    glow.DrawEffect();
    const std::string afterFile = SaveFrame("after.raw");
    const std::string out = testkit::RunPython(
        dir, "effect.py", kEffectOracle,
        {std::to_string(kWidth), std::to_string(kHeight), glowFile, beforeFile, afterFile});
    int diff = -1, change = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &diff, &change), 2) << out;
    // A pass that drew nothing would leave after equal to before. Requiring a change of more than
    // 20 in some channel rules that out.
    EXPECT_GT(change, 20) << "the pass added something";
    EXPECT_LE(diff, 4) << "frame against the eight-tap sum";
}

} // namespace
