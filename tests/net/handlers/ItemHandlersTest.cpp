// Item moves, slot changes, ground items, pickups, uses, repairs, shown equipment and inspection:
// frames encoded by the peer's message layouts and delivered through the receive path, with the
// sample item table loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/LaunchOptions.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{

struct ItemShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        // For example, type 3 with the text "money 70,000" is stored as "3 money 70,000", which is
        // the form the expectations below use.
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// Renders every field a handler may write as one string, so a single comparison checks the whole
// slot. Socket 9, item 1-2, count 1, durability 700, a first gem byte of 1 and craft "0302" give
// "9:1/2x1 d700 g100000 '0302'". Gem bytes are appended digit by digit with no separator, and
// CraftText is read up to its terminator.
std::string Slot(const ITEM_DATA& s)
{
    std::string out = std::to_string(s.SocketValue) + ":" + std::to_string(s.Type) + "/" +
                      std::to_string(s.TypeId) + "x" + std::to_string(s.Count) + " d" +
                      std::to_string(s.Durability) + " g";
    for (uint8_t g : s.Gems)
        out += std::to_string(g);
    return out + " '" + s.CraftText + "'";
}

// A record of the peer's 0x0204 layout with the prefix "a_" or "b_".
std::string Record(const char* p, int bag, int slot, int type, int typeId, int count, int durability = 0,
                   int gem1 = 0, int gem2 = 0, const char* craft = "")
{
    // A fixed buffer: snprintf truncates an overlong record rather than writing past the end.
    char out[512];
    // Every key gets the prefix, so the same helper builds both records of a move. Durability,
    // gems and craft default to zero or empty, which is how a cleared source slot is sent.
    std::snprintf(
        out, sizeof out,
        R"("%sbag": %d, "%sslot": %d, "%stype": %d, "%stype_id": %d, "%scount": %d, "%sdurability": %d,
                     "%sgem1": %d, "%sgem2": %d, "%scraft": "%s")",
        p, bag, p, slot, p, type, p, typeId, p, count, p, durability, p, gem1, p, gem2, p, craft);
    return out;
}

// Joins the two records into one Item_Move frame. The "extra" field is sent only when it is not
// negative, so the default -1 means the frame has no such field. The from-storage case passes 40.
std::string Move(const std::string& a, const std::string& b, int extra = -1)
{
    return R"({"msg": "Item_Move", "fields": {)" + a + ", " + b +
           (extra >= 0 ? ", \"extra\": " + std::to_string(extra) : std::string()) + "}}";
}

class ItemHandlers : public ::testing::Test
{
public:
    testkit::ScopedConnection connection;
    // The item table is written by the data tool and parsed before anything is sent, and
    // ASSERT_TRUE stops the test if parsing fails. Own id 7 matches the char_id 7 used in the
    // frames below.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Hero");
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        player->OwnId = 7;
        own = world.Own(7, 10.0f, 0.9f, 20.0f);
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // TearDown sets this back to 1.
        ThreadedLoading = 0;
    }
    // Resets every global that SetUp or a test changed, including the pending UI request, so the
    // next test starts from the same state.
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
        ThreadedLoading = 1;
    }
    // Accepts either one message object or a JSON array of them, delivered in order through the
    // receive path of net.
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    ITEM_DATA& Bag(int bag, int slot) { return player->Bags[bag][slot]; }
    // Writes only type, id, count and durability. Socket, gems and craft text keep whatever the
    // slot held, so tests set those directly when they matter.
    void Put(int bag, int slot, uint8_t type, uint8_t typeId, uint8_t count, uint16_t durability = 0)
    {
        ITEM_DATA& s = Bag(bag, slot);
        s.Type = type, s.TypeId = typeId, s.Count = count, s.Durability = durability;
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Message templates by number. The handlers fill placeholders such as <i> with the item name,
    // so 234 "in <i>" becomes "in Potion 2" in the expected lines.
    testkit::SysMsgStub messages{
        {234, "in <i>"},   {235, "out <i>"},      {52, "got <i>"},   {53, "money <b>"},   {202, "full"},
        {406, "far"},      {407, "owned"},        {408, "heavy"},    {467, "locked"},     {227, "no use"},
        {488, "no form"},  {100, "<i> <hp> <v>"}, {110, "<i> +<v>"}, {101, "cured <zz>"}, {111, "used <i>"},
        {416, "HP"},       {417, "SP"},           {418, "MP"},       {65, "repaired"},    {862, "closed"},
        {835, "<p> fires"}};
    ItemShell shell;
    CNetWork net;
    // Records each played sound as "file@volume", for example "ui_error001.wav@1000".
    testkit::RecordingSounds sounds{player.Data()};
    testkit::RecordingSoundManager objectSounds;
    CCharacter* own = nullptr;
};

TEST_F(ItemHandlers, MovesBetweenBagsAndEquipmentWriteBothSlots)
{
    // A swap answer carries both items; an empty source record clears the slot entirely.
    Put(1, 0, 26, 1, 5);
    // Socket and craft are set before the move. This shows that the socket survives while the
    // craft "old" is replaced by the record's "0302".
    Bag(1, 0).SocketValue = 9;
    std::strcpy(Bag(1, 0).CraftText, "old");
    Put(1, 1, 1, 2, 1, 700);
    Send(Move(Record("a_", 1, 0, 1, 2, 1, 700, 1, 0, "0302"), Record("b_", 1, 1, 26, 1, 5)));
    EXPECT_EQ(Slot(Bag(1, 0)), "9:1/2x1 d700 g100000 '0302'") << "byte 0 is the move's to keep";
    EXPECT_EQ(Slot(Bag(1, 1)), "0:26/1x5 d0 g000000 ''");
    EXPECT_EQ(std::vector<uint8_t>(player->CraftLock, player->CraftLock + 5),
              (std::vector<uint8_t>{1, 1, 0, 1, 1}));

    // The weapon taken off into a bag: the gem bonuses of slot 5 go and none come back.
    Put(0, 5, 1, 3, 1, 900);
    Bag(0, 5).Gems[0] = 2;
    // Adds the gems of equipment slot 5 into GemStatSums. The ASSERT_NE checks this premise, so
    // the later zero proves the move removed them.
    player->AddGemStats(5);
    ASSERT_NE(player->GemStatSums[0], 0);
    // The source record has type 0, so equipment slot 5 is emptied. The weapon with its gem byte 2
    // lands in bag 2, slot 4.
    Send(Move(Record("a_", 0, 5, 0, 0, 0), Record("b_", 2, 4, 1, 3, 1, 900, 2)));
    EXPECT_EQ(player->GemStatSums[0], 0);
    EXPECT_EQ(Bag(0, 5).Type, 0);
    EXPECT_EQ(Slot(Bag(2, 4)), "0:1/3x1 d900 g200000 ''");
    EXPECT_EQ(sounds.played.size(), 2u) << "each move plays the equip sound of its item";
}

TEST_F(ItemHandlers, ContainerMovesKeepCountersMoneyAndRanks)
{
    struct Case
    {
        const char* name;
        std::string frame;
        uint8_t guildRank;
        const char* bag13;     // bag 1 slot 3 afterwards
        const char* container; // the container slot afterwards
        int storageCount, guildCount;
        uint32_t money;
        const char* line;
    };
    // The container is given by b_bag. 100 is storage, 255 the guild warehouse and 200 the item
    // box. Moves into a container leave bag slot 1/3 with type and id zeroed but its count of 4
    // still shown. Taking out of storage drops StorageItemCount from 1 to 0 and sets money to the
    // extra 40. A rank-3 move into the occupied warehouse slot changes nothing and prints nothing,
    // while rank 1 goes through.
    const Case cases[] = {
        {"to storage", Move(Record("a_", 1, 3, 0, 0, 0), Record("b_", 100, 7, 26, 2, 3)), 255,
         "0:0/0x4 d0 g000000 ''", "0:26/2x3 d0 g000000 ''", 1, 1, 50, "3 in Potion 2"},
        {"from storage", Move(Record("a_", 100, 7, 0, 0, 0), Record("b_", 1, 3, 26, 2, 3), 40), 255,
         "0:26/2x3 d0 g000000 ''", "0:0/0x3 d0 g000000 ''", 0, 1, 40, "3 out Potion 2"},
        {"to an occupied warehouse slot, rank 3",
         Move(Record("a_", 1, 3, 0, 0, 0), Record("b_", 255, 7, 26, 2, 3)), 3, "0:26/1x4 d0 g000000 ''",
         "0:17/1x1 d0 g000000 ''", 1, 1, 50, nullptr},
        {"to an occupied warehouse slot, rank 1",
         Move(Record("a_", 1, 3, 0, 0, 0), Record("b_", 255, 7, 26, 2, 3)), 1, "0:17/1x1 d0 g000000 ''",
         "0:26/2x3 d0 g000000 ''", 1, 1, 50, "3 in Potion 2"},
        {"to the item box", Move(Record("a_", 1, 3, 0, 0, 0), Record("b_", 200, 35, 26, 2, 3)), 255,
         "0:0/0x4 d0 g000000 ''", "0:26/2x3 d0 g000000 ''", 1, 1, 50, "3 in Potion 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state: money 50, both counters 1, four of item 26-1 in
        // bag 1 slot 3, and storage and guild slot 7 occupied.
        player->Reset();
        shell.lines.clear();
        player->Money = 50;
        player->GuildRank = c.guildRank;
        player->StorageItemCount = 1;
        player->GuildStorageItemCount = 1;
        Put(1, 3, 26, 1, 4);
        player->StorageSlots[7] = {};
        player->StorageSlots[7].Type = 26, player->StorageSlots[7].TypeId = 2,
        player->StorageSlots[7].Count = 3;
        // Only the "to storage" case starts with an empty storage slot and a zero counter, so its
        // expected count of 1 shows that the counter rose.
        if (std::string(c.name).find("to storage") != std::string::npos)
            player->StorageSlots[7] = {}, player->StorageItemCount = 0;
        player->GuildStorageSlots[7] = {};
        player->GuildStorageSlots[7].Type = 17, player->GuildStorageSlots[7].TypeId = 1;
        player->GuildStorageSlots[7].Count = 1;
        player->ItemBoxSlots[35] = {};
        Send(c.frame);
        EXPECT_EQ(Slot(Bag(1, 3)), c.bag13);
        // Chooses which slot to check from the frame's b_bag. The from-storage frame has b_bag 1,
        // so it falls through to storage slot 7, which it emptied.
        const ITEM_DATA& container =
            c.frame.find("\"b_bag\": 255") != std::string::npos   ? player->GuildStorageSlots[7]
            : c.frame.find("\"b_bag\": 200") != std::string::npos ? player->ItemBoxSlots[35]
                                                                  : player->StorageSlots[7];
        EXPECT_EQ(Slot(container), c.container);
        EXPECT_EQ(player->StorageItemCount, c.storageCount);
        EXPECT_EQ(player->GuildStorageItemCount, c.guildCount);
        EXPECT_EQ(player->Money, c.money);
        // A null expected line means nothing may be printed.
        EXPECT_EQ(shell.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(ItemHandlers, PlacesOutsideTheirContainersAreDroppedAndLogged)
{
    testkit::LogCapture log;
    Put(1, 0, 26, 1, 5);
    const std::string before = Slot(Bag(1, 0));
    // Eight frames, each with one place or value outside its range. They are bag 6, bag slot 24,
    // storage slot 240, item box slot 36, slot-change bag 9, use slot 30, equipment slot 13 and a
    // NaN drop position. None may change any state.
    Send("[" + Move(Record("a_", 1, 0, 0, 0, 0), Record("b_", 6, 0, 26, 1, 5)) + "," +
         Move(Record("a_", 1, 0, 0, 0, 0), Record("b_", 1, 24, 26, 1, 5)) + "," +
         Move(Record("a_", 1, 0, 0, 0, 0), Record("b_", 100, 240, 26, 1, 5)) + "," +
         Move(Record("a_", 1, 0, 0, 0, 0), Record("b_", 200, 36, 26, 1, 5)) + "," +
         R"({"msg": "Item_SlotChange", "fields": {"bag": 9, "slot": 0, "type": 1, "type_id": 1, "count": 1}},
             {"msg": "Item_Use", "fields": {"char_id": 7, "bag": 1, "slot": 30, "type": 26, "type_id": 1, "count": 0}},
             {"msg": "Char_Equipment", "fields": {"char_id": 7, "slot": 13, "type": 1, "type_id": 1, "enchant": 0}},
             {"msg": "World_ItemDrop", "fields": {"item_id": 5, "drop": 1, "type": 26, "type_id": 1, "x": NaN,
                                                   "y": 0, "z": 0}}])");
    EXPECT_EQ(Slot(Bag(1, 0)), before);
    EXPECT_EQ(player->CraftLock[0], 0);
    EXPECT_EQ(world->ItemCount(), 0);
    int dropped = 0;
    // The || gives a bool, so a report containing both words still counts once. Eight means
    // exactly one report per rejected frame.
    for (const auto& r : log.Reports())
        dropped += r.text.find("dropped") != std::string::npos || r.text.find("ignored") != std::string::npos;
    EXPECT_EQ(dropped, 8);
}

TEST_F(ItemHandlers, SlotChangeOnEquipmentTakesTheShownModelOff)
{
    Put(0, 5, 5, 1, 1);
    own->ItemType[5] = 5, own->ItemTypeId[5] = 1;
    player->LookTypes[5] = 5, player->LookTypeIds[5] = 1;
    own->WeaponItem[0] = std::make_unique<CItem>();
    own->WeaponItem[1] = std::make_unique<CItem>();
    // Part index 4 differs from Hair 2, so the later value of 2 shows the part fell back to the
    // hair rather than staying unchanged.
    own->ItemType[0] = 16, own->PartIndex[5] = 4, own->Hair = 2;
    // Count 0 on equipment slot 5 clears the weapon, and count 0 on slot 0 removes the type-16
    // piece shown there. Slot 13 with count 2 fills the bag slot and touches no shown model.
    Send(R"([{"msg": "Item_SlotChange", "fields": {"bag": 0, "slot": 5, "type": 1, "type_id": 1, "count": 0}},
             {"msg": "Item_SlotChange", "fields": {"bag": 0, "slot": 0, "type": 16, "type_id": 1, "count": 0}},
             {"msg": "Item_SlotChange", "fields": {"bag": 0, "slot": 13, "type": 42, "type_id": 1, "count": 2}}])");
    EXPECT_EQ(Bag(0, 5).Type, 0) << "count 0 clears the whole slot";
    EXPECT_FALSE(own->WeaponItem[0]) << "both hands of the two-model weapon shown there";
    EXPECT_FALSE(own->WeaponItem[1]);
    EXPECT_EQ(own->ItemType[5], 0);
    EXPECT_EQ(player->LookTypes[5], 0);
    EXPECT_EQ(own->PartIndex[5], 2) << "the helmet gives way to the base hair";
    EXPECT_EQ(Slot(Bag(0, 13)), "0:42/1x2 d0 g000000 ''") << "slot 13 has no shown position";
}

TEST_F(ItemHandlers, DerivedBytesStopAtZero)
{
    // Item 1-3 has four sockets; gem 30-1 fills one, gem 30-3 three.
    Send(R"([{"msg": "Shop_0711", "fields": {"money": 77, "count": 3, "items": [
                {"slot": 0, "type": 1, "type_id": 3, "count": 1, "gem1": 1, "gem2": 1},
                {"slot": 1, "type": 1, "type_id": 3, "count": 1, "gem1": 3},
                {"slot": 2, "type": 1, "type_id": 3, "count": 1, "gem1": 3, "gem2": 3}]}},
             {"msg": "Guild_StoreItem2", "fields": {"slot": 4, "type": 1, "type_id": 2, "count": 1, "value": 9}}])");
    // The shop frame's money field sets StorageMoney.
    EXPECT_EQ(player->StorageMoney, 77u);
    EXPECT_EQ(player->StorageSlots[0].SocketValue, 4);
    EXPECT_EQ(player->StorageSlots[1].SocketValue, 2);
    EXPECT_EQ(player->StorageSlots[2].SocketValue, 0)
        << "a wrap to 255 would let the gem window take any gem";
    // The guild row's value field goes to Extra.
    EXPECT_EQ(player->GuildStorageSlots[4].SocketValue, 2);
    EXPECT_EQ(player->GuildStorageSlots[4].Extra, 9u);
}

TEST_F(ItemHandlers, PickupsByReasonAndMoney)
{
    player->Money = 5;
    // The first pickup is money, not an item. The second carries 22 craft characters, of which the
    // slot keeps 20. The last three carry only a reason.
    Send(R"([{"msg": "Item_Pickup", "fields": {"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 1,
                                               "durability": 4464, "gem1": 1, "gem2": 0}},
             {"msg": "Item_Pickup", "fields": {"bag": 2, "slot": 6, "type": 1, "type_id": 2, "count": 1,
                                               "durability": 1000, "gem1": 2, "craft": "0123456789012345678901"}},
             {"msg": "Item_Pickup", "fields": {"bag": 0, "reason": 3}},
             {"msg": "Item_Pickup", "fields": {"bag": 0, "reason": 7}},
             {"msg": "Item_Pickup", "fields": {"bag": 0, "reason": 5}}])");
    EXPECT_EQ(player->Money, 70005u) << "durability 4464 and gems 1, 0 make 70000";
    EXPECT_EQ(Bag(1, 0).Type, 0) << "money fills no slot";
    EXPECT_EQ(Slot(Bag(2, 6)), "1:1/2x1 d1000 g200000 '01234567890123456789'");
    // Money is printed with a thousands separator, and only reason 5 prints a text ("locked", type
    // 17).
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"3 money 70,000", "3 got Weapon 1-2", "17 locked"}));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui_error001.wav@1000", "ui_error001.wav@1000"}))
        << "reason 3 is silent, reason 7 plays the sound without a text";
}

TEST_F(ItemHandlers, UseAnswersByKind)
{
    player->ItemCooldownTimes[1] = 3000;
    Put(1, 0, 26, 1, 5);
    Put(1, 1, 26, 12, 1);
    Put(0, 5, 1, 2, 1, 100);
    // The clock is pinned at 50000, so the cooldown start is known exactly. The 3000 left is the
    // value set in ItemCooldownTimes[1].
    platform::ScopedManualClock clock(50000);
    // While a transformation use is pending, the first empty answer prints "no form". The second,
    // after it, prints "no use".
    player->PendingItemUse = 1;
    Send(
        R"([{"msg": "Item_Use", "fields": {"char_id": 7, "bag": 0, "slot": 0, "type": 0, "type_id": 0, "count": 0}},
             {"msg": "Item_Use", "fields": {"char_id": 7, "bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 4}},
             {"msg": "Item_Use", "fields": {"char_id": 7, "bag": 0, "slot": 0, "type": 0, "type_id": 0, "count": 0}},
             {"msg": "Item_Use", "fields": {"char_id": 7, "bag": 1, "slot": 1, "type": 26, "type_id": 12,
                                            "count": 0}}])");
    EXPECT_EQ(Bag(1, 0).Count, 4);
    EXPECT_EQ(player->ItemCooldownLeft[0], 3000u);
    EXPECT_EQ(player->ItemCooldownStart[0], 50000u);
    EXPECT_EQ(Bag(1, 1).Type, 0) << "count 0 empties the slot";
    EXPECT_EQ(PendingUiRequest, UiRequest::Storage) << "the portable storage opens the storage";
    EXPECT_EQ(player->RemoteStorageMode, 2);
    EXPECT_EQ(player->NpcFace, 55u);
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"17 no form", "17 no use", "4 used Storage Key"}))
        << "the pending transformation use picks its own text; a potion restoring nothing says nothing";
    EXPECT_EQ(objectSounds.Keys(), (std::vector<std::string>{"ch_potion01.wav", "ch_potion01.wav"}));
}

TEST_F(ItemHandlers, RepairAllSparesTheSlotsPastTheWornOnes)
{
    for (int s = 0; s < 14; ++s)
        Put(0, s, 16, 1, 1, 10);
    Bag(0, 2).Gems[0] = 1;
    Put(1, 4, 1, 2, 1, 5);
    // Slot 255 in bag 0 repairs every equipment slot up to 9. Slots 10 to 13 keep durability 10.
    // The second answer repairs one bag item, and money ends at that last answer's 800.
    Send(R"([{"msg": "Item_Repair", "fields": {"bag": 0, "slot": 255, "money": 900}},
             {"msg": "Item_Repair", "fields": {"bag": 1, "slot": 4, "money": 800}}])");
    EXPECT_EQ(Bag(0, 0).Durability, 1100);
    EXPECT_EQ(Bag(0, 2).Durability, 2200) << "the gem's durability adds to the maximum";
    EXPECT_EQ(Bag(0, 9).Durability, 1100);
    for (int s = 10; s < 14; ++s)
        EXPECT_EQ(Bag(0, s).Durability, 10) << "slot " << s;
    EXPECT_EQ(Bag(1, 4).Durability, 1200);
    EXPECT_EQ(player->Money, 800u);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui_repair001.wav@1000", "ui_repair001.wav@1000"}));
}

TEST_F(ItemHandlers, TheHundredthSpecialDropRemovesAnOldOne)
{
    // Special drops are counted only with feature 46 on. Starting at 97, items 1 and 2 make 99.
    features.Set(46, true);
    net.SpecialDropCount = 97;
    // The third frame reuses id 2, so it is not a new drop and does not add to the counter. Item 3
    // then brings it to 100 rather than 101.
    Send(R"([{"msg": "World_ItemDrop", "fields": {"item_id": 1, "drop": 2, "type": 44, "type_id": 246,
                                                  "x": 1, "y": 0, "z": 1}},
             {"msg": "World_ItemDrop", "fields": {"item_id": 2, "drop": 3, "type": 44, "type_id": 246,
                                                  "x": 2, "y": 0, "z": 2}},
             {"msg": "World_ItemDrop", "fields": {"item_id": 2, "drop": 0, "type": 9, "type_id": 1,
                                                  "x": 2, "y": 0, "z": 2}}])");
    EXPECT_EQ(world->ItemCount(), 2) << "the 99th removes nothing; a known id is no new drop";
    EXPECT_FLOAT_EQ(world->GetItem(2)->DropDelay, 2.0f);
    Send(R"({"msg": "World_ItemDrop", "fields": {"item_id": 3, "drop": 9, "type": 44, "type_id": 246,
                                                 "x": 3, "y": 0, "z": 3}})");
    EXPECT_EQ(net.SpecialDropCount, 100u);
    EXPECT_EQ(world->ItemCount(), 2) << "one special item went before the new one came";
    EXPECT_NE(world->GetItem(3), nullptr);
    Send(R"({"msg": "World_ItemRemove", "fields": {"item_id": 3}})");
    EXPECT_EQ(world->GetItem(3), nullptr);
    // Leaves the counter at zero when the test ends.
    net.SpecialDropCount = 0;
}

TEST_F(ItemHandlers, ShownEquipmentByFamily)
{
    CCharacter* other = world.Character(40, 0, 0.9f, 0);
    struct Case
    {
        const char* name;
        CCharacter* who;
        const char* frames;
        bool firstHand, secondHand;
        int position, shownType;
    };
    // The sample table's model numbers are (3 x type + id) mod 8.
    const Case cases[] = {
        {"a two-model weapon", other,
         R"({"msg": "Char_Equipment", "fields": {"char_id": 40, "slot": 5, "type": 5, "type_id": 1, "enchant": 3}})",
         true, true, 5, 5},
        {"a one-model weapon after a two-model one", other,
         R"({"msg": "Char_Equipment", "fields": {"char_id": 40, "slot": 5, "type": 1, "type_id": 1, "enchant": 0}})",
         true, false, 5, 1},
        {"type 54 put on, then taken off", other,
         R"([{"msg": "Char_Equipment", "fields": {"char_id": 40, "slot": 5, "type": 54, "type_id": 1, "enchant": 0}},
             {"msg": "Char_Equipment", "fields": {"char_id": 40, "slot": 5, "type": 0, "type_id": 1, "enchant": 0}}])",
         true, false, 5, 0},
        {"the own shield", own,
         R"({"msg": "Char_Equipment", "fields": {"char_id": 7, "slot": 6, "type": 19, "type_id": 2, "enchant": 0}})",
         false, true, 6, 19},
        {"a character the world does not hold", own,
         R"({"msg": "Char_Equipment", "fields": {"char_id": 99, "slot": 6, "type": 34, "type_id": 1, "enchant": 0}})",
         false, true, 6, 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Send(c.frames);
        EXPECT_EQ(bool(c.who->WeaponItem[0]), c.firstHand);
        EXPECT_EQ(bool(c.who->WeaponItem[1]), c.secondHand);
        EXPECT_EQ(c.who->ItemType[c.position], c.shownType);
    }
    // The last frames for character 40 carried enchant 0, replacing the 3 of the first case.
    EXPECT_EQ(other->Enchant[5], 0);
    EXPECT_EQ(player->LookTypes[6], 19);
    EXPECT_EQ(player->LookTypeIds[6], 2);
    EXPECT_EQ(player->LookTypes[5], 0) << "another character's equipment is not the own look";
}

TEST_F(ItemHandlers, HelmetWithTheSwitchOffShowsTheHair)
{
    // ShowHelmets is a global, so it is saved here and restored at the end. Only EXPECT checks run
    // in between, so the restore always runs.
    const bool saved = ShowHelmets;
    ShowHelmets = false;
    own->Hair = 3;
    Send(
        R"({"msg": "Char_Equipment", "fields": {"char_id": 7, "slot": 0, "type": 16, "type_id": 2, "enchant": 0}})");
    EXPECT_EQ(own->ItemType[0], 16);
    EXPECT_EQ(own->PartIndex[5], 3);
    ShowHelmets = true;
    Send(
        R"({"msg": "Char_Equipment", "fields": {"char_id": 7, "slot": 0, "type": 16, "type_id": 2, "enchant": 0}})");
    // With the switch on, the part shows the helmet model: (3 × 16 + 2) mod 8 = 50 mod 8 = 2.
    EXPECT_EQ(own->PartIndex[5], (3 * 16 + 2) % 8);
    ShowHelmets = saved;
}

TEST_F(ItemHandlers, LookChangesAndInspection)
{
    CCharacter* other = world.Character(40, 0, 0.9f, 0);
    player->Hair = 1;
    // The look change is for character 40 only. The inspection carries two entries, the first with
    // 21 craft characters, of which 20 are kept.
    Send(
        R"([{"msg": "Char_ChangeLook", "fields": {"char_id": 40, "hair": 4, "face": 2, "height": 1, "sex": 1}},
             {"msg": "User_Inspect", "fields": {"count": 2, "items": [
                 {"slot": 5, "type": 1, "type_id": 2, "durability": 700, "gem1": 3,
                  "craft": "abcdefghijklmnopqrstu"},
                 {"slot": 1, "type": 17, "type_id": 1, "durability": 90}]}}])");
    EXPECT_EQ(other->Hair, 4);
    EXPECT_EQ(other->Sex, 1);
    EXPECT_EQ(player->Hair, 1) << "another character's look is not the own";
    EXPECT_EQ(objectSounds.Keys(), (std::vector<std::string>{"ch_maready02.wav"}));
    EXPECT_EQ(player->InspectEntryCount, 2u);
    // In both entries the leading number of the expected string matches the entry's slot field (5
    // and 1), and the count shows as 1 though none was sent.
    EXPECT_EQ(Slot(player->InspectItems[0]), "5:1/2x1 d700 g300000 'abcdefghijklmnopqrst'");
    EXPECT_EQ(Slot(player->InspectItems[1]), "1:17/1x1 d90 g000000 ''");
    EXPECT_EQ(PendingUiRequest, UiRequest::Inspection);
}

} // namespace
