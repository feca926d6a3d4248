// The gambler's and the card game's answers written by the peer's own layouts and delivered
// through the real receive path: each latches its values and its number into the shared gamble
// state and leaves the fields it does not carry alone; 0x3110 replaces the bet costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

// Same JSON message shape as the duel tests: the fields are pasted raw, so they must be valid JSON
// members.
std::string GambleFrame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// The state as one line: code, result, reset flag, grid, card value, level, amount, second amount.
std::string Latched()
{
    // Reads the global player data that the fixture installs, so it only works between SetUp and
    // TearDown.
    const GAMBLE_STATE& g = ThePlayerData->Gamble;
    std::string grid;
    // Each grid cell is followed by a dot, so nine cells at the marker value read as "55." nine
    // times.
    for (uint8_t c : g.Grid)
        grid += std::to_string(c) + ".";
    return std::to_string(g.AnswerCode) + " r" + std::to_string(g.Result) + " x" +
           std::to_string(g.ResetFlag) + " g" + grid + " c" + std::to_string(g.CardValue) + " l" +
           std::to_string(g.BetLevel) + " a" + std::to_string(g.Amount) + " b" +
           std::to_string(g.SecondAmount);
}

std::string Costs()
{
    std::string out;
    // Every level is followed by a space, including the last, which is why the expected strings
    // end in a space.
    for (uint32_t c : ThePlayerData->GambleBetCosts)
        out += std::to_string(c) + " ";
    return out;
}

// One cost per bet level. The fixture restores these, and every answer test checks that they
// survive unchanged.
const uint32_t kDefaultCosts[GambleBetLevels] = {100, 300, 500, 1000, 1500, 2000, 3000};

class GambleHandlers : public ::testing::Test
{
protected:
    // Every field holds a value no answer below writes, so an untouched field shows.
    void SetUp() override
    {
        player.AsThePlayerData();
        // Cleared first, then filled with marker values. AnswerCode starts at 0 because every
        // answer writes its own number there.
        ThePlayerData->Gamble = GAMBLE_STATE{};
        ThePlayerData->Gamble.AnswerCode = 0;
        ThePlayerData->Gamble.Result = 77;
        ThePlayerData->Gamble.ResetFlag = 66;
        for (uint8_t& c : ThePlayerData->Gamble.Grid)
            c = 55;
        ThePlayerData->Gamble.CardValue = 44;
        ThePlayerData->Gamble.BetLevel = 3;
        ThePlayerData->Gamble.Amount = 1000;
        ThePlayerData->Gamble.SecondAmount = 2000;
        for (int32_t i = 0; i < GambleBetLevels; ++i)
            ThePlayerData->GambleBetCosts[i] = kDefaultCosts[i];
    }
    void TearDown() override
    {
        // Clears the state and restores the default costs, so the global player data goes back to
        // plain values for other tests.
        ThePlayerData->Gamble = GAMBLE_STATE{};
        for (int32_t i = 0; i < GambleBetLevels; ++i)
            ThePlayerData->GambleBetCosts[i] = kDefaultCosts[i];
    }

    testkit::PlayerDataBuilder player;
    testkit::ScopedConnection connection;
    CNetWork net;
};

TEST_F(GambleHandlers, EveryAnswerLatchesItsFields)
{
    const std::string untouchedGrid = "55.55.55.55.55.55.55.55.55.";
    struct Case
    {
        const char* what;
        std::vector<std::string> frames;
        std::string latched;
    } cases[] = {
        {"a bet accepted",
         {GambleFrame("Gamble_Bet", R"("result": 1)")},
         "1 r1 x66 g" + untouchedGrid + " c44 l3 a1000 b2000"},
        {"a bet refused",
         {GambleFrame("Gamble_Bet", R"("result": 0)")},
         "1 r0 x66 g" + untouchedGrid + " c44 l3 a1000 b2000"},
        {"the lines bet",
         {GambleFrame("Gamble_3102", R"("result": 1, "amount": 200, "amount2": 4294967295)")},
         "2 r1 x66 g" + untouchedGrid + " c44 l3 a200 b4294967295"},
        {"a deal with its grid",
         {GambleFrame("Gamble_3103",
                      R"("result": 1, "cards": "000102030405061516", "card": 1, "amount": 800, "extra": 1)")},
         "3 r1 x1 g0.1.2.3.4.5.6.21.22. c1 l3 a800 b2000"},
        {"a deal's card values pass as they came, the drawing bounds them",
         {GambleFrame("Gamble_3103", R"("result": 2, "cards": "ff17", "card": 0, "amount": 0, "extra": 0)")},
         "3 r2 x0 g255.23.0.0.0.0.0.0.0. c0 l3 a0 b2000"},
        {"the double's reference card",
         {GambleFrame("Gamble_3104", R"("card": 9)")},
         "4 r77 x66 g" + untouchedGrid + " c9 l3 a1000 b2000"},
        {"the collect", {GambleFrame("Gamble_3105")}, "5 r77 x66 g" + untouchedGrid + " c44 l3 a1000 b2000"},
        {"the leave with the final money",
         {GambleFrame("Gamble_3106", R"("amount": 123456)")},
         "6 r77 x66 g" + untouchedGrid + " c44 l3 a123456 b2000"},
        {"a guess",
         {GambleFrame("Gamble_3107", R"("card": 12, "result": 1, "amount": 400)")},
         "7 r1 x66 g" + untouchedGrid + " c12 l3 a400 b2000"},
        {"the next card",
         {GambleFrame("Gamble_3108", R"("card": 3)")},
         "8 r77 x66 g" + untouchedGrid + " c3 l3 a1000 b2000"},
        {"the card game's collect",
         {GambleFrame("Gamble_3109")},
         "9 r77 x66 g" + untouchedGrid + " c44 l3 a1000 b2000"},
        {"two answers before a poll: only the later is seen",
         {GambleFrame("Gamble_3104", R"("card": 9)"), GambleFrame("Gamble_3105")},
         "5 r77 x66 g" + untouchedGrid + " c9 l3 a1000 b2000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once per TEST_F, so it is called again here to put the markers
        // back before each case.
        SetUp();
        std::string list;
        for (const std::string& f : c.frames)
            list += (list.empty() ? "" : ", ") + f;
        // All of a case's frames arrive in one delivery. In the last case the later answer
        // replaces the number, while the card value written by the earlier one stays.
        testkit::DeliverPeerMessages(net, "[" + list + "]");
        EXPECT_EQ(Latched(), c.latched);
        // Checks that none of the answer messages touches the bet costs.
        EXPECT_EQ(Costs(), "100 300 500 1000 1500 2000 3000 ") << "only 0x3110 changes the costs";
    }
}

TEST_F(GambleHandlers, BetCostsReplaceAllSevenLevelZeroFirst)
{
    // 50, 150, 65536, 1, 0, 4294967295, 7 little-endian.
    testkit::DeliverPeerMessages(
        net, "[" +
                 GambleFrame("Gamble_BetCosts",
                             R"("costs": "3200000096000000000001000100000000000000ffffffff07000000")") +
                 "]");
    EXPECT_EQ(Costs(), "50 150 65536 1 0 4294967295 7 ");
    // The cost message leaves the answer number at the 0 SetUp gave it.
    EXPECT_EQ(ThePlayerData->Gamble.AnswerCode, 0u) << "the costs are no answer";
}

} // namespace
