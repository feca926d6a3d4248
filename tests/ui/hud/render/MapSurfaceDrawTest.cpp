#include <gtest/gtest.h>

#include <memory>

#include "engine/SAFTexture.h"
#include "tests/ui/hud/MapWindowKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/MinimapImages.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CMiniMap.h"
#include "ui/hud/CWarMiniMap.h"

namespace
{

// A 512 x 512 zone image of 16 x 16-texel cells, each a colour of its own, so that a pixel tells
// which texel was drawn there.
constexpr uint32_t kCell = 16;
uint32_t ZoneCellColour(uint32_t column, uint32_t row)
{
    return 0xFF000000u | (column * 8) << 16 | (row * 8) << 8 | 0x40;
}

// The minimap's masked surface and the radar's zone image drawn on OpenGL (offscreen Mesa).
class MapSurfaceDrawTest : public hudtest::MapWindowFixture
{
protected:
    void SetUp() override
    {
        recording = false;
        mkdata::Image zone = mkdata::SolidImage(512, 512, 0);
        for (uint32_t y = 0; y < 512; ++y)
            for (uint32_t x = 0; x < 512; ++x)
                zone.argb[size_t(y) * 512 + x] = ZoneCellColour(x / kCell, y / kCell);
        const std::string tga = mkdata::EncodeTga32(zone);
        files["data/interface/MiniMap/77.tga"] = std::vector<uint8_t>(tga.begin(), tga.end());
        MapWindowFixture::SetUp();
        ASSERT_EQ(SAFCreateTextureFromFileEx(TheRenderer.Device(), "data/interface/MiniMap/77.tga",
                                             GFX_DEFAULT, GFX_DEFAULT, 1, 0, GFX_FMT_UNKNOWN,
                                             GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0, nullptr, nullptr,
                                             &zoneImage),
                  GFX_OK);
        owner = std::make_unique<CInterfaceMgr>();
        auto made = std::make_unique<CMapBoard>();
        board = made.get();
        owner->mapBoard = std::move(made);
    }
    void TearDown() override
    {
        // The board only borrows the image: the fixture releases it.
        if (board)
            board->zoneImage.texture = nullptr;
        owner.reset();
        if (zoneImage)
            zoneImage->Release();
        MapWindowFixture::TearDown();
    }
    void BeginFrame()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
    }
    std::vector<uint32_t> EndFrame()
    {
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    static constexpr uint32_t kBackground = 0xFF305070;
    GfxTexture* zoneImage = nullptr;
    uint32_t width = 0;
    // The manager the minimaps ask for the zone image, and its map board, which shows the
    // fixture's image (or none) as its own.
    std::unique_ptr<CInterfaceMgr> owner;
    CMapBoard* board = nullptr;
};

// Inside the mask's disc the zone image's texel under each pixel (the own position at P, the
// image wrapping for the negative v), outside it the background; without a zone image the disc
// is black.
TEST_F(MapSurfaceDrawTest, MinimapShowsTheZoneImageThroughTheMask)
{
    CMiniMap map;
    map.SetOwner(owner.get());
    Place(300.0f, 400.0f); // P shows texel (150, 200 from the bottom): row 512 - 200 = 312
    const int32_t px = map.x + CMiniMap::kOwnX, py = map.y + CMiniMap::kOwnY;
    struct Probe
    {
        int32_t dx, dy;
        uint32_t texelX, texelY;
    } probes[] = {{0, 30, 150, 342}, {20, 10, 170, 322}, {-40, -30, 110, 282}, {30, -45, 180, 267}};

    board->zoneImage.texture = zoneImage;
    BeginFrame();
    map.Render();
    std::vector<uint32_t> pixels = EndFrame();
    for (const Probe& p : probes)
        EXPECT_EQ(At(pixels, px + p.dx, py + p.dy),
                  ZoneCellColour(p.texelX / kCell, p.texelY / kCell) & 0xFFFFFF)
            << std::hex << p.dx << "," << p.dy;
    const int32_t outside[][2] = {
        {map.x + 250, map.y + 250}, {map.x + 2, map.y + 2}, {map.x + 140, map.y + 160}};
    for (const auto& o : outside)
        EXPECT_EQ(At(pixels, o[0], o[1]), kBackground & 0xFFFFFF) << o[0] - map.x << "," << o[1] - map.y;

    board->zoneImage.texture = nullptr;
    BeginFrame();
    map.Render();
    pixels = EndFrame();
    for (const Probe& p : probes)
        EXPECT_EQ(At(pixels, px + p.dx, py + p.dy), 0u) << p.dx << "," << p.dy;
    EXPECT_EQ(At(pixels, map.x + 250, map.y + 250), kBackground & 0xFFFFFF);
}

// The radar draws the whole zone image into its 192 x 192 square: its corners show the image's
// corner cells.
TEST_F(MapSurfaceDrawTest, RadarShowsTheWholeZoneImage)
{
    CWarMiniMap radar;
    radar.SetOwner(owner.get());
    radar.visible = 1;
    ThePlayerData->InParty = 1;
    Place(512.0f, 512.0f);
    board->zoneImage.texture = zoneImage;
    BeginFrame();
    radar.Render();
    const std::vector<uint32_t> pixels = EndFrame();
    const int32_t corners[][4] = {{1, 1, 0, 0}, {190, 1, 31, 0}, {1, 190, 0, 31}, {190, 190, 31, 31}};
    for (const auto& c : corners)
        EXPECT_EQ(At(pixels, radar.x + c[0], radar.y + c[1]),
                  ZoneCellColour(uint32_t(c[2]), uint32_t(c[3])) & 0xFFFFFF)
            << c[0] << "," << c[1];
    // The border around the square.
    EXPECT_EQ(At(pixels, radar.x - 3, radar.y + 96), mkdata::kRadarBorderColour & 0xFFFFFF);
}

} // namespace
