// The renderer on OpenGL under the offscreen driver: frames read back and checked pixel by pixel.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "platform/font/FontFace.h"
#include "render/CImageQuad.h"
#include "render/CTextTextureBuilder.h"
#include "shell/ConfigIni.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::MakeTga;

class RendererPixelTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        files["data/interface/quad.tga"] = MakeTga(4, 4, 0xFF00FF00, 0xFFFF0000);
        files["data/interface/loading_title.tga"] = MakeTga(512, 128, 0xFFFF00FF, 0xFFFF00FF);
        // The 640x480 size sets the far corner (639, 479) that ClearedFrame samples and the frame
        // size the screenshot test decodes back.
        CreateRenderer(false, 640, 480);
    }
    // Reads back the whole frame on every call and picks one pixel, row-major, at y * w + x;
    // callers must keep x below the width and y below the height.
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint32_t> px;
        uint32_t w, h;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        return px[size_t(y) * w + size_t(x)];
    }
};

// Takes the 8-bit channel that starts at the given bit: 0xFF204060 with shift 16 gives 0x20, with
// shift 0 gives 0x60.
int Channel(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFF);
}

TEST_F(RendererPixelTest, ClearedFrame)
{
    // BeginFrame clears to this value, and the two opposite corners show the clear reaches the
    // whole 640x480 frame.
    TheRenderer.clearColour = 0xFF204060;
    ASSERT_TRUE(TheRenderer.BeginFrame());
    EXPECT_EQ(Pixel(0, 0), 0xFF204060u);
    EXPECT_EQ(Pixel(639, 479), 0xFF204060u);
    TheRenderer.EndFrame();
    EXPECT_FALSE(TheRenderer.deviceLost);
}

TEST_F(RendererPixelTest, SecondCreateReplacesTheDevice)
{
    // With 16-bit colour switched off the fixture's renderer, a second Create builds a new device
    // whose depth format is D16, and that device still clears and reads back.
    Color32 = false;
    ASSERT_TRUE(TheRenderer.Create());
    EXPECT_EQ(TheRenderer.presentParams.autoDepthStencilFormat, GFX_FMT_D16);
    TheRenderer.clearColour = 0xFF102030;
    ASSERT_TRUE(TheRenderer.BeginFrame());
    EXPECT_EQ(Pixel(5, 5), 0xFF102030u);
    TheRenderer.EndFrame();
}

TEST_F(RendererPixelTest, ThreeDPresetLightsAndDepthTests)
{
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.Begin3D();
    TheRenderer.SetViewLookAt({0, 0, -3}, {0, 0, 0}, {0, 1, 0});
    TheRenderer.SetProjectionEx(640, 480, FieldOfView, 0.1f, 100.0f);
    // Light 0 points along (-1, -1, -1); a quad whose normal faces (1, 1, 1) normalised is lit
    // fully: ambient 0xC0 plus diffuse 1, clamped to white.
    struct V
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    // One over the square root of three, so (n, n, n) has length one: 3 × 0.33333 ≈ 1.
    float n = 0.57735026f;
    // The near quad lies in the plane z = 0, which the camera at z = -3 looks straight at, so it
    // covers the frame's centre.
    V near[4] = {{-1, 1, 0, n, n, n, 0, 0},
                 {1, 1, 0, n, n, n, 1, 0},
                 {1, -1, 0, n, n, n, 1, 1},
                 {-1, -1, 0, n, n, n, 0, 1}};
    // A second quad behind the first, facing away from the light: only ambient (0xC0).
    V far[4] = {{-2, 2, 1, -n, -n, -n, 0, 0},
                {2, 2, 1, -n, -n, -n, 1, 0},
                {2, -2, 1, -n, -n, -n, 1, 1},
                {-2, -2, 1, -n, -n, -n, 0, 1}};
    // With no texture bound, the pixels below come only from the lighting.
    TheRenderer.Device()->SetTexture(0, nullptr);
    TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, near, sizeof(V));
    TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, far, sizeof(V));
    EXPECT_EQ(Pixel(320, 240), 0xFFFFFFFFu); // the near quad wins the depth test
    EXPECT_EQ(Pixel(320, 30), 0xFFC0C0C0u);  // only the far one reaches up there
    // The corner lies outside both quads and keeps the frame's clear value.
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
    TheRenderer.EndFrame();
}

TEST_F(RendererPixelTest, ImageQuadLandsOnExactPixels)
{
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "quad.tga", 0, 0));
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.Begin2D();
    // One texel per pixel: the 4x4 quad drawn at (10, 20) covers x 10 to 13 and y 20 to 23, and
    // the checks below sample one pixel past each edge.
    ASSERT_TRUE(q.Draw(10, 20));
    EXPECT_EQ(Pixel(10, 20), 0xFFFF0000u); // the file's top-left texel
    EXPECT_EQ(Pixel(11, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(13, 23), 0xFF00FF00u);
    EXPECT_EQ(Pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(10, 19), 0xFF000000u);
    EXPECT_EQ(Pixel(14, 23), 0xFF000000u);
    EXPECT_EQ(Pixel(13, 24), 0xFF000000u);
    TheRenderer.EndFrame();
}

// A 4x4 image is exactly one DXT1 block, so the file is the 128-byte header plus 8 bytes.
std::vector<uint8_t> MakeDxt1Dds()
{
    std::vector<uint8_t> f(128, 0);
    std::memcpy(f.data(), "DDS ", 4);
    // Copies a 32-bit value into the header at a byte offset, in the host's byte order.
    auto put = [&f](size_t off, uint32_t v) { std::memcpy(&f[off], &v, 4); };
    put(4, 124);
    put(8, 0x1007);
    put(12, 4); // height
    put(16, 4); // width
    put(76, 32);
    put(80, 0x4);
    std::memcpy(&f[84], "DXT1", 4);
    // Colour 0 red, colour 1 blue; the top two rows index 0, the bottom two index 1.
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
    f.insert(f.end(), block, block + 8);
    return f;
}

TEST_F(RendererPixelTest, DxtTextureFromAFile)
{
    AddFile("data/interface/block.dds", MakeDxt1Dds());
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "block.dds", 0, 0));
    // The compressed format is kept on the texture, and the draw below must still decode it: two
    // samples from the top rows and two from the bottom rows.
    EXPECT_EQ(q.texture->Format(), GFX_FMT_DXT1);
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.Begin2D();
    q.Draw(0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(0, 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
    TheRenderer.EndFrame();
}

TEST_F(RendererPixelTest, TextCoversTheGlyphsPixels)
{
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.Begin2D();
    TheRenderer.DrawTextF(30, 40, 0xFFFFFFFF, 0, "%s", "H");
    // The oracle: FreeType's own bitmap of the glyph in the same face.
    FontFace& face = TheRenderer.defaultFont->Face();
    const FontGlyph& g = face.Glyph('H');
    ASSERT_GT(g.width, 0);
    std::vector<uint32_t> px;
    uint32_t w, h;
    TheRenderer.Device()->ReadBackBuffer(px, w, h);
    // A glyph pixel lands at row baseline − top + y and column 30 + left + x; with an ascent of 12
    // and a glyph top of 10, for example, glyph row 0 falls on frame row 42.
    int baseline = 40 + face.Ascent();
    int lit = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
        {
            uint32_t p = px[size_t(baseline - g.top + y) * w + size_t(30 + g.left + x)];
            int cov = g.coverage[size_t(y) * g.width + x];
            // Red and blue each follow the glyph's coverage within one step, because white text
            // over the black frame blends by coverage.
            EXPECT_NEAR(Channel(p, 16), cov, 1) << x << "," << y;
            EXPECT_NEAR(Channel(p, 0), cov, 1) << x << "," << y;
            // Counting strongly covered pixels keeps a glyph that draws nothing from passing the
            // loop by matching zero coverage everywhere.
            lit += cov > 200;
        }
    EXPECT_GT(lit, 10);
    // Nothing left of the glyph or above the text's cell.
    EXPECT_EQ(px[size_t(baseline - 2) * w + 28], 0xFF000000u);
    EXPECT_EQ(px[size_t(39) * w + 32], 0xFF000000u);
    TheRenderer.EndFrame();
}

TEST_F(RendererPixelTest, TextTextureHasATransparentBackgroundAndOpaqueLetters)
{
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TextTexture* t = TheRenderer.textTextureBuilder->Create("IH");
    ASSERT_NE(t, nullptr);
    const GfxTexture::Level& l = t->texture->GetLevel(0);
    int transparent = 0, white = 0, black = 0;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x)
        {
            uint32_t p;
            // Level 0 is read through its pitch, 4 bytes per pixel, so row padding is skipped.
            std::memcpy(&p, &l.bytes[size_t(y) * l.pitch + size_t(x) * 4], 4);
            transparent += p == 0;
            white += p == 0xFFFFFFFFu;
            black += p == 0xFF000000u;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
    uint32_t corner;
    std::memcpy(&corner, &l.bytes[0], 4);
    EXPECT_EQ(corner, 0u);
    // Drawn into the frame: the background lets the cleared frame through.
    TheRenderer.Begin2D();
    TheRenderer.textTextureBuilder->Draw(t, 100, 100, 0.5f, 0xFFFFFFFF);
    // The texture's corner texel is 0, so the drawn corner leaves the cleared black frame
    // unchanged.
    EXPECT_EQ(Pixel(100, 100), 0xFF000000u);
    TheRenderer.EndFrame();
    // The test owns the texture text: the GPU texture is released before the object is deleted.
    t->texture->Release();
    delete t;
}

TEST_F(RendererPixelTest, ResetAfterAForcedLoss)
{
    CImageQuad q;
    ASSERT_TRUE(q.Load("data/interface", "quad.tga", 0, 0));
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    // The loss shows only after the next Begin/End pair sets deviceLost; the test then clears the
    // flag itself once ResetDevice succeeds.
    testkit::ForceDeviceLoss(TheRenderer.Device());
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    ASSERT_TRUE(TheRenderer.deviceLost);
    ASSERT_EQ(TheRenderer.TestCooperativeLevel(), GFX_DEVICE_NOT_RESET);
    ASSERT_TRUE(TheRenderer.ResetDevice());
    TheRenderer.deviceLost = false;
    TheRenderer.clearColour = 0xFF0000FF;
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.Begin2D();
    ASSERT_TRUE(q.Draw(5, 5)); // a managed texture survives the reset
    // Pixel (6, 6) is texel (1, 1) of the quad drawn at (5, 5), a green texel, so the texture's
    // contents came through the reset.
    EXPECT_EQ(Pixel(6, 6), 0xFF00FF00u);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    TheRenderer.EndFrame();
    EXPECT_FALSE(TheRenderer.deviceLost);
}

// The jpeg_error_mgr comes first, so the pointer that libjpeg keeps in cinfo.err can be cast back
// to the whole JpegError inside error_exit.
struct JpegError
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Decodes with the system's libjpeg into R, G, B rows.
bool DecodeJpeg(const std::string& bytes, std::vector<uint8_t>& rgb, int& w, int& h)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    // A lambda without captures converts to the plain function pointer libjpeg expects; jumping
    // back replaces libjpeg's default, which ends the process.
    err.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    // setjmp returns 0 on the way in; after an error's longjmp it returns 1, and the decoder is
    // destroyed and false returned.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Set after the header is read and before decompression starts, so each output pixel is three
    // bytes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    rgb.resize(size_t(w) * h * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // output_scanline advances by one per call, so each row is written at its own offset of
        // scanline × w × 3.
        JSAMPROW row = &rgb[size_t(cinfo.output_scanline) * w * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

TEST_F(RendererPixelTest, ScreenshotIsAJpegOfTheFrameWithTheStamp)
{
    TheRenderer.clearColour = 0xFF3060A0;
    ASSERT_TRUE(TheRenderer.BeginFrame());
    TheRenderer.EndFrame();
    char name[260] = {};
    TheRenderer.SaveScreenshot(name);
    ASSERT_STREQ(name, "Orvane0000.JPG");
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeJpeg(dir.Read("SCREENSHOT/Orvane0000.JPG"), rgb, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    auto at = [&](int x, int y, int c) { return int(rgb[(size_t(y) * w + x) * 3 + c]); };
    // JPEG is lossy, so each channel of the clear colour 0xFF3060A0 is checked within 4 of 0x30,
    // 0x60 and 0xA0.
    EXPECT_NEAR(at(50, 50, 0), 0x30, 4);
    EXPECT_NEAR(at(50, 50, 1), 0x60, 4);
    EXPECT_NEAR(at(50, 50, 2), 0xA0, 4);
    // The title stamp in the lower right corner.
    EXPECT_NEAR(at(600, 400, 0), 0xFF, 4);
    EXPECT_NEAR(at(600, 400, 1), 0x00, 4);
    EXPECT_NEAR(at(600, 400, 2), 0xFF, 4);
    // The next one takes the next number; the working folder is unchanged.
    char second[260] = {};
    TheRenderer.SaveScreenshot(second);
    EXPECT_STREQ(second, "Orvane0001.JPG");
    // SaveScreenshot writes under SCREENSHOT inside the temporary folder, but must leave the
    // process's working folder where the fixture put it.
    EXPECT_EQ(std::filesystem::current_path(), dir.Path());
}

} // namespace
