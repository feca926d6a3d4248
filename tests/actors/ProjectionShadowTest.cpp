// The projected shadow on the recording backend: its light transforms against GLM, the shadow
// meshes each faction set loads, and a pass that cannot begin handing the frame its scene back.
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

#include <filesystem>
#include <string>

#include "actors/CProjectionShadow.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"

namespace
{

// Compares all sixteen entries, both matrices indexed [c][r] the same way. The tolerance is 1e-4
// for entries up to 1 in size and 1e-4 of the entry beyond that, so an expected 49 allows 0.0049.
void ExpectMatrixNear(const GfxMatrix& got, const glm::mat4& want, const std::string& what)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f * std::max(1.0f, std::fabs(want[c][r])))
                << what << " [" << c << "][" << r << "]";
}

class ProjectionShadowTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // Builds the actor models in memory and keeps only the shadow meshes. Putting them in the
        // fixture's file map lets LoadMeshes find them without a data folder on disk.
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        for (const auto& m : folder.Members())
            if (m.path.find("_shadow.3DC") != std::string::npos)
                files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
        // Each mesh slot needs exactly one file. A failed ASSERT here stops the test before the
        // renderer exists.
        ASSERT_EQ(files.size(), size_t(CProjectionShadow::MeshCount));
        CreateRenderer(true);
    }
    void TearDown() override
    {
        // TheProjectionShadow and TheRenderer are globals shared by every test. Meshes, the target
        // and a moved focus would otherwise carry into the next test.
        TheProjectionShadow.FreeMeshes();
        TheProjectionShadow.ReleaseTarget();
        TheRenderer.shadowFocus = GfxVector3(0.0f);
        RendererFixture::TearDown();
    }
};

TEST_F(ProjectionShadowTest, LightTransformsAgainstGlm)
{
    // The origin and an off-origin point: the second checks the translation terms that a zero
    // focus leaves at zero.
    for (const glm::vec3 focus : {glm::vec3(0.0f), glm::vec3(412.5f, 31.25f, -87.0f)})
    {
        TheRenderer.shadowFocus = focus;
        GfxMatrix light;
        TheProjectionShadow.GetLightMatrix(light);
        // The light sits 50 above the focus and 20 toward +z, looking at it with +y up, in the
        // left-handed convention.
        const glm::mat4 view = glm::lookAtLH(focus + glm::vec3(0, 50, 20), focus, glm::vec3(0, 1, 0));
        ExpectMatrixNear(TheProjectionShadow.lightView, view, "light view");
        ExpectMatrixNear(TheProjectionShadow.shadowWorld, glm::translate(glm::mat4(1.0f), focus),
                         "shadow world");
        // Row vectors: the focus translation first, then the light's view.
        ExpectMatrixNear(light, view * glm::translate(glm::mat4(1.0f), focus), "world x view");
    }

    struct Row
    {
        float w, h, xScale, yScale;
    };
    // Each expected scale is 0.98 divided by the extent on that axis. 0.98 / 0.02 = 49, 0.98 /
    // 0.05 = 19.6 and 0.98 / 0.49 = 2.
    for (const Row row : {Row{0.02f, 0.02f, 49.0f, 49.0f}, Row{0.05f, 0.06f, 19.6f, 0.98f / 0.06f},
                          Row{0.98f, 0.49f, 1.0f, 2.0f}})
    {
        // Only the two scales are replaced. The depth terms must still equal a left-handed 0-to-1
        // perspective with aspect 1 and view range 0 as the far plane.
        glm::mat4 want = glm::perspectiveLH_ZO(FieldOfView, 1.0f, NearClip, GetViewRange(0));
        want[0][0] = row.xScale;
        want[1][1] = row.yScale;
        ExpectMatrixNear(CProjectionShadow::LightProjection(row.w, row.h), want,
                         "projection for " + std::to_string(row.w) + " x " + std::to_string(row.h));
    }
}

TEST_F(ProjectionShadowTest, EffectsAroundThePlayerAreSeenFromStraightAbove)
{
    const glm::vec3 focus(100.0f, 4.0f, 200.0f);
    TheRenderer.shadowFocus = focus;
    // The target must exist before any Begin succeeds; the last test shows Begin returning false
    // without it.
    ASSERT_TRUE(TheProjectionShadow.CreateTarget());
    GfxDevice* d = TheRenderer.Device();
    // The scene is begun first so that, after EndTarget, the test can see the frame's scene still
    // running.
    ASSERT_EQ(d->BeginScene(), GFX_OK);
    ASSERT_TRUE(TheProjectionShadow.BeginPlayerTarget(0.02f, 0.02f));
    // The eye is 50 above and only 0.01 toward +z. The view direction is then nearly straight down
    // without becoming parallel to the +y up vector, which lookAt cannot handle.
    ExpectMatrixNear(TheProjectionShadow.lightView,
                     glm::lookAtLH(focus + glm::vec3(0, 50, 0.01f), focus, glm::vec3(0, 1, 0)), "light view");
    GfxMatrix projection;
    // The projection is read back from the device, not from the object, so this checks what the
    // pass actually set. 0.98 / 0.02 gives 49.
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    EXPECT_NEAR(projection[0][0], 49.0f, 1e-3f);
    EXPECT_NEAR(projection[1][1], 49.0f, 1e-3f);
    TheProjectionShadow.EndTarget();
    EXPECT_TRUE(d->InScene()) << "the main scene goes on after the pass";
    d->EndScene();
}

TEST_F(ProjectionShadowTest, FactionSetsLoadTheirRaces)
{
    struct Row
    {
        int32_t set;
        int32_t firstLoaded, lastLoaded;
    };
    // Set 0 fills codes 0 to 7, set 1 codes 8 to 15 and set 2 all sixteen. Each load clears the
    // slots outside its set, since set 1 must leave 0 to 7 empty after set 0.
    for (const Row row : {Row{0, 0, 7}, Row{1, 8, 15}, Row{2, 0, 15}})
    {
        ASSERT_TRUE(TheProjectionShadow.LoadMeshes(row.set)) << row.set;
        for (int32_t code = 0; code < CProjectionShadow::MeshCount; ++code)
            EXPECT_EQ(TheProjectionShadow.GetMesh(code) != nullptr,
                      code >= row.firstLoaded && code <= row.lastLoaded)
                << "set " << row.set << " mesh " << code;
    }
    // Codes below 0 and past the last code 15 give null instead of reading outside the slots.
    EXPECT_EQ(TheProjectionShadow.GetMesh(-1), nullptr);
    EXPECT_EQ(TheProjectionShadow.GetMesh(16), nullptr);

    // One slot freed and loaded again; indices outside race, sex and variant touch nothing.
    TheProjectionShadow.FreeMesh(2, 1, 0);
    // Race 2, sex 1, variant 0 is slot 2 × 4 + 2, that is 10.
    EXPECT_EQ(TheProjectionShadow.GetMesh(2 * 4 + 2), nullptr);
    ASSERT_TRUE(TheProjectionShadow.LoadRaceMesh(2, 1, 0));
    EXPECT_NE(TheProjectionShadow.GetMesh(2 * 4 + 2), nullptr);
    // Sex 2 and variant -1 are out of range, so the load reports false.
    EXPECT_FALSE(TheProjectionShadow.LoadRaceMesh(1, 2, 0));
    EXPECT_FALSE(TheProjectionShadow.LoadRaceMesh(1, 0, -1));
    // Variant 2 is out of range; every slot stays loaded, as the loop below checks.
    TheProjectionShadow.FreeMesh(0, 0, 2);
    for (int32_t code = 0; code < CProjectionShadow::MeshCount; ++code)
        EXPECT_NE(TheProjectionShadow.GetMesh(code), nullptr) << code;

    // A missing mesh fails its set and leaves its slot empty.
    const auto missing = std::filesystem::current_path() / "data/Character/Vile/3DC/vimr_shadow.3DC";
    // Removing a file set 1 needs makes that set's load fail. Slot 8 (2 × 4) stays empty rather
    // than keeping an old mesh.
    ASSERT_TRUE(std::filesystem::remove(missing)) << missing;
    EXPECT_FALSE(TheProjectionShadow.LoadMeshes(1));
    EXPECT_EQ(TheProjectionShadow.GetMesh(2 * 4), nullptr);
    // Set 0 does not use the removed file, so it still loads.
    EXPECT_TRUE(TheProjectionShadow.LoadMeshes(0));
}

// Without its target the pass cannot begin: the Begin reports false and the frame's scene is on
// again, so the rest of the frame still draws.
TEST_F(ProjectionShadowTest, APassThatCannotBeginResumesTheScene)
{
    GfxDevice* d = TheRenderer.Device();
    // The fixture never creates the target, so every Begin below must fail.
    ASSERT_FALSE(TheProjectionShadow.HasTarget());
    ASSERT_EQ(d->BeginScene(), GFX_OK);
    EXPECT_FALSE(TheProjectionShadow.BeginCharacterTarget(0.05f, 0.05f));
    EXPECT_TRUE(d->InScene());
    EXPECT_FALSE(TheProjectionShadow.BeginTarget(0.05f, 0.05f));
    EXPECT_TRUE(d->InScene());
    EXPECT_FALSE(TheProjectionShadow.BeginPlayerTarget(0.02f, 0.02f));
    EXPECT_TRUE(d->InScene());
    // EndTarget with no pass begun leaves the frame's scene running.
    TheProjectionShadow.EndTarget(); // nothing to end
    EXPECT_TRUE(d->InScene());
    d->EndScene();

    // Outside a scene a pass that begins does not start one when it ends.
    ASSERT_TRUE(TheProjectionShadow.CreateTarget());
    // The device is not in a scene here, because EndScene was called above.
    ASSERT_TRUE(TheProjectionShadow.BeginCharacterTarget(0.05f, 0.05f));
    TheProjectionShadow.EndTarget();
    EXPECT_FALSE(d->InScene());
}

} // namespace
