// The map board's world map (feature 40) on WorldMap.cfg fixtures, recording backend: the region
// table as the file gives it, the other faction's warning, hover over overlapping regions, the own
// zone's click and the secondary button stepping back.
#include "tests/ui/hud/MapBoardFixture.h"

#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/MapSamples.h"
#include "ui/hud/CMapBoard.h"
#include "world/CWorldMgr.h"

namespace
{

// The world picture's origin on the screen.
constexpr int32_t kPictureX = uitest::MapBoardFixture::kBoardLeft + 16,
                  kPictureY = uitest::MapBoardFixture::kBoardTop + 43;

class WorldMapTest : public uitest::MapBoardFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartMapData(true);
    }
    // One input frame at a point of the world picture: primary button down or up, or a secondary
    // press.
    int32_t At(int32_t px, int32_t py, bool down)
    {
        Mouse(kPictureX + px, kPictureY + py, down);
        return board->Process();
    }
    int32_t Click(int32_t px, int32_t py)
    {
        At(px, py, false);
        const int32_t used = At(px, py, true);
        At(px, py, false);
        return used;
    }
    int32_t SecondaryClick(int32_t px, int32_t py)
    {
        At(px, py, false);
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, kPictureX + px, kPictureY + py);
        Pump();
        TheInput->UpdateMouse();
        const int32_t used = board->Process();
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, kPictureX + px, kPictureY + py);
        Pump();
        TheInput->UpdateMouse();
        board->Process();
        return used;
    }

    testkit::FakeGlobalDefine features{40};
    testkit::ScopedFeatureTable featureTable{&features};
    testkit::SysMsgStub texts{{5424, "World"}, {5070, "Dark Forest"}, {5074, "Capital"}};
};

std::string Region(int index, const std::string& keys)
{
    return "[" + std::to_string(index) + "]\n" + keys + "\n";
}

// The table as the file gives it: "count" regions from sections "0" on, missing keys at their
// defaults; no file, no table; a count of 0 or below none, above 256 cut to 256.
TEST_F(WorldMapTest, RegionTableFromTheFile)
{
    std::string six = "[WorldMap]\ncount = 3\n";
    for (int i = 0; i < 6; ++i)
        six += Region(i, "MapNum = " + std::to_string(10 + i) +
                             "\nCountry = 1\nClick_left = " + std::to_string(i) + "\nImgPos_y = -4");
    MakeBoardWithConfig(six.c_str());
    ASSERT_NE(board->Regions(), nullptr);
    ASSERT_EQ(board->Regions()->size(), 3u);
    EXPECT_EQ(board->regionCount, 3);
    for (int i = 0; i < 3; ++i)
    {
        const WORLDMAP_INFO& r = *(*board->Regions())[size_t(i)];
        EXPECT_EQ(r.MapNum, 10 + i);
        EXPECT_EQ(r.Country, 1);
        EXPECT_EQ(r.Click_left, i);
        EXPECT_EQ(r.ImgPos_y, -4);
        EXPECT_EQ(r.Click_bottom, 0);
    }

    MakeBoardWithConfig("[WorldMap]\ncount = 2\n[1]\nClick_right = 7\n");
    ASSERT_EQ(board->Regions()->size(), 2u);
    const WORLDMAP_INFO& bare = *(*board->Regions())[0];
    EXPECT_EQ(bare.Country, 0);
    EXPECT_EQ(bare.MapNum, -1);
    EXPECT_EQ(bare.Click_right, 0);
    EXPECT_EQ(bare.highlight.texture, nullptr) << "a decoration loads no images";
    EXPECT_EQ((*board->Regions())[1]->Click_right, 7);

    struct Case
    {
        const char* config;
        bool table;
        size_t regions;
    };
    const Case cases[] = {
        {nullptr, false, 0},
        {"[WorldMap]\ncount = 0\n", true, 0},
        {"[WorldMap]\ncount = -5\n", true, 0},
        {"[WorldMap]\ncount = 100000\n", true, 256},
        {"[Other]\ncount = 4\n", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config ? c.config : "no file");
        MakeBoardWithConfig(c.config);
        ASSERT_EQ(board->Regions() != nullptr, c.table);
        if (c.table)
        {
            EXPECT_EQ(board->Regions()->size(), c.regions);
        }
        // Without a table the buttons and the secondary click change nothing.
        board->SetWorldMapMode(1);
        EXPECT_EQ(board->worldMapMode, c.table ? 1 : 0);
        board->SetWorldMapMode(0);
    }
}

// A region of the other faction's land shows the warning bar and selects nothing; land of no
// faction is open to both.
TEST_F(WorldMapTest, OtherFactionsLandWarns)
{
    const std::string config = "[WorldMap]\ncount = 3\n" + Region(0, "Country = 0\nMapNum = 2") +
                               Region(1, "Country = 1\nMapNum = 2") + Region(2, "Country = 2\nMapNum = 2");
    MakeBoardWithConfig(config.c_str());
    struct Case
    {
        uint8_t faction;
        int32_t region;
        bool warned;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true},
                          {1, 0, false}, {1, 1, true},  {1, 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "faction " << int(c.faction) << " region " << c.region);
        ThePlayerData->Faction = c.faction;
        board->SetWorldMapMode(1);
        board->SelectRegion(c.region);
        EXPECT_EQ(board->warning, c.warned ? 1 : 0);
        EXPECT_EQ(board->selectedRegion, c.warned ? -1 : c.region);
        if (!c.warned)
        {
            EXPECT_STREQ(board->worldTitle, "Dark Forest");
        }
    }
}

// With the sample's regions: hover takes the first of two overlapping rectangles; a click on the
// other faction's land warns until the cursor moves to another region; a click on a region opens
// its zone image, on the own zone returns to the region map; the secondary button steps back from a
// selected region to the world picture and from there to the own zone. A region whose zone image
// is missing keeps the picture.
TEST_F(WorldMapTest, HoverSelectAndStepBack)
{
    MakeBoardWithConfig(mkdata::WorldMapSample().c_str());
    ASSERT_EQ(board->Regions()->size(), 4u);

    // A secondary click on the region map opens the world map.
    SecondaryClick(10, 10);
    ASSERT_EQ(board->worldMapMode, 1);
    EXPECT_STREQ(board->worldTitle, "World");

    At(190, 100, false); // inside regions 0 and 1
    EXPECT_EQ(board->hoveredRegion, 0);
    At(250, 100, false);
    EXPECT_EQ(board->hoveredRegion, 1);
    At(250, 240, false); // nowhere
    EXPECT_EQ(board->hoveredRegion, -1);

    ThePlayerData->Faction = 0;
    EXPECT_EQ(Click(380, 300), 1); // map 18, the other faction's
    EXPECT_EQ(board->warning, 1);
    EXPECT_EQ(board->selectedRegion, -1);
    At(390, 310, false);
    EXPECT_EQ(board->warning, 1) << "still over the same region";
    At(250, 100, false);
    EXPECT_EQ(board->warning, 0);

    EXPECT_EQ(Click(100, 350), 1) << "a decoration's click is used";
    EXPECT_EQ(board->selectedRegion, -1);

    EXPECT_EQ(Click(250, 100), 1);
    EXPECT_EQ(board->selectedRegion, 1);
    EXPECT_EQ(SecondaryClick(250, 100), 1);
    EXPECT_EQ(board->worldMapMode, 1);
    EXPECT_EQ(board->selectedRegion, -1);

    EXPECT_EQ(Click(60, 60), 1); // map 1, the own zone
    EXPECT_EQ(board->worldMapMode, 0);

    SecondaryClick(10, 10);
    EXPECT_EQ(SecondaryClick(10, 10), 1);
    EXPECT_EQ(board->worldMapMode, 0) << "from the world picture back to the own zone";

    // On another map than the board's, the own zone's region is selected like any other.
    board->SetWorldMapMode(1);
    ThePlayerData->MapId = 2;
    EXPECT_EQ(Click(60, 60), 1);
    EXPECT_EQ(board->selectedRegion, 0);

    // Hiding the board returns from the world map.
    board->ReleaseTextures();
    EXPECT_EQ(board->worldMapMode, 0);
    EXPECT_EQ(board->selectedRegion, -1);
}

TEST_F(WorldMapTest, MissingZoneImageKeepsThePicture)
{
    MakeBoardWithConfig("[WorldMap]\ncount = 1\n[0]\nMapNum = 19\nClick_right = 100\nClick_bottom = 100\n");
    board->SetWorldMapMode(1);
    EXPECT_EQ(Click(50, 50), 1);
    EXPECT_EQ(board->selectedRegion, -1);
    EXPECT_EQ(board->selectedImage.texture, nullptr);
    EXPECT_EQ(board->worldMapMode, 1);
}

} // namespace
