// A cloaked sample character drawn on the OpenGL device under the offscreen driver: after two
// simulated seconds its cape hangs from the shoulders in the cape texture's colour, clear of the
// body, with the emblem's layers in their tints on the patch; beyond 40 units the cape is drawn
// rigid and not simulated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CEmblemList.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"

namespace
{

constexpr int kSize = 160;

// The sample colours: the Human list's third cape texture, the emblem's red background and
// yellow symbol (colour indices 0 and 6).
constexpr uint32_t kCape = 0xFF3E8D42u;
constexpr uint32_t kRed = 0xFFC80000u;
constexpr uint32_t kYellow = 0xFFFBE806u;

bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6)
            return false;
    return true;
}

class CapeDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        data = std::make_unique<charkit::SampleData>();
        world = std::make_unique<testkit::SmallWorld>(0.0f);
        ASSERT_EQ(CharacterModels().ClothTextures.LoadAll(), 1);
        ASSERT_EQ(TheEmblemList.Load(), 1);
        c = std::make_unique<CCharacter>();
        c->Race = 0;
        c->Sex = 0;
        c->CharClass = 0;
        c->AppearanceState = 1;
        c->ItemType[7] = 24, c->ItemTypeId[7] = 1; // model 1: the 10 x 5 grid, type 0, texture 2
        // Front none, background 1 (a square) in red, symbol 1 (a diamond) in yellow.
        c->CloakData = 0x00010100u;
        c->CloakEmblem = 0x0600;
        c->Position[0] = c->Position[2] = 0.0f;
        c->Position[1] = 0.0f;
        c->Facing[0] = 0.0f, c->Facing[1] = 0.0f, c->Facing[2] = 1.0f;
        c->RebuildParts();
        ASSERT_NE(c->Cloth, nullptr);
        ASSERT_NE(c->Emblem, nullptr);
    }
    void TearDown() override
    {
        c.reset();
        TheEmblemList.Free();
        CharacterModels().ClothTextures.Free();
        world.reset();
        data.reset();
        RendererFixture::TearDown();
    }
    // One frame seen from `eye`; the pixels read back.
    std::vector<uint32_t> Frame(const GfxVector3& eye, float distance)
    {
        FrameElapsed = 1.0f / 60.0f;
        c->DistanceToCamera = distance;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(eye, {0.0f, 1.0f, 0.0f}, {0, 1, 0});
        TheRenderer.SetProjectionEx(kSize, kSize, FieldOfView, 0.1f, 100.0f);
        c->Render();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
    static int Count(const std::vector<uint32_t>& px, uint32_t colour)
    {
        int n = 0;
        for (uint32_t p : px)
            n += Near(p, colour);
        return n;
    }

    std::unique_ptr<charkit::SampleData> data;
    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<CCharacter> c;
};

TEST_F(CapeDrawCheck, TheCapeHangsBehindTheBodyWithItsEmblem)
{
    // The sample body faces its own -z, which the world matrix of a character facing +z turns to
    // +z: its back and cape face -z.
    const GfxVector3 behind(0.0f, 1.1f, -1.8f);
    std::vector<uint32_t> px;
    for (int frame = 0; frame < 120; ++frame)
        px = Frame(behind, 1.8f);
    const CCloth& cloth = *c->Cloth;
    const float top = cloth.baseGrid[0].y, bottom = cloth.baseGrid[size_t(cloth.rows * (cloth.cols + 1))].y;
    EXPECT_GT(top, 1.3f) << "pinned at the shoulders";
    EXPECT_LT(bottom, top - 0.6f) << "the cape hangs";
    EXPECT_GT(bottom, 0.0f) << "above the ground";
    for (const CLOTH_PARTICLE& p : cloth.baseGrid)
    {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // Clear of the body: behind the back, out of the pelvis sphere (0.25 about (0, 1, 0)).
        EXPECT_LT(p.z, -0.1f);
        EXPECT_GT(std::hypot(p.x, p.y - 1.0f, p.z), 0.24f);
    }
    EXPECT_GT(Count(px, kCape), 1500) << "the cape's colour fills a patch of the frame";
    EXPECT_GT(Count(px, kRed), 20) << "the emblem's background";
    EXPECT_GT(Count(px, kYellow), 10) << "the emblem's symbol";

    // Beyond 40 units: drawn rigid from the pins, not simulated.
    const std::vector<CLOTH_PARTICLE> before = cloth.baseGrid;
    px = Frame(behind, 45.0f);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(cloth.baseGrid[i].y, before[i].y);
    EXPECT_GT(Count(px, kCape), 1500) << "the rigid cape";
}

} // namespace
