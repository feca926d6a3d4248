// The gambler and the card game in the whole client against the test peer's gambler: the player
// talks to the gambler beside it, picks the first table and gambles; the client fades into the
// card game, bets a line, deals a win, doubles, wins a guess and collects, bets again, deals a
// loss and leaves, back in the sample zone with the money the peer ends the game with.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/CScreenMachine.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GambleState.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CCardGame.h"
#include "ui/services/CGambler.h"
#include "world/CWorldMgr.h"

namespace cardgamee2e
{

using namespace servicee2e;

using createe2e::Join;

const char* const kGambleSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr uint32_t kGambler = 6003;
constexpr uint32_t kFinalMoney = 900;

std::string Num(float v)
{
    return std::to_string(v);
}

// The player at the sample zone's spawn point with 500 gold, the gambler 10 ahead of it and 3 to the
// side: the way up to it keeps clear of the ladder's foot six steps ahead of the spawn (one step to
// the side the walk passed within the foot's reach, and depending on the frame lengths the player was
// put on the ladder short of the gambler, where clicks no longer walk).
std::string GambleScript(const std::string& extra = "")
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("gambler", 83, kGambleSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kGambleSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3005, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Player"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3005}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3005}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3005, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3005, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3005,
         "npcs": [{"npc_id": 6003, "kind": 5, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )", Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}],
         "gambler": {)",
                                   extra, R"("costs": [100, 200, 300, 400, 500, 600, 700], "money": 500,
             "deals": [{"grid": [1, 2, 3, 7, 7, 7, 4, 5, 6], "won": 1, "amount": 300, "reset": 0},
                       {"grid": [1, 2, 3, 4, 5, 6, 7, 8, 9], "won": 0, "amount": 0, "reset": 1}],
             "double_card": 5, "guesses": [{"card": 12, "result": 1, "amount": 600}], "next_card": 3}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CGambler* Gambler()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGambler*>(mgr->Npc(NpcGambler)) : nullptr;
}

CCardGame* Game()
{
    return ScreenState == StateCardGame ? CurrentCardGame() : nullptr;
}

Point SlotButton(int32_t i)
{
    const CButton& b = Game()->slotButtons[size_t(i)];
    return {b.screenX + 40, b.screenY + 18};
}

Point CardButton(int32_t i)
{
    const CButton& b = Game()->cardButtons[size_t(i)];
    return {b.screenX + 40, b.screenY + 18};
}

// The card game waiting for a button in `mode`, no fade running.
bool Ready(int32_t mode)
{
    const CCardGame* g = Game();
    return g && g->fadeState == -1 && g->state == 0 && ThePlayerData->Gamble.Mode == mode &&
           !g->modeSwitchRequested;
}

// Into the world, up to the gambler, the first table picked and bet: the steps end at the card
// table in front of the dealer.
void ToTheCardTable(testkit::PreGameDriver& d)
{
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder cards;
    mkdata::WriteCardGameData(cards);
    worlde2e::InstallFiles(d, cards);
    worlde2e::StartFirstCharacter(d, "gambler");
    d.WaitUntil("in the world", StandsInTheWorld)
        .WaitUntil("the gambler", [] { return TheWorldMgr->GetNpc(kGambler) != nullptr; })
        // Its model gives it the height and width a click is picked by; before it a click at its
        // feet walks the player past it.
        .WaitUntil("the gambler's model",
                   []
                   {
                       const CNpc* n = TheWorldMgr->GetNpc(kGambler);
                       return n && n->Visible && n->Height > 0.0f && n->PickHalfWidth > 0.0f;
                   })
        .Pause("arrival faded in", 1500);
    // The camera settled: a press aimed while it still turns lands on the ground and walks the
    // player past the gambler.
    auto still = std::make_shared<std::pair<Point, int>>(Point{-1, -1}, 0);
    d.WaitUntil("the gambler still on the screen",
                [still]
                {
                    const Point p = NpcOnScreen(kGambler);
                    still->second = p == still->first ? still->second + 1 : 0;
                    still->first = p;
                    return still->second >= 10;
                });
    TalkTo(d, kGambler);
    ChooseTheService(d);
    d.WaitUntil("the gambler's window", [] { return Gambler() != nullptr; })
        .Pause("its buttons faded in", 400);
    ClickAt(d, "the first table", [] { return Point{Gambler()->x + 300, Gambler()->y + 108}; });
    d.WaitUntil("the first table picked", [] { return Gambler()->selectedRow == 0; });
    ClickAt(d, "the gamble button", [] { return Point{Gambler()->x + 320, Gambler()->y + 328}; });
    d.WaitUntil("at the card table", [] { return Ready(1); });
    d.WaitUntil("in front of the dealer", [] { return Game()->dealer != nullptr && !Game()->loadFailed; });
}

TEST(CardGameE2E, BetWinDoubleCollectLoseAndLeave)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(GambleScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    ToTheCardTable(d);
    ClickAt(d, "bet", [] { return SlotButton(CCardGame::SlotBet); });
    d.WaitUntil("a line bet", [] { return Ready(1) && Game()->pot == 100 && Game()->lineBet[0]; });
    ClickAt(d, "deal", [] { return SlotButton(CCardGame::SlotDeal); });
    d.WaitUntil("the middle row won", [] { return Ready(1) && Game()->lineWon[0] && Game()->pot == 300; });
    ClickAt(d, "double", [] { return SlotButton(CCardGame::SlotDouble); });
    d.WaitUntil("the guessing game", [] { return Ready(0) && Game()->cards[1].value == 5; });
    ClickAt(d, "guess higher", [] { return CardButton(CCardGame::CardGuessHigh); });
    d.WaitUntil("a stage won", [] { return Ready(0) && Game()->stage == 2 && Game()->pot == 600; });
    ClickAt(d, "collect", [] { return CardButton(CCardGame::CardCollect); });
    d.WaitUntil("back at the slots with the win", [] { return Ready(1) && Game()->Money == 1000; });
    ClickAt(d, "bet again", [] { return SlotButton(CCardGame::SlotBet); });
    d.WaitUntil("a line bet again", [] { return Ready(1) && Game()->pot == 100; });
    ClickAt(d, "deal again", [] { return SlotButton(CCardGame::SlotDeal); });
    d.WaitUntil("the loss cleared", [] { return Ready(1) && Game()->lineCount == -1 && Game()->pot == 0; });
    ClickAt(d, "leave", [] { return SlotButton(CCardGame::SlotLeave); });
    d.WaitUntil("back in the zone", StandsInTheWorld)
        .WaitUntil("holding the final money", [] { return ThePlayerData->Money == kFinalMoney; })
        .End();
    EXPECT_TRUE(d.Run(6000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    std::vector<std::string> names;
    for (const testkit::PeerFrame& f : peer.Received())
        if (f.name.rfind("Gamble_", 0) == 0)
            names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gamble_Bet", "Gamble_3102", "Gamble_3103", "Gamble_3104",
                                               "Gamble_3107", "Gamble_3109", "Gamble_3102", "Gamble_3103",
                                               "Gamble_3106"}));
    const auto bets = peer.Received("Gamble_Bet");
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(bets[0].Int("bet"), 0);
    const auto guesses = peer.Received("Gamble_3107");
    ASSERT_EQ(guesses.size(), 1u);
    EXPECT_EQ(guesses[0].Int("card"), 1);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// The dealer keeps the first deal's answer back past the client's 30 seconds, until the test sends
// it a cue (a portal request, which the session otherwise ignores): the delay box comes up and goes as
// the answer arrives, and the deal is played out.
TEST(CardGameE2E, ALateDealBringsUpTheDelayBoxUntilItsAnswer)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(GambleScript(R"("deal_cue": "Char_EnterPortal", )"))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    ToTheCardTable(d);
    ClickAt(d, "bet", [] { return SlotButton(CCardGame::SlotBet); });
    d.WaitUntil("a line bet", [] { return Ready(1) && Game()->pot == 100; });
    ClickAt(d, "deal", [] { return SlotButton(CCardGame::SlotDeal); });
    d.WaitUntil("the delay box", [] { return Game()->delayBox != nullptr && Game()->state == 21; })
        .Do(
            "the late deal closing it", [] { SendChar_EnterPortal(0); },
            [] { return Game()->delayBox == nullptr && Game()->state != 21; })
        .WaitUntil("the deal played out",
                   [] { return Ready(1) && Game()->lineWon[0] && Game()->pot == 300; });
    // A won deal is collected or doubled before the table can be left.
    ClickAt(d, "collect", [] { return SlotButton(CCardGame::SlotCollect); });
    d.WaitUntil("collected", [] { return Ready(1) && Game()->slotButtons[CCardGame::SlotLeave].enabled; });
    ClickAt(d, "leave", [] { return SlotButton(CCardGame::SlotLeave); });
    d.WaitUntil("back in the zone", StandsInTheWorld)
        .WaitUntil("holding the final money", [] { return ThePlayerData->Money == 700u; })
        .End();
    EXPECT_TRUE(d.Run(6000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace cardgamee2e
