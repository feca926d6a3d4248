// The auction detail window drawn on OpenGL (offscreen Mesa): its gem sockets, one per gem byte up
// to the item's socket count and never more than the record's six gem bytes, an empty socket a
// black box.
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/trade/CAuctionDetailed.h"

#include <array>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "gamedata/CPlayerData.h"

namespace
{

constexpr uint32_t kClear = 0xFF305070;
constexpr uint32_t kBlack = 0xFF000000;

class AuctionDetailDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        const std::string bag = mkdata::EncodeFlatTga(32, 32, mkdata::kBackpackIconColour);
        files["data/interface/icon/backpack.tga"] = std::vector<uint8_t>(bag.begin(), bag.end());
        CreateRenderer(false, 1024, 768);
        CInfoBox::LoadIcons();
        // Equipment of type 1 with as many sockets as its type id, and two gems.
        mkdata::ItemTable table(30);
        for (int id = 1; id <= 7; ++id)
            table[0].push_back(mkdata::MakeItem(1, id));
        table[29] = {mkdata::MakeItem(30, 1), mkdata::MakeItem(30, 2)};
        const std::string body = mkdata::ItemBody(table);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
    }
    void TearDown() override
    {
        CInfoBox::ReleaseIcons();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void Draw(CAuctionDetailed& w)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kClear, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        w.Render();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    // The middle of socket i's 16 x 16 cell, worked out from the window's corner by hand: x 12 + 20 i,
    // y 341.
    uint32_t Socket(const CAuctionDetailed& w, int32_t i) const
    {
        const size_t px = size_t(w.x + 12 + 20 * i + 8), py = size_t(w.y + 341 + 8);
        const size_t at = py * width + px;
        return at < pixels.size() ? pixels[at] | 0xFF000000u : 0xDEADBEEF;
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(AuctionDetailDrawTest, SocketsUpToTheSocketCountAtMostSix)
{
    struct Case
    {
        uint8_t typeId; // = its socket count
        std::array<uint8_t, 6> gems;
        int32_t shown;
    };
    const Case cases[] = {{2, {0, 0, 0, 0, 0, 0}, 2}, {7, {0, 2, 0, 0, 0, 1}, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.typeId));
        AUCTION_DATA record;
        record.Item.Type = 1, record.Item.TypeId = c.typeId, record.Item.Count = 1;
        std::copy(c.gems.begin(), c.gems.end(), record.Item.Gems);
        CAuctionDetailed w(record, AuctionSearchResults);
        EXPECT_EQ(w.socketCount, c.shown);
        Draw(w);
        for (int32_t i = 0; i < 7; ++i)
        {
            SCOPED_TRACE(i);
            if (i < c.shown && c.gems[size_t(i)] == 0)
                EXPECT_EQ(Socket(w, i), kBlack) << "an empty socket";
            else if (i < c.shown)
                EXPECT_NE(Socket(w, i), kBlack) << "a gem";
            else
                EXPECT_EQ(Socket(w, i), mkdata::kAuctionDetailColour) << "no socket: the background";
        }
    }
}

} // namespace
