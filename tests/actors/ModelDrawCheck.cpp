// A posed sample mesh skinned and drawn on the OpenGL device under the offscreen driver: the
// legs of the walk stand apart a quarter of the way into the cycle, so the silhouette seen from
// the side changes between frame 0 and frame 7.5.
#include <gtest/gtest.h>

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
    // The lit pixels of one frame with the mesh posed at t.
    std::vector<bool> Silhouette(C3DCMesh& mesh, CAnimation& walk, float t)
    {
        std::vector<bool> lit;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt({3, 0.7f, 0}, {0, 0.7f, 0}, {0, 1, 0});
        TheRenderer.SetProjectionEx(160, 160, FieldOfView, 0.1f, 100.0f);
        TheRenderer.Device()->SetTransform(GFX_TS_WORLD, MatrixIdentity());
        TheRenderer.Device()->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        TheRenderer.Device()->SetTexture(0, nullptr);
        TheRenderer.Device()->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        walk.SamplePose(t);
        mesh.Skin(walk);
        mesh.Draw();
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
    legs.AddRef();
    ASSERT_GT(legs.vertexCount, 0);
    CAnimation walk;
    ASSERT_EQ(walk.LoadFrom("data/Character/Human/ANI", "walk.ANI"), 1);

    const std::vector<bool> standing = Silhouette(legs, walk, 0.0f);
    const std::vector<bool> striding = Silhouette(legs, walk, 7.5f);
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

} // namespace
