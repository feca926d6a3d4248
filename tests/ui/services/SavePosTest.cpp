/*
 * Drives the save-point window through the request-switch fixture. SetUp leaves a pending item at
 * bag 2, slot 7. Open raises the SavePoint request and runs one frame to build the window, and the
 * click helpers aim at a record row's save or travel button by its index. The tests check which
 * buttons are enabled for each count, level and region, and the frames sent on save and travel as
 * the test peer decodes them. They also check that nothing is sent for a NaN position or while a
 * reply is pending, that closing without travel drops the item, and how floats become shown
 * coordinates.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/TollanNet.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SdlInputEvents.h"
#include "ui/services/CSavePos.h"

namespace
{

// The save-point window opened by its request code (as the save-point item opens it), its save
// and travel buttons clicked, the frames decoded by the test peer.
class SavePosTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // This bag and slot come back in the travel frame as bag=2 slot=7.
        ThePlayerData->PendingItemBag = 2;
        ThePlayerData->PendingItemSlot = 7;
        ThePlayerData->Level = 50;
    }
    void Open()
    {
        PendingUiRequest = UiRequest::SavePoint;
        Frame();
        ASSERT_NE(Window(), nullptr);
    }
    CSavePos* Window() const { return uitest::NpcWindow<CSavePos>(*mgr, NpcSavePos); }
    void ClickAt(int32_t x, int32_t y)
    {
        // The pointer rests on the target for ten frames before Click presses there.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
        Click(x, y);
    }
    // Rows are 92 px apart; for row 2 the press lands at the window's x + 150 and y + 244.
    void ClickSave(int32_t i) { ClickAt(Window()->x + 120 + 30, Window()->y + 50 + 92 * i + 10); }
    // For row 2 the travel press lands at the window's x + 199 and y + 275.
    void ClickTravel(int32_t i) { ClickAt(Window()->x + 179 + 20, Window()->y + 76 + 92 * i + 15); }
    void SetPoint(int32_t i, uint16_t map, float px, float py, float pz)
    {
        // The record's first field numbers slots from 1, so index 2 is slot 3 in the sent frames.
        ThePlayerData->SavePoints[i] = SAVE_POINT{uint8_t(i + 1), map, {px, py, pz}};
    }
    // Collects the four enabled flags in order, so a whole row is compared with one EXPECT_EQ.
    std::vector<int32_t> Enabled(const std::array<CButton, 4>& buttons) const
    {
        std::vector<int32_t> out;
        for (const CButton& b : buttons)
            out.push_back(b.enabled);
        return out;
    }
};

TEST_F(SavePosTest, ButtonsFollowTheCountAndTheRecords)
{
    struct Case
    {
        const char* name;
        uint8_t count;
        bool filled; // every record holds a position
        uint32_t level;
        int32_t region;
        std::vector<int32_t> save, travel;
    };
    // clang-format off
    const Case cases[] = {
        {"count 0", 0, true, 50, 7, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"count 2", 2, true, 50, 7, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {"count 4", 4, true, 50, 7, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"count 9 counts as 4", 9, true, 50, 7, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"empty records", 4, false, 50, 7, {1, 1, 1, 1}, {0, 0, 0, 0}},
        // Point 1 lies on map 0 away from the origin, point 2 on map 0 at the origin.
        {"region 2 at level 34", 4, true, 34, 2, {1, 1, 1, 1}, {0, 1, 1, 1}},
        {"region 2 at level 35", 4, true, 35, 2, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    // clang-format on
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedServiceRegion region(c.region);
        ThePlayerData->Level = c.level;
        ThePlayerData->SavePointCount = c.count;
        // Every case clears all four records first, so points from the previous case cannot enable
        // a travel button.
        for (int32_t i = 0; i < 4; ++i)
            ThePlayerData->SavePoints[i] = SAVE_POINT{};
        if (c.filled)
        {
            SetPoint(0, 0, 10.0f, 0.0f, 5.0f);
            SetPoint(1, 0, 0.0f, 0.0f, 0.0f);
            SetPoint(2, 3, 1.0f, 2.0f, 3.0f);
            SetPoint(3, 4, 1.0f, 2.0f, 3.0f);
        }
        // The pointer moves to (900, 700) before the frame that refreshes the buttons.
        MoveMouse(900, 700);
        Frame();
        EXPECT_EQ(Enabled(Window()->saveButtons), c.save);
        EXPECT_EQ(Enabled(Window()->travelButtons), c.travel);
    }
}

TEST_F(SavePosTest, SavingSendsThePositionAndTravellingClosesTheWindow)
{
    ThePlayerData->SavePointCount = 4;
    // The record's own map 9 is not what a save sends; the frame carries the current map 12 and
    // the character's position.
    SetPoint(2, 9, 1.0f, 2.0f, 3.0f);
    ThePlayerData->MapId = 12;
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->Position[0] = 123.25f;
    own->Position[1] = -7.5f;
    // The value 1e-3 has no exact float form, so the expected text is built from its 32-bit round
    // trip.
    own->Position[2] = 1e-3f;
    Open();
    ClickSave(2);
    ASSERT_NE(Window(), nullptr) << "saving keeps the window";
    // The floats as Python's struct writes them, read back as the peer prints them.
    const std::string expected = testkit::RunPython(
        dir, "floats.py",
        "import struct\n"
        "f = [struct.unpack('<f', struct.pack('<f', v))[0] for v in (123.25, -7.5, 1e-3)]\n"
        "print('SavePos_Save map=12 slot=3 x=%r y=%r z=%r' % tuple(f), end='')\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{expected});

    // Drops the save frame, so only the travel frame is compared.
    sent.Clear();
    ClickTravel(2);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    // The travel frame carries the pending item from SetUp and value 3, the slot number of record
    // index 2.
    EXPECT_EQ(Sent(), std::vector<std::string>{"Char_0557 bag=2 slot=7 value=3"});
}

TEST_F(SavePosTest, NothingIsSentForANonFinitePositionOrWhileAReplyIsPending)
{
    ThePlayerData->SavePointCount = 4;
    SetPoint(0, 1, 1.0f, 2.0f, 3.0f);
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    // A NaN in the y coordinate alone is enough to keep the save frame from being sent.
    own->Position[1] = std::numeric_limits<float>::quiet_NaN();
    Open();
    ClickSave(0);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    // Marks a reply as pending from the current tick; the travel click still closes the window but
    // sends nothing.
    TollanNet_SetReplyPending(0, platform::GetTickCount());
    ClickTravel(0);
    EXPECT_EQ(Window(), nullptr) << "the window still closes";
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    // Clears the pending reply so it does not carry into later tests.
    TollanNet_SetReplyPending(1, 0);
}

// Closed without a travel, by its close button or by Escape, the window forgets the item that
// opened it: nothing later (a quest accept once) may use it.
TEST_F(SavePosTest, ClosedUnusedItForgetsItsItem)
{
    ThePlayerData->SavePointCount = 4;
    SetPoint(0, 1, 1.0f, 2.0f, 3.0f);
    testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    for (const bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        sent.Clear();
        // The item is set again on each pass because the previous pass is expected to have cleared
        // it.
        ThePlayerData->PendingItemBag = 2;
        ThePlayerData->PendingItemSlot = 7;
        Open();
        if (escape)
        {
            // A mouse step pumps the queued key into the input before the frame.
            testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
            MoveMouse(mouseX, mouseY);
            Frame();
            testkit::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
            MoveMouse(mouseX, mouseY);
        }
        else
        {
            const CButton& close = Window()->closeButton;
            // Presses 5 px inside the close button's corner, found from the parent position plus
            // the button's offset.
            ClickAt(close.parentX + close.offsetX + 5, close.parentY + close.offsetY + 5);
        }
        Frame();
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        EXPECT_EQ(ThePlayerData->PendingItemBag, 0);
        EXPECT_EQ(Sent(), std::vector<std::string>{});
    }
}

// ShownCoordinate truncates toward zero (-1.9 gives -1). NaN, the infinities and values beyond the
// int32 range, such as ±3e9, give 0. 2147483520 is the largest float below 2^31 and maps exactly,
// and -2^31 is representable, so it is kept.
TEST_F(SavePosTest, CoordinatesAsShown)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int32_t shown;
    };
    const Case cases[] = {{-1.9f, -1},
                          {1.9f, 1},
                          {nan, 0},
                          {inf, 0},
                          {-inf, 0},
                          {3e9f, 0},
                          {-3e9f, 0},
                          {2147483520.0f, 2147483520},
                          {-2147483648.0f, -2147483647 - 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CSavePos::ShownCoordinate(c.value), c.shown);
    }
    char line[CSavePos::kCoordinateText];
    const float point[3] = {-1.9f, nan, 250.7f};
    // The three values are joined by spaces: -1.9 gives -1, NaN gives 0, and 250.7 gives 250.
    CSavePos::FormatCoordinates(point, line, sizeof line);
    EXPECT_EQ(std::string(line), "-1 0 250");
}

} // namespace
