// The auction house drawn on OpenGL (offscreen Mesa) over the sample data's flat tab backgrounds:
// item names in their grade's colour (white above grade 10), the remaining times in red, orange
// and yellow ("0" in red once up), the selected row's box blended over the background as worked
// out by hand, the four tabs' backgrounds, and on the claims tab one expired claim per column
// leaving its list in each frame.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "gamedata/AuctionLists.h"
#include "platform/sys/Clock.h"
#include "shell/FrameTime.h"
#include "tests/kit/ManualClock.h"
#include "tools/mkdata/AuctionImages.h"
#include "tools/mkdata/AuctionSamples.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/trade/CAuction.h"
#include "world/CWorldMgr.h"

namespace auctiondrawtest
{
namespace
{

constexpr uint32_t kClear = 0xFF000000;
// Noon of 15 December 2026, UTC.
constexpr int64_t kNow = 1797336000;

struct Rgb
{
    uint32_t r, g, b;
};

// The packed form of a time `seconds` from now (UTC).
uint32_t PackedIn(int64_t seconds)
{
    const time_t t = time_t(kNow + seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return uint32_t(tm.tm_year + 1900 - 2000) << 26 | uint32_t(tm.tm_mon + 1) << 22 |
           uint32_t(tm.tm_mday) << 17 | uint32_t(tm.tm_hour) << 12 | uint32_t(tm.tm_min) << 6 |
           uint32_t(tm.tm_sec);
}

class AuctionDrawTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        TutorialMouse = TutorialMove = TutorialItem = 0;
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteAuctionImages(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        LoadTipBoxTextures();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        if (const char* tz = std::getenv("TZ"))
            savedZone = tz, hadZone = true;
        setenv("TZ", "UTC0", 1);
        tzset();
        ThePlayerData->ServerTimeOffset = 0;
        AppTime = 100.0f;
        PendingUiRequest = UiRequest::Auction;
        Frame();
        ASSERT_NE(Auction(), nullptr);
        MoveMouse(2, 2);
    }
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        Frame();
        AppTime = 0.0f;
        ReleaseTipBoxTextures();
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
    }
    CAuction* Auction() const { return uitest::NpcWindow<CAuction>(*mgr, NpcAuction); }
    static std::unique_ptr<AUCTION_DATA> Offer(mkdata::SampleItem item, int64_t secondsLeft, uint32_t id)
    {
        auto r = std::make_unique<AUCTION_DATA>();
        r->AuctionId = id;
        r->Item.Type = item.type, r->Item.TypeId = item.typeId, r->Item.Count = 1;
        r->EndTime = PackedIn(secondsLeft);
        r->FirstPrice = 1000, r->SecondPrice = 5000;
        return r;
    }
    void Draw()
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kClear, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        Auction()->Render();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; }
    // Pixels of the colour, each channel within `slack` (the smallest glyphs have no pixel of
    // full coverage).
    int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c, int32_t slack = 0) const
    {
        const auto near = [slack](uint32_t got, uint32_t want)
        { return std::abs(int32_t(got) - int32_t(want)) <= slack; };
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
            {
                const uint32_t p = Pixel(x, y);
                n += near(p >> 16, c.r) && near((p >> 8) & 0xFF, c.g) && near(p & 0xFF, c.b) ? 1 : 0;
            }
        return n;
    }

    platform::ScopedWallClock wall{kNow};
    std::array<int32_t, 3> savedTutorials{};
    std::string savedZone;
    bool hadZone = false;
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

// Seven offers of the search page: each name in its grade's colour and no other grade's; each
// time in its colour.
TEST_F(AuctionDrawTest, NamesInGradeColoursTimesByWhatIsLeft)
{
    const struct
    {
        uint8_t grade;
        Rgb name;
        int64_t left;
        Rgb time;
        const char* what;
    } rows[] = {
        {3, {0, 255, 64}, 90, {255, 0, 0}, "grade 3, a minute and a half"},
        {4, {255, 255, 0}, 5 * 3600, {255, 128, 0}, "grade 4, five hours"},
        {7, {255, 0, 255}, 20 * 3600, {255, 255, 0}, "grade 7, twenty hours"},
        {10, {128, 0, 255}, 3 * 86400, {255, 255, 0}, "grade 10, three days"},
        {11, {255, 255, 255}, 3600, {255, 0, 0}, "grade 11 is white, an hour"},
        {12, {255, 255, 255}, 12 * 3600 + 59 * 60, {255, 128, 0}, "grade 12 is white, 12:59"},
        {2, {0, 128, 255}, -60, {255, 0, 0}, "grade 2, ended: 0 in red"},
    };
    CAuction& a = *Auction();
    uint32_t id = 1;
    for (const auto& r : rows)
        a.searchResults.push_back(Offer(mkdata::AuctionSamples::Blade(r.grade), r.left, id++));
    Draw();
    const int32_t x = a.x, y = a.y;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const auto& r = rows[i];
        SCOPED_TRACE(r.what);
        const int32_t top = y + 135 + 51 * int32_t(i);
        EXPECT_GT(Count(x + 219, top, x + 350, top + 14, r.name), 0);
        for (const auto& other : rows)
        {
            if (other.name.r != r.name.r || other.name.g != r.name.g || other.name.b != r.name.b)
            {
                EXPECT_EQ(Count(x + 219, top, x + 350, top + 14, other.name), 0);
            }
        }
        const int32_t timeTop = y + 142 + 51 * int32_t(i);
        EXPECT_GT(Count(x + 508, timeTop, x + 550, timeTop + 14, r.time, 12), 0);
    }
}

// The selected row's box: the tip box's fill 0x601D1F24 over the search tab's background, alpha
// 0x60 of 255, beside the icon where no text lies; the rows above and below keep the background.
TEST_F(AuctionDrawTest, TheSelectedRowsBoxBlendedOverTheBackground)
{
    CAuction& a = *Auction();
    for (uint32_t id = 1; id <= 3; ++id)
        a.searchResults.push_back(Offer(mkdata::AuctionSamples::Blade(1), 3600, id));
    a.selectedList = 0, a.selectedIndex = 1;
    Draw();
    const uint32_t bg = mkdata::kAuctionTabColours[0] & 0xFFFFFF;
    const auto blend = [](uint32_t fill, uint32_t under, int shift)
    {
        const double alpha = 0x60 / 255.0;
        return uint32_t(double((fill >> shift) & 0xFF) * alpha +
                        double((under >> shift) & 0xFF) * (1.0 - alpha) + 0.5);
    };
    const uint32_t fill = 0x1D1F24;
    const uint32_t want = blend(fill, bg, 16) << 16 | blend(fill, bg, 8) << 8 | blend(fill, bg, 0);
    // The box's inside starts 4 pixels into it: (155 + 4, 124 + 51 + 4) of the window.
    const int32_t px = a.x + 161, py = a.y + 124 + 51 + 20;
    const uint32_t got = Pixel(px, py);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(double((got >> shift) & 0xFF), double((want >> shift) & 0xFF), 2.0)
            << std::hex << got << " want " << want;
    EXPECT_EQ(Pixel(px, py - 51), bg) << "the row above";
    EXPECT_EQ(Pixel(px, py + 51), bg) << "the row below";
}

// Each tab draws its own background and its tab button in the selected state.
TEST_F(AuctionDrawTest, EachTabDrawsItsBackgroundAndSelectedButton)
{
    CAuction& a = *Auction();
    for (int32_t tab = 0; tab < 4; ++tab)
    {
        SCOPED_TRACE(tab);
        a.ready = 1;
        a.SelectTab(tab);
        Draw();
        EXPECT_EQ(Pixel(a.x + 5, a.y + 300), mkdata::kAuctionTabColours[tab] & 0xFFFFFF);
        const int32_t tabX[4] = {67, 226, 394, 553};
        for (int32_t b = 0; b < 4; ++b)
            EXPECT_EQ(Pixel(a.x + tabX[b] + 5, a.y + 20 + 5),
                      mkdata::AuctionButtonColour(0, uint32_t(b), b == tab ? 2u : 0u) & 0xFFFFFF)
                << "tab button " << b;
    }
}

// On the claims tab every frame removes the first visible claim whose time is up from each column,
// one per column and frame, and leaves the claims still running.
TEST_F(AuctionDrawTest, OneExpiredClaimLeavesEachColumnPerFrame)
{
    CAuction& a = *Auction();
    a.SelectTab(2);
    const auto ids = [](const AuctionList& list)
    {
        std::string out;
        for (const auto& r : list)
            out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId);
        return out;
    };
    const mkdata::SampleItem blade = mkdata::AuctionSamples::Blade(1);
    ThePlayerData->Auctions.ItemClaimList.push_back(Offer(blade, 3600, 31));
    ThePlayerData->Auctions.ItemClaimList.push_back(Offer(blade, -10, 32));
    ThePlayerData->Auctions.ItemClaimList.push_back(Offer(blade, -20, 33));
    ThePlayerData->Auctions.MoneyClaimList.push_back(Offer(blade, -5, 41));
    ThePlayerData->Auctions.MoneyClaimList.push_back(Offer(blade, 60, 42));
    Draw();
    EXPECT_EQ(ids(ThePlayerData->Auctions.ItemClaimList), "31,33");
    EXPECT_EQ(ids(ThePlayerData->Auctions.MoneyClaimList), "42");
    Draw();
    EXPECT_EQ(ids(ThePlayerData->Auctions.ItemClaimList), "31");
    EXPECT_EQ(ids(ThePlayerData->Auctions.MoneyClaimList), "42");
}

// The auction id line shows only to a GM with the GM information on (the H key).
TEST_F(AuctionDrawTest, AuctionIdsOnlyForAGmWithTheInformationOn)
{
    CAuction& a = *Auction();
    a.searchResults.push_back(Offer(mkdata::AuctionSamples::Blade(1), 3600, 4321));
    const struct
    {
        uint32_t gm;
        int32_t shown;
        bool line;
    } cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.gm) + "/" + std::to_string(c.shown));
        ThePlayerData->IsGM = c.gm;
        TheWorldMgr->GmDisplayToggle = c.shown;
        Draw();
        const int32_t white = Count(a.x + 219, a.y + 155, a.x + 350, a.y + 169, {255, 255, 255});
        EXPECT_EQ(white > 0, c.line) << white;
    }
    ThePlayerData->IsGM = 0;
    TheWorldMgr->GmDisplayToggle = 0;
}

} // namespace
} // namespace auctiondrawtest
