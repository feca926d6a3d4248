// The crafting NPCs in the whole client against the test peer: at the remodeller the player opens
// the menu, remodels the sword with a remodel stone (the peer's new craft text on the sword; a
// second remodel is refused and leaves it), goes back to the menu and mixes three plain blades
// into the fused blade the peer puts in a free place. At the composer the sword is composed twice
// (the second refused); at the combiner two light lapis and a heavy one are combined with a
// catalyst. Each window's locks are gone once it closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/integration/remake/RemakeSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/RemakeSamples.h"
#include "ui/services/CItemCompensation.h"
#include "ui/services/CItemMix.h"
#include "ui/services/CItemRemodeling.h"

namespace remakee2e
{

namespace rs = mkdata::RemakeSamples;
namespace cs = mkdata::CombinationSamples;
using createe2e::Join;

const char* const kSession = "d4e5f60718293a4b5c6d7e8f90a1b2c3";
// Bag 1: three plain blades, the sword, two remodel stones; the fused blade goes to slot 10. (The
// answers name only the changed piece: the stone's and the blades' counts stay as the client has
// them.)
constexpr int32_t kSwordSlot = 3, kStoneSlot = 4, kFusedSlot = 10;
// Bag 1 of the composing and combining run, the sword where it was: the stones of a lapis
// combination, the made lapis going to slot 10.
const LapisPlaces kLapis{5, 6, 7, 8, 10, cs::HeavyLapis.typeId};
const char* const kRemodelCraft = "00000000000000000012";
const char* const kComposeCraft = "00000000000000000021";

std::string Inventory()
{
    const mkdata::SampleItem sword = mkdata::CraftingSamples::NotchedSword;
    return "[" +
           Join({Item(1, 0, rs::PlainBlade.type, rs::PlainBlade.typeId, 1, 900), ", ",
                 Item(1, 1, rs::PlainBlade.type, rs::PlainBlade.typeId, 1, 900), ", ",
                 Item(1, 2, rs::PlainBlade.type, rs::PlainBlade.typeId, 1, 900), ", ",
                 Item(1, kSwordSlot, sword.type, sword.typeId, 1, 1200), ", ",
                 Item(1, kStoneSlot, rs::RemodelStone.type, rs::RemodelStone.typeId, 2, 0)}) +
           "]";
}

std::string ComposerInventory()
{
    const mkdata::SampleItem sword = mkdata::CraftingSamples::NotchedSword;
    return "[" +
           Join({Item(1, kSwordSlot, sword.type, sword.typeId, 1, 1200), ", ",
                 Item(1, kLapis.light1, cs::LightLapis.type, cs::LightLapis.typeId, 1, 0), ", ",
                 Item(1, kLapis.light2, cs::LightLapis.type, cs::LightLapis.typeId, 1, 0), ", ",
                 Item(1, kLapis.heavy, cs::HeavyLapis.type, cs::HeavyLapis.typeId, 1, 0), ", ",
                 Item(1, kLapis.catalysts, cs::LapisCatalyst.type, cs::LapisCatalyst.typeId, 5, 0)}) +
           "]";
}

// The remodels and compositions answered in turn: the first made, the second refused.
std::string Remake()
{
    return Join({R"({"mix": {"results": [0], "free": [1, )", std::to_string(kFusedSlot),
                 R"(], "produce": {"type": )", std::to_string(rs::FusedBlade.type), R"(, "type_id": )",
                 std::to_string(rs::FusedBlade.typeId), R"(, "durability": 1500}},
        "remodel": {"results": [0, 1], "craft": ")",
                 kRemodelCraft, R"(", "materials": ["99-30"]},
        "compose": {"results": [0, 1], "craft": ")",
                 kComposeCraft, R"("}})"});
}

template <class T> T* Window(NpcSlot slot)
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<T*>(mgr->Npc(slot)) : nullptr;
}

std::function<Point()> SlotCentre(std::function<CCraftSlotWindow*()> window, int32_t n)
{
    return [window, n]
    {
        const CCraftSlotWindow* w = window();
        return Point{w->x + w->slots[size_t(n)].x + 16, w->y + w->slots[size_t(n)].y + 16};
    };
}

// The middle of a button's hit area.
Point ButtonAt(const CButton& b)
{
    return {b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

bool CraftIs(int32_t slot, const char* text)
{
    return std::strncmp(ThePlayerData->Bags[1][slot].CraftText, text, std::strlen(text)) == 0;
}

CItemRemodeling* Remodeling()
{
    return Window<CItemRemodeling>(NpcItemRemodeling);
}
CItemMix* Mix()
{
    return Window<CItemMix>(NpcItemMix);
}
CItemCompensation* Composition()
{
    return Window<CItemCompensation>(NpcItemCompensation);
}

// The menu's buttons that exist, and those of them that work, as a row of 0 and 1 from menu 1 to
// menu 5 ("-" for none).
std::string MenuButtons()
{
    std::string row;
    for (int32_t b = CItemReMake::kMenu1; b <= CItemReMake::kMenu5; ++b)
    {
        const CButton* button = Menu()->buttons[size_t(b)].get();
        row += button ? (button->enabled ? '1' : '0') : '-';
    }
    return row;
}

void RemodelTheSword(testkit::PreGameDriver& d)
{
    PressMenuButton(d, "remodeling", CItemReMake::kMenu1, [] { return Remodeling() != nullptr; });
    DragFromBag(d, "the sword onto the target", kSwordSlot, SlotCentre(Remodeling, CItemRemodeling::kTarget),
                [] { return Remodeling()->slots[CItemRemodeling::kTarget].filled != 0; });
    DragFromBag(d, "a stone onto the material", kStoneSlot,
                SlotCentre(Remodeling, CItemRemodeling::kMaterial),
                [] { return Remodeling()->slots[CItemRemodeling::kMaterial].filled != 0; });
    d.WaitUntil(
        "sword and stone locked",
        [] { return ThePlayerData->Bags[1][kSwordSlot].Extra && ThePlayerData->Bags[1][kStoneSlot].Extra; });
    ClickAt(d, "remodel", [] { return ButtonAt(Remodeling()->actionButton); });
    d.WaitUntil("the sword's new craft text", [] { return CraftIs(kSwordSlot, kRemodelCraft); })
        .WaitUntil("the material slot empty, the stone free",
                   []
                   {
                       return Remodeling()->slots[CItemRemodeling::kMaterial].filled == 0 &&
                              ThePlayerData->Bags[1][kStoneSlot].Extra == 0;
                   });
    servicee2e::KeepShot(d, "remodel.tga");
    DragFromBag(d, "the other stone onto the material", kStoneSlot,
                SlotCentre(Remodeling, CItemRemodeling::kMaterial),
                [] { return Remodeling()->slots[CItemRemodeling::kMaterial].filled != 0; });
    ClickAt(d, "remodel again", [] { return ButtonAt(Remodeling()->actionButton); });
    d.WaitUntil("the refusal in the chat", [] { return ChatHolds(3, "Remodeling failed."); })
        .WaitUntil("the sword as it was, still the locked target; the stone free",
                   []
                   {
                       const auto& s = Remodeling()->slots;
                       return CraftIs(kSwordSlot, kRemodelCraft) && s[CItemRemodeling::kTarget].filled &&
                              ThePlayerData->Bags[1][kSwordSlot].Extra != 0 &&
                              !s[CItemRemodeling::kMaterial].filled &&
                              ThePlayerData->Bags[1][kStoneSlot].Extra == 0;
                   });
}

void MixThreeBlades(testkit::PreGameDriver& d)
{
    ClickAt(d, "back to the menu", [] { return ButtonAt(Remodeling()->backButton); });
    d.WaitUntil("the menu again", [] { return Menu() != nullptr && Remodeling() == nullptr; })
        .WaitUntil("the sword free", [] { return NothingLocked(); })
        .Pause("its text faded in", 400);
    PressMenuButton(d, "the mix", CItemReMake::kMenu2, [] { return Mix() != nullptr; });
    for (int32_t n = 0; n < 3; ++n)
        DragFromBag(d, "blade " + std::to_string(n), n, SlotCentre(Mix, n),
                    [n] { return Mix()->slots[size_t(n)].filled != 0; });
    d.WaitUntil("the mix button ready", [] { return Mix()->actionButton.enabled != 0; });
    servicee2e::KeepShot(d, "mix.tga");
    ClickAt(d, "mix", [] { return ButtonAt(Mix()->actionButton); });
    d.WaitUntil("the fused blade in its place",
                []
                {
                    const ITEM_DATA& fused = ThePlayerData->Bags[1][kFusedSlot];
                    return fused.Type == rs::FusedBlade.type && fused.TypeId == rs::FusedBlade.typeId;
                })
        .WaitUntil("shown in the result slot",
                   []
                   {
                       const auto& result = Mix()->slots[CItemMix::kResult];
                       return result.filled && result.bag == 1 && result.slot == kFusedSlot;
                   })
        .WaitUntil("the materials free", [] { return NothingLocked(); });
    servicee2e::KeepShot(d, "mixed.tga");
    ClickAt(d, "close", [] { return ButtonAt(Mix()->closeButton); });
    d.WaitUntil("every crafting window closed", [] { return Mix() == nullptr && Menu() == nullptr; });
    PutAwayTheInventory(d);
}

// At the composer (subtype 16) only the menu's first button works, and it leads to the
// composition; the sword in its slot is not locked, is composed, and stays for a second
// composition, which the peer refuses. The back button ends the talk.
void ComposeTheSwordTwice(testkit::PreGameDriver& d)
{
    OpenMenuAt(d, kMixer);
    d.WaitUntil("three buttons, only the first working", [] { return MenuButtons() == "100--"; });
    PressMenuButton(d, "composition", CItemReMake::kMenu1, [] { return Composition() != nullptr; });
    DragFromBag(d, "the sword into the slot", kSwordSlot, SlotCentre(Composition, CItemCompensation::kTarget),
                [] { return Composition()->slots[CItemCompensation::kTarget].filled != 0; });
    d.WaitUntil("the button ready, the sword not locked",
                [] { return Composition()->actionButton.enabled != 0 && NothingLocked(); });
    ClickAt(d, "compose", [] { return ButtonAt(Composition()->actionButton); });
    d.WaitUntil("the sword's composed text", [] { return CraftIs(kSwordSlot, kComposeCraft); });
    servicee2e::KeepShot(d, "composed.tga");
    ClickAt(d, "compose again", [] { return ButtonAt(Composition()->actionButton); });
    d.WaitUntil("the refusal in the chat", [] { return ChatHolds(3, "Composing failed."); })
        .WaitUntil("the sword as it was, still in the slot",
                   []
                   {
                       return CraftIs(kSwordSlot, kComposeCraft) &&
                              Composition()->slots[CItemCompensation::kTarget].filled != 0;
                   });
    ClickAt(d, "back", [] { return ButtonAt(Composition()->backButton); });
    d.WaitUntil(
        "the talk over",
        [] { return Composition() == nullptr && Menu() == nullptr && PendingUiRequest == UiRequest::None; });
    PutAwayTheInventory(d);
}

// At the combiner (subtype 20) the menu has two buttons; the first opens the lapis combination.
void CombineAtTheCombiner(testkit::PreGameDriver& d)
{
    OpenMenuAt(d, kCombiner);
    d.WaitUntil("two buttons, both working", [] { return MenuButtons() == "---11"; });
    servicee2e::KeepShot(d, "combiner-menu.tga");
    PressMenuButton(d, "lapis combination", CItemReMake::kMenu4,
                    [] { return Combination() != nullptr && Combination()->mode == 0; });
    CombineLapis(d, kLapis);
}

TEST(RemakeE2E, RemodelThenMix)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script("remaker", 85, 3007, kSession, Inventory(), Remake()))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    EnterBesideTheCrafters(d, "remaker");
    OpenMenuAt(d, kRemodeller);
    servicee2e::KeepShot(d, "menu.tga");
    RemodelTheSword(d);
    MixThreeBlades(d);
    d.End();
    EXPECT_TRUE(d.Run(6000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto remodels = peer.Received("ItemRemodel_Make");
    ASSERT_EQ(remodels.size(), 2u);
    for (const auto& remodel : remodels)
    {
        EXPECT_EQ(remodel.Int("used_bag"), 1);
        EXPECT_EQ(remodel.Int("used_slot"), kStoneSlot);
        EXPECT_EQ(remodel.Int("first_bag"), 1);
        EXPECT_EQ(remodel.Int("first_slot"), kSwordSlot);
    }
    const auto mixes = peer.Received("ItemMix_Make");
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0].Int("bag1") + mixes[0].Int("bag2") + mixes[0].Int("bag3"), 3);
    EXPECT_EQ(mixes[0].Int("slot1"), 0);
    EXPECT_EQ(mixes[0].Int("slot2"), 1);
    EXPECT_EQ(mixes[0].Int("slot3"), 2);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

TEST(RemakeE2E, ComposeThenCombine)
{
    testkit::PeerLauncher peer;
    const std::string combine =
        Join({R"(, "crafting": {"money": 100000, "combine": {"made": {"type": 30, "type_id": )",
              std::to_string(kLapis.madeTypeId), R"(}, "free": [[1, )", std::to_string(kLapis.made), "]]}}"});
    ASSERT_TRUE(peer.Start(Script("composer", 87, 3009, kSession, ComposerInventory(), Remake(), combine)))
        << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    EnterBesideTheCrafters(d, "composer");
    ComposeTheSwordTwice(d);
    CombineAtTheCombiner(d);
    d.End();
    EXPECT_TRUE(d.Run(6000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto compositions = peer.Received("ItemCompose_Make");
    ASSERT_EQ(compositions.size(), 2u);
    for (const auto& composition : compositions)
    {
        EXPECT_EQ(composition.Int("bag"), 1);
        EXPECT_EQ(composition.Int("slot"), kSwordSlot);
    }
    const auto lapis = peer.Received("Craft_080B");
    ASSERT_EQ(lapis.size(), 1u);
    EXPECT_EQ(lapis[0].Int("bag1") + lapis[0].Int("bag2") + lapis[0].Int("bag3"), 3);
    EXPECT_EQ(lapis[0].Int("slot1"), kLapis.light1);
    EXPECT_EQ(lapis[0].Int("slot2"), kLapis.light2);
    EXPECT_EQ(lapis[0].Int("slot3"), kLapis.heavy);
    EXPECT_EQ(lapis[0].Int("bag4"), 1);
    EXPECT_EQ(lapis[0].Int("slot4"), kLapis.catalysts);
    EXPECT_EQ(lapis[0].Int("value"), 3);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace remakee2e
