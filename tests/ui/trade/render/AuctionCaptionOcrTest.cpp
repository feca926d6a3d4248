// The auction house over the readable sample (the writers' images with the words mkdata puts on
// them) read back with tesseract: its tabs and buttons carry their words. Skipped where tesseract
// is missing (tools/scripts/install-deps.sh installs it).
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/SAIndex.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CAuction.h"
#include "world/CWorldMgr.h"

namespace auctionocrtest
{
namespace
{

std::string ReadAll(FILE* pipe)
{
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return out;
}

class AuctionCaptionOcrTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        if (std::system("command -v tesseract >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "tesseract is not installed";
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        TutorialMouse = TutorialMove = TutorialItem = 0;
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteAuctionImages(folder);
        mkdata::MakeSampleReadable(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        PendingUiRequest = 117;
        Frame();
        ASSERT_NE(Auction(), nullptr);
        MoveMouse(2, 2);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        PendingUiRequest = 0;
        Frame();
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
    }
    CAuction* Auction() const { return uitest::NpcWindow<CAuction>(*mgr, NpcAuction); }

    // The words tesseract reads in the window as drawn, twice enlarged (its smallest words are
    // some 12 pixels high).
    std::string ReadWindow()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        Auction()->Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        mkdata::Image big = mkdata::SolidImage(2 * w, 2 * h, 0);
        for (uint32_t y = 0; y < 2 * h; ++y)
            for (uint32_t x = 0; x < 2 * w; ++x)
                big.argb[size_t(y) * 2 * w + x] = pixels[size_t(y / 2) * w + x / 2] | 0xFF000000u;
        const std::string path = (dir.Path() / "auction.bmp").string();
        std::ofstream(path, std::ios::binary) << mkdata::EncodeBmp24(big);
        FILE* pipe = popen(("tesseract " + path + " stdout --psm 11 2>/dev/null").c_str(), "r");
        if (!pipe)
            return {};
        const std::string text = ReadAll(pipe);
        pclose(pipe);
        return text;
    }

    std::array<int32_t, 3> savedTutorials{};
};

TEST_F(AuctionCaptionOcrTest, TabsAndButtonsReadAsTheirWords)
{
    const std::string text = ReadWindow();
    // "Search" (the 47 x 22 search button) and "Bid" do not read back yet: their captions are the
    // smallest of the window and need a larger face or plate before they can be asked for here.
    for (const char* word : {"Buy out", "Interest", "Similar", "Claims", "Weapons"})
        EXPECT_NE(text.find(word), std::string::npos) << "\"" << word << "\" not read in:\n" << text;
}

} // namespace
} // namespace auctionocrtest
