// The creation screen drawn on OpenGL under the offscreen driver with the sample data's images and
// character models and a small flat map of its own: the panel, the chosen class's picture and the
// preview figure in front of the camera.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/UiTestKit.h"

#include <cstring>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "engine/CTextInput.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/LaunchOptions.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/WorldFileKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/CreationImages.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/login/CCharacterMake.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr uint32_t kBackground = 0xFF102030;

using Frame = testkit::FrameImage;

class CreationRenderTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        TheRenderer.clearColour = kBackground;
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteCreationImages(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteCloakLists(folder);
        mkdata::WriteEffects(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        // The creation map: flat ground at height 2, just below the figure's feet.
        terrainkit::Field field;
        field.stem = "Login";
        field.mapTexels = 4;
        field.layers = {};
        field.waterFrames = {};
        worldkit::Rest rest;
        rest.effectLibrary = terrainkit::Name("Portal.EFT"); // the scene loads with memory class 1
        worldkit::WriteFieldZone(dir.Path(), field, rest);
        ThreadedLoading = 0;
        CreateTextInput();
        CreatePlayerData();
        TheNetWork = new CNetWork();
        AspectRatio = 1024.0f / 768.0f;
        ShadowsOn = false;
        TheWorldMgr->InitEntityGroups();
    }
    void TearDown() override
    {
        screen.reset();
        delete TheNetWork;
        TheNetWork = nullptr;
        if (TheWorldMgr)
            TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        DestroyPlayerData();
        DestroyTextInput();
        ThreadedLoading = 1;
        SAFreeIndex();
        UiFixture::TearDown();
    }
    Frame Draw()
    {
        return testkit::DrawFrame([this] { screen->Render(); });
    }
    // Pixels of the middle column (where the figure stands) that differ between two frames.
    static int DifferingInMiddle(const Frame& a, const Frame& b)
    {
        int n = 0;
        for (int y = 150; y < 650; ++y)
            for (int x = 480; x < 544; ++x)
                n += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return n;
    }

    testkit::SysMsgStub messages{{5018, "Humans"}, {5022, "Fighter"}};
    std::unique_ptr<CCharacterMake> screen;
};

TEST_F(CreationRenderTest, PanelClassPictureAndPreview)
{
    ScopedServiceRegion region(2); // no opening box
    screen = std::make_unique<CCharacterMake>(0);
    EXPECT_EQ(screen->LoadScene(), 1);
    const Frame empty = Draw();
    // The panel image at the panel position, away from its buttons and texts.
    const int px = 1024 / 12, py = 768 / 2 - 335;
    EXPECT_EQ(empty.At(px + 8, py + 8), mkdata::kCreatePanelColour & 0x00FFFFFF);
    EXPECT_EQ(empty.At(px + 8, py + 700), mkdata::kCreatePanelColour & 0x00FFFFFF);
    // No class picture before a class is chosen.
    const int cx = 1024 - 1024 / 14 - 256 + 128, cy = 768 - 768 / 8 - 256 + 40;
    for (uint32_t colour : mkdata::kClassPictureColours)
        EXPECT_NE(empty.At(cx, cy), colour & 0x00FFFFFF);

    // A race makes the figure, a class its picture.
    ThePlayerData->Faction = 0;
    const CButton& race = screen->buttons[CCharacterMake::ButtonRace1];
    const CButton& job = screen->buttons[CCharacterMake::ButtonClass1];
    for (const CButton* b : {&race, &job})
    {
        const int32_t x = b->screenX + b->hitWidth / 2, y = b->screenY + b->hitHeight / 2;
        testkit::PushMouseMotion(x, y, x - mouseX, y - mouseY);
        mouseX = x;
        mouseY = y;
        testkit::PushMouseButton(SDL_BUTTON_LEFT, true, x, y);
        Pump();
        screen->Update();
        testkit::PushMouseButton(SDL_BUTTON_LEFT, false, x, y);
        Pump();
        screen->Update();
        screen->Update(); // the button idle again
    }
    ASSERT_NE(screen->preview, nullptr);
    ASSERT_EQ(screen->preview->CharClass, 0);
    ASSERT_EQ(screen->preview->Loaded, 1);
    const Frame chosen = Draw();
    EXPECT_EQ(chosen.At(cx, cy), mkdata::kClassPictureColours[0] & 0x00FFFFFF);
    EXPECT_EQ(chosen.At(px + 8, py + 8), mkdata::kCreatePanelColour & 0x00FFFFFF);
    EXPECT_GT(DifferingInMiddle(empty, chosen), 200);
}

// The map's effects in view run whatever frustum the previous screen left behind.
TEST_F(CreationRenderTest, EffectsInViewRunAfterAnotherScreensFrustum)
{
    ScopedServiceRegion region(2);
    screen = std::make_unique<CCharacterMake>(0);
    ASSERT_EQ(screen->LoadScene(), 1);
    // 40 units in front of the preview, which the camera looks at along -z.
    auto* system = new CParticleSystem();
    system->Position[0] = CCharacterMake::kPreviewX;
    system->Position[1] = CCharacterMake::kPreviewY;
    system->Position[2] = CCharacterMake::kPreviewZ - 40.0f;
    system->StartDelay = 10.0f;
    TheWorldMgr->ParticleGrid.Add(system);
    TheGameCamera->BuildFrustum(1.0f); // a close frustum, as another screen may leave it
    screen->Update();
    EXPECT_LT(system->StartDelay, 10.0f);
    EXPECT_EQ(system->Visible, 1);
}

} // namespace
