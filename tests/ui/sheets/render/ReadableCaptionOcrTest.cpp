// Windows drawn over the readable sample (the writers' images with the words mkdata puts on them)
// and read back with tesseract: the status sheet's labels, the NPC shop's title, a request box's
// buttons and a floating damage number's digits. The four are drawn one frame each, cut out and
// read in one picture, so tesseract runs once. Skipped where tesseract is missing
// (tools/scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/CHitRender.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "tests/kit/OcrKit.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/StatusImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/MessageBox.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/trade/CShop.h"
#include "world/CWorldMgr.h"

namespace
{

class ReadableCaptionOcrTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        if (!testkit::OcrAvailable())
            GTEST_SKIP() << "tesseract is not installed";
        UiFixture::SetUp();
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteStatusImages(folder);
        mkdata::MakeSampleReadable(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        FrameElapsed = 0.0f;
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        CHitRender::ReleaseDigits();
        TheWorldMgr->ClearWorld(true);
        SAFreeIndex();
        DestroyPlayerData();
        UiFixture::TearDown();
    }

    // One frame on black; its pixels.
    template <class Draw> std::vector<uint32_t> Frame(Draw draw)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        draw();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        return pixels;
    }
    // A rectangle of the frame laid into the picture below what it holds, a gap between.
    void Cut(const std::vector<uint32_t>& frame, int32_t x0, int32_t y0, int32_t w, int32_t h)
    {
        const uint32_t top = picture.height + kGap;
        mkdata::Image grown =
            mkdata::SolidImage(std::max(picture.width, uint32_t(w)), top + uint32_t(h), 0xFF000000u);
        for (uint32_t y = 0; y < picture.height; ++y)
            std::copy_n(&picture.argb[size_t(y) * picture.width], picture.width,
                        &grown.argb[size_t(y) * grown.width]);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                grown.argb[size_t(top + uint32_t(y)) * grown.width + size_t(x)] =
                    frame[size_t(y0 + y) * 1024 + size_t(x0 + x)] | 0xFF000000u;
        picture = std::move(grown);
    }
    std::string Read()
    {
        return testkit::ReadBrightWords(picture.argb, picture.width, picture.height,
                                        dir.Path() / "windows.pgm");
    }

    static constexpr uint32_t kGap = 24;
    mkdata::Image picture;
};

TEST_F(ReadableCaptionOcrTest, SheetShopRequestBoxAndDamageNumberReadAsTheirWords)
{
    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    CSheetStatus sheet;
    sheet.visible = 1;
    sheet.LoadTextures();
    Cut(Frame(
            [&]
            {
                TheRenderer.Begin2D();
                sheet.Render();
            }),
        sheet.x, sheet.y, std::min(sheet.width, 1024 - sheet.x), std::min(sheet.height, 768 - sheet.y));

    CShop shop;
    shop.Init(300, 100);
    Cut(Frame(
            [&]
            {
                TheRenderer.Begin2D();
                shop.Render();
            }),
        shop.x, shop.y, shop.width, shop.height);

    // A request box: the message box of two buttons in the middle of the screen.
    CMessageBox box(1, 255, 255, 255, "Join the party?");
    Cut(Frame(
            [&]
            {
                TheRenderer.Begin2D();
                box.Render();
            }),
        384, 256, 256, 200);

    // A hit of 128 floating in front of the camera.
    ASSERT_TRUE(CHitRender::LoadDigits());
    CHitRender hit;
    hit.Value = 128;
    hit.DigitHalfWidth = 0.5f;
    hit.Position[1] = -0.6f;
    Cut(Frame(
            [&]
            {
                TheRenderer.Begin3D();
                TheRenderer.SetViewLookAt({0, 0, -6}, {0, 0, 0}, {0, 1, 0});
                TheRenderer.SetProjectionEx(1024, 768, FieldOfView, 0.1f, 100.0f);
                hit.Render();
            }),
        312, 234, 400, 300);

    const std::string text = Read();
    for (const char* word : {"Status", "STR", "Class", "Shop", "OK", "Cancel", "128"})
        EXPECT_NE(text.find(word), std::string::npos) << "\"" << word << "\" not read in:\n" << text;
}

} // namespace
