// Personal shops in the whole client against the peer. The peer's seated seller ahead shows its shop
// sign; a click selects it and its context menu's shop view opens the browsing window beside the
// inventory with the seller's goods; the good dragged onto the bags is confirmed in the box and
// lands in the bag the peer chose, and the leave button ends the view. Then the player sits down
// with a personal shop request of its own: once seated the client asks, the shop opens, an item of
// the bags goes up for sale at a typed price under a typed title, selling starts and the close
// button ends the shop. The peer decodes every request.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/MenuSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/trade/CSelfShop.h"
#include "ui/trade/CSelfShopView.h"
#include "world/CWorldMgr.h"

// A named namespace: the unity build puts this file beside the other market runs.
namespace selfshope2e
{

using createe2e::Join;
using Point = std::pair<int32_t, int32_t>;

// The login session and the game port's game_login step both take this string.
const char* const kMarketSession = "d1c2b3a4f5061728394a5b6c7d8e9fb1";
// These must equal the char_id values written literally into the script: 3301 is the player, 3302
// the seated seller.
constexpr uint32_t kPlayerId = 3301, kSellerId = 3302;
// The entry that ChooseFromMenu picks in the seller's context menu to open the shop view.
constexpr int32_t kShopViewOption = 4;
// The seller's goods: one item of type 26 at index 2; the player's own item for sale in bag 1, slot 0.
constexpr uint8_t kGoodsType = 26, kOwnItemType = 15;
// The seller spawns this far along +x from the player. The test turns the player to face (1, 0,
// 0), so the seller stands in front of the camera.
constexpr float kAhead = 6.0f;

// Builds the "x", "y", "z" JSON fields around the spawn point, lifted 0.9 above the ground. For
// example, At(6, 0) yields x = SpawnX + 6 and z = SpawnZ. std::to_string prints each float with
// six decimals.
std::string At(float dx, float dz)
{
    return R"("x": )" + std::to_string(mkdata::SpawnX + dx) + R"(, "y": )" +
           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" +
           std::to_string(mkdata::SpawnZ + dz);
}

// The peer's script. It logs in, shows one filled character slot and four empty ones, selects 3301
// with 1000 money and the bag item, enters both characters, then serves the world with the
// seller's shop. The 300 price is why the purchase wait expects 700 money.
std::string MarketScript()
{
    // Used twice, in Char_Inventory and in serve_world's items, so the client and the peer agree
    // on what lies in bag 1, slot 0.
    const std::string inventory = R"([{"bag": 1, "slot": 0, "type": 15, "type_id": 1, "durability": 900,
                                       "count": 1}])";
    const std::string login = createe2e::LoginSession("shopper", 83, kMarketSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kMarketSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3301, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Shopper"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3301}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3301}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 1000, )",
                                   At(0.0f, 0.0f), R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3301, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3301, )",
                                   At(0.0f, 0.0f), R"(}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3302, "entry": 1, "direction": 270, )",
                                   At(kAhead, 0.0f), R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3301, "items": {"inventory": )",
                                   inventory, R"(},
         "others": [{"char_id": 3302, "faction": 0, "race": 1, "class": 1, "sex": 1, "hair": 2, "face": 1,
                     "height": 2, "seated": 1, "name": "Seller"}],
         "seller": {"char_id": 3302, "title": "Fine goods", "money": 1000,
                    "goods": [{"index": 2, "type": 26, "type_id": 1, "count": 1, "price": 300}]}}]})"});
    // The peer gives the run 90 seconds, with the login session first and then the game session.
    return Join({R"({"timeout_ms": 90000, "sessions": [)", login, ", ", game, "]}"});
}

CInterfaceMgr* Mgr()
{
    return CurrentInterfaceMgr();
}

// Returns null whenever the manager is missing or the window is closed. The close waits rely on
// this, as in !View().
CSelfShopView* View()
{
    return Mgr() ? dynamic_cast<CSelfShopView*>(Mgr()->Npc(NpcSelfShopView)) : nullptr;
}

CSelfShop* Shop()
{
    return Mgr() ? dynamic_cast<CSelfShop*>(Mgr()->Npc(NpcSelfShop)) : nullptr;
}

CSheetItem* Inventory()
{
    return Mgr() ? dynamic_cast<CSheetItem*>(Mgr()->sheetItem.get()) : nullptr;
}

CCharacter* Seller()
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(kSellerId) : nullptr;
}

// Dereferences Seller() unchecked, so it may only run after the sign wait has found the seller
// loaded. The projected coordinates are truncated to whole pixels.
Point SellerOnScreen()
{
    const CCharacter* c = Seller();
    GfxVector3 anchor{c->Position[0], c->Position[1], c->Position[2]}, screen{};
    TheRenderer.Project(&screen, &anchor);
    return {int32_t(screen.x), int32_t(screen.y)};
}

// The position must match exactly, so a step only passes once the driver's move has reached this
// very point.
bool MouseAt(Point p)
{
    return TheInput && TheInput->GetMouseX() == p.first && TheInput->GetMouseY() == p.second;
}

// Press steps accept state 1 or 3, and release steps wait for 0.
bool LeftIs(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

// A click at a point known only when the step runs.
void ClickAt(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> where)
{
    // The point is computed only when the step runs, because windows and the camera have settled
    // by then. The shared_ptr lets the action write it and the condition lambda read that same
    // value later.
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, where]
         {
             *at = where();
             // The condition also requires the button to be up, so the press never starts while a
             // previous click is still held.
             d.MoveMouseNow(at->first, at->second);
         },
         [at] { return LeftIs(0) && MouseAt(*at); })
        .Do(
            what + ": press", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": release", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
}

// A drag from one point to another, both known only when the step runs.
void DragFromTo(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> from,
                std::function<Point()> to, std::function<bool()> dropped)
{
    // The caller supplies the drop condition because each drop shows a different result: a
    // confirmation box for a purchase, a money dialog for an offer.
    auto a = std::make_shared<Point>(), b = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, a, from]
         {
             *a = from();
             d.MoveMouseNow(a->first, a->second);
         },
         [a] { return LeftIs(0) && MouseAt(*a); })
        .Do(
            what + ": pick", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": carry",
            [&d, b, to]
            {
                *b = to();
                // The button stays held while the mouse moves, so only the position is checked
                // here.
                d.MoveMouseNow(b->first, b->second);
            },
            [b] { return MouseAt(*b); })
        .Do(
            what + ": drop", [&d] { d.MouseButtonNow(false); }, std::move(dropped));
}

// A 4-column grid with a 39-pixel pitch starting at (21, 147) inside the window, plus 16 to reach
// the cell's middle. For example, cell 2 is column 2, row 0, giving (x + 115, y + 163).
Point Cell(const CNpcWindow& w, int32_t cell)
{
    return {w.x + 21 + (cell % 4) * 39 + 16, w.y + 147 + (cell / 4) * 39 + 16};
}

// A 6-column bag grid starting at (15, 283) in the inventory window. Slot 10 is column 4, row 1,
// giving (x + 187, y + 338). It needs the inventory window to exist.
Point BagCell(int32_t slot)
{
    return {Inventory()->x + 15 + 39 * (slot % 6) + 16, Inventory()->y + 283 + 39 * (slot / 6) + 16};
}

// The offset from the button's top-left corner. Callers pass their own offset where 20 by 10 would
// miss the button.
Point Centre(const CButton& b, int32_t dx = 20, int32_t dy = 10)
{
    return {b.screenX + dx, b.screenY + dy};
}

// True once the peer has recorded at least one message with this name.
bool PeerGot(const testkit::PeerLauncher& peer, const char* name)
{
    return !peer.Received(name).empty();
}

void BuyFromTheSeller(testkit::PreGameDriver& d, testkit::PeerLauncher& peer)
{
    // The sign counts only when the seller is loaded and its ShopOpen is 1. The pause lets the
    // camera stop moving before the seller's screen point is taken.
    d.WaitUntil("the seller's sign", [] { return Seller() && Seller()->Loaded && Seller()->ShopOpen == 1; })
        .Pause("the camera settles", 300);
    factione2e::ClickWhenSeen(
        d, "the seller", SellerOnScreen, [] { return MouseAt(SellerOnScreen()); },
        [] { return worlde2e::Own()->SelectedTarget == kSellerId; });
    menue2e::ChooseFromMenu(d, "the seller", SellerOnScreen, kShopViewOption);
    d.WaitUntil("the seller's goods beside the inventory",
                []
                {
                    // The goods must reach index 2, which is the goods' index in the script,
                    // before the drag reads Cell 2.
                    return View() && Inventory() && Inventory()->visible &&
                           ThePlayerData->SelfShopViewItems[2].Type == kGoodsType;
                })
        .Pause("the window settles", 300);
    // The drop lands on bag slot 10. The step passes once the view raises its confirmation box
    // with the button released.
    DragFromTo(
        d, "the goods onto the bags", [] { return Cell(*View(), 2); }, [] { return BagCell(10); },
        [] { return View()->messageBox != nullptr && LeftIs(0); });
    d.Pause("the box fades in", 400);
    ClickAt(d, "yes, buy it", [] { return Centre(View()->messageBox->firstButton); });
    // The item is expected in bag 1, slot 1, not in slot 10 where it was dropped: the placement
    // comes from the peer. The money check is 1000 - 300 = 700.
    d.WaitUntil("the purchase in the bag the peer chose",
                [] { return ThePlayerData->Bags[1][1].Type == kGoodsType && ThePlayerData->Money == 700; });
    d.Pause("the leave button faded in", 300);
    ClickAt(d, "leave", [] { return Centre(View()->leaveButton, 12, 8); });
    // Both conditions are needed: the window must be gone and the peer must have received the
    // close request.
    d.WaitUntil("the view closed", [&peer] { return !View() && PeerGot(peer, "SelfShop_ViewClose"); });
}

void OpenOwnShop(testkit::PreGameDriver& d, testkit::PeerLauncher& peer)
{
    // The shop request as the world control makes it: the character sits down, code 13 waits.
    d.Do("sit down for a shop",
         []
         {
             SendChar_Motion(1);
             ThePlayerData->SelfShopState = 0;
             // Queues the shop request. The final wait needs it back at None once the shop has
             // closed.
             PendingUiRequest = UiRequest::SelfShop;
         });
    // The shop window alone is not enough; the peer must also have received the open request.
    d.WaitUntil("seated, asked, the shop open", [&peer] { return Shop() && PeerGot(peer, "SelfShop_Open"); })
        .Pause("the shop settles", 400);
    // Moves the bag item in slot 0 into shop cell 0. The money dialog appearing shows the drop was
    // taken as an offer.
    DragFromTo(
        d, "an item onto the shop", [] { return BagCell(0); }, [] { return Cell(*Shop(), 0); },
        [] { return Shop()->moneyDialog != nullptr && LeftIs(0); });
    // The typed text is read from the dialog's own entry, confirming it went there and not
    // elsewhere.
    d.Type("250").WaitUntil("250 typed", [] { return std::string(Shop()->moneyDialog->entry) == "250"; });
    // Clicks at offset (180, 40) in the dialog, off the entry, before the OK button is used.
    ClickAt(d, "beside the entry",
            [] {
                return Point{Shop()->moneyDialog->x + 180, Shop()->moneyDialog->y + 40};
            });
    d.Pause("the buttons faded in", 300);
    ClickAt(d, "OK", [] { return Centre(Shop()->moneyDialog->okButton); });
    d.WaitUntil("on sale", [] { return ThePlayerData->SelfShopSlots[0].InUse == 1; });
    // This click at (60, 80) in the shop must put the title into editing before the typed text can
    // go there.
    ClickAt(d, "the title field", [] { return Point{Shop()->x + 60, Shop()->y + 80}; });
    d.WaitUntil("editing the title", [] { return Shop()->titleEditing == 1; })
        .Type("Hats")
        .WaitUntil("Hats typed",
                   [] { return TheTextInput && std::string(TheTextInput->GetText()) == "Hats"; });
    // Clicking away from the field ends editing. The next wait checks that the typed title reached
    // the player's character.
    ClickAt(d, "below the grid", [] { return Point{Shop()->x + 90, Shop()->y + 340}; });
    d.WaitUntil("the title kept", [] { return worlde2e::Own()->ShopTitle == "Hats"; });
    ClickAt(d, "start", [] { return Centre(Shop()->startButton, 30, 10); });
    // Both the window's selling flag and the character's ShopOpen sign must be set.
    d.WaitUntil("selling under the sign",
                [] { return Shop()->selling == 1 && worlde2e::Own()->ShopOpen == 1; })
        .Pause("a frame of the selling shop", 300);
    ClickAt(d, "close", [] { return Centre(Shop()->closeButton, 10, 10); });
    // The shop window is gone and the queued request has been cleared.
    d.WaitUntil("the shop closed", [] { return !Shop() && PendingUiRequest == UiRequest::None; });
}

TEST(SelfShopE2E, BuyFromASeatedSellerAndOpenAShopOfOnesOwn)
{
    testkit::PeerLauncher peer;
    // ASSERT stops the test here if the peer failed, so no driver is built without it.
    ASSERT_TRUE(peer.Start(MarketScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    // Turns the three tutorials off.
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    d.SetConfig("TUTORIAL", "MOUSE", "FALSE");
    d.SetConfig("TUTORIAL", "MOVE", "FALSE");
    worlde2e::StartFirstCharacter(d, "shopper");
    d.WaitUntil("in the world, standing", worlde2e::InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    // Facing and ServerFacing are both set to +x, then the camera goes behind the player. This
    // places the seller, at kAhead along +x, on screen for the projection.
    d.Do("facing the seller",
         []
         {
             CCharacter* own = worlde2e::Own();
             for (float* v : {own->Facing, own->ServerFacing})
             {
                 v[0] = 1.0f;
                 v[1] = 0.0f;
                 v[2] = 0.0f;
             }
             TheWorldMgr->SetCameraBehindPlayer(true);
         });
    BuyFromTheSeller(d, peer);
    OpenOwnShop(d, peer);
    d.End();
    // Uses EXPECT, not ASSERT, so the request checks below still run and report even when a step
    // failed.
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto bought = peer.Received("SelfShop_Buy");
    ASSERT_EQ(bought.size(), 1u);
    // The purchase names index 2, the goods' index in the script.
    EXPECT_EQ(bought[0].Int("shop_slot"), 2);
    EXPECT_EQ(bought[0].Int("count"), 1);
    const auto offered = peer.Received("SelfShop_AddItem");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Int("bag"), 1);
    EXPECT_EQ(offered[0].Int("slot"), 0);
    // Must equal the 250 typed into the money dialog.
    EXPECT_EQ(offered[0].Int("price"), 250);
    const auto started = peer.Received("SelfShop_Start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Field("text"), "4861747300") << "the title with its terminator";
    EXPECT_EQ(peer.Received("SelfShop_Close").size(), 1u) << "the close button's request, once";
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace selfshope2e
