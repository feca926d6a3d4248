// The combiner's windows in the whole client against the test peer: the player talks to the
// combining NPC beside it, opens the lapis combination, drags two light lapis, a heavy one and the
// catalyst it asks for into the window (the catalyst's count through its dialog) and mixes them;
// the peer's made lapis shows in the result slot. Then the rune mix takes a rune stone and an
// addition and shows the peer's rune; closing lets every place of the bags go.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/remake/RemakeSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/services/CRuneMix.h"
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

namespace combinatione2e
{

using createe2e::Join;
using remakee2e::Combination;
using remakee2e::CombineLapis;
using remakee2e::DragFromBag;
using remakee2e::MixSlotCentre;
using remakee2e::NothingLocked;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;
namespace samples = mkdata::CombinationSamples;

// The same session goes into the login session and the game_login check; both must match.
const char* const kSession = "d4e5f60718293a4b5c6d7e8f90a1b2c3";
// Used as the NPC's id in serve_world and to find and talk to it in the client.
constexpr uint32_t kCombiner = 6031;
// Bag 1: two light lapis, a heavy one, five catalysts, three rune stones, an addition; the peer
// puts the made lapis and the made rune into the free places after them.
constexpr int32_t kLight1 = 0, kLight2 = 1, kHeavy = 2, kCatalysts = 3, kRunes = 4, kAddition = 5;
// The places in bag 1 the peer's crafting block names as "free" for the made lapis and the made
// rune. Both lie after the six filled places.
constexpr int32_t kMadeLapis = 10, kMadeRune = 11;
// Written into the peer's "made" records and compared with the bag afterwards, so script and
// checks always agree.
constexpr uint8_t kMadeLapisId = samples::HeavyLapis.typeId, kMadeRuneId = samples::FirstAddition.typeId + 1;

// std::to_string prints six decimals, so 3.5f becomes "3.500000", which the peer reads as a JSON
// number.
std::string Num(float v)
{
    return std::to_string(v);
}

// Every item goes into bag 1 with durability 0. The same list is sent in Char_Inventory and handed
// again to serve_world, so the client and the peer start from the same bags.
std::string Inventory()
{
    auto item = [](int32_t slot, mkdata::SampleItem s, int count)
    {
        return R"({"bag": 1, "slot": )" + std::to_string(slot) + R"(, "type": )" + std::to_string(s.type) +
               R"(, "type_id": )" + std::to_string(s.typeId) + R"(, "count": )" + std::to_string(count) +
               R"(, "durability": 0})";
    };
    return "[" +
           Join({item(kLight1, samples::LightLapis, 1), ", ", item(kLight2, samples::LightLapis, 1), ", ",
                 item(kHeavy, samples::HeavyLapis, 1), ", ", item(kCatalysts, samples::LapisCatalyst, 5),
                 ", ", item(kRunes, samples::RuneBase, 3), ", ",
                 item(kAddition, samples::FirstAddition, 1)}) +
           "]";
}

// The combining NPC (the shop record of kind 20) stands 10 ahead of the spawn.
std::string Script()
{
    // The character is placed 0.9 above the spawn's ground height, while the NPC below stands on
    // the ground itself.
    const std::string position = R"("x": )" + Num(mkdata::SpawnX) + R"(, "y": )" +
                                 Num(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" + Num(mkdata::SpawnZ);
    // Login check, one character in slot 0, selection, details with 100000 money, bags, zone and
    // zone entry. The peer then serves the world with the combining NPC 3 to the side and 10
    // ahead, plus the made items and free places for both mixes.
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 86, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3008, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Combiner"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3008}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3008}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100000, )",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   Inventory(),
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3008, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3008, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3008, "items": {"inventory": )",
                                   Inventory(),
                                   R"(}, "npcs": [{"npc_id": )",
                                   std::to_string(kCombiner),
                                   R"(, "kind": 1, "type_id": )",
                                   std::to_string(mkdata::kCombineNpc),
                                   R"(, "x": )",
                                   Num(mkdata::SpawnX + 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}],
         "crafting": {"money": 100000, "combine": {"made": {"type": 30, "type_id": )",
                                   std::to_string(kMadeLapisId),
                                   R"(}, "free": [[1, )",
                                   std::to_string(kMadeLapis),
                                   R"(]]}, "rune": {"made": {"type": 101, "type_id": )",
                                   std::to_string(kMadeRuneId),
                                   R"(}, "free": [[1, )",
                                   std::to_string(kMadeRune),
                                   R"(]]}}}]})"});
    // The whole script has a 90000 timeout_ms, with the login session first and the game session
    // after it.
    return Join({R"({"timeout_ms": 90000, "sessions": [)", createe2e::LoginSession("combiner", 86, kSession),
                 ", ", game, "]}"});
}

// Null while there is no interface manager, or when the window held for NpcRuneMix is not a rune
// mix, for example after it was closed.
CRuneMix* RuneMix()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CRuneMix*>(mgr->Npc(NpcRuneMix)) : nullptr;
}

// Reads the player's live bag data, so each wait sees the peer's changes as they arrive.
const ITEM_DATA& Bag1(int32_t slot)
{
    return ThePlayerData->Bags[1][slot];
}

// A point 20 right and 12 down from the button's screen corner.
Point Middle(const CButton& b)
{
    return {b.screenX + 20, b.screenY + 12};
}

// The combiner's dialog and service; its menu's lapis button, or the code it sets while the menu
// is not there.
void OpenAtTheCombiner(testkit::PreGameDriver& d, UiRequest code, std::function<bool()> opened)
{
    // The zone, item images and crafting window images are installed before the character starts,
    // so the windows have what they draw. The item tutorial is turned off.
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder images;
    mkdata::WriteCraftingWindowImages(images);
    worlde2e::InstallFiles(d, images);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "combiner");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .Do(
            "the combiner's record",
            []
            {
                // The driver's install holds the plain sample NPC table; the data folder of the
                // program holds the dialog's table with the shop kinds, read here in its place.
                testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData);
            },
            [] { return TheWorldMgr->GetNpc(kCombiner) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kCombiner);
    servicee2e::ChooseTheService(d);
    // Instead of clicking the remake menu, the step writes `code` into PendingUiRequest. `opened`
    // tells when the chosen window is up, and a short pause lets its buttons fade in.
    d.WaitUntil("the remake menu", []
                { return PendingUiRequest == UiRequest::RemakeMenu && ThePlayerData->TalkNpcObjectId != 0; })
        .Do(
            "the menu's choice", [code] { PendingUiRequest = code; }, opened)
        .Pause("its buttons faded in", 400);
}

void MixARune(testkit::PreGameDriver& d)
{
    // static_cast keeps a null RuneMix() null, so MixSlotCentre gets the window as it is at each
    // call.
    auto window = [] { return static_cast<CCraftMixWindow*>(RuneMix()); };
    DragFromBag(d, "the rune stones", kRunes, MixSlotCentre(window, CRuneMix::kBase),
                [] { return RuneMix()->slots[CRuneMix::kBase].filled != 0; });
    // The mix button is only enabled once both the stone and the addition are in, so that flag is
    // the addition's "taken" test.
    DragFromBag(d, "the addition", kAddition, MixSlotCentre(window, CRuneMix::kAddition),
                [] { return RuneMix()->mixButton.enabled != 0; });
    ClickAt(d, "mix", [] { return Middle(RuneMix()->mixButton); });
    // The made rune must land in the named free place before the result slot is checked.
    d.WaitUntil("the made rune in the bag", [] { return Bag1(kMadeRune).TypeId == kMadeRuneId; })
        .WaitUntil("shown in the result slot",
                   [] { return RuneMix()->slots[CRuneMix::kResult].filled != 0; });
    servicee2e::KeepShot(d, "rune.tga");
    ClickAt(d, "close", [] { return Middle(RuneMix()->closeButton); });
    // Closing has to release every bag place the mix had locked; NothingLocked checks all of them.
    d.WaitUntil("the rune mix closed", [] { return RuneMix() == nullptr; })
        .WaitUntil("every place let go", NothingLocked);
}

TEST(CombinationE2E, CombineLapisWithACatalystThenMixARune)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    // The lapis mix is opened through UiRequest::LapisMix and counts as open once Combination() is
    // found.
    OpenAtTheCombiner(d, UiRequest::LapisMix, [] { return Combination() != nullptr; });
    // Three lapis, the catalyst stack, then the free place and type id the made lapis should
    // arrive with.
    CombineLapis(d, {kLight1, kLight2, kHeavy, kCatalysts, kMadeLapis, kMadeLapisId});
    // A second talk to the same NPC reaches the remake menu again, this time switched to the rune
    // mix.
    servicee2e::TalkTo(d, kCombiner);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the remake menu", [] { return PendingUiRequest == UiRequest::RemakeMenu; })
        .Do(
            "the menu's choice", [] { PendingUiRequest = UiRequest::RuneMix; },
            [] { return RuneMix() != nullptr; })
        .Pause("its buttons faded in", 400);
    MixARune(d);
    d.End();
    EXPECT_TRUE(d.Run(6000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    // Exactly one lapis request: its three bags together must add to 3, the slots must be in drag
    // order, and the catalyst must come from bag 1.
    const auto lapis = peer.Received("Craft_080B");
    ASSERT_EQ(lapis.size(), 1u);
    EXPECT_EQ(lapis[0].Int("bag1") + lapis[0].Int("bag2") + lapis[0].Int("bag3"), 3);
    EXPECT_EQ(lapis[0].Int("slot1"), kLight1);
    EXPECT_EQ(lapis[0].Int("slot2"), kLight2);
    EXPECT_EQ(lapis[0].Int("slot3"), kHeavy);
    EXPECT_EQ(lapis[0].Int("bag4"), 1);
    EXPECT_EQ(lapis[0].Int("slot4"), kCatalysts);
    EXPECT_EQ(lapis[0].Int("value"), 3);
    // One rune request, naming the stone's place and the addition's place in bag 1.
    const auto runes = peer.Received("Craft_080D");
    ASSERT_EQ(runes.size(), 1u);
    EXPECT_EQ(runes[0].Int("first_bag"), 1);
    EXPECT_EQ(runes[0].Int("first_slot"), kRunes);
    EXPECT_EQ(runes[0].Int("second_slot"), kAddition);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace combinatione2e
