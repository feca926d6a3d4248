// The selection scene drawn under the offscreen driver: the preview character stands where GLM
// projects the preview point of the loaded map, and nothing of it shows beside that point.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <vector>

#include "actors/CCharacterModelSets.h"
#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/render/RenderTestKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/SelectScene.h"
#include "ui/login/CCharacterSelectScene.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"

namespace
{

constexpr int kSize = 256;

class SelectSceneDraw : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        mkdata::DataFolder folder;
        mkdata::WriteSelectScene(folder);
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        SGraphic::GetInstance().SetDevice(TheRenderer.device.get());
        CreateWorldMgr();
        TheWorldMgr->InitEntityGroups();
        TheNetWork = new CNetWork();
        CreatePlayerData();
        ThePlayerData->Faction = 0;
        saved = {AspectRatio, FrameElapsed, ShadowsOn, WaterReflection};
        AspectRatio = 1.0f;
        FrameElapsed = 0.0f;
        ShadowsOn = false;
        WaterReflection = false;
        SetViewRangeLevel(0);
    }
    void TearDown() override
    {
        scene.reset();
        TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        DestroyWorldMgr();
        DestroyPlayerData();
        delete TheNetWork;
        TheNetWork = nullptr;
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        AspectRatio = saved.aspect;
        FrameElapsed = saved.elapsed;
        ShadowsOn = saved.shadows;
        WaterReflection = saved.water;
        SAFreeIndex();
        RendererFixture::TearDown();
    }

    std::vector<uint32_t> Draw()
    {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        scene->UpdateCamera();
        scene->RenderScene();
        RenderDevice->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        EXPECT_EQ(w, uint32_t(kSize));
        return px;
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
    struct Saved
    {
        float aspect, elapsed;
        bool shadows, water;
    } saved{};
};

TEST_F(SelectSceneDraw, PreviewStandsWhereGlmProjectsIt)
{
    scene = std::make_unique<CCharacterSelectScene>();
    ASSERT_TRUE(scene->LoadSelectScene());
    const std::vector<uint32_t> empty = Draw();

    CHARACTER_SLOT& slot = TheNetWork->CharacterSlots[0];
    slot.Occupied = 1;
    slot.CharacterId = 3;
    std::strcpy(slot.Name, "Figure");
    scene->PlacePreview(0);
    ASSERT_TRUE(scene->previewCharacter);
    ASSERT_TRUE(worldkit::Dress(*scene->previewCharacter, 0));
    const std::vector<uint32_t> withFigure = Draw();

    const float ground = mkdata::kSelectGroundA;
    const float x = CCharacterSelectScene::PreviewX, z = CCharacterSelectScene::PreviewZ;
    // The chest of the figure, and a point as high beside it across the view.
    const glm::ivec2 chest = Project({x, ground + 1.2f, z});
    const glm::ivec2 beside = Project({x + 0.4f, ground + 1.2f, z - 0.85f});
    ASSERT_GT(chest.x, 0);
    ASSERT_LT(chest.x, kSize);
    ASSERT_GT(beside.x, 0);
    ASSERT_LT(beside.x, kSize);
    auto at = [](const std::vector<uint32_t>& px, glm::ivec2 p)
    { return px[size_t(p.y) * kSize + size_t(p.x)]; };
    EXPECT_NE(at(withFigure, chest), at(empty, chest)) << "the figure covers its projected chest";
    EXPECT_EQ(at(withFigure, beside), at(empty, beside)) << "nothing of it beside";
}

} // namespace
