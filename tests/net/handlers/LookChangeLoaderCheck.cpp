// Look changes of the own character with the action lists' loader thread on: each change (0x0226
// through the receive path) gives the character the other sex, whose action list nobody holds, so
// the list goes to the loader thread, which also reads that race's shadow mesh; a world frame
// follows each change, drawing the character and its projected shadow on the recording device.
// The loader thread may only decode: the device is the main thread's. Run under AddressSanitizer
// and ThreadSanitizer, where a device call from the loader thread stops the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CCharacterModelSets.h"
#include "actors/CProjectionShadow.h"
#include "actors/models/CAniListData.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/StateQueries.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "world/CWorldMgr.h"
#include "world/WorldRender.h"
#include "world/WorldUpdate.h"

namespace
{

constexpr uint32_t kOwnId = 7;
// 400 changes failed every run of the sanitizer trees while the loader thread freed the shadow
// mesh's device buffers.
constexpr int kLookChanges = 400;

// 0x0226: character id, hair, face, height, sex.
std::string ChangeLook(uint32_t id, uint8_t sex)
{
    std::string p{char(0x26), char(0x02)};
    for (int i = 0; i < 4; ++i)
        p += char(id >> (8 * i));
    p += std::string{char(1), char(1), char(2), char(sex)};
    return p;
}

class LookChangeLoaderTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        LoadConfigIniFrom(dir.File("CONFIG.INI"));
        ScreenState = StateWorld;
        WaterReflection = false;
        ShadowsOn = true;
        FrameElapsed = 0.05f;
        builder.AsThePlayerData();
        ThePlayerData->OwnId = kOwnId;
        ASSERT_TRUE(TheProjectionShadow.CreateTarget());
        // As the program installs it: the loader reads a race's shadow mesh after its list.
        RaceShadowMeshLoader = [](int32_t race, int32_t sex, int32_t jobGroup)
        { return TheProjectionShadow.LoadRaceMesh(race, sex, jobGroup); };
        ThreadedLoading = 1;
        ASSERT_EQ(world->LoadCharacterData(2, 0), 1);
    }
    void TearDown() override
    {
        world->ClearWorld(true);
        CharacterModels().ClearAll(); // waits for the loader thread
        RaceShadowMeshLoader = nullptr;
        TheProjectionShadow.FreeMeshes();
        TheProjectionShadow.ReleaseTarget();
        ResetWorldUpdateState();
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    void WorldFrame()
    {
        UpdateGameWorld();
        if (!TheRenderer.BeginFrame())
            return;
        RenderGameWorld();
        TheRenderer.EndFrame();
    }

    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder builder;
    testkit::SmallWorld world{0.0f};
};

TEST_F(LookChangeLoaderTest, LookChangesWithTheLoaderThreadOn)
{
    CCharacter* own = world.Own(kOwnId, 100.0f, 0.9f, 100.0f);
    own->Visible = 1;
    own->AppearanceState = 1;
    own->RebuildParts();
    CNetWork net;
    int drawnShadows = 0;
    for (int i = 0; i < kLookChanges; ++i)
    {
        testkit::DeliverPayloads(net, {ChangeLook(kOwnId, uint8_t(i % 2))});
        ASSERT_EQ(own->Sex, i % 2);
        WorldFrame();
        drawnShadows += TheProjectionShadow.LastAheadCount() > 0 ? 1 : 0;
    }
    for (CAniListData& list : CharacterModels().ActionTable)
        list.WaitForLoader();
    WorldFrame();
    EXPECT_TRUE(own->Actions && own->Actions->IsLoaded());
    EXPECT_NE(TheProjectionShadow.GetMesh(own->GetSetCode()), nullptr) << "the shadow of the last look";
    EXPECT_GT(drawnShadows, kLookChanges / 4) << "the shadow was drawn between the changes";
}

} // namespace
