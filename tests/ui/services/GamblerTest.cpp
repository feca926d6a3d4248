// The gambler's window opened by its request code through the program's rows: the bet rows'
// colours and picks by the money carried, the bet request and its answers (refused, accepted,
// late), the stakes the server's cost table sets, and the wheel over either scroll bar.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/SdlInputEvents.h"
#include "ui/framework/CScrollBar.h"
#include "ui/services/CGambler.h"

namespace
{

constexpr uint32_t kDefaultStakes[GambleBetLevels] = {100, 300, 500, 1000, 1500, 2000, 3000};
constexpr GfxColour kCyan = 0xFF00FFFF, kGrey = 0xFFC8C8C8, kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF;

class GamblerTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        ThePlayerData->Gamble = GAMBLE_STATE{};
        ThePlayerData->Money = 600;
        PendingUiRequest = UiRequest::Gambler;
        Frame();
        ASSERT_NE(Gambler(), nullptr);
        Rest(0, 0);
    }
    void TearDown() override
    {
        ThePlayerData->Gamble = GAMBLE_STATE{};
        for (int32_t i = 0; i < GambleBetLevels; ++i)
            ThePlayerData->GambleBetCosts[i] = kDefaultStakes[i];
        WheelConsumed = 0;
        RequestSwitchFixture::TearDown();
    }
    CGambler* Gambler() const { return uitest::NpcWindow<CGambler>(*mgr, NpcGambler); }
    // Idle frames with the pointer at (x, y): buttons fade in before they take a click.
    void Rest(int32_t x, int32_t y)
    {
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    int32_t RowX() const { return Gambler()->x + 300; }
    int32_t RowY(int32_t row) const { return Gambler()->y + 101 + 25 * row + 7; }
    void ClickRow(int32_t row) { Click(RowX(), RowY(row)); }
    void ClickGamble()
    {
        const int32_t bx = Gambler()->x + 320, by = Gambler()->y + 328;
        Rest(bx, by);
        Click(bx, by);
    }
    std::vector<GfxColour> Colours() const
    {
        std::vector<GfxColour> out;
        for (int32_t i = 0; i < CGambler::kRows; ++i)
            out.push_back(Gambler()->RowColour(i));
        return out;
    }
};

TEST_F(GamblerTest, RowsFollowTheMoneyAndThePointer)
{
    EXPECT_EQ(Gambler()->x, (1024 - 509) / 2);
    EXPECT_EQ(Gambler()->y, (768 - 365) / 2);
    // Pointer over row 1, row 0 picked; 600 affords levels 0 to 2.
    ClickRow(0);
    MoveMouse(RowX(), RowY(1));
    Frame();
    EXPECT_EQ(Gambler()->selectedRow, 0);
    EXPECT_EQ(Colours(), (std::vector<GfxColour>{kCyan, kYellow, kWhite, kGrey, kGrey, kGrey, kGrey}));
    // An unaffordable row under the pointer stays grey; picking it refuses and keeps the pick.
    ClickRow(4);
    EXPECT_EQ(Gambler()->hoveredRow, 4);
    EXPECT_EQ(Gambler()->selectedRow, 0);
    EXPECT_EQ(Colours()[4], kGrey);
    EXPECT_EQ(printed, (std::vector<std::string>{"17:GetMsg Error 303"}));
    // Right of the window at a row's height: nothing hovered, nothing picked.
    Click(Gambler()->x + 509 + 5, RowY(2));
    EXPECT_EQ(Gambler()->hoveredRow, -1);
    EXPECT_EQ(Gambler()->selectedRow, 0);
    // Just inside the hit area's right edge, then just outside.
    Click(Gambler()->x + 473, RowY(2));
    EXPECT_EQ(Gambler()->selectedRow, 2);
    Click(Gambler()->x + 474, RowY(1));
    EXPECT_EQ(Gambler()->selectedRow, 2);
    // Money spent elsewhere: the pick goes in the next frame.
    ThePlayerData->Money = 499;
    Frame();
    EXPECT_EQ(Gambler()->selectedRow, -1);
}

TEST_F(GamblerTest, BetRequestAndItsAnswers)
{
    // Nothing picked: the button only says so.
    ClickGamble();
    EXPECT_EQ(printed, (std::vector<std::string>{"17:GetMsg Error 9021"}));
    EXPECT_TRUE(Sent().empty());

    // Refused: 9022 and the button works again.
    printed.clear();
    ClickRow(2);
    ThePlayerData->Gamble.AnswerCode = 7;
    ClickGamble();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_Bet bet=2"}));
    EXPECT_EQ(ThePlayerData->Gamble.AnswerCode, 0u) << "cleared before the wait";
    EXPECT_EQ(Gambler()->waiting, 1);
    EXPECT_EQ(Gambler()->gambleButton.enabled, 0);
    ThePlayerData->Gamble.AnswerCode = 1;
    ThePlayerData->Gamble.Result = 0;
    Frame();
    EXPECT_EQ(printed, (std::vector<std::string>{"17:GetMsg Error 9022"}));
    EXPECT_EQ(Gambler()->waiting, 0);
    EXPECT_EQ(Gambler()->gambleButton.enabled, 1);

    // Unanswered: after 30 s the button works again, and a late acceptance still starts the game.
    sent.Clear();
    ClickRow(1);
    ClickGamble();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Gamble_Bet bet=1"}));
    AdvanceClock(30000);
    Frame();
    EXPECT_EQ(Gambler()->gambleButton.enabled, 0);
    AdvanceClock(1);
    Frame();
    EXPECT_EQ(Gambler()->gambleButton.enabled, 1);
    EXPECT_EQ(Gambler()->waiting, 1);
    ThePlayerData->Gamble.AnswerCode = 1;
    ThePlayerData->Gamble.Result = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Gambler(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(ScreenState, 8);
    EXPECT_EQ(ThePlayerData->Gamble.BetLevel, 1);
    EXPECT_EQ(ThePlayerData->Gamble.Amount, 300u);
}

// The server's table, decoded from the peer's frame, sets the stakes shown, affordable and taken.
TEST_F(GamblerTest, ServerCostsChangeTheStakes)
{
    CNetWork net;
    // 10, 20, 30, 40, 50, 60, 70.
    testkit::DeliverPeerMessages(net, R"([{"msg": "Gamble_BetCosts", "fields": {"costs": )"
                                      R"("0a000000140000001e00000028000000320000003c00000046000000"}}])");
    EXPECT_EQ(ThePlayerData->GambleBetCosts[6], 70u);
    ThePlayerData->Money = 45;
    Frame();
    EXPECT_EQ(Colours(), (std::vector<GfxColour>{kWhite, kWhite, kWhite, kWhite, kGrey, kGrey, kGrey}));
    ClickRow(3);
    ClickGamble();
    ThePlayerData->Gamble.AnswerCode = 1;
    ThePlayerData->Gamble.Result = 2;
    Frame();
    EXPECT_EQ(ScreenState, 8);
    EXPECT_EQ(ThePlayerData->Gamble.Amount, 40u);
}

TEST_F(GamblerTest, WheelOverEitherBarAndEscape)
{
    struct Case
    {
        const char* what;
        int32_t px, py;
        int32_t result;
    } cases[] = {
        {"over the text", 30, 100, 100},
        {"over the bet list", 300, 120, 100},
        {"over the gamble button", 320, 328, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WheelConsumed = 0;
        testkit::PushMouseWheel(-1);
        Mouse(Gambler()->x + c.px, Gambler()->y + c.py, false);
        EXPECT_EQ(Gambler()->Process(), c.result);
    }
    // No confirmation box is ever open: Escape closes the window.
    EXPECT_EQ(Gambler()->CloseConfirmation(), 0);
    EXPECT_EQ(Gambler()->IsMouseOverPressed(), false);
}

} // namespace
