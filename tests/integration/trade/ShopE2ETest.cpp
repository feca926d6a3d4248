// The NPC shop in the whole client against the test peer's shop keeper: the player clicks the
// shop NPC standing beside it, chooses the shop in the NPC dialog, and the shop opens beside the
// inventory; a good dragged onto the bags is bought, potions are bought as a stack of 10 through
// the count dialog, and the good bought first is dropped back onto the goods and sold.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/trade/CShop.h"
#include "world/CWorldMgr.h"

// A named namespace: the suite's other file shares this unity batch and its own helper names.
namespace shope2e
{

using namespace servicee2e;

using createe2e::Join;

const char* const kShopSession = "d1c1c2d3e4f5061728394a5b6c7d8e9f";
constexpr uint32_t kKeeper = 6002;
constexpr uint32_t kMoney = 500;
// The first merchant's goods: types 2 to 6 (40 to 120 gold), then potions (type 26, 5 gold).
constexpr uint8_t kSingleGood = 0, kSingleType = 2, kPotionGood = 5, kPotionType = 26;
constexpr uint32_t kSinglePrice = 40, kPotionPrice = 5, kStack = 10;

std::string Num(float v)
{
    return std::to_string(v);
}

// The player at the sample zone's spawn point, the keeper 10 ahead of it and 3 to the side on the
// ground: the walk up to it keeps clear of the ladder's foot six steps ahead of the spawn (one step
// to the side it passed within the foot's reach, and with long frames the player was put on the
// ladder short of the keeper, where clicks no longer walk).
std::string ShopScript()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string inventory = R"([{"bag": 1, "slot": 0, "type": 15, "type_id": 1, "durability": 900,
                                       "count": 1}])";
    const std::string login = createe2e::LoginSession("buyer", 82, kShopSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 82, "session": ")",
                                   kShopSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3004, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Buyer"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3004}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3004}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3004, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3004, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3004, "items": {"inventory": )",
                                   inventory, R"(},
         "npcs": [{"npc_id": 6002, "kind": 1, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )", Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}],
         "shop": {"npc_id": 6002, "money": 500, "goods": [{"type": 2, "type_id": 1, "price": 40},
             {"type": 3, "type_id": 1, "price": 60}, {"type": 4, "type_id": 1, "price": 80},
             {"type": 5, "type_id": 1, "price": 100}, {"type": 6, "type_id": 1, "price": 120},
             {"type": 26, "type_id": 1, "price": 5}]}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CShop* Shop()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CShop*>(mgr->Npc(NpcShop)) : nullptr;
}

CSheetItem* Inventory()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

Point GoodCell(int32_t index)
{
    return {Shop()->x + 15 + 39 * (index % 6) + 16, Shop()->y + 112 + 39 * (index / 6) + 16};
}

Point BagCell(int32_t slot)
{
    return {Inventory()->x + 15 + 39 * (slot % 6) + 16, Inventory()->y + 283 + 39 * (slot / 6) + 16};
}

// The bag-1 slot holding an item of the type, or -1.
int32_t SlotOf(uint8_t type)
{
    for (int32_t slot = 0; slot < BagSlotCount; ++slot)
        if (ThePlayerData->Bags[1][slot].Type == type)
            return slot;
    return -1;
}

TEST(ShopE2E, BuyOneAndAStackThenSellOneBack)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(ShopScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "buyer");
    d.WaitUntil("in the world", StandsInTheWorld)
        .WaitUntil("the shop keeper", [] { return TheWorldMgr->GetNpc(kKeeper) != nullptr; })
        .Pause("arrival faded in", 1500);
    TalkTo(d, kKeeper);
    ChooseTheService(d);
    d.WaitUntil("the shop beside the inventory",
                [] {
                    return Shop() && Inventory() && Inventory()->visible &&
                           Shop()->x + Shop()->width <= Inventory()->x;
                })
        .Pause("the shop shown", 300);

    Drag(
        d, "a good onto the bags", [] { return GoodCell(kSingleGood); }, [] { return BagCell(10); },
        [] { return Shop()->picked == kSingleGood; }, [] { return SlotOf(kSingleType) >= 0 && LeftIs(0); });
    Drag(
        d, "potions onto the bags", [] { return GoodCell(kPotionGood); }, [] { return BagCell(10); },
        [] { return Shop()->picked == kPotionGood; },
        [] { return Shop()->countDialog != nullptr && LeftIs(0); });
    d.Pause("the count dialog faded in", 400);
    ClickAt(d, "the count's OK",
            []
            {
                const CButton& ok = Shop()->countDialog->okButton;
                return Point{ok.screenX + 10, ok.screenY + 8};
            });
    d.WaitUntil(
         "a stack of 10 potions", []
         { return SlotOf(kPotionType) >= 0 && ThePlayerData->Bags[1][SlotOf(kPotionType)].Count == kStack; })
        .WaitUntil("paid for both",
                   [] { return ThePlayerData->Money == kMoney - kSinglePrice - kPotionPrice * kStack; });

    auto soldFrom = std::make_shared<int32_t>(-1);
    Drag(
        d, "the good back onto the goods",
        [soldFrom]
        {
            *soldFrom = SlotOf(kSingleType);
            return BagCell(*soldFrom);
        },
        [] { return GoodCell(8); }, [] { return Inventory()->PickedSlot != CSheetItem::kNothingPicked; },
        [] { return LeftIs(0); });
    d.WaitUntil("sold", [] { return SlotOf(kSingleType) < 0; })
        .WaitUntil("paid back", [] { return ThePlayerData->Money == kMoney - kPotionPrice * kStack; })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto buys = peer.Received("Shop_Buy");
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[0].Int("index"), kSingleGood);
    EXPECT_EQ(buys[0].Int("count"), 1);
    EXPECT_EQ(buys[0].Int("shop"), int64_t(kKeeper));
    EXPECT_EQ(buys[1].Int("index"), kPotionGood);
    EXPECT_EQ(buys[1].Int("count"), int64_t(kStack));
    const auto sells = peer.Received("Shop_Sell");
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0].Int("bag"), 1);
    EXPECT_EQ(sells[0].Int("slot"), *soldFrom);
    EXPECT_EQ(sells[0].Int("count"), 1);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace shope2e
