// The auction house over the readable sample (the writers' images with the words mkdata puts on
// them) read back with tesseract: its tabs and buttons carry their words. Skipped where tesseract
// is missing (tools/scripts/install-deps.sh installs it).
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "tests/kit/OcrKit.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CAuction.h"
#include "world/CWorldMgr.h"

namespace auctionocrtest
{
namespace
{

// Each test opens the auction window through the request switch and renders it over sample images
// that carry their words, so tesseract can read the window's captions.
class AuctionCaptionOcrTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        // The skip comes before anything is changed, which is why TearDown returns early on a
        // skipped test: no tutorial values or fixture state need restoring.
        if (!testkit::OcrAvailable())
            GTEST_SKIP() << "tesseract is not installed";
        // The three tutorial values are saved before being zeroed, and TearDown puts them back
        // only after the fixture's own teardown has run.
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        TutorialMouse = TutorialMove = TutorialItem = 0;
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteAuctionImages(folder);
        // This runs after both image writers, so the words go onto the images they have just
        // written.
        mkdata::MakeSampleReadable(folder);
        std::string error;
        // The sample is written into the fixture's folder first, because SALoadIndex reads it from
        // there.
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        // The next Frame() acts on this request, and the assertion confirms that it opened the
        // auction window.
        PendingUiRequest = 117;
        Frame();
        ASSERT_NE(Auction(), nullptr);
        MoveMouse(2, 2);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The request is cleared and one more frame is run before the index is freed.
        PendingUiRequest = 0;
        Frame();
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
    }
    CAuction* Auction() const { return uitest::NpcWindow<CAuction>(*mgr, NpcAuction); }

    // The words tesseract reads in the window as drawn.
    std::string ReadWindow()
    {
        // The window is drawn alone on opaque black, and the back buffer is read straight after
        // EndScene.
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        Auction()->Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        // The frame is handed to the OCR kit together with a .pgm path inside the test folder.
        return testkit::ReadBrightWords(pixels, w, h, dir.Path() / "auction.pgm");
    }

    std::array<int32_t, 3> savedTutorials{};
};

TEST_F(AuctionCaptionOcrTest, TabsAndButtonsReadAsTheirWords)
{
    const std::string text = ReadWindow();
    // Each word only has to appear somewhere in the read text; neither its position nor the order
    // of the words is checked.
    for (const char* word : {"Search", "Bid", "Buy out", "Interest", "Similar", "Claims", "Weapons"})
        EXPECT_NE(text.find(word), std::string::npos) << "\"" << word << "\" not read in:\n" << text;
}

} // namespace
} // namespace auctionocrtest
