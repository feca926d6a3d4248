// The selection scene drawn under the offscreen driver: the preview character stands where GLM
// projects the preview point of the loaded map, and nothing of it shows beside that point; placed
// as the program places it (the start-up's model sets, motion lists on the loader thread), it
// stays on screen frame after frame once its motion has blended in.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <string>

#include "actors/models/CAniListData.h"
#include "shell/LaunchOptions.h"
#include "tests/kit/PixelCompare.h"
#include "tests/render/RenderTestKit.h"
#include "tests/ui/login/SelectSceneKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "ui/login/CCharacterSelectScene.h"
#include "world/CCamera.h"

namespace
{

constexpr int kSize = 256;

class SelectSceneDraw : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        ASSERT_NO_FATAL_FAILURE(selectkit::LoadSelectData(dir.Path()));
        CreateWorldMgr();
        CreateGameCamera(); // the scene looks through it
        world.Open();
        ThePlayerData->Faction = 0;
        AspectRatio = 1.0f;
        FrameElapsed = 0.0f;
        ShadowsOn = false;
        WaterReflection = false;
        SetViewRangeLevel(0);
    }
    void TearDown() override
    {
        scene.reset();
        world.Close();
        DestroyGameCamera();
        DestroyWorldMgr();
        RendererFixture::TearDown();
    }

    testkit::FrameImage Draw()
    {
        const testkit::FrameImage f = testkit::DrawFrame(
            [this]
            {
                scene->UpdateCamera();
                scene->RenderScene();
            });
        EXPECT_EQ(f.w, uint32_t(kSize));
        return f;
    }

    // A character in the first slot, placed as a click on the slot places it.
    void PlaceFigure()
    {
        CHARACTER_SLOT& slot = TheNetWork->CharacterSlots[0];
        slot.Occupied = 1;
        slot.CharacterId = 3;
        std::strcpy(slot.Name, "Figure");
        scene->PlacePreview(0);
        ASSERT_TRUE(scene->previewCharacter);
    }

    // Where the world's projection and the full view put a point, in pixels from the top left.
    static glm::ivec2 Project(const glm::vec3& p)
    {
        const glm::mat4 view = glm::lookAtLH(glm::vec3(275.03f, 1.957f, 180.196f),
                                             glm::vec3(271.097f, 1.866f, 178.515f), glm::vec3(0, 1, 0));
        const glm::mat4 proj = glm::perspectiveLH_ZO(FieldOfView, 1.0f, NearClip, ViewDistances[0]);
        const glm::vec4 clip = proj * view * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2(int((ndc.x + 1.0f) * 0.5f * kSize), int((1.0f - ndc.y) * 0.5f * kSize));
    }

    std::unique_ptr<CCharacterSelectScene> scene;
    selectkit::SelectWorld world;
};

TEST_F(SelectSceneDraw, PreviewStandsWhereGlmProjectsIt)
{
    scene = std::make_unique<CCharacterSelectScene>();
    ASSERT_TRUE(scene->LoadSelectScene());
    const testkit::FrameImage empty = Draw();

    ASSERT_NO_FATAL_FAILURE(PlaceFigure());
    ASSERT_TRUE(worldkit::Dress(*scene->previewCharacter, 0));
    const testkit::FrameImage withFigure = Draw();

    const float ground = mkdata::kSelectGroundA;
    const float x = CCharacterSelectScene::PreviewX, z = CCharacterSelectScene::PreviewZ;
    // The chest of the figure, and a point as high beside it across the view.
    const glm::ivec2 chest = Project({x, ground + 1.2f, z});
    const glm::ivec2 beside = Project({x + 0.4f, ground + 1.2f, z - 0.85f});
    ASSERT_GT(chest.x, 0);
    ASSERT_LT(chest.x, kSize);
    ASSERT_GT(beside.x, 0);
    ASSERT_LT(beside.x, kSize);
    auto at = [](const testkit::FrameImage& f, glm::ivec2 p)
    { return f.px[size_t(p.y) * f.w + size_t(p.x)]; };
    EXPECT_NE(at(withFigure, chest), at(empty, chest)) << "the figure covers its projected chest";
    EXPECT_EQ(at(withFigure, beside), at(empty, beside)) << "nothing of it beside";
}

TEST_F(SelectSceneDraw, TheFigureStaysInEveryFrameAfterItsSlotIsChosen)
{
    scene = std::make_unique<CCharacterSelectScene>();
    ASSERT_TRUE(scene->LoadSelectScene());
    const testkit::FrameImage empty = Draw();
    // The start-up's share (the faction's model sets), with threads as the program runs.
    ThreadedLoading = 1;
    ASSERT_TRUE(TheWorldMgr->LoadCharacterData(0, 1));

    ASSERT_NO_FATAL_FAILURE(PlaceFigure());
    const glm::ivec2 chest = Project(
        {CCharacterSelectScene::PreviewX, mkdata::kSelectGroundA + 1.2f, CCharacterSelectScene::PreviewZ});
    auto at = [](const testkit::FrameImage& f, glm::ivec2 p)
    { return f.px[size_t(p.y) * f.w + size_t(p.x)]; };
    // Three seconds at 30 frames a second: the blend into the preview's motion takes five.
    FrameElapsed = 1.0f / 30.0f;
    size_t missing = 0;
    std::string frames;
    for (int frame = 0; frame < 90; ++frame)
    {
        if (scene->previewCharacter->Actions)
            scene->previewCharacter->Actions->WaitForLoader();
        scene->UpdateTurning();
        if (at(Draw(), chest) == at(empty, chest))
        {
            ++missing;
            frames += " " + std::to_string(frame);
        }
    }
    EXPECT_EQ(missing, 0u) << "the figure is missing in frames" << frames;
}

} // namespace
