// The emblem shop in the whole client against the test peer: the player clicks the emblem seller
// standing beside it, chooses its service, and the shop opens beside the inventory; the cape in
// the bag is dragged onto the shop's slot, a front and a symbol texture and a colour of the
// palette are chosen, and the order is bought. The peer checks the order (the cape's place, the
// six emblem bytes) and answers; the cape then holds the six bytes, the money left is the peer's,
// and the shop closes. A worn cape, taken from the equipment, is then drawn with the emblem the
// server shows on it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/CEmblemShop.h"
#include "world/CWorldMgr.h"

namespace emblemshope2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "e5f60718293a4b5c6d7e8f90a1b2c3d4";
constexpr uint32_t kSeller = 6014;
constexpr uint32_t kMoney = 500000, kPrice = 450000;
// The cape's place: bag 1's first slot, or worn (the equipment, bag 0, at the cape's position 7).
struct CapePlace
{
    uint8_t bag, slot;
};
constexpr CapePlace kInTheBag{1, 0}, kWorn{0, 7};
// The order: the first front texture, no back, the first symbol; the front in palette colour 8,
// the others white (35) as a cape without an emblem starts.
constexpr int32_t kFrontColour = 8;
const std::array<uint8_t, 6> kOrder = {1, 0, 1, kFrontColour, 35, 35};

std::string Num(float v)
{
    return std::to_string(v);
}

// The seller stands 10 ahead of the spawn and 3 to the side, so the walk up to it keeps clear of
// the sample ladder's foot (see the shop run). The player (level 20, above the shop's level 14)
// holds a cape of type 24 without an emblem and the price.
std::string Script(const CapePlace& cape)
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string inventory = R"([{"bag": )" + std::to_string(cape.bag) + R"(, "slot": )" +
                                  std::to_string(cape.slot) +
                                  R"(, "type": 24, "type_id": 1, "durability": 1100, "count": 1}])";
    // A worn cape is part of the look the character list shows, with an emblem of none.
    const std::string look = cape.bag == 0 ? R"(, "item_types": "0000000000000018", "item_ids": )"
                                             R"("0000000000000001", "emblem": "000000000000")"
                                           : "";
    const std::string login = createe2e::LoginSession("herald", 86, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 86, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3007, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Herald")",
                                   look,
                                   R"(}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3007}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3007}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500000, )",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory,
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3007, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3007, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3007, "items": {"inventory": )",
                                   inventory,
                                   R"(},
         "npcs": [{"npc_id": 6014, "kind": 1, "type_id": )",
                                   std::to_string(mkdata::kEmblemShopNpc),
                                   R"(, "x": )",
                                   Num(mkdata::SpawnX - 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}],
         "services": {"emblem_shop": {"money": 500000}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CEmblemShop* Shop()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CEmblemShop*>(mgr->Npc(NpcEmblemShop)) : nullptr;
}

CSheetItem* Inventory()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

// The middle of the cape's cell in the inventory: a bag cell, or the equipment's cape cell.
Point CapeCell(const CapePlace& cape)
{
    if (cape.bag == 0)
    {
        int32_t cx = 0, cy = 0;
        CSheetItem::EquipCell(cape.slot, cx, cy);
        return {Inventory()->x + cx + 16, Inventory()->y + cy + 16};
    }
    return {Inventory()->x + 15 + 39 * (cape.slot % 6) + 16,
            Inventory()->y + 283 + 39 * (cape.slot / 6) + 16};
}

// A button of the shop by its index (buy, remove, then each layer's previous and next arrow).
Point ShopButton(int32_t index)
{
    const CButton& b = Shop()->buttons[size_t(index)];
    return Point{b.screenX + 10, b.screenY + 10};
}

// What a run saw: the cape's record after the answer and the own character's cape emblem.
struct Seen
{
    ITEM_DATA cape;
    uint32_t cloakData = 0;
    uint16_t cloakEmblem = 0;
};

// The cape at `cape` dropped on the shop, the order chosen and bought, until the shop closed and
// the money left is the peer's; `drawn` ends the run.
void BuyTheEmblem(testkit::PreGameDriver& d, const CapePlace& cape, std::shared_ptr<Seen> seen,
                  std::function<bool()> drawn)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "herald");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the cape", [cape] { return ThePlayerData->Bags[cape.bag][cape.slot].Type == 24; })
        .Do(
            "the emblem seller's record",
            []
            {
                // The driver's install holds the plain sample NPC table; the data folder of the
                // program holds the dialog's table with the emblem seller, read here in its place.
                testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData);
            },
            [] { return TheWorldMgr->GetNpc(kSeller) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kSeller);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the shop beside the inventory", [] { return Shop() && Inventory() && Inventory()->visible; })
        .Pause("its buttons faded in", 400);
    servicee2e::Drag(
        d, "the cape onto the shop's slot", [cape] { return CapeCell(cape); },
        [] {
            return Point{Shop()->x + 575, Shop()->y + 96};
        },
        [] { return Inventory()->PickedSlot != CSheetItem::kNothingPicked; },
        [] { return Shop()->placed != 0 && LeftIs(0); });
    d.Pause("the arrows faded in", 400);
    ClickAt(d, "the front's next texture", [] { return ShopButton(CEmblemShop::FirstArrow + 1); });
    d.WaitUntil("the first front", [] { return Shop()->layers[0] == 0; });
    ClickAt(d, "the symbol's next texture", [] { return ShopButton(CEmblemShop::FirstArrow + 5); });
    d.WaitUntil("the first symbol", [] { return Shop()->layers[2] == 0; });
    // The arrows lie in their layer's area, so the symbol's took the colour choice: the front's
    // area, clear of its arrows, gives it back to the front.
    ClickAt(d, "the front's area", [] { return Point{Shop()->x + 323, Shop()->y + 100}; });
    d.WaitUntil("the front's colour chosen", [] { return Shop()->colourTarget == 1; });
    ClickAt(d, "colour 8 for the front",
            []
            {
                return Point{Shop()->x + 409 + 34 * (kFrontColour % 6) + 15,
                             Shop()->y + 221 + 34 * (kFrontColour / 6) + 15};
            });
    d.WaitUntil("the front's colour", [] { return Shop()->colours[0] == kFrontColour; })
        .Pause("the preview dressed", 300);
    servicee2e::KeepShot(d, "emblem_shop.tga");
    ClickAt(d, "buy", [] { return ShopButton(CEmblemShop::Buy); });
    d.WaitUntil("the shop closed", [] { return Shop() == nullptr; })
        .WaitUntil("the money left", [] { return ThePlayerData->Money == kMoney - kPrice; })
        .WaitUntil("the cape drawn", std::move(drawn))
        .Pause("the cape shown", 500);
    servicee2e::KeepShot(d, "emblem_cape_" + std::to_string(cape.bag) + ".tga");
    d.Do(
         "what the client holds",
         [cape, seen]
         {
             seen->cape = ThePlayerData->Bags[cape.bag][cape.slot];
             seen->cloakData = TheWorldMgr->OwnCharacter->CloakData;
             seen->cloakEmblem = TheWorldMgr->OwnCharacter->CloakEmblem;
         },
         [] { return true; })
        .End();
}

void ExpectTheOrder(testkit::PeerLauncher& peer, const CapePlace& cape, const Seen& seen)
{
    const auto orders = peer.Received("Emblem_Make");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].Int("bag"), cape.bag);
    EXPECT_EQ(orders[0].Int("slot"), cape.slot);
    for (size_t i = 0; i < kOrder.size(); ++i)
        EXPECT_EQ(orders[0].Int("choice" + std::to_string(i + 1)), int64_t(kOrder[i])) << i;
    EXPECT_EQ(seen.cape.Type, 24);
    for (size_t i = 0; i < kOrder.size(); ++i)
        EXPECT_EQ(seen.cape.Gems[i], kOrder[i]) << "the cape's emblem byte " << i;
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// The own character's cape values the order's bytes make (as the look message packs them).
uint32_t OrderCloakData()
{
    return uint32_t(kOrder[0]) | uint32_t(kOrder[1]) << 8 | uint32_t(kOrder[2]) << 16 |
           uint32_t(kOrder[3]) << 24;
}

uint16_t OrderCloakEmblem()
{
    return uint16_t(kOrder[4] | kOrder[5] << 8);
}

TEST(EmblemShopE2E, DropTheCapeChooseTheEmblemAndBuyIt)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(kInTheBag))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    auto seen = std::make_shared<Seen>();
    BuyTheEmblem(d, kInTheBag, seen, [] { return true; });
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    ExpectTheOrder(peer, kInTheBag, *seen);
    EXPECT_TRUE(peer.Received("Char_Equipment").empty());
}

// The worn cape: after the order the server shows the cape with its new emblem, and the own
// character draws it.
TEST(EmblemShopE2E, TheWornCapeIsDrawnWithTheBoughtEmblem)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(kWorn))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address(), 1024, 768);
    auto seen = std::make_shared<Seen>();
    BuyTheEmblem(d, kWorn, seen,
                 []
                 {
                     const CCharacter* own = TheWorldMgr->OwnCharacter;
                     return own->CloakData == OrderCloakData() && own->CloakEmblem == OrderCloakEmblem();
                 });
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    ExpectTheOrder(peer, kWorn, *seen);
    EXPECT_EQ(seen->cloakData, OrderCloakData());
    EXPECT_EQ(seen->cloakEmblem, OrderCloakEmblem());
}

} // namespace emblemshope2e
