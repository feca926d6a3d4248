// The repairer in the whole client against the test peer: the player talks to the repairer beside
// it and repairs everything worn (the damaged sword: money down by the peer's cost, durability
// full), goes on to the socketing window, drags a sword and a lapis from the bags into it and
// inserts the lapis at the price the peer names; then back through the repair window to the
// lapisian window, where the sword, its material and a lapisian go in and the peer sets it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CGem.h"
#include "ui/services/CRapisian.h"
#include "ui/services/CRepair.h"
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

namespace crafte2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;
namespace samples = mkdata::CraftingSamples;

// The same session goes into the login session and the game_login check.
const char* const kSession = "c3d4e5f60718293a4b5c6d7e8f90a1b2";
// The script writes 6016 literally as the NPC's id, so this value and the script must change
// together.
constexpr uint32_t kRepairer = 6016;
// The starting money in both Char_Details and the peer's crafting block. Every payment below is
// checked as a difference from it.
constexpr uint32_t kMoney = 20000;
// The worn sword at 600 of 1200: 3000 / 30 x 600 / 400 = 150, as the client shows and the peer
// charges. The peer's lapis price and the lapisian's (grade 31).
constexpr uint32_t kRepairCost = 150, kLapisPrice = 1000, kLapisianPrice = 4095, kRemovalPrice = 700;
// Where the peer puts the lapis it takes out.
constexpr int32_t kFreedSlot = 10;
// Bag 1: the lapis, the lapisian, one dust, the sword that takes them.
constexpr int32_t kLapisSlot = 0, kLapisianSlot = 1, kDustSlot = 2, kSwordSlot = 3;
// Sent to the peer as the lapisian's "craft" text. The sword's CraftText must start with it once
// the lapisian is set.
const char* const kCraft = "00000000000000000001";

// std::to_string prints six decimals, for example "3.500000".
std::string Num(float v)
{
    return std::to_string(v);
}

std::string Item(int bag, int slot, mkdata::SampleItem item, int count, int durability)
{
    return R"({"bag": )" + std::to_string(bag) + R"(, "slot": )" + std::to_string(slot) + R"(, "type": )" +
           std::to_string(item.type) + R"(, "type_id": )" + std::to_string(item.typeId) + R"(, "count": )" +
           std::to_string(count) + R"(, "durability": )" + std::to_string(durability) + "}";
}

// The worn sword (600 durability) sits in bag 0, place 5, which is the one the repair check reads.
// The sword used for socketing sits in bag 1 at full 1200. Bag 1 also holds two lapis, a lapisian
// and the dust.
std::string Inventory()
{
    return "[" +
           Join({Item(0, 5, samples::NotchedSword, 1, 600), ", ",
                 Item(1, kLapisSlot, samples::BladeLapis, 2, 0), ", ",
                 Item(1, kLapisianSlot, samples::EdgeLapisian, 1, 0), ", ",
                 Item(1, kDustSlot, samples::LapisianDust, 1, 0), ", ",
                 Item(1, kSwordSlot, samples::NotchedSword, 1, 1200)}) +
           "]";
}

// The repairer stands 10 ahead of the spawn and 3 to the side, clear of the sample ladder's foot.
std::string Script()
{
    // The character stands 0.9 above the ground at the spawn, while the repairer stands on the
    // ground.
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("crafter", 84, kSession);
    // After login and entry, the peer serves the repairer with kind 3. Its crafting block holds
    // the repair table (3000, 1200) that the kRepairCost comment works from, the insert and remove
    // prices, the free place and the lapisian's price and craft text.
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 84, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3006, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Crafter"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3006}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3006}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": )",
                                   std::to_string(kMoney),
                                   ", ",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   Inventory(),
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3006, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3006, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3006, "items": {"inventory": )",
                                   Inventory(),
                                   R"(}, "npcs": [{"npc_id": 6016, "kind": 3, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}],
         "crafting": {"money": )",
                                   std::to_string(kMoney),
                                   R"(, "vg": 0, "repairs": {"1-20": [3000, 1200]},
             "insert": {"price": )",
                                   std::to_string(kLapisPrice),
                                   R"(, "rate": 45}, "remove": {"price": )",
                                   std::to_string(kRemovalPrice),
                                   R"(, "rate": 40, "free": [[1, )",
                                   std::to_string(kFreedSlot),
                                   R"(]]}, "lapisian": {"price": )",
                                   std::to_string(kLapisianPrice),
                                   R"(, "craft": ")",
                                   kCraft,
                                   R"("}}}]})"});
    // The whole script has a 90000 timeout_ms, with the login session first and the game session
    // after it.
    return Join({R"({"timeout_ms": 90000, "sessions": [)", login, ", ", game, "]}"});
}

// Null unless the manager exists and the window it holds for NpcRepair is a CRepair; the same rule
// applies to the next two getters.
CRepair* Repair()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CRepair*>(mgr->Npc(NpcRepair)) : nullptr;
}

CGem* Gem()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGem*>(mgr->Npc(NpcGem)) : nullptr;
}

CRapisian* Lapisian()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CRapisian*>(mgr->Npc(NpcRapisian)) : nullptr;
}

// BagCell and the drag steps read the item sheet through this.
CSheetItem* Sheet()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

// Six columns 39 apart, with +16 aiming inside the cell. Slot 3 gives x + 15 + 117 + 16 = x + 148
// and y + 299. Slot 10 is column 4, row 1: x + 187, y + 338.
Point BagCell(int32_t slot)
{
    return {Sheet()->x + 15 + 39 * (slot % 6) + 16, Sheet()->y + 283 + 39 * (slot / 6) + 16};
}

const ITEM_DATA& Bag1(int32_t slot)
{
    return ThePlayerData->Bags[1][slot];
}

// The pointer rested at a point a moment, then the frame as shown written as a TGA into the folder
// SERVICES_E2E_SHOTS names (for a look by eye); without it only the pointer moves.
void LookAt(testkit::PreGameDriver& d, const char* name, std::function<Point()> where)
{
    // The action moves the pointer at once and its condition is always true. The pause then gives
    // the hover information time to show before the shot.
    d.Do(
         std::string("a look: ") + name,
         [&d, where]
         {
             const Point p = where();
             d.MoveMouseNow(p.first, p.second);
         },
         [] { return true; })
        .Pause("its information shown", 300);
    servicee2e::KeepShot(d, name);
}

// A bag item dragged to a point of a window; `taken` tells the window has it.
void DragFromBag(testkit::PreGameDriver& d, const std::string& what, int32_t slot, std::function<Point()> to,
                 std::function<bool()> taken)
{
    // The steps run after DragFromBag has returned, when the test calls d.Run. A local Point
    // captured by reference would then be gone, so the point is shared through this pointer
    // between a step's action and its condition.
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, slot]
         {
             *at = BagCell(slot);
             // The pick only starts once LeftIs(0) holds and the input reports the pointer exactly
             // on the cell.
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": picked", [&d] { d.MouseButtonNow(true); },
            [] { return Sheet()->PickedSlot != CSheetItem::kNothingPicked; })
        .Do(
            what + ": moved",
            [&d, at, to]
            {
                *at = to();
                // The target is computed when this step runs, so it follows where the window sits
                // at that moment.
                d.MoveMouseNow(at->first, at->second);
            },
            [at] { return TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": dropped", [&d] { d.MouseButtonNow(false); }, [taken] { return LeftIs(0) && taken(); });
}

// Beside the repairer with its window open (SHOW_MESSAGE_REPAIR on: a repair asks first).
void OpenRepairWindow(testkit::PreGameDriver& d)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder crafting;
    mkdata::WriteCraftingWindowImages(crafting);
    worlde2e::InstallFiles(d, crafting);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    // With this option on, repair-all asks before paying, which RepairEverythingWorn relies on.
    d.SetConfig("INTERFACE", "SHOW_MESSAGE_REPAIR", "TRUE");
    worlde2e::StartFirstCharacter(d, "crafter");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the repairer", [] { return TheWorldMgr->GetNpc(kRepairer) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kRepairer);
    servicee2e::ChooseTheService(d);
    // The item sheet must be visible too, because the drags later work from its cells.
    d.WaitUntil("the repair window", [] { return Repair() != nullptr && Sheet() && Sheet()->visible; })
        .Pause("its buttons faded in", 400);
}

void RepairEverythingWorn(testkit::PreGameDriver& d)
{
    // The same point is first shot for a look and then clicked.
    LookAt(d, "repair.tga", [] { return Point{Repair()->x + 32 + 40, Repair()->y + 295 + 13}; });
    ClickAt(d, "repair all", [] { return Point{Repair()->x + 32 + 40, Repair()->y + 295 + 13}; });
    // SHOW_MESSAGE_REPAIR is on: the cost is asked about first.
    d.WaitUntil("the repair question", [] { return Repair()->confirmBox != nullptr; })
        .Pause("the question faded in", 400);
    ClickAt(d, "its OK", [] { return servicee2e::MessageOk(*Repair()->confirmBox); });
    // 20000 - 150 = 19850. The worn sword in bag 0, place 5 must then reach the piece's full
    // durability.
    d.WaitUntil("paid for the repair", [] { return ThePlayerData->Money == kMoney - kRepairCost; })
        .WaitUntil("the sword whole",
                   [] { return ThePlayerData->Bags[0][5].Durability == samples::kPieceDurability; });
}

void InsertALapis(testkit::PreGameDriver& d)
{
    ClickAt(d, "lapis socketing", [] { return Point{Repair()->x + 31 + 40, Repair()->y + 357 + 13}; });
    d.WaitUntil("the socketing window", [] { return Gem() != nullptr; }).Pause("its buttons faded in", 400);
    // The sword counts as taken only when the window records its bag and place as the target.
    DragFromBag(
        d, "the sword onto the target", kSwordSlot,
        [] {
            return Point{Gem()->x + 382, Gem()->y + 108};
        },
        [] { return Gem()->targetBag == 1 && Gem()->targetSlot == kSwordSlot; });
    DragFromBag(
        d, "the lapis onto the sockets", kLapisSlot,
        [] {
            return Point{Gem()->x + 380, Gem()->y + 226};
        },
        [] { return Gem()->lapisBag == 1 && Gem()->lapisSlot == kLapisSlot; });
    LookAt(d, "socketing.tga", [] { return Point{Gem()->x + 270 + 16, Gem()->y + 206 + 16}; });
    ClickAt(d, "insert", [] { return Point{Gem()->x + 292 + 40, Gem()->y + 374 + 13}; });
    // Feature 63: the window asks the peer for the price and waits; the price box follows.
    d.WaitUntil("the price question", [] { return Gem()->priceBox && Gem()->priceBox->kind == 1; })
        .Pause("the question faded in", 400);
    ClickAt(d, "its OK", [] { return servicee2e::MessageOk(*Gem()->priceBox); });
    // The sword's first socket must hold the lapis type. The money must drop by 150 and 1000 to
    // 18850, and the stack of two lapis must drop to one.
    d.WaitUntil("the lapis set", [] { return Bag1(kSwordSlot).Gems[0] == samples::BladeLapis.typeId; })
        .WaitUntil("paid for it", [] { return ThePlayerData->Money == kMoney - kRepairCost - kLapisPrice; })
        .WaitUntil("one lapis left", [] { return Bag1(kLapisSlot).Count == 1; });
}

// The sword still in the window: the remove button asks the peer's price, and its OK takes the lapis
// out into the free place the peer names.
void RemoveTheLapis(testkit::PreGameDriver& d)
{
    ClickAt(d, "remove", [] { return Point{Gem()->x + 427 + 32, Gem()->y + 374 + 13}; });
    d.WaitUntil("the removal price", [] { return Gem()->priceBox && Gem()->priceBox->kind == 1; })
        .Pause("the question faded in", 400);
    ClickAt(d, "its OK", [] { return servicee2e::MessageOk(*Gem()->priceBox); });
    // The lapis returns to place 10, the free place named in the script, with count 1. The money
    // goes 18850 - 700 = 18150.
    d.WaitUntil("the socket empty", [] { return Bag1(kSwordSlot).Gems[0] == 0; })
        .WaitUntil(
            "the lapis back in the bag", []
            { return Bag1(kFreedSlot).TypeId == samples::BladeLapis.typeId && Bag1(kFreedSlot).Count == 1; })
        .WaitUntil("paid for it",
                   [] { return ThePlayerData->Money == kMoney - kRepairCost - kLapisPrice - kRemovalPrice; });
}

void InsertALapisian(testkit::PreGameDriver& d)
{
    // The lapisian window is reached through the repair window, not from the socketing one
    // directly.
    ClickAt(d, "back to repairs", [] { return Point{Gem()->x + 78 + 40, Gem()->y + 297 + 13}; });
    d.WaitUntil("the repair window", [] { return Repair() != nullptr; }).Pause("its buttons faded in", 400);
    ClickAt(d, "lapisian insertion", [] { return Point{Repair()->x + 147 + 30, Repair()->y + 357 + 13}; });
    d.WaitUntil("the lapisian window", [] { return Lapisian() != nullptr; })
        .Pause("its buttons faded in", 400);
    // Returns a point getter for slot s that reads the slot record each time it is called, so the
    // point stays right if the window moves.
    auto slotCentre = [](int32_t s)
    {
        return [s]
        {
            const CRapisian::SlotRecord& r = Lapisian()->slots[s];
            return Point{Lapisian()->x + r.x + 16, Lapisian()->y + r.y + 16};
        };
    };
    DragFromBag(d, "the sword onto the target", kSwordSlot, slotCentre(CRapisian::kTarget),
                [] { return Lapisian()->slots[CRapisian::kTarget].filled != 0; });
    DragFromBag(d, "the dust onto the material", kDustSlot, slotCentre(CRapisian::kMaterial),
                [] { return Lapisian()->slots[CRapisian::kMaterial].filled != 0; });
    DragFromBag(d, "the lapisian", kLapisianSlot, slotCentre(CRapisian::kLapisian),
                [] { return Lapisian()->slots[CRapisian::kLapisian].filled != 0; });
    LookAt(d, "lapisian.tga", slotCentre(CRapisian::kMaterial));
    ClickAt(d, "insert", [] { return Point{Lapisian()->x + 348 + 30, Lapisian()->y + 374 + 13}; });
    // The money goes 18150 - 4095 = 14055. The lapisian and the dust must be used up, and only the
    // sword may stay in the window.
    d.WaitUntil("the lapisian set",
                [] { return std::strncmp(Bag1(kSwordSlot).CraftText, kCraft, std::strlen(kCraft)) == 0; })
        .WaitUntil("paid for it",
                   [] {
                       return ThePlayerData->Money ==
                              kMoney - kRepairCost - kLapisPrice - kRemovalPrice - kLapisianPrice;
                   })
        .WaitUntil("lapisian and dust used up",
                   [] { return Bag1(kLapisianSlot).Type == 0 && Bag1(kDustSlot).Type == 0; })
        .WaitUntil("only the sword left in the window",
                   []
                   {
                       return Lapisian()->slots[CRapisian::kTarget].filled != 0 &&
                              Lapisian()->slots[CRapisian::kMaterial].filled == 0 &&
                              Lapisian()->slots[CRapisian::kLapisian].filled == 0;
                   });
}

TEST(CraftingE2E, RepairSocketALapisThenALapisian)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    OpenRepairWindow(d);
    RepairEverythingWorn(d);
    InsertALapis(d);
    RemoveTheLapis(d);
    InsertALapisian(d);
    d.End();
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    // Exactly one repair request was sent, and the test expects 255 in both its bag and its slot.
    const auto repairs = peer.Received("Item_Repair");
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repairs[0].Int("bag"), 255);
    EXPECT_EQ(repairs[0].Int("slot"), 255);
    // The insert price was asked for once, naming the lapis's place and the sword's place.
    const auto prices = peer.Received("Gem_InsertPrice");
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0].Int("lapis_slot"), kLapisSlot);
    EXPECT_EQ(prices[0].Int("target_slot"), kSwordSlot);
    const auto inserts = peer.Received("Gem_Insert");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].Int("gem_bag"), 1);
    EXPECT_EQ(inserts[0].Int("item_slot"), kSwordSlot);
    const auto removals = peer.Received("Gem_Remove");
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].Int("bag"), 1);
    EXPECT_EQ(removals[0].Int("slot"), kSwordSlot);
    EXPECT_EQ(peer.Received("Gem_RemovePrice").size(), 1u);
    // One lapisian request, with count 1, whose first place is the sword's.
    const auto lapisians = peer.Received("Craft_0805");
    ASSERT_EQ(lapisians.size(), 1u);
    EXPECT_EQ(lapisians[0].Int("count"), 1);
    EXPECT_EQ(lapisians[0].Int("first_slot"), kSwordSlot);
    EXPECT_EQ(peer.Received("Char_0555").size(), 1u);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace crafte2e
