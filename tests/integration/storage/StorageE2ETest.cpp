// The warehouse, the storage and the guild house in the whole client against the test peer: the
// player takes an entry of the account warehouse into the bags at the banker, puts a potion into
// the storage and takes the storage's sword out after the fee question (the peer answers with the
// money left), walks through the sample zone's portal to the guild house on map 51, deposits into
// the guild warehouse there, raises the warehouse service at the house manager and donates Etin at
// the steward. Every request is decoded by the peer, and each answer shows in the client's state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/integration/storage/StorageSteps.h"
#include "tests/kit/PeerLauncher.h"

namespace storagee2e
{

using createe2e::Join;

const char* const kSession = "e5f60718293a4b5c6d7e8f90a1b2c3d4";
// Bag 1: potions for the storage, a second kind of potion for the guild warehouse and Etin of type
// id 2 (10 points each) for the donation. The warehouse entry goes to the first free place (3),
// the storage's sword to place 5.
constexpr int32_t kPotionSlot = 0, kGuildPotionSlot = 1, kEtinSlot = 2, kFromWarehouseSlot = 3,
                  kSwordSlot = 5;
constexpr int32_t kEtinCount = 3, kEtinPointsEach = 10;
// The storage's cell the potions go to, and the guild warehouse's.
constexpr int32_t kStorageCell = 2, kGuildCell = 1;
// The sword's take-out fee as the peer charges it.
constexpr uint32_t kSwordFee = 50;
// The warehouse service's row on the upgrade page (services 2, 257, 513, then 6).
constexpr int32_t kWarehouseRow = 3;
constexpr uint16_t kWarehouseService = 6;

std::string Inventory()
{
    return "[" +
           Join({Item(1, kPotionSlot, 26, 1, 5), ", ", Item(1, kGuildPotionSlot, 26, 2, 2), ", ",
                 Item(1, kEtinSlot, 43, 2, kEtinCount)}) +
           "]";
}

std::string Script(int grade)
{
    return storagee2e::Script(kSession, grade, Inventory(), "[" + Item(100, 0, 5, 1, 1, 800) + "]",
                              R"([{"slot": 0, "type": 26, "type_id": 3, "count": 2}])",
                              "[" + Item(255, 0, 5, 1, 1, 800) + "]",
                              R"({"5/1": )" + std::to_string(kSwordFee) + "}");
}

uint32_t WarehouseLevel()
{
    GUILD_NPC_DATA service{};
    ThePlayerData->GetGuildNpcData(&service, kWarehouseService);
    return service.Level;
}

// At the banker: the warehouse entry dragged onto the bags comes back in the first free place.
void TakeFromTheWarehouse(testkit::PreGameDriver& d)
{
    OpenAt(d, kBanker, "the warehouse", [] { return Bank() && Sheet() && Sheet()->visible; });
    DragTo(
        d, "the warehouse entry onto the bags", StoreCell([] { return Bank(); }, 0),
        [] { return BagCell(kSwordSlot); }, [] { return Bank()->picked != CNpcWindow::kNoPick; },
        [] { return Bank()->picked == CNpcWindow::kNoPick; });
    d.WaitUntil("the entry in the bags",
                []
                {
                    const ITEM_DATA& got = ThePlayerData->Bags[1][kFromWarehouseSlot];
                    return got.Type == 26 && got.TypeId == 3 && got.Count == 2 &&
                           ThePlayerData->BankSlots[0].Type == 0;
                });
    servicee2e::KeepShot(d, "warehouse.tga");
    CloseWith(
        d, "the warehouse", [] { return &Bank()->closeButton; }, [] { return Bank() == nullptr; });
}

// At the storage keeper: the potions go in, the sword comes out after the fee question.
void UseTheStorage(testkit::PreGameDriver& d)
{
    servicee2e::KeepShot(d, "before_storage.tga");
    OpenAt(d, kKeeper, "the storage", [] { return Storage() && Sheet() && Sheet()->visible; });
    DragFromBag(d, "the potions into the storage", kPotionSlot,
                StoreCell([] { return Storage(); }, kStorageCell),
                [] { return Sheet()->PickedSlot == CSheetItem::kNothingPicked; });
    d.WaitUntil("the potions stored",
                []
                {
                    return ThePlayerData->StorageSlots[kStorageCell].Type == 26 &&
                           ThePlayerData->StorageSlots[kStorageCell].Count == 5 &&
                           ThePlayerData->Bags[1][kPotionSlot].Type == 0;
                });
    DragTo(
        d, "the sword onto the bags", StoreCell([] { return Storage(); }, 0),
        [] { return BagCell(kSwordSlot); }, [] { return Storage()->dragging != 0; },
        [] { return Storage()->confirmBox != nullptr; });
    d.Pause("the question faded in", 400);
    servicee2e::KeepShot(d, "storage_fee.tga");
    ClickAt(d, "the fee's OK", [] { return servicee2e::MessageOk(*Storage()->confirmBox); });
    d.WaitUntil("the sword in the bags, the fee paid",
                []
                {
                    return ThePlayerData->Bags[1][kSwordSlot].Type == 5 &&
                           ThePlayerData->StorageSlots[0].Type == 0 &&
                           ThePlayerData->Money == kMoney - kSwordFee;
                });
    CloseWith(
        d, "the storage", [] { return &Storage()->closeButton; }, [] { return Storage() == nullptr; });
}

void DepositIntoTheGuildWarehouse(testkit::PreGameDriver& d)
{
    OpenAt(d, kGuildKeeper, "the guild warehouse",
           [] { return GuildStorage() && Sheet() && Sheet()->visible; });
    d.WaitUntil("the guild's sword listed", [] { return ThePlayerData->GuildStorageSlots[0].Type == 5; });
    DragFromBag(d, "the potions into the guild warehouse", kGuildPotionSlot,
                StoreCell([] { return GuildStorage(); }, kGuildCell),
                [] { return Sheet()->PickedSlot == CSheetItem::kNothingPicked; });
    d.WaitUntil("the potions in the guild warehouse",
                []
                {
                    return ThePlayerData->GuildStorageSlots[kGuildCell].Type == 26 &&
                           ThePlayerData->Bags[1][kGuildPotionSlot].Type == 0;
                });
    servicee2e::KeepShot(d, "guild_warehouse.tga");
    CloseWith(
        d, "the guild warehouse", [] { return &GuildStorage()->closeButton; },
        [] { return GuildStorage() == nullptr; });
}

// At the house manager: the upgrade page, the warehouse service's button and the question's OK.
void UpgradeTheWarehouse(testkit::PreGameDriver& d)
{
    OpenAt(d, kHouseManager, "the house manager",
           [] { return HouseManager() && ThePlayerData->GuildRankValue == kPoints; });
    ClickAt(d, "the upgrade tab", [] { return ButtonAt(HouseManager()->upgradeTab); });
    d.WaitUntil("the upgrade page, its points worked out",
                []
                {
                    return HouseManager()->page == CGuildManager::kUpgradePage &&
                           HouseManager()->pointsLeft == kPoints - kUpkeep;
                })
        .Pause("its rows drawn", 200);
    ClickAt(d, "the warehouse's upgrade",
            []
            {
                const CGuildManager* w = HouseManager();
                return Point{w->x + CGuildManager::kButtonX + CGuildManager::kButtonSize / 2,
                             w->y + CGuildManager::UpgradeRowTop(kWarehouseRow) +
                                 CGuildManager::kButtonSize / 2};
            });
    d.WaitUntil("the question", [] { return HouseManager()->messageBox != nullptr; })
        .Pause("its buttons", 400);
    servicee2e::KeepShot(d, "guild_upgrade.tga");
    ClickAt(d, "its OK", [] { return ButtonAt(HouseManager()->messageBox->firstButton); });
    d.WaitUntil(
        "the warehouse at level 1, its price paid",
        [] { return WarehouseLevel() == 1 && ThePlayerData->GuildRankValue == kPoints - kWarehouseUpgrade; });
    CloseWith(
        d, "the house manager", [] { return &HouseManager()->closeButton; },
        [] { return HouseManager() == nullptr; });
}

// At the steward: the donation button and the question's OK; the Etin leaves the bags for points.
void DonateEtin(testkit::PreGameDriver& d)
{
    OpenAt(d, kSteward, "the Etin manager", [] { return Steward() != nullptr; });
    ClickAt(d, "the donation", [] { return ButtonAt(Steward()->pageButtons[3]); });
    d.WaitUntil("the question", [] { return Steward()->messageBox != nullptr; }).Pause("its buttons", 400);
    ClickAt(d, "its OK", [] { return ButtonAt(Steward()->messageBox->firstButton); });
    d.WaitUntil("the Etin given for points",
                []
                {
                    return ThePlayerData->Bags[1][kEtinSlot].Type == 0 &&
                           ThePlayerData->GuildRankValue ==
                               kPoints - kWarehouseUpgrade + kEtinCount * kEtinPointsEach;
                });
    servicee2e::KeepShot(d, "etin_manager.tga");
    CloseWith(
        d, "the Etin manager", [] { return &Steward()->closeButton; }, [] { return Steward() == nullptr; });
}

TEST(StorageE2E, WarehouseStorageAndTheGuildHouse)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(1))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    EnterBesideTheKeepers(d);
    TakeFromTheWarehouse(d);
    UseTheStorage(d);
    servicee2e::KeepShot(d, "before_portal.tga");
    WalkThroughThePortal(d);
    DepositIntoTheGuildWarehouse(d);
    UpgradeTheWarehouse(d);
    DonateEtin(d);
    d.End();
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    const auto takes = peer.Received("Bank_TakeItem");
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].Int("slot"), 0);
    const auto moves = peer.Received("Item_Move");
    ASSERT_EQ(moves.size(), 3u);
    const auto move = [](const testkit::PeerFrame& f)
    {
        return std::to_string(f.Int("from_bag")) + "/" + std::to_string(f.Int("from_slot")) + ">" +
               std::to_string(f.Int("to_bag")) + "/" + std::to_string(f.Int("to_slot"));
    };
    EXPECT_EQ(move(moves[0]), "1/0>100/" + std::to_string(kStorageCell));
    EXPECT_EQ(move(moves[1]), "100/0>1/" + std::to_string(kSwordSlot));
    EXPECT_EQ(move(moves[2]), "1/1>255/" + std::to_string(kGuildCell));
    const auto portals = peer.Received("Char_EnterPortal");
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0].Int("portal"), 1) << "the sample zone's second portal";
    const auto upgrades = peer.Received("Guild_HouseService");
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0].Int("service"), kWarehouseService);
    EXPECT_EQ(upgrades[0].Int("value"), 1);
    const auto donations = peer.Received("Guild_EtinList");
    ASSERT_EQ(donations.size(), 1u);
    EXPECT_EQ(donations[0].Int("value"), int64_t(kSteward));
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// A member of grade 3 goes through the portal as well: in the guild warehouse a press on the
// guild's sword picks nothing while the potions still go in, and the house manager keeps its
// upgrade tab disabled, so a click on it leaves the service list shown.
TEST(StorageE2E, AGradeThreeMemberDepositsButTakesNothingOutAndUpgradesNothing)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(3))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    EnterBesideTheKeepers(d);
    WalkThroughThePortal(d);
    OpenAt(d, kGuildKeeper, "the guild warehouse",
           [] { return GuildStorage() && Sheet() && Sheet()->visible; });
    d.WaitUntil("the guild's sword listed", [] { return ThePlayerData->GuildStorageSlots[0].Type == 5; });
    auto picked = std::make_shared<bool>(true);
    // Held on the sword while the window looks at the press: a pick would show as a drag.
    servicee2e::Drag(
        d, "the guild's sword", StoreCell([] { return GuildStorage(); }, 0),
        StoreCell([] { return GuildStorage(); }, 0),
        [picked]
        {
            *picked = GuildStorage()->dragging != 0;
            return LeftIs(1) || LeftIs(3);
        },
        [] { return LeftIs(0); });
    DragFromBag(d, "the potions into the guild warehouse", kGuildPotionSlot,
                StoreCell([] { return GuildStorage(); }, kGuildCell),
                [] { return Sheet()->PickedSlot == CSheetItem::kNothingPicked; });
    d.WaitUntil("the potions in the guild warehouse",
                [] { return ThePlayerData->GuildStorageSlots[kGuildCell].Type == 26; });
    CloseWith(
        d, "the guild warehouse", [] { return &GuildStorage()->closeButton; },
        [] { return GuildStorage() == nullptr; });
    OpenAt(d, kHouseManager, "the house manager",
           [] { return HouseManager() && ThePlayerData->GuildRankValue == kPoints; });
    auto tabEnabled = std::make_shared<int>(-1);
    d.Do("the upgrade tab's state", [tabEnabled] { *tabEnabled = HouseManager()->upgradeTab.enabled; });
    ClickAt(d, "the upgrade tab", [] { return ButtonAt(HouseManager()->upgradeTab); });
    d.Pause("a few frames after the click", 200);
    auto page = std::make_shared<int32_t>(-1);
    d.Do("the page shown", [page] { *page = HouseManager()->page; });
    d.End();
    EXPECT_TRUE(d.Run(3750)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    EXPECT_FALSE(*picked) << "grade 3 picks no warehouse item";
    EXPECT_EQ(*tabEnabled, 0);
    EXPECT_EQ(*page, CGuildManager::kServicePage);
    const auto moves = peer.Received("Item_Move");
    ASSERT_EQ(moves.size(), 1u) << "the deposit alone";
    EXPECT_EQ(moves[0].Int("to_bag"), 255);
    EXPECT_TRUE(peer.Received("Guild_HouseService").empty());
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace storagee2e
