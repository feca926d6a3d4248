// Screens drawn over the readable sample (the writers' images with the words mkdata puts on them)
// and read back with tesseract: the auction house's tabs and buttons, a request box's buttons, the
// NPC shop's title, the save point's travel and save buttons, the status sheet's labels, the count
// dialog's and the stat point panel's OK and Cancel, the letter writing window's title and field
// names and a floating damage number's digits. Each screen is drawn one frame, cut out and laid below the
// last in one picture, so tesseract runs once; the words are looked for among the lines read within each
// screen's band. Skipped where tesseract is missing (tools/scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "actors/CHitRender.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "tests/kit/OcrKit.h"
#include "tests/ui/framework/RequestSwitchKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CSavePos.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/social/CLetterWrite.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/CShop.h"
#include "world/CWorldMgr.h"

namespace
{

class ReadableCaptionOcrTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        if (!testkit::OcrAvailable())
            GTEST_SKIP() << "tesseract is not installed";
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        TutorialMouse = TutorialMove = TutorialItem = 0;
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteStatusImages(folder);
        mkdata::WriteAuctionImages(folder);
        mkdata::WriteServiceWindowImages(folder);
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
        PendingUiRequest = UiRequest::None;
        Frame();
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
    }

    struct Screen
    {
        const char* name;
        std::function<void()> draw; // one frame's drawing, its own 2D or 3D set-up first
        int32_t x, y, w, h;         // the part of the frame cut out
        std::vector<const char*> words;
    };

    // One frame on black; its pixels.
    static std::vector<uint32_t> Frame(const std::function<void()>& draw)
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
    using RequestSwitchFixture::Frame;

    // The screens drawn and laid one below the other with a gap between, read once; for each
    // screen the words not read within its band.
    std::vector<std::string> Unread(const std::vector<Screen>& screens)
    {
        constexpr uint32_t kGap = 24, kWidth = 1024;
        mkdata::Image picture;
        std::vector<uint32_t> tops;
        for (const Screen& s : screens)
        {
            const std::vector<uint32_t> frame = Frame(s.draw);
            const uint32_t top = picture.height + kGap;
            tops.push_back(top);
            mkdata::Image grown =
                mkdata::SolidImage(std::max(picture.width, uint32_t(s.w)), top + uint32_t(s.h), 0xFF000000u);
            for (uint32_t y = 0; y < picture.height; ++y)
                std::copy_n(&picture.argb[size_t(y) * picture.width], picture.width,
                            &grown.argb[size_t(y) * grown.width]);
            for (int32_t y = 0; y < s.h; ++y)
                for (int32_t x = 0; x < s.w; ++x)
                    grown.argb[size_t(top + uint32_t(y)) * grown.width + size_t(x)] =
                        frame[size_t(s.y + y) * kWidth + size_t(s.x + x)] | 0xFF000000u;
            picture = std::move(grown);
        }
        const std::vector<testkit::OcrLine> lines =
            testkit::ReadBrightLines(picture.argb, picture.width, picture.height, dir.Path() / "screens.pgm");
        std::vector<std::string> unread;
        for (size_t i = 0; i < screens.size(); ++i)
        {
            std::string text;
            for (const testkit::OcrLine& line : lines)
                if (line.top + kGap / 2 >= tops[i] && line.top < tops[i] + uint32_t(screens[i].h))
                    text += line.text + "\n";
            for (const char* word : screens[i].words)
                if (text.find(word) == std::string::npos)
                    unread.push_back(std::string(screens[i].name) + ": \"" + word + "\" not read in:\n" +
                                     text);
        }
        return unread;
    }

    std::array<int32_t, 3> savedTutorials{};
};

TEST_F(ReadableCaptionOcrTest, EachScreenShowsItsCaptionsAndDigits)
{
    PendingUiRequest = UiRequest::Auction; // the auction house's window
    Frame();
    auto* auction = uitest::NpcWindow<CAuction>(*mgr, NpcAuction);
    ASSERT_NE(auction, nullptr);
    MoveMouse(2, 2);

    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    CSheetStatus sheet;
    sheet.visible = 1;
    sheet.LoadTextures();
    CShop shop;
    shop.Init(300, 100);
    CMessageBox box(1, 255, 255, 255, "Join the party?"); // a request box: two buttons, mid-screen
    // The save point of a four-point waystone with points 1 and 3 saved: travel and save buttons.
    ThePlayerData->SavePointCount = 4;
    for (uint8_t point : {1, 3})
        ThePlayerData->SavePoints[point - 1].Value8 = point;
    CSavePos savePoint;
    savePoint.Init(0, 0);
    // The count dialog and the stat point panel read their buttons from the same two images.
    MoveMouse(500, 400);
    CGetCount count(25);
    CSheetStatus panel;
    panel.visible = 1;
    panel.x = 300;
    panel.y = 100;
    panel.LoadTextures();
    panel.OpenPanel();
    MoveMouse(2, 2);
    panel.Process();
    CLetterWrite letter(CLetterWrite::NewLetter, 240, 225, -1);
    ASSERT_TRUE(CHitRender::LoadDigits());
    CHitRender hit; // a hit of 128 floating in front of the camera
    hit.Value = 128;
    hit.DigitHalfWidth = 0.5f;
    hit.Position[1] = -0.6f;

    const auto in2D = [](auto& window)
    {
        return [&window]
        {
            TheRenderer.Begin2D();
            window.Render();
        };
    };
    const std::vector<Screen> screens = {
        {"auction house",
         in2D(*auction),
         auction->x,
         auction->y,
         std::min(auction->width, 1024 - auction->x),
         std::min(auction->height, 768 - auction->y),
         {"Search", "Bid", "Buy out", "Interest", "Similar", "Claims", "Weapons"}},
        {"request box", in2D(box), 384, 256, 256, 200, {"OK", "Cancel"}},
        {"NPC shop", in2D(shop), shop.x, shop.y, shop.width, shop.height, {"Shop"}},
        {"save point",
         in2D(savePoint),
         savePoint.x,
         savePoint.y,
         savePoint.width,
         std::min(savePoint.height, 768 - savePoint.y),
         {"Travel", "Save"}},
        {"status sheet",
         in2D(sheet),
         sheet.x,
         sheet.y,
         std::min(sheet.width, 1024 - sheet.x),
         std::min(sheet.height, 768 - sheet.y),
         {"Status", "STR", "Class"}},
        {"count dialog", in2D(count), count.x, count.y, 164, 100, {"OK", "Cancel"}},
        {"stat point panel", in2D(panel), panel.drawX, panel.drawY + 250, 160, 40, {"OK", "Cancel"}},
        {"letter writing",
         in2D(letter),
         letter.x,
         letter.y,
         363,
         186,
         {"Write a letter", "Recipient", "Message"}},
        {"damage number",
         [&]
         {
             TheRenderer.Begin3D();
             TheRenderer.SetViewLookAt({0, 0, -6}, {0, 0, 0}, {0, 1, 0});
             TheRenderer.SetProjectionEx(1024, 768, FieldOfView, 0.1f, 100.0f);
             hit.Render();
         },
         312,
         234,
         400,
         300,
         {"128"}},
    };
    for (const std::string& miss : Unread(screens))
        ADD_FAILURE() << miss;
}

} // namespace
