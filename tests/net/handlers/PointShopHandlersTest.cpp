// The item mall, bank, gift-box and timed-service answers, written by the peer's own layouts and
// delivered through the real receive path: results and texts, entries kept and taken out, places
// outside the stores or the bags dropped, and the time texts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"

namespace
{
namespace pointshoptest
{

// Stands in as both network interface and message log; the two interface calls do nothing, and
// Print keeps each line as "<type> <text>", so cases compare strings such as "17 too few points".
struct MallShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// Writes a count plus an array of records; Entries("gifts", {{7, 26, 1, 2}}) gives "count": 1,
// "gifts": [{"slot": 7, "type": 26, "type_id": 1, "count": 2}].
std::string Entries(const char* field, std::initializer_list<std::array<int, 4>> entries)
{
    std::string out = std::string("\"count\": ") + std::to_string(entries.size()) + ", \"" + field + "\": [";
    const char* sep = "";
    for (const auto& e : entries)
    {
        out += std::string(sep) + "{\"slot\": " + std::to_string(e[0]) +
               ", \"type\": " + std::to_string(e[1]) + ", \"type_id\": " + std::to_string(e[2]) +
               ", \"count\": " + std::to_string(e[3]) + "}";
        sep = ", ";
    }
    return out + "]";
}

// Builds a take-out frame naming the store entry under indexField and the target bag and slot,
// which is what the bounds cases vary.
std::string Take(const char* msg, const char* indexField, int index, int bag, int slot)
{
    return Frame(msg, std::string("\"") + indexField + "\": " + std::to_string(index) +
                          ", \"bag\": " + std::to_string(bag) + ", \"slot\": " + std::to_string(slot));
}

// Renders a bag slot as type/typeId, count and durability, so the sword left by Reset reads "1/1x1
// d7" and an empty slot reads "0/0x0 d0".
std::string Item(const ITEM_DATA& s)
{
    return std::to_string(s.Type) + "/" + std::to_string(s.TypeId) + "x" + std::to_string(s.Count) + " d" +
           std::to_string(s.Durability);
}

std::string Entry(const BANK_SLOT& e)
{
    return std::to_string(e.Type) + "/" + std::to_string(e.TypeId) + "x" + std::to_string(e.Count);
}

// Joins the point log in list order as name:date:value separated by commas, so appended purchases
// show after "OLD:1:2".
std::string Log(CPlayerData& pd)
{
    std::string out;
    CList<POINTLOG_DATA>& log = pd.PointLog;
    for (log.First(); !log.AtEnd(); log.Next())
        out += (out.empty() ? "" : ",") + std::string(log.Current()->ProductName) + ":" +
               std::to_string(log.Current()->Date) + ":" + std::to_string(log.Current()->Value);
    return out;
}

// Packs year, month and day fields at bits 26, 22 and 17; the end-date cases expect the handler to
// print this value as a year-month-day text.
constexpr uint32_t kMarch5th2009 = (9u << 26) | (3u << 22) | (5u << 17);

class PointShopHandlers : public ::testing::Test
{
public:
    void SetUp() override
    {
        player.AsThePlayerData().Character("Buyer");
        // The sample item table gives MaxDurability its answers and is what the handlers consult
        // when filling bag slots.
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()), items.size()));
        // Handlers print through the message log and talk to the network interface, so both must
        // point at the shell before any delivery.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        // PendingUiRequest is shared state that the item-box cases read, so it is cleared here and
        // again in Reset.
        PendingUiRequest = UiRequest::None;
    }
    // Every case starts with 1000 points, one logged purchase, a sword in bag 1 slot 2, bank entry
    // 3 and gift entry 4 holding three potions (26/1), and the sample cash table.
    void Reset()
    {
        CPlayerData& pd = player.Data();
        // Every slot is cleared, so a record dropped by a handler leaves its target reading "0/0x0
        // d0".
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s.Clear();
        ITEM_DATA& sword = pd.Bags[1][2];
        sword.Type = 1, sword.TypeId = 1, sword.Count = 1, sword.Durability = 7;
        pd.CashPoints = 1000;
        // The log is emptied and given one entry, so each case sees "OLD:1:2" followed only by its
        // own additions.
        pd.PointLog.RemoveAll();
        pd.PointLog.Add(new POINTLOG_DATA{"OLD", 1, 2});
        for (BANK_SLOT& e : pd.BankSlots)
            e = BANK_SLOT{};
        for (BANK_SLOT& e : pd.GiftSlots)
            e = BANK_SLOT{};
        pd.BankSlots[3] = BANK_SLOT{26, 1, 3};
        pd.GiftSlots[4] = BANK_SLOT{26, 1, 3};
        pd.GiftFlag = 0;
        pd.ServiceKind = 0;
        pd.ServiceSeconds = 0;
        pd.ServiceNotice = 0;
        // The cash table is reparsed for every case because the product-text case rewrites names
        // and prices in place.
        const std::string cash = mkdata::CashBody(mkdata::SampleCashProducts());
        ASSERT_TRUE(pd.GameTables.ParseCashBody(reinterpret_cast<const uint8_t*>(cash.data()), cash.size()));
        PendingUiRequest = UiRequest::None;
        // Printed lines and the log capture are cleared so each case is judged only on what its
        // own frame produced.
        shell.lines.clear();
        log.Clear();
    }
    // Returns 0 for a type missing from the item table, matching the "d0" expected for the unknown
    // type 250.
    uint16_t MaxDurability(uint8_t type, uint8_t typeId)
    {
        const ITEM_INFO* info = player->GameTables.GetItemInfo(type, typeId);
        return info ? info->MaxDurability : 0;
    }

    testkit::CapturingSender sent;
    testkit::PlayerDataBuilder player;
    // Maps message numbers to texts; the handlers fill <b> and <p>, so 824 "bought <b>" becomes
    // "bought Mall Pack 2".
    testkit::SysMsgStub messages{
        {238, "no room"},     {239, "too few points"},  {347, "no such player"}, {823, "mall closed"},
        {824, "bought <b>"},  {827, "gave <b> to <p>"}, {828, "gift refused"},   {829, "gift failed"},
        {830, "gift limit"},  {831, "<p> sent <b>"},    {832, "gift waiting"},   {813, "left <b>"},
        {834, "ending soon"}, {847, "last hour <b>"},   {840, "notice <b>"},     {814, "ends <b>"},
        {815, "ends2 <b>"},   {816, "ends3 <b>"},       {863, "ends4 <b>"},      {10074, "no item box"},
    };
    MallShell shell;
    // One receiver is reused across every case; Reset restores the player data, not the receiver.
    CNetWork net;
    testkit::LogCapture log;
};

using Check = std::function<void(PointShopHandlers&)>;

TEST_F(PointShopHandlers, EveryAnswer)
{
    // A case with no check is judged only by its printed lines and log; an empty logged field
    // means no "dropped" report may appear.
    struct Case
    {
        const char* what;
        std::string frame;
        std::vector<std::string> lines;
        Check check = nullptr;
        const char* logged = ""; // a fragment of the drop report, if one is expected
        std::set<int32_t> features = {};
        // Service region 7 unless a case names another; it is scoped to that case's iteration.
        int32_t region = 7;
    };
    auto points = [](uint32_t p)
    { return [p](PointShopHandlers& t) { EXPECT_EQ(t.player->CashPoints, p); }; };
    // Asserts that every value Reset set is unchanged, for answers that must alter nothing.
    auto untouched = [](PointShopHandlers& t)
    {
        EXPECT_EQ(t.player->CashPoints, 1000u);
        EXPECT_EQ(Log(t.player.Data()), "OLD:1:2");
        EXPECT_EQ(Item(t.player->Bags[1][2]), "1/1x1 d7");
        EXPECT_EQ(Entry(t.player->BankSlots[3]), "26/1x3");
        EXPECT_EQ(Entry(t.player->GiftSlots[4]), "26/1x3");
        EXPECT_EQ(+t.player->GiftFlag, 0);
    };
    // The success fields shared by the buying cases, which set the balance to 640.
    const std::string buy0 =
        R"("result": 0, "balance": 640, "product": "PACK2", "value1": 11, "value2": 22, )";
    const std::vector<Case> cases = {
        // ---- points and the purchase log ----
        {"the list sets the points and appends in order, names ended inside their 21 bytes",
         Frame("PointShop_List", R"("points": 500, "count": 2, "records": [)"
                                 R"({"product": "PACK1", "value1": 3, "value2": 4},)"
                                 R"({"product": "ABCDEFGHIJKLMNOPQRSTU", "value1": 5, "value2": 6}])"),
         {},
         [](PointShopHandlers& t)
         {
             EXPECT_EQ(t.player->CashPoints, 500u);
             // The 21-letter name keeps 20 letters, leaving room for the end byte in its 21-byte
             // field.
             EXPECT_EQ(Log(t.player.Data()), "OLD:1:2,PACK1:3:4,ABCDEFGHIJKLMNOPQRST:5:6");
         }},
        {"points", Frame("PointShop_Points", R"("points": 77)"), {}, points(77)},
        // ---- buying ----
        {"a known product bought: text, log, points, the items at full durability",
         Frame("PointShop_Buy", buy0 + R"("count": 2, "items": [)"
                                       R"({"bag": 1, "slot": 2, "type": 26, "type_id": 1, "count": 5},)"
                                       R"({"bag": 5, "slot": 23, "type": 1, "type_id": 1, "count": 1}])"),
         {"3 bought Mall Pack 2"},
         [](PointShopHandlers& t)
         {
             EXPECT_EQ(t.player->CashPoints, 640u);
             EXPECT_EQ(Log(t.player.Data()), "OLD:1:2,PACK2:11:22");
             // Durability comes from the item table's maximum, not from the frame, which carries
             // none.
             EXPECT_EQ(Item(t.player->Bags[1][2]), "26/1x5 d" + std::to_string(t.MaxDurability(26, 1)));
             EXPECT_EQ(Item(t.player->Bags[5][23]), "1/1x1 d" + std::to_string(t.MaxDurability(1, 1)));
         }},
        {"an unknown product bought: no text, still logged and delivered",
         Frame("PointShop_Buy", R"("result": 0, "balance": 9, "product": "NOPE", "count": 1, "items": [)"
                                R"({"bag": 2, "slot": 0, "type": 250, "type_id": 9, "count": 2}])"),
         {},
         [](PointShopHandlers& t)
         {
             EXPECT_EQ(t.player->CashPoints, 9u);
             // This frame has no value fields, so the log entry records 0 for both.
             EXPECT_EQ(Log(t.player.Data()), "OLD:1:2,NOPE:0:0");
             EXPECT_EQ(Item(t.player->Bags[2][0]), "250/9x2 d0");
         }},
        {"purchase records naming the equipment or slot 24 are dropped, the others land",
         Frame("PointShop_Buy", buy0 + R"("count": 3, "items": [)"
                                       R"({"bag": 0, "slot": 2, "type": 26, "type_id": 1, "count": 5},)"
                                       R"({"bag": 1, "slot": 24, "type": 26, "type_id": 1, "count": 5},)"
                                       R"({"bag": 3, "slot": 1, "type": 26, "type_id": 1, "count": 4}])"),
         {"3 bought Mall Pack 2"},
         [](PointShopHandlers& t)
         {
             // The record naming bag 0 is dropped, leaving its slot empty, while bag 3 still
             // receives its potions.
             EXPECT_EQ(Item(t.player->Bags[0][2]), "0/0x0 d0");
             EXPECT_EQ(Item(t.player->Bags[3][1]).substr(0, 6), "26/1x4");
         },
         "bag 1 slot 24 dropped"},
        {"buy result 1", Frame("PointShop_Buy", R"("result": 1)"), {"17 too few points"}, untouched},
        {"buy result 2", Frame("PointShop_Buy", R"("result": 2)"), {"17 mall closed"}, untouched},
        {"buy result 3", Frame("PointShop_Buy", R"("result": 3)"), {"17 no room"}, untouched},
        {"buy result 4 says nothing", Frame("PointShop_Buy", R"("result": 4)"), {}, untouched},
        // ---- giving ----
        {"a known product given: text, log, points",
         Frame("PointShop_Gift", R"("result": 0, "receiver": "Friend", "points": 300, "product": "PACK3",)"
                                 R"( "value1": 7, "value2": 8)"),
         {"3 gave Mall Pack 3 to Friend"},
         [](PointShopHandlers& t)
         {
             EXPECT_EQ(t.player->CashPoints, 300u);
             EXPECT_EQ(Log(t.player.Data()), "OLD:1:2,PACK3:7:8");
         }},
        {"an unknown product given changes nothing",
         Frame("PointShop_Gift", R"("result": 0, "receiver": "Friend", "points": 300, "product": "NOPE")"),
         {},
         untouched},
        {"gift result 1", Frame("PointShop_Gift", R"("result": 1)"), {"17 no such player"}, untouched},
        {"gift result 2", Frame("PointShop_Gift", R"("result": 2)"), {"17 gift failed"}},
        {"gift result 3", Frame("PointShop_Gift", R"("result": 3)"), {"17 gift refused"}},
        {"gift result 4", Frame("PointShop_Gift", R"("result": 4)"), {"17 gift refused"}},
        {"gift result 5", Frame("PointShop_Gift", R"("result": 5)"), {"17 too few points"}},
        {"gift result 6", Frame("PointShop_Gift", R"("result": 6)"), {"17 too few points"}},
        {"gift result 9", Frame("PointShop_Gift", R"("result": 9)"), {"17 gift limit"}},
        {"gift result 10", Frame("PointShop_Gift", R"("result": 10)"), {"17 mall closed"}},
        {"gift result 11", Frame("PointShop_Gift", R"("result": 11)"), {"17 gift failed"}, untouched},
        // ---- gifts received ----
        {"a gift notice with count 0 raises the gift mark",
         Frame("PointShop_2604", R"("sender": "Aunt", "product": "PACK1", "count": 0)"),
         {"3 gift waiting"},
         [](PointShopHandlers& t) { EXPECT_EQ(+t.player->GiftFlag, 1); }},
        {"a gift with items names sender and product and fills the entries",
         Frame("PointShop_2604", R"("sender": "Aunt", "product": "PACK1", )" +
                                     Entries("gifts", {{7, 26, 1, 2}, {239, 1, 1, 1}})),
         {"3 Aunt sent Mall Pack 1"},
         [](PointShopHandlers& t)
         {
             // A gift that carries entries fills them without raising the gift mark; 239 is the
             // highest entry kept, since 240 is dropped in later cases.
             EXPECT_EQ(+t.player->GiftFlag, 0);
             EXPECT_EQ(Entry(t.player->GiftSlots[7]), "26/1x2");
             EXPECT_EQ(Entry(t.player->GiftSlots[239]), "1/1x1");
         }},
        {"a gift record at index 240 is dropped",
         Frame("PointShop_2604",
               R"("sender": "Aunt", "product": "NOPE", )" + Entries("gifts", {{240, 26, 1, 2}})),
         {},
         untouched,
         "entry 240"},
        // ---- the gift box ----
        {"gift entries kept, 240 dropped",
         Frame("Gift_Slot", Entries("slots", {{0, 1, 1, 1}, {240, 1, 1, 1}})),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(Entry(t.player->GiftSlots[0]), "1/1x1"); },
         "gift entry naming entry 240"},
        {"a gift taken into the bags at full durability, the entry emptied",
         Take("Gift_Take", "gift_slot", 4, 2, 23),
         {},
         [](PointShopHandlers& t)
         {
             // The take-out sets full durability from the item table and empties the source entry.
             EXPECT_EQ(Item(t.player->Bags[2][23]), "26/1x3 d" + std::to_string(t.MaxDurability(26, 1)));
             EXPECT_EQ(Entry(t.player->GiftSlots[4]), "0/0x0");
         }},
        {"a gift taken over an occupied slot replaces it",
         Take("Gift_Take", "gift_slot", 4, 1, 2),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(Item(t.player->Bags[1][2]).substr(0, 6), "26/1x3"); }},
        {"a gift take-out into bag 0",
         Take("Gift_Take", "gift_slot", 4, 0, 2),
         {},
         untouched,
         "bag 0 slot 2"},
        {"a gift take-out into bag 6",
         Take("Gift_Take", "gift_slot", 4, 6, 2),
         {},
         untouched,
         "bag 6 slot 2"},
        {"a gift take-out into slot 24", Take("Gift_Take", "gift_slot", 4, 1, 24), {}, untouched, "slot 24"},
        {"a gift take-out of entry 240",
         Take("Gift_Take", "gift_slot", 240, 1, 3),
         {},
         untouched,
         "entry 240"},
        {"gift entries cleared, 240 dropped",
         Frame("Gift_SlotClear", R"("count": 2, "slots": [4, 240])"),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(Entry(t.player->GiftSlots[4]), "0/0x0"); },
         "entry 240"},
        // ---- the bank ----
        {"bank entries kept, 255 dropped",
         Frame("Bank_Slot", Entries("slots", {{239, 30, 1, 9}, {255, 1, 1, 1}})),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(Entry(t.player->BankSlots[239]), "30/1x9"); },
         "bank entry naming entry 255"},
        {"a bank entry taken into the bags",
         Take("Bank_TakeItem", "bank_slot", 3, 4, 0),
         {},
         [](PointShopHandlers& t)
         {
             // A bank take-out moves the entry into the bag and empties the bank entry, just as a
             // gift take-out does.
             EXPECT_EQ(Item(t.player->Bags[4][0]).substr(0, 6), "26/1x3");
             EXPECT_EQ(Entry(t.player->BankSlots[3]), "0/0x0");
         }},
        {"a bank take-out into bag 0",
         Take("Bank_TakeItem", "bank_slot", 3, 0, 0),
         {},
         untouched,
         "bag 0 slot 0"},
        {"a bank take-out of entry 240",
         Take("Bank_TakeItem", "bank_slot", 240, 1, 3),
         {},
         untouched,
         "entry 240"},
        // ---- the item-mall button ----
        {"item box open: the item mall is asked for",
         Frame("ItemBox_Open", R"("result": 1)"),
         {},
         [](PointShopHandlers&) { EXPECT_EQ(PendingUiRequest, UiRequest::ItemMall); }},
        {"item box refused",
         Frame("ItemBox_Open", R"("result": 0)"),
         {"17 no item box"},
         [](PointShopHandlers&) { EXPECT_EQ(PendingUiRequest, UiRequest::None); }},
        // ---- timed services ----
        {"time left: days dropped, hours and minutes padded",
         Frame("Bank_Time", R"("kind": 1, "time": 93784)"),
         {"8 left 02 : 03"},
         [](PointShopHandlers& t)
         {
             // 93784 seconds is 1 day, 2 hours, 3 minutes and 4 seconds, printed as "02 : 03"
             // because days and seconds are left out.
             EXPECT_EQ(t.player->ServiceSeconds, 93784u);
             // A plain seconds count leaves the kind at 0, whereas the end-date cases below set
             // it.
             EXPECT_EQ(+t.player->ServiceKind, 0);
         },
         "",
         {27}},
        {"time left 0 is only stored",
         Frame("Bank_Time", R"("kind": 1, "time": 0)"),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(t.player->ServiceSeconds, 0u); },
         "",
         {27}},
        {"region 2 warns at two hours left",
         Frame("Bank_Time", R"("kind": 1, "time": 7200)"),
         {"8 left 02 : 00", "8 ending soon"},
         nullptr,
         "",
         {27},
         2},
        {"region 3 warns at three hours left",
         Frame("Bank_Time", R"("kind": 1, "time": 11000)"),
         {"8 left 03 : 03", "8 ending soon"},
         nullptr,
         "",
         {27},
         3},
        {"region 2 does not warn at three hours",
         Frame("Bank_Time", R"("kind": 1, "time": 11000)"),
         {"8 left 03 : 03"},
         nullptr,
         "",
         {27},
         2},
        {"service end date, kind 1",
         Frame("Bank_Time", R"("kind": 1, "time": )" + std::to_string(kMarch5th2009)),
         {"7 ends 2009-03-05"},
         [](PointShopHandlers& t) { EXPECT_EQ(+t.player->ServiceKind, 1); }},
        {"service end date, kind 4",
         Frame("Bank_Time", R"("kind": 4, "time": )" + std::to_string(kMarch5th2009)),
         {"7 ends4 2009-03-05"}},
        {"service end date, kind 5: stored, no text",
         Frame("Bank_Time", R"("kind": 5, "time": )" + std::to_string(kMarch5th2009)),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(+t.player->ServiceKind, 5); }},
        {"0xB104 without the feature is ignored",
         Frame("Bank_B104", R"("seconds": 93784)"),
         {},
         [](PointShopHandlers& t) { EXPECT_EQ(t.player->ServiceSeconds, 0u); }},
        {"0xB104 with hours left",
         Frame("Bank_B104", R"("seconds": 93784)"),
         {"8 left 02 : 03"},
         [](PointShopHandlers& t) { EXPECT_EQ(t.player->ServiceSeconds, 93784u); },
         "",
         {27}},
        {"0xB104 in the last hour",
         Frame("Bank_B104", R"("seconds": 600)"),
         {"8 last hour 00 : 10"},
         nullptr,
         "",
         {27}},
        {"0xB104 in region 2 counts the hours up",
         Frame("Bank_B104", R"("seconds": 7300)"),
         {"8 left 1"},
         nullptr,
         "",
         {27},
         2},
        {"0xB105 minutes and seconds",
         Frame("Bank_B105", R"("seconds": 125)"),
         {"8 notice 02 : 05"},
         [](PointShopHandlers& t) { EXPECT_EQ(t.player->ServiceNotice, 125u); }},
        // ---- cash product texts ----
        {"product texts and prices by exact key, cut at 50 bytes",
         Frame("Bank_B106", R"("count": 3, "records": [)"
                            R"({"product": "PACK2", "text": "Shiny Pack", "value": 77},)"
                            R"({"product": "pack3", "text": "lower case", "value": 5},)"
                            R"({"product": "PACK4", "text": ")" +
                                std::string(51, 'x') + R"(", "value": 9}])"),
         {},
         [](PointShopHandlers& t)
         {
             const CDataFile& tables = t.player->GameTables;
             // Keys match exactly, so "pack3" in lower case leaves PACK3 with its sample name and
             // value, and the 51-byte text is cut to 50.
             EXPECT_STREQ(tables.FindCashProductByName("PACK2")->Name, "Shiny Pack");
             EXPECT_EQ(tables.FindCashProductByName("PACK2")->ValueD, 77u);
             EXPECT_STREQ(tables.FindCashProductByName("PACK3")->Name, "Mall Pack 3");
             EXPECT_EQ(tables.FindCashProductByName("PACK3")->ValueD, 1u);
             EXPECT_EQ(std::string(tables.FindCashProductByName("PACK4")->Name), std::string(50, 'x'));
             EXPECT_EQ(tables.FindCashProductByName("PACK4")->ValueD, 9u);
         }},
    };
    // All frames are encoded in one call; the size assert then ensures payloads[i] belongs to
    // cases[i].
    std::string all;
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frame;
    std::string encodeError;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &encodeError);
    ASSERT_EQ(payloads.size(), cases.size()) << encodeError;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // State, features and region are set fresh for each case, and the scoped feature table and
        // region end with the iteration.
        Reset();
        testkit::FakeGlobalDefine features;
        features.features = c.features;
        testkit::ScopedFeatureTable table(&features);
        ScopedServiceRegion region(c.region);
        // Only this case's payload is delivered, so the lines and checks that follow reflect that
        // one frame.
        testkit::DeliverPayloads(net, {payloads[i]});
        EXPECT_EQ(shell.lines, c.lines);
        // None of these answers may send anything back to the peer.
        EXPECT_EQ(sent.Last(), "");
        if (*c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        else
        {
            // Cases that expect no drop must produce no "dropped" report at all.
            EXPECT_FALSE(log.Contains("dropped"));
        }
        if (c.check)
            c.check(*this);
    }
}

// Product texts arriving while the cash table is empty change nothing.
TEST_F(PointShopHandlers, ProductTextsWithoutCashTable)
{
    Reset();
    // ParseCashBody must accept this four-byte body; the count check below shows the table has no
    // products after it.
    ASSERT_TRUE(player->GameTables.ParseCashBody(reinterpret_cast<const uint8_t*>("\0\0\0\0"), 4));
    testkit::DeliverPeerMessages(
        net,
        "[" +
            Frame("Bank_B106", R"("count": 1, "records": [{"product": "PACK2", "text": "t", "value": 1}])") +
            "]");
    // The product text finds no product to update, the table stays empty, and nothing is printed.
    EXPECT_EQ(player->GameTables.GetCashProductCount(), 0);
    EXPECT_EQ(shell.lines, std::vector<std::string>{});
}

} // namespace pointshoptest
} // namespace
