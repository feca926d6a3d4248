// The character selection's panel drawn under the offscreen driver from the sample images: the
// chains, the panel, the slot buttons with their captions, the action buttons and the time popup
// where the layout puts them, and the panel texts only while a slot is selected.
#include <gtest/gtest.h>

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
#include "shell/ScreenState.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/SelectScene.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/login/CCharacterSelect.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"

namespace
{

constexpr int kWidth = 1024, kHeight = 768;

class SelectPanelDraw : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kWidth, kHeight);
        mkdata::DataFolder folder;
        mkdata::WriteSelectScene(folder);
        mkdata::WriteSelectImages(folder);
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        SGraphic::GetInstance().SetDevice(TheRenderer.device.get());
        saved = {ScreenWidth, ScreenHeight, ScreenState, FrameElapsed, ShadowsOn, WaterReflection};
        ScreenWidth = kWidth;
        ScreenHeight = kHeight;
        ScreenState = StateSelect;
        FrameElapsed = 0.0f;
        ShadowsOn = false;
        WaterReflection = false;
        CreateResSpriteCache();
        CreateWorldMgr();
        TheWorldMgr->InitEntityGroups();
        TheNetWork = new CNetWork();
        CreatePlayerData();
        ThePlayerData->Faction = 0;
        for (int32_t k = 0; k < 5; ++k)
            TheNetWork->CharacterSlots[k].Occupied = 1;
        CHARACTER_SLOT& s = TheNetWork->CharacterSlots[1];
        s.CharacterId = 7;
        s.Level = 30;
        std::strcpy(s.Name, "Wanderer");
        // Back from the creation screen: no wait for the list.
        TheNetWork->LoginStep = 5;
    }
    void TearDown() override
    {
        screen.reset();
        TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        DestroyWorldMgr();
        DestroyPlayerData();
        delete TheNetWork;
        TheNetWork = nullptr;
        DestroyResSpriteCache();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        ScreenWidth = saved.width;
        ScreenHeight = saved.height;
        ScreenState = saved.state;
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
        screen->Render();
        RenderDevice->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        EXPECT_EQ(w, uint32_t(kWidth));
        EXPECT_EQ(h, uint32_t(kHeight));
        if (w != uint32_t(kWidth) || h != uint32_t(kHeight))
            px.assign(size_t(kWidth) * kHeight, 0);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return 0xDEADBEEF;
        return px[size_t(y) * kWidth + size_t(x)] | 0xFF000000u;
    }
    // Pixels of a rectangle that differ from `colour` (drawn text on a flat image).
    static int32_t Differing(const std::vector<uint32_t>& px, int32_t x, int32_t y, int32_t w, int32_t h,
                             uint32_t colour)
    {
        int32_t n = 0;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i)
                n += At(px, i, j) != colour ? 1 : 0;
        return n;
    }

    std::unique_ptr<CCharacterSelect> screen;
    struct Saved
    {
        int32_t width, height;
        uint8_t state;
        float elapsed;
        bool shadows, water;
    } saved{};
};

TEST_F(SelectPanelDraw, PanelButtonsAndCaptionsWhereTheLayoutPutsThem)
{
    screen = std::make_unique<CCharacterSelect>();
    ASSERT_TRUE(screen->Init());
    screen->Update();
    const std::vector<uint32_t> px = Draw();
    const int32_t x = CCharacterSelect::PanelX(), y = CCharacterSelect::PanelY();
    ASSERT_EQ(x, 64);
    ASSERT_EQ(y, 89);
    // The lower chains hang above the panel (which covers them from its top edge down).
    EXPECT_EQ(At(px, x + 32 + 5, y - 155 + 100), mkdata::kSelectChainColour);
    EXPECT_EQ(At(px, x + 208 + 5, y - 155 + 100), mkdata::kSelectChainColour);
    EXPECT_EQ(At(px, x + 5, y + 5), mkdata::kSelectPanelColour);
    // Slot 0 is empty (disabled, no caption), slot 1 holds "Wanderer" on the normal row.
    const uint32_t normal = mkdata::SelectSlotRowColour(0);
    EXPECT_EQ(At(px, x + 43 + 240, y + 244 + 10), normal);
    EXPECT_EQ(Differing(px, x + 43, y + 244, 120, 25, normal), 0);
    EXPECT_GT(Differing(px, x + 43, y + 244 + 36, 120, 25, normal), 20) << "the caption of slot 1";
    EXPECT_STREQ(screen->slotButtons[1].Caption(), "Wanderer");
    // The exit button overlaps the start button's right part; its lower left is its own.
    EXPECT_EQ(At(px, x + 62 + 20, y + 527 + 50), mkdata::SelectStartRowColour(0));
    EXPECT_EQ(At(px, x + 29 + 100, y + 440 + 5), mkdata::SelectActionCellColour(0, 0));
    EXPECT_EQ(At(px, x + 136 + 100, y + 440 + 5), mkdata::SelectActionCellColour(1, 0));
    EXPECT_EQ(At(px, x + 29 + 100, y + 478 + 5), mkdata::SelectActionCellColour(2, 0));
    EXPECT_EQ(At(px, x + 136 + 100, y + 478 + 5), mkdata::SelectActionCellColour(3, 0));
    // No slot selected: no panel texts.
    EXPECT_EQ(Differing(px, x + 20, y + 35, 200, 110, mkdata::kSelectPanelColour), 0);

    screen->selectedSlot = 1;
    const std::vector<uint32_t> selected = Draw();
    EXPECT_GT(Differing(selected, x + 20, y + 35, 200, 110, mkdata::kSelectPanelColour), 50)
        << "the panel texts";
}

TEST_F(SelectPanelDraw, TimePopupAndThePanel45PixelsLowerWhileTheTimeRuns)
{
    ThePlayerData->TimedNoticeSeconds = 3725;
    screen = std::make_unique<CCharacterSelect>();
    ASSERT_TRUE(screen->Init());
    const std::vector<uint32_t> px = Draw();
    const int32_t x = CCharacterSelect::PanelX(), y = CCharacterSelect::PanelY();
    ASSERT_EQ(y, 89 + 45);
    // The popup covers the panel's top edge.
    EXPECT_EQ(At(px, x + 5, y + 60), mkdata::kSelectPanelColour);
    EXPECT_EQ(At(px, x + 2 + 5, y - 90 + 5), mkdata::kSelectTimePopupColour);
    EXPECT_GT(Differing(px, x + 90, y - 53, 80, 14, mkdata::kSelectTimePopupColour), 10) << "the clock text";
}

} // namespace
