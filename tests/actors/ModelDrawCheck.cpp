// Posed sample meshes skinned and drawn on the OpenGL device under the offscreen driver: the
// legs of the walk stand apart a quarter of the way into the cycle, so the silhouette seen from
// the side changes between frame 0 and frame 7.5; seen from the front, the arms hang on the body
// in one piece from the shoulders to the hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "engine/SAIndex.h"
#include "platform/gfx/GfxMath.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"

namespace
{

class ModelDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, 160, 160);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
    }
    void TearDown() override
    {
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    // The lit pixels of one frame with the meshes posed at t, seen from `eye` toward `target`.
    std::vector<bool> Silhouette(const std::vector<C3DCMesh*>& meshes, CAnimation& motion, float t,
                                 const GfxVector3& eye, const GfxVector3& target)
    {
        std::vector<bool> lit;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(eye, target, {0, 1, 0});
        TheRenderer.SetProjectionEx(160, 160, FieldOfView, 0.1f, 100.0f);
        TheRenderer.Device()->SetTransform(GFX_TS_WORLD, MatrixIdentity());
        TheRenderer.Device()->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        TheRenderer.Device()->SetTexture(0, nullptr);
        TheRenderer.Device()->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        motion.SamplePose(t);
        for (C3DCMesh* mesh : meshes)
        {
            mesh->Skin(motion);
            mesh->Draw();
        }
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        for (uint32_t p : px)
            lit.push_back((p & 0x00FFFFFF) != 0);
        return lit;
    }
};

TEST_F(ModelDrawCheck, TheWalkMovesTheLegsSilhouette)
{
    C3DCMesh legs;
    legs.SetPath("data/Character/Human/3DC", "hu_lower.3DC");
    legs.AddRefEx(1); // the processor skins it
    ASSERT_GT(legs.vertexCount, 0);
    CAnimation walk;
    ASSERT_EQ(walk.LoadFrom("data/Character/Human/ANI", "walk.ANI"), 1);

    const GfxVector3 side(3, 0.7f, 0), hips(0, 0.7f, 0);
    const std::vector<bool> standing = Silhouette({&legs}, walk, 0.0f, side, hips);
    const std::vector<bool> striding = Silhouette({&legs}, walk, 7.5f, side, hips);
    size_t litStanding = 0, litStriding = 0, changed = 0;
    for (size_t i = 0; i < standing.size(); ++i)
    {
        litStanding += standing[i];
        litStriding += striding[i];
        changed += standing[i] != striding[i];
    }
    EXPECT_GT(litStanding, 200u) << "the legs are drawn";
    EXPECT_GT(litStriding, 200u);
    EXPECT_GT(changed, litStanding / 10) << "the stride shows from the side";
    legs.Release();
}

// The widest row of the front view runs along the outstretched arms: from one hand over the
// shoulders and the chest to the other it is lit without a gap, for every race's body width and
// in the standing and walking poses.
TEST_F(ModelDrawCheck, TheArmsHangOnTheBodyFromShouldersToHands)
{
    const struct
    {
        const char* folder;
        const char* prefix;
    } races[] = {{"data/Character/Human/3DC", "hu"},
                 {"data/Character/Elf/3DC", "el"},
                 {"data/Character/Vile/3DC", "vi"},
                 {"data/Character/DeathEater/3DC", "de"}};
    for (const auto& race : races)
    {
        C3DCMesh upper, hands;
        upper.SetPath(race.folder, (std::string(race.prefix) + "_upper.3DC").c_str());
        hands.SetPath(race.folder, (std::string(race.prefix) + "_hand.3DC").c_str());
        upper.AddRefEx(1);
        hands.AddRefEx(1);
        ASSERT_GT(upper.vertexCount, 0) << race.prefix;
        ASSERT_GT(hands.vertexCount, 0) << race.prefix;
        for (const char* file : {"stand.ANI", "walk.ANI"})
        {
            CAnimation motion;
            ASSERT_EQ(motion.LoadFrom("data/Character/Human/ANI", file), 1);
            for (float t : {0.0f, 7.5f})
            {
                const std::vector<bool> lit =
                    Silhouette({&upper, &hands}, motion, t, {0, 1.4f, 3}, {0, 1.4f, 0});
                size_t bestRow = 0, bestLeft = 0, bestRight = 0;
                for (size_t row = 0; row < 160; ++row)
                {
                    size_t left = 160, right = 0;
                    for (size_t x = 0; x < 160; ++x)
                        if (lit[row * 160 + x])
                        {
                            left = std::min(left, x);
                            right = x;
                        }
                    if (left < 160 && right - left > bestRight - bestLeft)
                        bestRow = row, bestLeft = left, bestRight = right;
                }
                const std::string where = std::string(race.prefix) + " " + file + " at " + std::to_string(t);
                // The span from hand to hand is 1.6 wide: 100 pixels at this distance.
                EXPECT_GT(bestRight - bestLeft, 90u) << where;
                size_t gaps = 0;
                for (size_t x = bestLeft; x <= bestRight; ++x)
                    gaps += !lit[bestRow * 160 + x];
                EXPECT_EQ(gaps, 0u) << where << ", row " << bestRow;
            }
        }
        upper.Release();
        hands.Release();
    }
}

} // namespace
