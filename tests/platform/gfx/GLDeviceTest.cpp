// Pixels drawn by the OpenGL backend under the offscreen driver, read back and checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/gfx/GLDevice.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxTextureLoader.h"
#include "tests/kit/ProgramTaps.h"

namespace
{

// Extracts one 8-bit channel from a packed 0xAARRGGBB pixel: shift 16 gives red, 8 green and 0
// blue; for example, Channel(0xFF20FF00, 16) is 0x20.
int Channel(uint32_t p, int shift)
{
    return int((p >> shift) & 0xFF);
}

// Screen-space vertex whose fields follow the order of the kScreenFvf components: position with
// reciprocal w, packed diffuse colour, then one texture coordinate pair. Draws pass
// sizeof(ScreenVertex) as the stride, so its size is 28 bytes per vertex.
struct ScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kScreenFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

// Untransformed vertex that goes through the view and projection transforms and is lit by its
// normal, laid out in the order of the kLitFvf components.
struct LitVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr uint32_t kLitFvf = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;

// Gives each test a new 64 x 48 device, helpers that read the back buffer back, and helpers that
// draw screen-space quads.
class GLDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GfxPresentParams p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 48;
        std::string error;
        // If creation fails, the test stops here with the reported error, so later code can assume
        // the device exists.
        device = GfxCreateGLDevice(nullptr, p, &error);
        ASSERT_TRUE(device) << error;
    }

    // Reads the whole back buffer on every call and picks one pixel by row-major index; for
    // example, (63, 47) is 47 * 64 + 63 = 3071.
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint32_t> px;
        uint32_t w, h;
        EXPECT_EQ(device->ReadBackBuffer(px, w, h), GFX_OK);
        return px[size_t(y) * w + size_t(x)];
    }

    // Returns the whole back buffer row-major and drops the result code and size; callers index it
    // with the known width 64.
    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> px;
        uint32_t w, h;
        device->ReadBackBuffer(px, w, h);
        return px;
    }

    // Draws a w x h rectangle with its top-left corner at (x, y) as a four-vertex fan. Every
    // corner is moved back half a pixel so the edges fall between pixel centres: Quad(10, 20, 8,
    // 4) fills exactly x 10..17 and y 20..23. The texture coordinates default to the full 0..1
    // range, and z lets a quad take part in depth tests.
    void Quad(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1, float z = 0)
    {
        ScreenVertex v[4] = {{x - 0.5f, y - 0.5f, z, 1, colour, u0, v0},
                             {x + w - 0.5f, y - 0.5f, z, 1, colour, u1, v0},
                             {x + w - 0.5f, y + h - 0.5f, z, 1, colour, u1, v1},
                             {x - 0.5f, y + h - 0.5f, z, 1, colour, u0, v1}};
        device->SetFVF(kScreenFvf);
        // Two fan triangles; the vertices come from this stack array, so nothing has to outlive
        // the call.
        ASSERT_EQ(device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex)), GFX_OK);
    }

    // Creates a one-level managed ARGB texture filled with one colour; the caller owns it and must
    // Release it. Each row starts at y * lr.pitch, not y * w * 4, because the locked rows may be
    // padded.
    GfxTexture* SolidTexture(uint32_t w, uint32_t h, uint32_t argb)
    {
        GfxTexture* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
        GfxLockedRect lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &argb, 4);
        t->UnlockRect(0);
        return t;
    }

    // Turns off lighting, depth testing and culling so screen-space quads show their colour
    // whatever their winding or depth.
    void Setup2D()
    {
        device->SetRenderState(GFX_RS_LIGHTING, 0);
        device->SetRenderState(GFX_RS_ZENABLE, 0);
        device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    }

    // Created anew in SetUp for each test and destroyed with the fixture.
    std::unique_ptr<GfxDevice> device;
};

TEST_F(GLDeviceTest, ClearFillsTheBackBuffer)
{
    ASSERT_EQ(device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), GFX_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(Pixel(63, 47), 0xFF336699u);
    EXPECT_EQ(device->Present(), GFX_OK);
}

TEST_F(GLDeviceTest, ScreenQuadCoversExactlyItsPixels)
{
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, nullptr);
    Quad(10, 20, 8, 4, 0xFFFF0000);
    auto px = Frame();
    // Checks a border two pixels wide around the 8 x 4 quad as well as its inside, so a quad
    // spilling or shrinking by one pixel on any side fails.
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 20; ++x)
        {
            bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            EXPECT_EQ(px[size_t(y) * 64 + x], inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(GLDeviceTest, TextureTexelsLandOnPixels)
{
    GfxTexture* t = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
    uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}; // top row first
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, texels + y * 2, 8);
    t->UnlockRect(0);
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, t);
    // A 2 x 2 quad over the full 0..1 range puts one texel on each pixel, so the pixels read back
    // in texel order: the top row red then green, the bottom row blue then white.
    Quad(4, 4, 2, 2, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(5, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(4, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFFFu);
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLDeviceTest, AlphaBlendingAndAlphaTest)
{
    device->Clear(GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Setup2D();
    // Red at alpha 0x80 blended over the blue background: red becomes 255 * 128/255 = 128 and blue
    // 255 * 127/255 = 127, the values checked below.
    GfxTexture* half = SolidTexture(4, 4, 0x80FF0000);
    device->SetTexture(0, half);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    uint32_t p = Pixel(2, 2);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(p & 0xFF), 127, 2);
    // Alpha test: reference 0x90 greater-or-equal rejects alpha 0x80.
    device->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    device->SetRenderState(GFX_RS_ALPHAREF, 0x90);
    device->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    Quad(10, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(12, 2), 0xFF0000FFu);
    // With the reference lowered to 0x80, an alpha of 0x80 passes greater-or-equal, so the blend
    // happens again and the pixel is no longer the plain blue background.
    device->SetRenderState(GFX_RS_ALPHAREF, 0x80);
    Quad(20, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_NE(Pixel(22, 2), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    half->Release();
}

TEST_F(GLDeviceTest, DxtTextureDecodesOnTheDevice)
{
    // One DXT1 block: colour 0 pure red, colour 1 pure blue; left half index 0, right half 1.
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    uint32_t idx = 0;
    // Gives each of the 16 texels a 2-bit index at bits 2 * i. Here i & 3 is the column, so
    // columns 2 and 3 get index 1 (colour 1) and columns 0 and 1 get index 0; for example, i = 6
    // (row 1, column 2) sets bit 12.
    for (int i = 0; i < 16; ++i)
        idx |= uint32_t((i & 3) >= 2 ? 1 : 0) << (2 * i);
    // Writes the index word after the two colour words, in the block's last four bytes.
    std::memcpy(block + 4, &idx, 4);
    GfxTexture* t = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, GFX_FMT_DXT1, GFX_POOL_MANAGED, &t), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
    // A 4 x 4 DXT1 level is one 8-byte block, so the whole level is written in one copy.
    std::memcpy(lr.bits, block, 8);
    t->UnlockRect(0);
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, t);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    // Pixel (0, 0) is in column 0 and gets colour 0; pixel (3, 3) is in column 3 and gets colour
    // 1.
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLDeviceTest, LitTriangleWithDepthAndProjection)
{
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // The camera sits 5 units in front of the origin, looking down +z with a 45-degree vertical
    // field and the back buffer's 64:48 aspect.
    device->SetTransform(GFX_TS_VIEW, MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(GFX_TS_PROJECTION, MatrixPerspectiveFovLH(0.7853982f, 64.0f / 48.0f, 0.1f, 100.0f));
    GfxMaterial m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    device->SetMaterial(m);
    GfxLight l;
    l.type = GFX_LIGHT_DIRECTIONAL;
    l.diffuse = {0, 1, 0, 1};
    l.direction = {0, 0, 1}; // shining away from the viewer onto the quad's front
    device->SetLight(0, l);
    device->LightEnable(0, true);
    // The red ambient of 0x20 adds to the green diffuse light. With the light along +z and the
    // normal along -z, the diffuse term is full, so the centre should be exactly 0xFF20FF00.
    device->SetRenderState(GFX_RS_AMBIENT, 0xFF200000);
    device->SetTexture(0, nullptr);
    // A quad facing the camera (normal towards -z), clockwise as seen: front facing.
    LitVertex v[4] = {{-1, 1, 0, 0, 0, -1, 0, 0},
                      {1, 1, 0, 0, 0, -1, 1, 0},
                      {1, -1, 0, 0, 0, -1, 1, 1},
                      {-1, -1, 0, 0, 0, -1, 0, 1}};
    device->SetFVF(kLitFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(LitVertex)), GFX_OK);
    uint32_t centre = Pixel(32, 24);
    EXPECT_EQ(centre, 0xFF20FF00u);
    // At distance 5, a 45-degree field shows about 5 * tan(22.5 degrees), roughly 2.07 units above
    // centre, so the quad from -1 to 1 covers only the middle of the picture and the corner stays
    // black.
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
    // Counter-clockwise winding is culled by default.
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Taking the corners in the order 0, 3, 2, 1 reverses the winding without moving the quad.
    LitVertex r[4] = {v[0], v[3], v[2], v[1]};
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, r, sizeof(LitVertex));
    EXPECT_EQ(Pixel(32, 24), 0xFF000000u);
    // The upper half of the quad is the upper half of the picture.
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // World y 0.5..2 maps to rows 24 - 0.5/2.07 * 24, about 18, up to about 1. So row 14 is
    // inside, and row 34, below the centre, stays black.
    LitVertex top[4] = {{-1, 2, 0, 0, 0, -1, 0, 0},
                        {1, 2, 0, 0, 0, -1, 1, 0},
                        {1, 0.5f, 0, 0, 0, -1, 1, 1},
                        {-1, 0.5f, 0, 0, 0, -1, 0, 1}};
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, top, sizeof(LitVertex));
    EXPECT_EQ(Pixel(32, 14), 0xFF20FF00u);
    EXPECT_EQ(Pixel(32, 34), 0xFF000000u);
}

TEST_F(GLDeviceTest, RenderTargetAndReadBack)
{
    // A separate 16 x 8 target; pixel checks on it go through a system-memory copy because only
    // the back buffer has the Pixel helper.
    GfxSurface* rt = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(16, 8, GFX_FMT_X8R8G8B8, &rt), GFX_OK);
    GfxSurface* saved = nullptr;
    // Keeps the current target so it can be put back after drawing; GetRenderTarget gives a
    // reference that is released once it is restored.
    ASSERT_EQ(device->GetRenderTarget(0, &saved), GFX_OK);
    ASSERT_EQ(device->SetRenderTarget(0, rt), GFX_OK);
    device->Clear(GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, nullptr);
    Quad(0, 0, 4, 2, 0xFFFFFFFF);
    device->SetRenderTarget(0, saved);
    saved->Release();
    GfxSurface* copy = nullptr;
    // The system-memory surface is the destination GetRenderTargetData copies into, since only
    // this copy is locked for reading.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 8, GFX_FMT_X8R8G8B8, GFX_POOL_SYSTEMMEM, &copy),
              GFX_OK);
    ASSERT_EQ(device->GetRenderTargetData(rt, copy), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    auto at = [&](int x, int y)
    {
        uint32_t v;
        std::memcpy(&v, static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu); // the top row is row 0
    // (3, 1) is the quad's last pixel; (4, 0) just right of it and (0, 2) just below it must keep
    // the blue clear colour.
    EXPECT_EQ(at(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(4, 0), 0xFF0000FFu);
    EXPECT_EQ(at(0, 2), 0xFF0000FFu);
    copy->UnlockRect();
    copy->Release();
    rt->Release();
}

// Between texture targets: one of the same size receives the picture texel for texel (alpha and
// row order kept), a smaller one the picture scaled; a copied rectangle lands at the top left.
TEST_F(GLDeviceTest, StretchRectAndCopyRectBetweenTextureTargets)
{
    // A render-target texture together with its level-0 surface; both are released at the end of
    // the test.
    struct Target
    {
        GfxTexture* texture = nullptr;
        GfxSurface* surface = nullptr;
    };
    auto make = [&](uint32_t w, uint32_t h)
    {
        Target t;
        EXPECT_EQ(device->CreateTexture(w, h, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT,
                                        &t.texture),
                  GFX_OK);
        EXPECT_EQ(t.texture->GetSurfaceLevel(0, &t.surface), GFX_OK);
        return t;
    };
    // Copies a target into a new system-memory surface and returns its pixels packed w per row,
    // leaving out any pitch padding.
    auto read = [&](const Target& t, uint32_t w, uint32_t h)
    {
        GfxSurface* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(w, h, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &copy),
                  GFX_OK);
        EXPECT_EQ(device->GetRenderTargetData(t.surface, copy), GFX_OK);
        GfxLockedRect lr;
        EXPECT_EQ(copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        std::vector<uint32_t> px(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&px[size_t(y) * w], static_cast<uint8_t*>(lr.bits) + y * lr.pitch, w * 4);
        copy->UnlockRect();
        copy->Release();
        return px;
    };
    Target drawn = make(16, 8), same = make(16, 8), half = make(8, 4);
    GfxSurface* saved = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &saved), GFX_OK);
    ASSERT_EQ(device->SetRenderTarget(0, drawn.surface), GFX_OK);
    // Clears with alpha 0x40, and blending is off below, so the copies can show the alpha is kept:
    // the quad writes 0xFF and the background 0x40.
    device->Clear(GFX_CLEAR_TARGET, 0x400000FF, 1.0f, 0);
    Setup2D();
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    device->SetTexture(0, nullptr);
    Quad(0, 0, 4, 2, 0xFFFFFFFF);
    device->SetRenderTarget(0, saved);
    saved->Release();

    ASSERT_EQ(device->StretchRect(drawn.surface, same.surface, GFX_TEXF_POINT), GFX_OK);
    // Point-filtered halving: the 4 x 2 quad becomes 2 x 1 in the 8 x 4 copy, so texels 0 and 1 of
    // row 0 are white, while texel 2 and row 1 (small[8]) keep the background.
    ASSERT_EQ(device->StretchRect(drawn.surface, half.surface, GFX_TEXF_POINT), GFX_OK);
    EXPECT_EQ(read(same, 16, 8), read(drawn, 16, 8));
    const std::vector<uint32_t> small = read(half, 8, 4);
    EXPECT_EQ(small[0], 0xFFFFFFFFu);
    EXPECT_EQ(small[1], 0xFFFFFFFFu);
    EXPECT_EQ(small[2], 0x400000FFu);
    EXPECT_EQ(small[8], 0x400000FFu);

    // The rectangle's right and bottom edges are exclusive: {2, 1, 10, 5} is 8 x 4, exactly the
    // destination's size, and it is copied to the destination's top left.
    ASSERT_EQ(device->CopyRect(drawn.surface, GfxRect{2, 1, 10, 5}, half.surface), GFX_OK);
    const std::vector<uint32_t> whole = read(drawn, 16, 8), part = read(half, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(part[size_t(y * 8 + x)], whole[size_t((y + 1) * 16 + x + 2)]) << x << "," << y;
    EXPECT_EQ(part[0], 0xFFFFFFFFu); // texel (2, 1) of the quad
    // A right edge of 17 passes the 16-wide source, and a width of 9 overflows the 8-wide
    // destination; both are refused rather than clipped.
    EXPECT_EQ(device->CopyRect(drawn.surface, GfxRect{0, 0, 17, 4}, half.surface), GFX_INVALID_CALL);
    EXPECT_EQ(device->CopyRect(drawn.surface, GfxRect{0, 0, 9, 4}, half.surface), GFX_INVALID_CALL);
    for (Target* t : {&drawn, &same, &half})
    {
        // Each surface is released before the texture it came from.
        t->surface->Release();
        t->texture->Release();
    }
}

TEST_F(GLDeviceTest, LostDeviceNeedsDefaultPoolReleasedBeforeReset)
{
    GfxSurface* rt = nullptr;
    // A default-pool render target; it must be released before Reset can succeed.
    ASSERT_EQ(device->CreateRenderTarget(8, 8, GFX_FMT_A8R8G8B8, &rt), GFX_OK);
    // A managed texture; it is expected to survive the reset with its contents.
    GfxTexture* managed = SolidTexture(4, 4, 0xFF00FF00);
    testkit::ForceDeviceLoss(device.get());
    EXPECT_EQ(device->Present(), GFX_DEVICE_LOST);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_DEVICE_NOT_RESET);
    GfxPresentParams p = device->PresentParams();
    // Reset is refused while rt, from the default pool, is still held.
    EXPECT_EQ(device->Reset(p), GFX_INVALID_CALL);
    rt->Release();
    ASSERT_EQ(device->Reset(p), GFX_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_OK);
    // States are back at their defaults, and managed textures still draw.
    EXPECT_EQ(device->GetRenderState(GFX_RS_LIGHTING), 1u);
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, managed);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    // Green at (1, 1) shows the managed texture's contents came through the reset.
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(device->Present(), GFX_OK);
    device->SetTexture(0, nullptr);
    managed->Release();
}

TEST_F(GLDeviceTest, FogAndVertexBuffers)
{
    GfxVertexBuffer* vb = nullptr;
    // Room for exactly the four quad vertices, in the managed pool.
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(ScreenVertex), GFX_USAGE_WRITEONLY, kScreenFvf,
                                         GFX_POOL_MANAGED, &vb),
              GFX_OK);
    ScreenVertex* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), GFX_OK);
    // After the half-pixel shift, these corners cover pixels 0..3 in both directions.
    ScreenVertex q[4] = {{-0.5f, -0.5f, 0, 1, 0xFF00FF00, 0, 0},
                         {3.5f, -0.5f, 0, 1, 0xFF00FF00, 1, 0},
                         {3.5f, 3.5f, 0, 1, 0xFF00FF00, 1, 1},
                         {-0.5f, 3.5f, 0, 1, 0xFF00FF00, 0, 1}};
    std::memcpy(v, q, sizeof(q));
    vb->Unlock();
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    // Draws two fan triangles from vertex 0 of the bound stream, not from user memory.
    ASSERT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLEFAN, 0, 2), GFX_OK);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    // Unbinds the stream before the buffer is released.
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

TEST_F(GLDeviceTest, ProgrammableShadersReadTheConstantRegisters)
{
    GfxShader* vs = nullptr;
    GfxShader* ps = nullptr;
    // Position through the matrix in c1..c4 (rows of the row-vector matrix), colour from c7.
    ASSERT_EQ(device->CreateVertexShader(R"(
layout(location = 0) in vec3 aPos;
void vsMain() {
    vec4 p = vec4(aPos, 1.0);
    gl_Position = vec4(dot(p, c[1]), dot(p, c[2]), dot(p, c[3]), dot(p, c[4]));
    vDiffuse = c[7];
})",
                                         &vs),
              GFX_OK);
    ASSERT_EQ(device->CreatePixelShader("vec4 psMain() { return vDiffuse * c[0]; }", &ps), GFX_OK);
    // One three-float element, matching the shader's vec3 input aPos.
    std::vector<GfxVertexElement> decl = {{0, GFX_DECLTYPE_FLOAT3, 0}};
    GfxVertexDeclaration* d = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(decl, &d), GFX_OK);
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    device->SetVertexDeclaration(d);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    // c1..c4: identity scaled by one half in x and y.
    const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Loads four registers from c1, so matrix row i lands in c[i + 1]. For example, the corner (1,
    // 1, 0.5) becomes (0.5, 0.5, 0.5, 1), so the quad spans the middle half of the screen: x
    // 16..48 and y 12..36.
    device->SetVertexShaderConstantF(1, m, 4);
    device->SetVertexShaderConstantF(7, colour, 1);
    // Pixel constant c0 scales the colour from c7, the orange (1, 0.5, 0, 1), so red reads 255 and
    // green about 128.
    device->SetPixelShaderConstantF(0, scale, 1);
    float tri[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
    ASSERT_EQ(device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, tri, 12), GFX_OK);
    uint32_t centre = Pixel(32, 24);
    EXPECT_EQ(Channel(centre, 16), 255);
    EXPECT_NEAR(Channel(centre, 8), 128, 1);
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u); // the quad covers only the middle half
    // A constant changed between draws reaches the next draw.
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Halving c0 takes red from 255 to about 128; that works only if the new constant reaches the
    // second draw.
    device->SetPixelShaderConstantF(0, half, 1);
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, tri, 12);
    EXPECT_NEAR(Channel(Pixel(32, 24), 16), 128, 1);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(kScreenFvf);
    vs->Release();
    ps->Release();
    d->Release();
}

TEST_F(GLDeviceTest, ClipPlaneAndFog)
{
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(GFX_RS_LIGHTING, 0);
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    // Same camera as the lit test; the 4 x 4 quad at z = 0 reaches from about x 9 to x 55 on the
    // screen, so pixels 24 and 40 are both on it.
    device->SetTransform(GFX_TS_VIEW, MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(GFX_TS_PROJECTION, MatrixPerspectiveFovLH(0.7853982f, 64.0f / 48.0f, 0.1f, 100.0f));
    struct V
    {
        float x, y, z;
        uint32_t c;
    };
    V q[4] = {{-2, 2, 0, 0xFFFFFFFF}, {2, 2, 0, 0xFFFFFFFF}, {2, -2, 0, 0xFFFFFFFF}, {-2, -2, 0, 0xFFFFFFFF}};
    device->SetFVF(GFX_FVF_XYZ | GFX_FVF_DIFFUSE);
    device->SetTexture(0, nullptr);
    // Keep only x >= 0 of the world.
    const float plane[4] = {1, 0, 0, 0};
    // The plane keeps world points with 1 * x + 0 >= 0. Pixel 40 is right of the centre column 32
    // and stays white; pixel 24 is left of it and is clipped to black.
    device->SetClipPlane(0, plane);
    device->SetRenderState(GFX_RS_CLIPPLANEENABLE, 1);
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, q, sizeof(V));
    EXPECT_EQ(Pixel(40, 24), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(24, 24), 0xFF000000u);
    device->SetRenderState(GFX_RS_CLIPPLANEENABLE, 0);
    // Linear fog from 0 to 10 at distance 5: white half way to the blue fog colour.
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(GFX_RS_FOGENABLE, 1);
    device->SetRenderState(GFX_RS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(GFX_RS_FOGTABLEMODE, GFX_FOG_LINEAR);
    // Float render states are passed as GfxFloatBits of the value.
    device->SetRenderState(GFX_RS_FOGSTART, GfxFloatBits(0.0f));
    device->SetRenderState(GFX_RS_FOGEND, GfxFloatBits(10.0f));
    // The quad is 5 units from the camera, so the linear fog factor is (10 - 5) / (10 - 0) = 0.5.
    // White and blue mix half and half: red and green about 128, blue 255.
    device->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, q, sizeof(V));
    uint32_t p = Pixel(32, 24);
    EXPECT_NEAR(Channel(p, 16), 128, 2);
    EXPECT_NEAR(Channel(p, 8), 128, 2);
    EXPECT_EQ(Channel(p, 0), 255);
}

TEST_F(GLDeviceTest, TextureFormatsSampleAsTheirChannelsSay)
{
    struct Case
    {
        GfxFormat format;
        // Each case's texel bits, with the expected ARGB result after sampling; for example,
        // R5G6B5 0xF800 has all five red bits set and should sample as 0xFF FF 00 00.
        uint32_t texel; // the texel's bits, little-endian in memory
        uint32_t expect;
    };
    const Case cases[] = {
        {GFX_FMT_A8R8G8B8, 0xFF102030, 0xFF102030}, {GFX_FMT_X8R8G8B8, 0x00102030, 0xFF102030},
        {GFX_FMT_R5G6B5, 0xF800, 0xFFFF0000},       {GFX_FMT_R5G6B5, 0x07E0, 0xFF00FF00},
        {GFX_FMT_A1R5G5B5, 0x801F, 0xFF0000FF},     {GFX_FMT_X1R5G5B5, 0x7C00, 0xFFFF0000},
        {GFX_FMT_A4R4G4B4, 0xF0F0, 0xFF00FF00},     {GFX_FMT_L8, 0x80, 0xFF808080},
    };
    Setup2D();
    for (const Case& c : cases)
    {
        GfxTexture* t = nullptr;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, c.format, GFX_POOL_MANAGED, &t), GFX_OK);
        GfxLockedRect lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
        // Copies only the format's bytes per pixel from the low end of texel, so a 16-bit format
        // takes two bytes and L8 one.
        std::memcpy(lr.bits, &c.texel, GfxFormatBytesPerPixel(c.format));
        t->UnlockRect(0);
        device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTexture(0, t);
        Quad(0, 0, 2, 2, 0xFFFFFFFF);
        // Streams the format into the message so a failure names the case.
        EXPECT_EQ(Pixel(1, 1), c.expect) << c.format;
        device->SetTexture(0, nullptr);
        t->Release();
    }
    // A8 reads as black with the texel's alpha: blended over white it darkens by the alpha.
    GfxTexture* a8 = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, GFX_FMT_A8, GFX_POOL_MANAGED, &a8), GFX_OK);
    GfxLockedRect lr;
    a8->LockRect(0, &lr, nullptr, 0);
    *static_cast<uint8_t*>(lr.bits) = 0x40;
    a8->UnlockRect(0);
    device->Clear(GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    device->SetTexture(0, a8);
    Quad(0, 0, 2, 2, 0xFFFFFFFF);
    // The black texel at alpha 0x40 over white leaves 255 * (1 - 64/255) = 191 = 0xBF in each
    // channel.
    EXPECT_NEAR(Channel(Pixel(1, 1), 16), 0xBF, 1);
    device->SetTexture(0, nullptr);
    a8->Release();
}

// A V8U8 texel on a bump-environment-map stage moves the next stage's coordinates by
// (du, dv) x the stage's matrix: a coordinate in the red left half of a 2 x 1 texture lands in
// the blue right half. The blend factor darkens what is drawn over by its complement.
TEST_F(GLDeviceTest, BumpEnvironmentMapAndBlendFactor)
{
    GfxCaps caps;
    device->GetCaps(&caps);
    EXPECT_TRUE(caps.bumpEnvMap);
    GfxTexture* halves = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &halves), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(halves->LockRect(0, &lr, nullptr, 0), GFX_OK);
    // Texel 0 is red (u below 0.5) and texel 1 is blue (u above 0.5).
    const uint32_t texels[2] = {0xFFFF0000, 0xFF0000FF};
    std::memcpy(lr.bits, texels, 8);
    halves->UnlockRect(0);
    struct Case
    {
        int8_t du, dv;
        float m00, m01, m10, m11;
        uint32_t expect;
    };
    // Going by the expectations, u moves by m00 * du + m10 * dv, while m01 reaches only v. So a
    // positive product pushes u from 0.25 into the blue texel; a zero matrix, or m01 alone, leaves
    // it red; and -64 times -0.5 also pushes right.
    const Case cases[] = {
        {64, 0, 0.5f, 0, 0, 0.5f, 0xFF0000FF}, {64, 0, 0, 0, 0, 0, 0xFFFF0000},
        {0, 64, 0, 0, 0.5f, 0, 0xFF0000FF},    {0, 64, 0, 0.5f, 0, 0, 0xFFFF0000},
        {-64, 0, -0.5f, 0, 0, 0, 0xFF0000FF},
    };
    Setup2D();
    for (const Case& c : cases)
    {
        GfxTexture* bump = nullptr;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED, &bump), GFX_OK);
        ASSERT_EQ(bump->LockRect(0, &lr, nullptr, 0), GFX_OK);
        const int8_t texel[2] = {c.du, c.dv};
        std::memcpy(lr.bits, texel, 2);
        bump->UnlockRect(0);
        device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTexture(0, bump);
        device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_BUMPENVMAP);
        device->SetTextureStageState(0, GFX_TSS_BUMPENVMAT00, GfxFloatBits(c.m00));
        device->SetTextureStageState(0, GFX_TSS_BUMPENVMAT01, GfxFloatBits(c.m01));
        device->SetTextureStageState(0, GFX_TSS_BUMPENVMAT10, GfxFloatBits(c.m10));
        device->SetTextureStageState(0, GFX_TSS_BUMPENVMAT11, GfxFloatBits(c.m11));
        device->SetTexture(1, halves);
        // Stage 1 reads coordinate set 0 because the quad has only one; the bump stage changes
        // that set's coordinates before stage 1 samples.
        device->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        device->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        device->SetSamplerState(1, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
        device->SetSamplerState(1, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
        // Clamping in u keeps a moved coordinate on an edge texel instead of wrapping around to
        // the other half.
        device->SetSamplerState(1, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
        // All four corners get the coordinate (0.25, 0.5), the centre of the red texel, so every
        // pixel samples the same point and only the bump offset can move it.
        Quad(0, 0, 2, 2, 0xFFFFFFFF, 0.25f, 0.5f, 0.25f, 0.5f);
        EXPECT_EQ(Pixel(1, 1), c.expect) << int(c.du) << "," << int(c.dv) << " m " << c.m00 << " " << c.m01
                                         << " " << c.m10 << " " << c.m11;
        device->SetTexture(0, nullptr);
        bump->Release();
    }
    // Puts the stages back so the blend-factor draw below uses the vertex colour on stage 0 and
    // nothing after it.
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);

    device->Clear(GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_BLENDFACTOR);
    device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVBLENDFACTOR);
    // Black source times the factor 0xB2, plus white times its complement, gives 255 - 178 = 77 in
    // each channel.
    device->SetRenderState(GFX_RS_BLENDFACTOR, 0xB2B2B2B2);
    Quad(0, 0, 2, 2, 0xFF000000);
    EXPECT_NEAR(Channel(Pixel(1, 1), 8), 255 - 0xB2, 1);
    halves->Release();
}

TEST_F(GLDeviceTest, IndexedDrawsFromBuffers)
{
    // The same indexed draw is made with buffers from the managed pool and from system memory.
    for (GfxPool pool : {GFX_POOL_MANAGED, GFX_POOL_SYSTEMMEM})
    {
        GfxVertexBuffer* vb = nullptr;
        GfxIndexBuffer* ib = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(ScreenVertex), 0, kScreenFvf, pool, &vb), GFX_OK);
        // 12 bytes hold six 16-bit indices, the two triangles' worth.
        ASSERT_EQ(device->CreateIndexBuffer(12, 0, GFX_FMT_INDEX16, pool, &ib), GFX_OK);
        // Two unused vertices first, then a 4 x 4 square; base vertex 2 skips them.
        ScreenVertex v[6] = {{100, 100, 0, 1, 0xFFFF0000, 0, 0},     {100, 100, 0, 1, 0xFFFF0000, 0, 0},
                             {-0.5f, -0.5f, 0, 1, 0xFF00FF00, 0, 0}, {3.5f, -0.5f, 0, 1, 0xFF00FF00, 0, 0},
                             {3.5f, 3.5f, 0, 1, 0xFF00FF00, 0, 0},   {-0.5f, 3.5f, 0, 1, 0xFF00FF00, 0, 0}};
        void* p = nullptr;
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, v, sizeof(v));
        vb->Unlock();
        uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, idx, sizeof(idx));
        ib->Unlock();
        device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Setup2D();
        device->SetTexture(0, nullptr);
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
        device->SetIndices(ib);
        // Base vertex 2 adds 2 to every index, so indices 0,1,2 and 0,2,3 name vertices 2,3,4 and
        // 2,4,5, the 4 x 4 square. The two vertices at (100, 100) are never used.
        ASSERT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 2, 0, 4, 0, 2), GFX_OK);
        EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u) << pool;
        EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u) << pool;
        EXPECT_EQ(Pixel(4, 4), 0xFF000000u) << pool;
        // Indices past the buffer are refused.
        EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, 4, 4, 2), GFX_INVALID_CALL);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        vb->Release();
        ib->Release();
    }
}

TEST_F(GLDeviceTest, DepthClearTakesEffectBeforeTheNextDepthTest)
{
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(GFX_RS_LIGHTING, 0);
    device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    device->SetTexture(0, nullptr);
    // Depth testing is still at its default and Setup2D is not called, so the nearer red quad at z
    // 0.5 hides the green one at z 0.8.
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.5f); // depth 0.5 written
    Quad(0, 0, 8, 8, 0xFF00FF00, 0, 0, 1, 1, 0.8f); // farther: hidden
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    // A depth-only clear, then screen-space drawing without depth, then a depth-tested draw.
    device->Clear(GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(GFX_RS_ZENABLE, 0);
    Quad(20, 0, 4, 4, 0xFF0000FF);
    device->SetRenderState(GFX_RS_ZENABLE, 1);
    // The depth test passes only if the depth clear above reached the buffer even with the
    // depth-off draw in between; otherwise the stored 0.5 would hide this green quad.
    Quad(0, 0, 8, 8, 0xFF00FF00, 0, 0, 1, 1, 0.8f);
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(21, 1), 0xFF0000FFu);
}

// The back buffer is stored in the window's row order and other targets top row first: the
// same drawing (viewport, scissor, culling, depth clear) must give the same picture in both.
TEST_F(GLDeviceTest, BackBufferAndRenderTargetsDrawTheSamePicture)
{
    // Draws the same scene on whichever target is current, so the back buffer and a render target
    // can be compared pixel for pixel.
    auto draw = [this]
    {
        device->SetViewport(GfxViewport{0, 0, 64, 48, 0.0f, 1.0f});
        device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(GFX_RS_LIGHTING, 0);
        device->SetRenderState(GFX_RS_ZENABLE, 0);
        device->SetTexture(0, nullptr);
        device->SetFVF(kScreenFvf);
        // Culls counter-clockwise triangles. The first triangle goes right then down-left on a
        // y-down screen (clockwise) and is drawn; the second goes down then up-right and is
        // culled, leaving (22, 2) black.
        device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
        // Clockwise on the screen: drawn. Counter-clockwise: culled.
        ScreenVertex cw[3] = {{1.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
                              {9.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
                              {1.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 0}};
        ScreenVertex ccw[3] = {{20.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0},
                               {20.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 0},
                               {28.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0}};
        device->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
        device->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex));
        device->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        // A scissored full-screen quad lands in the rectangle's rows only.
        device->SetScissorRect(GfxRect{40, 30, 50, 34});
        device->SetRenderState(GFX_RS_SCISSORTESTENABLE, 1);
        Quad(0, 0, 64, 48, 0xFF0000FF);
        device->SetRenderState(GFX_RS_SCISSORTESTENABLE, 0);
        // A viewport in the lower part: its top-left corner is the quad's origin.
        device->SetViewport(GfxViewport{4, 40, 16, 8, 0.0f, 1.0f});
        // Clear covers only the 16 x 8 viewport: (6, 42) and (19, 47) turn white, while (3, 40)
        // and (4, 39) outside it stay black.
        device->Clear(GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        // The screen positions are absolute, so this 2 x 2 quad lands at pixels 4..5, rows 40..41,
        // the viewport's top-left corner.
        Quad(4, 40, 2, 2, 0xFFFFFF00);
    };
    auto check = [](const std::vector<uint32_t>& px, const char* where)
    {
        auto at = [&px](int x, int y) { return px[size_t(y) * 64 + size_t(x)]; };
        EXPECT_EQ(at(2, 2), 0xFFFF0000u) << where;
        EXPECT_EQ(at(22, 2), 0xFF000000u) << where;
        EXPECT_EQ(at(40, 30), 0xFF0000FFu) << where;
        EXPECT_EQ(at(49, 33), 0xFF0000FFu) << where;
        EXPECT_EQ(at(40, 29), 0xFF000000u) << where;
        EXPECT_EQ(at(40, 34), 0xFF000000u) << where;
        EXPECT_EQ(at(4, 40), 0xFFFFFF00u) << where;
        EXPECT_EQ(at(5, 41), 0xFFFFFF00u) << where;
        EXPECT_EQ(at(6, 42), 0xFFFFFFFFu) << where;
        EXPECT_EQ(at(19, 47), 0xFFFFFFFFu) << where;
        EXPECT_EQ(at(3, 40), 0xFF000000u) << where;
        EXPECT_EQ(at(4, 39), 0xFF000000u) << where;
    };
    draw();
    std::vector<uint32_t> backBuffer = Frame();
    check(backBuffer, "back buffer");

    GfxSurface* rt = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(64, 48, GFX_FMT_X8R8G8B8, &rt), GFX_OK);
    GfxSurface* saved = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &saved), GFX_OK);
    ASSERT_EQ(device->SetRenderTarget(0, rt), GFX_OK);
    draw();
    device->SetRenderTarget(0, saved);
    GfxSurface* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 48, GFX_FMT_X8R8G8B8, GFX_POOL_SYSTEMMEM, &copy),
              GFX_OK);
    ASSERT_EQ(device->GetRenderTargetData(rt, copy), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    // Packs the copy's rows at width 64, leaving out pitch padding, so it compares directly with
    // the back-buffer read.
    std::vector<uint32_t> target(64 * 48);
    for (int y = 0; y < 48; ++y)
        std::memcpy(&target[size_t(y) * 64], static_cast<uint8_t*>(lr.bits) + y * lr.pitch, 64 * 4);
    copy->UnlockRect();
    check(target, "render target");
    EXPECT_EQ(target, backBuffer);
    // The back buffer read through its surface agrees with the direct read.
    ASSERT_EQ(device->GetRenderTargetData(saved, copy), GFX_OK);
    ASSERT_EQ(copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    uint32_t corner;
    std::memcpy(&corner, static_cast<uint8_t*>(lr.bits) + 2 * lr.pitch + 2 * 4, 4);
    EXPECT_EQ(corner, 0xFFFF0000u);
    copy->UnlockRect();
    copy->Release();
    // saved is released only here because it is read again above after being restored.
    saved->Release();
    rt->Release();
}

// The frame goes straight to the window while the automatic depth surface is in use; another
// depth surface with the back buffer moves what was drawn so far into the back buffer, and the
// frame still comes out whole.
TEST_F(GLDeviceTest, OwnDepthSurfaceWithTheBackBufferKeepsTheFrame)
{
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, nullptr);
    Quad(0, 0, 4, 4, 0xFF00FF00);
    GfxTexture* depth = nullptr;
    // A depth texture the same size as the back buffer (64 x 48), used in place of the automatic
    // depth surface.
    ASSERT_EQ(device->CreateTexture(64, 48, 1, GFX_USAGE_DEPTHSTENCIL | GFX_USAGE_RENDERTARGET, GFX_FMT_D24S8,
                                    GFX_POOL_DEFAULT, &depth),
              GFX_OK);
    GfxSurface* own = nullptr;
    ASSERT_EQ(depth->GetSurfaceLevel(0, &own), GFX_OK);
    GfxSurface* automatic = nullptr;
    // Holds a reference to the automatic depth surface until the end, so it can be put back after
    // the frame.
    ASSERT_EQ(device->GetDepthStencilSurface(&automatic), GFX_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(own), GFX_OK);
    // Clears only the new depth surface, so the red background and green quad drawn before the
    // switch must survive.
    device->Clear(GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(GFX_RS_ZENABLE, 1);
    Quad(8, 0, 4, 4, 0xFF0000FF, 0, 0, 1, 1, 0.5f);
    Quad(8, 0, 4, 4, 0xFFFFFF00, 0, 0, 1, 1, 0.8f); // behind: hidden
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(9, 1), 0xFF0000FFu);
    // The red clear colour far from the quads shows the whole frame was kept across the switch.
    EXPECT_EQ(Pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(device->Present(), GFX_OK);
    // Back with the automatic surface, depth tests work on the next frame.
    ASSERT_EQ(device->SetDepthStencilSurface(automatic), GFX_OK);
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.5f);
    Quad(0, 0, 8, 8, 0xFF00FF00, 0, 0, 1, 1, 0.8f); // behind: hidden
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(device->Present(), GFX_OK);
    automatic->Release();
    own->Release();
    depth->Release();
}

// Between frames (a screenshot stamps the frame just presented and reads it) the back buffer
// still holds the presented frame.
TEST_F(GLDeviceTest, DrawingAfterPresentStartsFromThePresentedFrame)
{
    for (int frame = 0; frame < 5; ++frame)
    {
        // The last frame is blue and the ones before it green, so reading green below would mean
        // an older frame was shown.
        device->Clear(GFX_CLEAR_TARGET, frame == 4 ? 0xFF0000FF : 0xFF00FF00, 1.0f, 0);
        ASSERT_EQ(device->Present(), GFX_OK);
    }
    // After five presents the count of frames in flight is expected to stand at its cap.
    EXPECT_EQ(device->FramesInFlight(), GfxDevice::MaxFramesInFlight);
    EXPECT_EQ(Pixel(62, 46), 0xFF0000FFu); // read before any drawing
    Setup2D();
    device->SetTexture(0, nullptr);
    // Draws only at the bottom-right corner (60..63, 44..47), so (0, 0) still shows what was
    // presented.
    Quad(60, 44, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(62, 46), 0xFFFFFFFFu);
}

// A draw from memory larger than the whole streaming buffer makes a bigger one; what was bound
// before keeps drawing, and so does everything after the next Present.
TEST_F(GLDeviceTest, DrawLargerThanTheStreamingBuffer)
{
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Setup2D();
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenFvf);
    Quad(0, 0, 4, 4, 0xFF00FF00);
    // 480,000 vertices of 28 bytes each is 13,440,000 bytes. Every vertex but the last six sits at
    // (0, 0), so those triangles cover nothing.
    std::vector<ScreenVertex> v(480000, ScreenVertex{0, 0, 0, 1, 0xFFFF0000, 0, 0}); // 13 MB, degenerate
    const ScreenVertex corner[6] = {
        {7.5f, 7.5f, 0, 1, 0xFF0000FF, 0, 0},   {11.5f, 7.5f, 0, 1, 0xFF0000FF, 0, 0},
        {11.5f, 11.5f, 0, 1, 0xFF0000FF, 0, 0}, {7.5f, 7.5f, 0, 1, 0xFF0000FF, 0, 0},
        {11.5f, 11.5f, 0, 1, 0xFF0000FF, 0, 0}, {7.5f, 11.5f, 0, 1, 0xFF0000FF, 0, 0}};
    // The last six vertices form two triangles covering pixels 8..11, which proves the end of the
    // large upload was drawn.
    std::copy(corner, corner + 6, v.end() - 6);
    // 480,000 / 3 = 160,000 triangles in one draw.
    ASSERT_EQ(
        device->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, uint32_t(v.size() / 3), v.data(), sizeof(ScreenVertex)),
        GFX_OK);
    // The quad drawn before the large draw is still there.
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(9, 9), 0xFF0000FFu);
    ASSERT_EQ(device->Present(), GFX_OK);
    device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // After Present, an ordinary small draw must still work.
    Quad(20, 20, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(21, 21), 0xFFFFFFFFu);
}

// Calls from a thread other than the one that made the device: debug and sanitizer builds stop the
// program (the tests catch the path that made them); other builds refuse what needs the context.
TEST_F(GLDeviceTest, OtherThreadsAreRefused)
{
    // Both start as GFX_OK, so the release-build checks fail if the calls were made and accepted.
    GfxResult clear = GFX_OK, present = GFX_OK;
    auto fromAnotherThread = [&]
    {
        std::thread other(
            [&]
            {
                clear = device->Clear(GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
                present = device->Present();
            });
        // Joins before the results are read, so both calls have finished.
        other.join();
    };
#ifdef NDEBUG
    fromAnotherThread();
    EXPECT_EQ(clear, GFX_INVALID_CALL);
    EXPECT_EQ(present, GFX_INVALID_CALL);
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected message names Clear, the first call on the other thread.
    EXPECT_DEATH(fromAnotherThread(), "Clear called from a thread other than the one that made the device");
#endif
    // On its own thread the device still works afterwards.
    EXPECT_EQ(device->Clear(GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0), GFX_OK);
}

} // namespace
