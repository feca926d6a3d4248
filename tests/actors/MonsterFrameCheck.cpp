// Monsters drawn on the OpenGL device under the offscreen driver and read back: a monster of size
// class 5 stands five times as tall as one of class 1, each where GLM's projection of its posed
// body puts it, and a monster half faded in blends its colour half over a known background.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "actors/CMonster.h"
#include "actors/models/CMonsterData.h"
#include "engine/SAIndex.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

constexpr int kSize = 160;
constexpr uint32_t kBackground = 0xFF2040C0;

// Record 0 of size class 1, record 1 of size class 5; both on sample model 1 (no bone effects,
// no own effect lists, opaque).
std::string MonsterTable()
{
    std::vector<mkdata::MonsterRow> rows(2);
    for (mkdata::MonsterRow& r : rows)
        r.fixed.Set16(2, 1).Set32(5, 100).Set8(10, 1).Set32(12, 3000).Set8(16, 5);
    rows[0].fixed.Set8(9, 1);
    rows[1].fixed.Set8(9, 5);
    return mkdata::MonsterBody(rows);
}

struct Extent
{
    int top = kSize, bottom = -1, left = kSize, right = -1;
    int Height() const { return bottom - top + 1; }
};

class MonsterFrameCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ThreadedLoading = 0;
        ASSERT_EQ(MonsterModels.Load("data/Monster", "Monster.MON"), 1);
        CreatePlayerData();
        const std::string monsters = MonsterTable();
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(
            reinterpret_cast<const uint8_t*>(monsters.data()), monsters.size()));
        savedElapsed = FrameElapsed;
        FrameElapsed = 0.05f;
        TheRenderer.clearColour = kBackground;
    }
    void TearDown() override
    {
        small.reset();
        big.reset();
        FrameElapsed = savedElapsed;
        DestroyPlayerData();
        MonsterModels.models.clear();
        ThreadedLoading = 1;
        SAFreeIndex();
        RendererFixture::TearDown();
    }

    std::unique_ptr<CMonster> Make(int32_t record)
    {
        auto m = std::make_unique<CMonster>();
        EXPECT_EQ(m->SetMonster(record), 0); // no bone effects to make
        EXPECT_TRUE(m->Model() && m->Model()->IsReady());
        for (int i = 0; i < 10 && m->MotionChangePending; ++i)
            m->UpdateAnimation();
        return m;
    }

    // One frame: the camera 30 units in front of the origin looking along +z, an orthographic view
    // of the heights -1 to 11 (GLM's left-handed matrices, depth 0..1, used as they are:
    // row-vector matrices laid out row by row are column-vector ones laid out column by column).
    std::vector<uint32_t> Frame(CMonster& m)
    {
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        GfxDevice* d = TheRenderer.Device();
        d->SetTransform(GFX_TS_VIEW, View());
        d->SetTransform(GFX_TS_PROJECTION, Projection());
        d->SetRenderState(GFX_RS_LIGHTING, 0);
        m.Render();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
    static glm::mat4 View()
    {
        return glm::lookAtLH(glm::vec3(0, 5, -30), glm::vec3(0, 5, 0), glm::vec3(0, 1, 0));
    }
    static glm::mat4 Projection() { return glm::orthoLH_ZO(-6.0f, 6.0f, -6.0f, 6.0f, 0.1f, 100.0f); }
    // The window row and column GLM projects a world point to (row 0 at the top).
    static glm::vec2 Projected(const glm::vec3& p)
    {
        const glm::vec3 w = glm::projectZO(p, View(), Projection(), glm::vec4(0, 0, kSize, kSize));
        return {w.x, float(kSize) - w.y};
    }
    static Extent Covered(const std::vector<uint32_t>& px)
    {
        Extent e;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if ((px[size_t(y * kSize + x)] & 0xFFFFFF) != (kBackground & 0xFFFFFF))
                {
                    e.top = std::min(e.top, y);
                    e.bottom = std::max(e.bottom, y);
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                }
        return e;
    }
    // The posed body's lowest and highest world y: the model's meshes skinned by the pose Render
    // left, scaled and placed as Render places them.
    static std::pair<float, float> PosedHeights(CMonster& m, float scale)
    {
        float low = 1e9f, high = -1e9f;
        CMonsterModel& model = *m.Model();
        const CAnimation& pose = *m.CurrentAnimation;
        for (int32_t i = 0; i < model.meshCount; ++i)
            for (const SKIN_VERTEX& v : model.meshes[i]->vertices)
            {
                const C3DCMesh& mesh = *model.meshes[i];
                const glm::vec4 at(v.x, v.y, v.z, 1.0f);
                // A row-vector matrix applies to v as GLM's column-vector product with the same floats.
                auto bone = [&](uint8_t b)
                { return MatrixMultiply(mesh.boneOffsets[b], pose.bones[b].pose) * at; };
                const glm::vec4 skinned =
                    v.weight * bone(v.firstBone) + (1.0f - v.weight) * bone(v.secondBone);
                low = std::min(low, skinned.y * scale + m.Position[1]);
                high = std::max(high, skinned.y * scale + m.Position[1]);
            }
        return {low, high};
    }

    std::unique_ptr<CMonster> small, big;
    float savedElapsed = 0.0f;
};

TEST_F(MonsterFrameCheck, SizeClassFiveStandsFiveTimesAsTallWhereGlmPutsIt)
{
    small = Make(0);
    big = Make(1);
    const Extent smallSeen = Covered(Frame(*small));
    const Extent bigSeen = Covered(Frame(*big));
    ASSERT_GE(smallSeen.bottom, 0) << "drawn";
    ASSERT_GE(bigSeen.bottom, 0);
    for (auto [m, seen, scale] :
         {std::tuple{small.get(), smallSeen, 1.0f}, std::tuple{big.get(), bigSeen, 5.0f}})
    {
        ASSERT_NE(m->CurrentAnimation, nullptr);
        const auto [low, high] = PosedHeights(*m, scale);
        const glm::vec2 top = Projected({0, high, 0}), bottom = Projected({0, low, 0});
        EXPECT_NEAR(float(seen.top), top.y, 1.5f) << "size " << scale;
        EXPECT_NEAR(float(seen.bottom) + 1.0f, bottom.y, 1.5f) << "size " << scale;
    }
    EXPECT_NEAR(float(bigSeen.Height()) / float(smallSeen.Height()), 5.0f, 0.5f);
}

TEST_F(MonsterFrameCheck, FadingInBlendsOverTheBackground)
{
    small = Make(0);
    big = Make(1);
    big->Fade = 1.0f;
    const std::vector<uint32_t> opaque = Frame(*big);
    const Extent seen = Covered(opaque);
    ASSERT_GE(seen.bottom, 0);
    const size_t middle = size_t((seen.top + seen.bottom) / 2 * kSize + (seen.left + seen.right) / 2);
    const uint32_t body = opaque[middle];
    ASSERT_NE(body & 0xFFFFFF, kBackground & 0xFFFFFF);
    big->Fade = 0.5f;
    const uint32_t blended = Frame(*big)[middle];
    // The factor's alpha is 127 of 255: the body's colour over the background in that share.
    const float a = 127.0f / 255.0f;
    for (int shift : {0, 8, 16})
    {
        const float expected =
            a * float(body >> shift & 0xFF) + (1.0f - a) * float(kBackground >> shift & 0xFF);
        EXPECT_NEAR(float(blended >> shift & 0xFF), expected, 2.0f) << "channel at bit " << shift;
    }
}

} // namespace
