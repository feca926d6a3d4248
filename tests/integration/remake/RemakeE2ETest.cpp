// The crafting NPCs in the whole client against the test peer: at the remodeller the player opens
// the menu, remodels the sword with a remodel stone (the peer's new craft text on the sword), goes
// back to the menu and mixes three plain blades into the fused blade the peer puts in a free
// place. Each window's locks are gone once it closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/integration/remake/RemakeSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/RemakeSamples.h"
#include "ui/services/CItemMix.h"
#include "ui/services/CItemRemodeling.h"

namespace remakee2e
{

namespace rs = mkdata::RemakeSamples;
using createe2e::Join;

const char* const kSession = "d4e5f60718293a4b5c6d7e8f90a1b2c3";
// Bag 1: three plain blades, the sword, two remodel stones; the fused blade goes to slot 10. (The
// answers name only the changed piece: the stone's and the blades' counts stay as the client has
// them.)
constexpr int32_t kSwordSlot = 3, kStoneSlot = 4, kFusedSlot = 10;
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

std::string Remake()
{
    return Join({R"({"mix": {"results": [0], "free": [1, )", std::to_string(kFusedSlot),
                 R"(], "produce": {"type": )", std::to_string(rs::FusedBlade.type), R"(, "type_id": )",
                 std::to_string(rs::FusedBlade.typeId), R"(, "durability": 1500}},
        "remodel": {"results": [0], "craft": ")",
                 kRemodelCraft, R"(", "materials": ["99-30"]},
        "compose": {"results": [0], "craft": ")",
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
    EXPECT_TRUE(d.Run(240000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto remodels = peer.Received("ItemRemodel_Make");
    ASSERT_EQ(remodels.size(), 1u);
    EXPECT_EQ(remodels[0].Int("used_bag"), 1);
    EXPECT_EQ(remodels[0].Int("used_slot"), kStoneSlot);
    EXPECT_EQ(remodels[0].Int("first_slot"), kSwordSlot);
    const auto mixes = peer.Received("ItemMix_Make");
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0].Int("bag1") + mixes[0].Int("bag2") + mixes[0].Int("bag3"), 3);
    EXPECT_EQ(mixes[0].Int("slot1"), 0);
    EXPECT_EQ(mixes[0].Int("slot2"), 1);
    EXPECT_EQ(mixes[0].Int("slot3"), 2);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace remakee2e
