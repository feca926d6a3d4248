// A trade between the player and the peer's trading partner in the whole client: the partner asks,
// the player agrees in the confirmation box and the trade window opens beside the inventory with
// the partner's item and money; the player drags an item from the inventory onto the own offer,
// types an amount in the money dialog, locks the offer (the region's lock step) and confirms; the partner
// confirms and the trade completes (the own item leaves, the partner's takes its place, the money moves by
// the offers). The partner asks again, and the second trade, Escaped, sends the cancel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CMessage.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/trade/CTrade.h"
#include "world/CWorldMgr.h"

namespace
{

using createe2e::Join;

const char* const kTradeSession = "c0c1c2d3e4f5061728394a5b6c7d8e9f";
constexpr uint32_t kPartner = 3100;
// A sample item the trade takes (its record's byte 30 is 0) and the partner's offer.
constexpr uint8_t kOwnItemType = 15, kPartnerItemType = 26;
constexpr uint32_t kMoney = 1000, kPartnerMoney = 250, kOwnOffer = 100;

std::string TradeScript()
{
    const std::string inventory = R"([{"bag": 1, "slot": 0, "type": 15, "type_id": 1, "durability": 900,
                                       "count": 1}])";
    const std::string login = createe2e::LoginSession("dealer", 81, kTradeSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 81, "session": ")",
                                   kTradeSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3003, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Dealer"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3003}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3003}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 1000, "x": 30.0, "y": 0.9,
                                                        "z": 30.0}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3003, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3003, "x": 30.0, "y": 0.9, "z": 30.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3100, "entry": 1, "x": 33.0, "y": 0.9,
                                                          "z": 31.0}},
        {"do": "serve_world", "forever": true, "char_id": 3003, "items": {"inventory": )",
                                   inventory, R"(},
         "others": [{"char_id": 3100, "race": 1, "class": 1, "sex": 1, "height": 2, "name": "Partner"}],
         "trader": {"char_id": 3100, "after": 4, "again": 2, "money": 250,
                    "offer": {"type": 26, "type_id": 1, "count": 2}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CInterfaceMgr* Mgr()
{
    return CurrentInterfaceMgr();
}

CTrade* Trade()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CTrade*>(mgr->Npc(NpcTrade)) : nullptr;
}

CSheetItem* Inventory()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

bool StandsInTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded && Mgr();
}

bool LeftIs(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

using Point = std::pair<int32_t, int32_t>;

// A click at a point known only when the step runs: moved there, pressed until a poll saw the
// press, released until a poll saw the button idle again.
void ClickAt(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> where)
{
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, where]
         {
             *at = where();
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": press", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": release", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
}

// The partner's request answered with the box's first button (agree): the trade window opens
// with the partner's item and money.
void AgreeToTrade(testkit::PreGameDriver& d, const std::string& what)
{
    d.WaitUntil(what + ": the request box",
                [] { return Mgr() && Mgr()->popup5 && PendingUiRequest == UiRequest::TradeQuestion; })
        .Pause(what + ": the box faded in", 400);
    ClickAt(d, what + ": agree",
            []
            {
                const CButton& yes = *Mgr()->popup5->buttons[0];
                return Point{yes.screenX + 10, yes.screenY + 8};
            });
    d.WaitUntil(what + ": the trade window with the partner's offer",
                []
                {
                    const TRADE_STATE& t = ThePlayerData->TradeSlots;
                    return Trade() && t.Partner[0].Type == kPartnerItemType &&
                           t.PartnerMoney == kPartnerMoney;
                });
}

int32_t SheetCellX(int32_t slot)
{
    return Inventory()->x + 15 + 39 * (slot % 6) + 16;
}
int32_t SheetCellY(int32_t slot)
{
    return Inventory()->y + 283 + 39 * (slot / 6) + 16;
}

TEST(TradeE2E, APartnersTradeCompletesAndAnEscapedOneIsCancelled)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(TradeScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "dealer");
    d.WaitUntil("in the world", StandsInTheWorld);

    AgreeToTrade(d, "first trade");
    d.WaitUntil("the inventory beside it", [] { return Inventory() && Inventory()->visible; });
    // The item of bag 1, slot 0 dragged onto the first own cell; the peer echoes the offer.
    d.Do(
         "over the item", [&d] { d.MoveMouseNow(SheetCellX(0), SheetCellY(0)); },
         [] { return LeftIs(0) && TheInput->GetMouseX() == SheetCellX(0); })
        .Do(
            "pick it", [&d] { d.MouseButtonNow(true); }, [] { return Inventory()->PickedSlot == 0; })
        .Do(
            "over the own offer",
            [&d]
            { d.MoveMouseNow(Trade()->x + CTrade::kOwnGridX + 16, Trade()->y + CTrade::kOwnGridY + 16); },
            [] { return TheInput->GetMouseX() == Trade()->x + CTrade::kOwnGridX + 16; })
        .Do(
            "drop it", [&d] { d.MouseButtonNow(false); },
            [] { return ThePlayerData->TradeSlots.Own[0].Type == kOwnItemType && LeftIs(0); });
    // The money field opens the dialog; 100 typed, the entry closed by a click beside it, OK.
    ClickAt(d, "the money field", [] { return Point{Trade()->x + 120, Trade()->y + 422}; });
    d.WaitUntil("the money dialog", [] { return Trade()->moneyDialog != nullptr; })
        .Type("100")
        .WaitUntil("100 in the entry", [] { return std::string(Trade()->moneyDialog->entry) == "100"; });
    ClickAt(d, "beside the entry",
            [] {
                return Point{Trade()->moneyDialog->x + 180, Trade()->moneyDialog->y + 40};
            });
    d.WaitUntil("editing ended", [] { return Trade()->moneyDialog->editing == 0; })
        .Pause("the buttons faded in", 300);
    ClickAt(d, "OK",
            []
            {
                const CButton& ok = Trade()->moneyDialog->okButton;
                return Point{ok.screenX + 20, ok.screenY + 10};
            });
    d.WaitUntil("the own money offer echoed", [] { return ThePlayerData->TradeSlots.OwnMoney == kOwnOffer; });
    // The lock step of the region: the player locks, the partner locks after.
    ClickAt(d, "lock",
            []
            {
                const CButton& decision = Trade()->decisionButton;
                return Point{decision.screenX + 20, decision.screenY + 10};
            });
    d.WaitUntil("both offers locked",
                [] { return ThePlayerData->TradeSlots.OwnLock && ThePlayerData->TradeSlots.PartnerLock; });
    ClickAt(d, "submit",
            []
            {
                const CButton& submit = Trade()->submitButton;
                return Point{submit.screenX + 20, submit.screenY + 10};
            });
    auto moneyAfter = std::make_shared<uint32_t>(0);
    d.WaitUntil("the trade completed",
                [moneyAfter]
                {
                    *moneyAfter = ThePlayerData->Money;
                    return !Trade() && PendingUiRequest != UiRequest::Trade &&
                           ThePlayerData->TradePartnerId == -1 &&
                           ThePlayerData->Bags[1][0].Type == kPartnerItemType; // in the place the own left
                });

    // The partner asks again; this trade is Escaped and the client cancels it.
    AgreeToTrade(d, "second trade");
    d.Do(
         "over the world", [&d] { d.MoveMouseNow(400, 600); }, [] { return TheInput->GetMouseX() == 400; })
        .PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape, [] { return !Trade(); })
        .WaitUntil("the cancel reached the peer",
                   [&peer]
                   {
                       for (const testkit::PeerFrame& f : peer.Received("Trade_Confirm"))
                           if (f.Int("state") == 2)
                               return true;
                       return false;
                   })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_EQ(*moneyAfter, kMoney + kPartnerMoney - kOwnOffer);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace
