// The map board on the recording backend with the sample data's images: where markers land, the
// own arrow, the translucent board letting clicks through, and the zone image following the zone
// (CurrentZoneImage) through maps with and without an image.
#include "tests/ui/hud/MapBoardFixture.h"

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "shell/ScreenState.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/MapSamples.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/CMapBoard.h"
#include "ui/hud/CurrentZoneImage.h"
#include "ui/hud/MapMarkers.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kMapBoardX = uitest::MapBoardFixture::kBoardLeft,
                  kMapBoardY = uitest::MapBoardFixture::kBoardTop;

class MapBoardTest : public uitest::MapBoardFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartMapData(true);
        ThePlayerData->OwnId = 500;
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        own->Position[0] = 512.0f;
        own->Position[2] = 512.0f;
        MakeBoard();
    }
    // The quads drawn with an image's texture, in order.
    std::vector<uitest::Quad> QuadsOf(const CImageQuad& image)
    {
        std::vector<uitest::Quad> found;
        GfxRecordingDevice* rec = uitest::Recorder();
        const auto quads = uitest::RecordedQuads();
        size_t q = 0;
        for (const GfxRecordedDraw& d : rec->Draws())
        {
            if (d.vertexCount != 4 || d.stride != sizeof(SCREEN_VERTEX))
                continue;
            if (d.texture0 == image.texture && image.texture)
                found.push_back(quads[q]);
            ++q;
        }
        return found;
    }
    std::vector<uitest::Quad> Drawn(const CImageQuad& image)
    {
        uitest::Recorder()->ClearRecording();
        board->Render();
        return QuadsOf(image);
    }
    void AddMember(uint32_t id, float x, float z, const char* name, uint16_t map = 1)
    {
        auto member = std::make_unique<PARTY_DATA>();
        member->CharId = id;
        std::snprintf(member->Name, sizeof(member->Name), "%s", name);
        member->MapId = map;
        member->Position[0] = x;
        member->Position[2] = z;
        ThePlayerData->PartyMembers.Add(member.release());
    }
    // One frame of the board's input with the mouse at (x, y), the primary button down or up.
    int32_t Frame(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        return board->Process();
    }

    testkit::SysMsgStub texts{{5069, "Ancient Plains"}, {5070, "Dark Forest"}, {5074, "Capital"}};
    CCharacter* own = nullptr;
};

// World positions to zone-image texels: x / side x 512 and (side - z) / side x 512 cut toward zero,
// a coordinate exactly 0 giving 0; a side of 0 or a position that is not finite places nothing.
TEST_F(MapBoardTest, WorldPositionsToBoardPixels)
{
    struct Case
    {
        float x, z;
        uint32_t side;
        bool placed;
        int32_t px, py;
    };
    const float inf = INFINITY, nan = NAN;
    const Case cases[] = {
        {512.0f, 512.0f, 1024, true, 256, 256}, {0.0f, 0.0f, 1024, true, 0, 0},
        {0.0f, 1024.0f, 1024, true, 0, 0},      {1024.0f, 1.0f, 1024, true, 512, 511},
        {100.7f, 923.3f, 1024, true, 50, 50},   {-3.0f, 1030.0f, 1024, true, -1, -3},
        {600.0f, 600.0f, 2048, true, 150, 362}, {512.0f, 512.0f, 0, false, 0, 0},
        {nan, 512.0f, 1024, false, 0, 0},       {512.0f, inf, 1024, false, 0, 0},
        {1.0e30f, 1.0f, 1024, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << " on " << c.side);
        int32_t px = -99, py = -99;
        ASSERT_EQ(mapmarkers::ZoneImagePixel(c.x, c.z, c.side, px, py), c.placed);
        if (c.placed)
        {
            EXPECT_EQ(px, c.px);
            EXPECT_EQ(py, c.py);
        }
    }

    // On the board a party member's icon sits 8 pixels up and left of its pixel; with a zone side
    // of 0 it is not drawn.
    AddMember(7, 256.0f, 768.0f, "Ada");
    auto icons = Drawn(board->partyIcon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].x, float(kMapBoardX + 16 + 128 - 8));
    EXPECT_EQ(icons[0].y, float(kMapBoardY + 43 + 128 - 8));
    TheWorldMgr->MapSize = 0;
    EXPECT_TRUE(Drawn(board->partyIcon).empty());
}

// The arrow only while the board shows the player's zone, turned by the own facing; members of
// another map, the own entry and union slots of other groups are left out; a member's name shows
// while the cursor is anywhere on the icon, edges included.
TEST_F(MapBoardTest, ArrowMembersAndNames)
{
    own->Facing[0] = 1.0f;
    own->Facing[2] = 0.0f;
    auto arrows = Drawn(board->arrow);
    ASSERT_EQ(arrows.size(), 1u);
    GfxRecordedDraw draw;
    for (const GfxRecordedDraw& d : uitest::Recorder()->Draws())
        if (d.texture0 == board->arrow.texture)
            draw = d;
    // Facing +x turns the arrow a quarter: the top-left corner (-16, -16) goes to (16, -16).
    EXPECT_NEAR(draw.VertexFloat(0, 0) + 0.5f, float(kMapBoardX + 16 + 256 + 16), 1e-3f);
    EXPECT_NEAR(draw.VertexFloat(0, 4) + 0.5f, float(kMapBoardY + 43 + 256 - 16), 1e-3f);
    // A facing straight up has no direction on the map: the arrow stays unturned.
    own->Facing[0] = 0.0f;
    own->Facing[1] = 1.0f;
    own->Facing[2] = 0.0f;
    ASSERT_EQ(Drawn(board->arrow).size(), 1u);
    for (const GfxRecordedDraw& d : uitest::Recorder()->Draws())
        if (d.texture0 == board->arrow.texture)
        {
            EXPECT_NEAR(d.VertexFloat(0, 0) + 0.5f, float(kMapBoardX + 16 + 256 - 16), 1e-3f);
        }

    ThePlayerData->MapId = 2; // the board still shows map 1
    EXPECT_TRUE(Drawn(board->arrow).empty());
    ThePlayerData->MapId = 1;
    // Without an own character the board shows its map, frame and title, and no markers.
    TheWorldMgr->SetOwnCharacter(nullptr);
    AddMember(10, 100.0f, 100.0f, "Cy");
    EXPECT_TRUE(Drawn(board->arrow).empty());
    EXPECT_TRUE(Drawn(board->partyIcon).empty());
    ThePlayerData->PartyMembers.RemoveAll();
    TheWorldMgr->SetOwnCharacter(own);

    AddMember(500, 100.0f, 100.0f, "Self");
    AddMember(8, 100.0f, 100.0f, "Elsewhere", 2);
    AddMember(9, 512.0f, 768.0f, "Bo");
    ThePlayerData->InUnionParty = 1;
    ThePlayerData->UnionGroup = 1;
    for (uint32_t slot : {5u, 6u, 11u, 12u})
    {
        auto member = std::make_unique<PARTY_DATA>();
        member->CharId = 20 + slot;
        member->MapId = 1;
        member->Position[0] = float(slot * 10);
        member->Position[2] = 100.0f;
        ThePlayerData->UnionPartyMembers.Insert(slot, member.release());
    }
    const auto icons = Drawn(board->partyIcon);
    ASSERT_EQ(icons.size(), 3u) << "Bo and union slots 6 and 11 of group 1";
    EXPECT_EQ(icons[0].x, float(kMapBoardX + 16 + 256 - 8));
    EXPECT_EQ(icons[1].x, float(kMapBoardX + 16 + 30 - 8));
    EXPECT_EQ(icons[2].x, float(kMapBoardX + 16 + 55 - 8));

    // Bo's icon spans 16 pixels from (left, top), edges included; the name's tip is drawn only
    // over it (more draws than without).
    const int32_t left = kMapBoardX + 16 + 256 - 8, top = kMapBoardY + 43 + 128 - 8;
    const auto draws = [this](int32_t mx, int32_t my)
    {
        MoveMouse(mx, my);
        uitest::Recorder()->ClearRecording();
        board->Render();
        return uitest::Recorder()->Draws().size();
    };
    const size_t plain = draws(left - 40, top - 40);
    for (auto [mx, my, shown] : {std::tuple{left, top, true}, std::tuple{left + 16, top + 16, true},
                                 std::tuple{left + 17, top, false}, std::tuple{left, top - 1, false}})
    {
        SCOPED_TRACE(testing::Message() << mx << ", " << my);
        EXPECT_EQ(draws(mx, my) > plain, shown);
    }
}

// Quest marks only in the world state and not on map 60; map marks in half-transparent red even
// there; map objects by state and map.
TEST_F(MapBoardTest, MarksAndMapObjects)
{
    TheWorldMgr->CreateOwnCharacter();
    auto* mark = new MAP_MARK{{uint32_t(512), uint32_t(512), 10, 10}};
    ThePlayerData->MapMarks.Add(mark);
    const uint8_t stateBefore = ScreenState;
    ScreenState = StateWorld;
    auto marks = Drawn(board->questEndIcon);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].colour, 0x80FF0000u);
    EXPECT_EQ(marks[0].x, float(kMapBoardX + 16 + 256 - 8));
    ThePlayerData->MapId = 60;
    EXPECT_EQ(Drawn(board->questEndIcon).size(), 1u) << "the map mark stays on map 60";
    ScreenState = stateBefore;

    struct Case
    {
        uint16_t map;
        uint8_t state;
        int image; // -1 none
    };
    const Case cases[] = {{1, 0, 0},   {1, 2, 2},     {1, 101, 3},  {1, 103, 3},
                          {1, 5, -1},  {105, 1, -1},  {108, 0, -1}, {105, 102, -1},
                          {68, 0, -1}, {69, 101, -1}, {70, 101, 3}, {121, 102, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " state " << int(c.state));
        ThePlayerData->MapId = c.map;
        ThePlayerData->Obelisks.RemoveAll();
        ThePlayerData->Obelisks.Insert(
            1, new OBELISK_DATA{c.state, std::bit_cast<uint32_t>(256.0f), std::bit_cast<uint32_t>(768.0f)});
        for (int i = 0; i < 4; ++i)
        {
            const auto drawn = Drawn(board->mapObjects[size_t(i)]);
            ASSERT_EQ(drawn.size(), i == c.image ? 1u : 0u) << i;
            if (i == c.image)
            {
                EXPECT_EQ(drawn[0].x, float(kMapBoardX + 16 + 128 - 16));
            }
        }
    }
}

// Ticked, the board draws at alpha 102 and lets clicks through except on the close button and the
// check box, and is not dragged; unticked it takes them again.
TEST_F(MapBoardTest, TranslucentBoardLetsClicksThrough)
{
    const int32_t boxX = kMapBoardX + 20, boxY = kMapBoardY + 25;
    EXPECT_EQ(Frame(boxX, boxY, true), 1);
    EXPECT_EQ(Frame(boxX, boxY, false), 0);
    EXPECT_EQ(board->ticked, 1);
    EXPECT_FLOAT_EQ(board->alpha, 0.4f);
    const auto frame = Drawn(board->frameTop);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].colour >> 24, 102u);
    ASSERT_EQ(Drawn(board->zoneImage).size(), 1u);
    EXPECT_EQ(Drawn(board->zoneImage)[0].colour, 0x66FFFFFFu);

    // A press on the map passes, and the board stays where it is.
    EXPECT_EQ(Frame(kMapBoardX + 300, kMapBoardY + 300, true), 0);
    EXPECT_EQ(Frame(kMapBoardX + 350, kMapBoardY + 320, true), 0);
    EXPECT_EQ(Frame(kMapBoardX + 350, kMapBoardY + 320, false), 0);
    EXPECT_EQ(board->x, kMapBoardX);
    // The close button's press is its own, and its release closes the board.
    const int32_t closeX = kMapBoardX + 515 + 10, closeY = kMapBoardY + 1 + 10;
    Frame(closeX, closeY, false);
    EXPECT_EQ(Frame(closeX, closeY, true), 1);
    EXPECT_EQ(Frame(closeX, closeY, false), 1);
    EXPECT_EQ(board->visible, 0);
    EXPECT_EQ(board->arrow.texture, nullptr) << "closing releases the board's images";
    EXPECT_NE(board->zoneImage.texture, nullptr) << "but not the zone image the minimap draws";

    // Shown again: the check box and alpha survived; unticked, the board is dragged.
    board->LoadTextures();
    board->visible = 1;
    EXPECT_FLOAT_EQ(board->alpha, 0.4f);
    Frame(boxX, boxY, false);
    EXPECT_EQ(Frame(boxX, boxY, true), 1);
    EXPECT_FLOAT_EQ(board->alpha, 1.0f);
    Frame(kMapBoardX + 300, kMapBoardY + 300, false);
    Frame(kMapBoardX + 300, kMapBoardY + 300, false);
    EXPECT_EQ(Frame(kMapBoardX + 300, kMapBoardY + 300, true), 1);
    EXPECT_EQ(Frame(kMapBoardX + 340, kMapBoardY + 310, true), 1);
    EXPECT_EQ(board->x, kMapBoardX + 40);
}

// Maps 2 -> 3 -> 18: a map without image hides the board and clears the zone image; the next map
// with one brings it back with its title. A failed load leaves a black square and the markers.
// Whenever the board lets go of its image, the minimaps have none to draw.
TEST_F(MapBoardTest, ZoneImageFollowsTheZone)
{
    // The minimap and the radar draw the zone image of their manager's board.
    CInterfaceMgr owner;
    CMapBoard* const held = board.get();
    owner.mapBoard = std::move(board);
    held->LoadMapImage(2);
    EXPECT_EQ(CurrentZoneImage(&owner), held->zoneImage.texture);
    ASSERT_NE(CurrentZoneImage(&owner), nullptr);
    EXPECT_STREQ(held->title, "Dark Forest");

    held->LoadMapImage(3);
    EXPECT_EQ(CurrentZoneImage(&owner), nullptr);
    EXPECT_EQ(held->hasImage, 0);
    EXPECT_EQ(held->boardMapId, 2);
    EXPECT_STREQ(held->title, "Dark Forest") << "kept from the map before";
    uitest::Recorder()->ClearRecording();
    held->Render();
    EXPECT_TRUE(uitest::RecordedQuads().empty());
    Mouse(kMapBoardX + 300, kMapBoardY + 300, true);
    EXPECT_EQ(held->Process(), 0) << "no input either";

    held->LoadMapImage(18);
    EXPECT_EQ(held->hasImage, 1);
    EXPECT_EQ(held->boardMapId, 18);
    EXPECT_STREQ(held->title, "Capital");
    EXPECT_EQ(CurrentZoneImage(&owner), held->zoneImage.texture);

    // Map 19 has an image in the table but none in the data: black square, markers still drawn.
    AddMember(7, 256.0f, 768.0f, "Ada", 19);
    ThePlayerData->MapId = 19;
    held->LoadMapImage(19);
    EXPECT_EQ(held->hasImage, 1);
    EXPECT_EQ(CurrentZoneImage(&owner), nullptr);
    uitest::Recorder()->ClearRecording();
    held->Render();
    bool blackSquare = false;
    for (const uitest::Quad& q : uitest::RecordedQuads())
        blackSquare = blackSquare || (!q.textured && q.colour == 0xFF000000u && q.w == 512.0f &&
                                      q.x == float(kMapBoardX + 16) && q.y == float(kMapBoardY + 43));
    EXPECT_TRUE(blackSquare);
    EXPECT_EQ(QuadsOf(held->partyIcon).size(), 1u);

    // The destructor releases the image, and the minimaps have none to draw.
    held->LoadMapImage(1);
    ASSERT_NE(CurrentZoneImage(&owner), nullptr);
    owner.mapBoard.reset();
    EXPECT_EQ(CurrentZoneImage(&owner), nullptr);
}

} // namespace
