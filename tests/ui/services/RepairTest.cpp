/*
 * Tests the repairer's window through the request switch and the sample item table. It checks the
 * repair cost against a separate Python model, maximum durability with gem bonuses, the repair-all
 * total and the confirmation setting in the config file. It also checks clicks on equipment, bag
 * items and the repair-all button with and without the confirmation, and the service buttons that
 * lead to other requests. Helpers place items in the player's bags, rest the pointer before clicks
 * and answer the confirmation box. Each loop case resets bags, money and the request, because
 * player data is shared.
 */
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/services/CRepair.h"

namespace
{

// Any nonzero object id; the case that sets 0 instead shows that OK then closes without sending.
constexpr uint32_t kRepairer = 9102;
// Equipment positions in bag 0: 3 lies inside the 0 to 9 range that repair-all counts, and 11 lies
// outside it.
constexpr uint8_t kSword = 3, kHelm = 11;

// The repairer's window opened by its request code beside the inventory stand-in, with the sample
// item table whose sword (1/2) is priced 3000 at a maximum durability of 1000.
class RepairTest : public uitest::RequestSwitchFixture
{
public:
    using RequestSwitchFixture::Click;

    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        mkdata::ItemTable table = mkdata::SampleItemTable();
        // At durability 600 this sword costs 3000 / 30 × (1000 − 600) / 400 = 100.
        table[0][1].fixed.Set32(71, 3000).Set16(37, 1000);
        const std::string body = mkdata::ItemBody(table);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
    }
    void TearDown() override
    {
        // CostFollowsTheModel allocates guild-house NPCs on the shared player data; releasing them
        // keeps its discount out of later tests.
        ThePlayerData->GuildHouseNpcs.reset();
        RequestSwitchFixture::TearDown();
    }
    void Open()
    {
        ThePlayerData->NpcType = 3;
        ThePlayerData->NpcId = 1;
        PendingUiRequest = UiRequest::Repair;
        Frame();
        // The talk target is set only after the frame that builds the window; the click cases then
        // overwrite it, including with 0.
        ThePlayerData->TalkNpcObjectId = kRepairer;
        ASSERT_NE(Repair(), nullptr);
    }
    CRepair* Repair() const { return uitest::NpcWindow<CRepair>(*mgr, NpcRepair); }
    CSheetItemStandIn* Sheet() const { return uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    void Equip(uint8_t position, uint8_t type, uint8_t typeId, uint16_t durability)
    {
        ITEM_DATA& s = ThePlayerData->Bags[0][position];
        // Only these four fields are written and gems keep what the slot held, so callers clear
        // gems or whole bags themselves.
        s.Type = type, s.TypeId = typeId, s.Count = 1, s.Durability = durability;
    }
    void Rest(int32_t x, int32_t y)
    {
        // Ten frames with the button up at the point come before every click these helpers make.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    // A click with the sheet's equipment position `position` under the pointer, away from the
    // repair window.
    void ClickEquipment(int32_t position)
    {
        Sheet()->equipSlotUnderMouse = position;
        Click(600, 700);
        Sheet()->equipSlotUnderMouse = -1;
    }
    void ClickRepairAll()
    {
        // This is the repair-all button; the same offset in ServiceButtons keeps the Repair
        // request.
        const int32_t bx = Repair()->x + 72, by = Repair()->y + 307;
        Rest(bx, by);
        Click(bx, by);
    }
    // The confirmation answered: OK or Cancel.
    void AnswerBox(bool ok)
    {
        CMessage* box = Repair()->confirmBox.get();
        ASSERT_NE(box, nullptr);
        // OK sits 46 pixels and Cancel 145 pixels into the box, both 175 down; the extra 30 and 12
        // land inside the button.
        const int32_t bx = box->x + (ok ? 46 : 145) + 30, by = box->y + 175 + 12;
        Rest(bx, by);
        Click(bx, by);
    }
    std::string BoxText() const
    {
        std::string text;
        // The text is empty when no confirmation is open or the box has no first line.
        if (Repair()->confirmBox && Repair()->confirmBox->GetLine(0))
            for (const CStaticText::Run& run : Repair()->confirmBox->GetLine(0)->runs)
                text += run.text;
        return text;
    }
    void Confirm(const char* value)
    {
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_REPAIR", value, ConfigIniPath);
    }

    // Text 5248 follows the cost, as in 100 gold to mend?, and 7102 is printed as 17:too poor when
    // money falls short of repair-all.
    testkit::SysMsgStub texts{
        {5246, "I mend"}, {5247, "anything"}, {5248, " gold to mend?"}, {7102, "too poor"}};
};

// The cost against a model of its own steps in Python: the price over 30 kept in single precision
// (struct), the product in double precision, truncated, saturated; a guild house's discount.
TEST_F(RepairTest, CostFollowsTheModel)
{
    struct Case
    {
        int32_t price, maximum, current, map, rate;
    } cases[] = {
        {3000, 1000, 600, 1, 0},      {1000, 100, 99, 1, 0},      {3000, 1000, 600, 51, 10},
        {3000, 1000, 600, 52, 0},     {29, 1000, 999, 1, 0},      {1, 65535, 0, 1, 0},
        {1000, 100, 150, 1, 0},       {1000, 100, 100, 1, 0},     {1000, 100, 99, 51, 10},
        {7777, 5000, 13, 51, 33},     {3000, 1000, 600, 51, 100}, {3000, 1000, 600, 51, 200},
        {2147483647, 65535, 0, 1, 0}, {-3000, 1000, 600, 1, 0},   {123457, 4321, 17, 1, 0},
    };
    // The C++ results and the Python arguments are built in one loop, so each cost is computed
    // with its own case's map and rate in place.
    std::string args, expected;
    for (const Case& c : cases)
    {
        ThePlayerData->MapId = uint16_t(c.map);
        // A fresh guild-house array for each case; only entry 0 is filled, with NPC code 3 and the
        // case's rate.
        ThePlayerData->GuildHouseNpcs = std::make_unique<GUILDHOUSE_NPC[]>(GuildHouseNpcCount);
        ThePlayerData->GuildHouseNpcs[0].NpcCode = 3;
        ThePlayerData->GuildHouseNpcs[0].Percent = uint8_t(c.rate);
        expected += std::to_string(CRepair::GetRepairCost(c.price, c.maximum, c.current)) + " ";
        args += std::to_string(c.price) + "," + std::to_string(c.maximum) + "," + std::to_string(c.current) +
                "," + std::to_string(c.map) + "," + std::to_string(c.rate) + ";";
    }
    // The model: equal durabilities cost 0. Otherwise the cost is price / 30 rounded to float,
    // times the missing durability / 400, then truncated and clamped to 32 bits. In maps 51 and 52
    // a cost of at least 1 loses the rate's percent, and all of it at 100 or more; any other
    // result below 1 becomes 1. For 1000, 100, 99: 33.33 × 0.0025 truncates to 0, which becomes 1.
    const std::string script = R"(
import struct, sys, math
out = []
for case in sys.argv[2].strip(";").split(";"):
    price, maximum, current, map_id, rate = (int(v) for v in case.split(","))
    if maximum == current:
        out.append(0)
        continue
    base = struct.unpack("<f", struct.pack("<f", price / 30))[0]
    cost = base * ((maximum - current) / 400)
    cost = min(max(math.trunc(cost), -2**31), 2**31 - 1)
    if map_id in (51, 52) and cost >= 1:
        cost = 0 if rate >= 100 else cost - math.trunc(rate * 0.01 * cost)
    elif cost < 1:
        cost = 1
    out.append(cost)
print(" ".join(str(c) for c in out), end=" ")
)";
    // Both strings end in a space, because the script prints with end=' ' and each expected entry
    // is followed by one.
    EXPECT_EQ(testkit::RunPython(dir, "repair.py", script, {ConfigIniPath, args}), expected);
    // The worked examples.
    ThePlayerData->MapId = 1;
    EXPECT_EQ(CRepair::GetRepairCost(3000, 1000, 600), 100);
    EXPECT_EQ(CRepair::GetRepairCost(1000, 100, 99), 1);
    ThePlayerData->MapId = 51;
    // Percent is set again because the last loop case left the rate at 0; 100 less 10 percent
    // gives 90.
    ThePlayerData->GuildHouseNpcs[0].Percent = 10;
    EXPECT_EQ(CRepair::GetRepairCost(3000, 1000, 600), 90);
}

// The maximum takes the gems' bonuses; a gem or an item without a record adds nothing and the
// item costs nothing; repair-all counts positions 0 to 9 only.
TEST_F(RepairTest, MaximumsAndTheRepairAllTotal)
{
    Equip(kSword, 1, 2, 600);
    EXPECT_EQ(CRepair::MaxDurabilityOf(ThePlayerData->Bags[0][kSword]), 1000);
    // The ruby's +1100 lifts the maximum to 2100, and gem 99 has no record, so it adds nothing.
    ThePlayerData->Bags[0][kSword].Gems[0] = 1;  // ruby: +1100
    ThePlayerData->Bags[0][kSword].Gems[1] = 99; // no record
    EXPECT_EQ(CRepair::MaxDurabilityOf(ThePlayerData->Bags[0][kSword]), 2100);
    // Gems are cleared because Equip leaves them, and the later totals assume none.
    ThePlayerData->Bags[0][kSword].Gems[0] = ThePlayerData->Bags[0][kSword].Gems[1] = 0;
    Equip(4, 25, 1, 0); // type 25 has no records
    // Without a record the maximum is -1, the cost is 0 and the item never needs repair.
    EXPECT_EQ(CRepair::MaxDurabilityOf(ThePlayerData->Bags[0][4]), -1);
    EXPECT_EQ(CRepair::CostAt(0, 4), 0);
    EXPECT_FALSE(CRepair::NeedsRepair(4));
    Equip(9, 1, 2, 200);   // 3000 / 30 x 800 / 400 = 200
    Equip(kHelm, 1, 2, 0); // position 11 is not counted
    // 100 for the sword at 3 plus 200 at 9; the helm at 11 is outside 0 to 9.
    EXPECT_EQ(CRepair::RepairAllCost(), 300u);
    // 255 asks about the whole set, just as repair-all sends bag 255 slot 255.
    EXPECT_TRUE(CRepair::NeedsRepair(255));
    ThePlayerData->Bags[0][kSword].Durability = 1000;
    ThePlayerData->Bags[0][9].Durability = 1000;
    EXPECT_FALSE(CRepair::NeedsRepair(255));
    EXPECT_EQ(CRepair::RepairAllCost(), 0u);
    // Ten items at the largest cost do not wrap to an affordable total.
    for (uint8_t p = 0; p < 10; ++p)
    {
        Equip(p, 1, 2, 0);
        ThePlayerData->Bags[0][p].Gems[0] = 1;
    }
    // Each item's maximum is 2100 with the ruby, so it costs 100 × 2100 / 400 = 525, and ten cost
    // 5250.
    EXPECT_EQ(CRepair::RepairAllCost(), 10u * 525u);
}

TEST_F(RepairTest, ConfirmationSetting)
{
    struct Case
    {
        const char* stored; // null: the key is missing
        bool enabled;
        const char* after;
    } cases[] = {{nullptr, true, ""},
                 {"", true, ""},
                 {"TRUE", true, "TRUE"},
                 {"FALSE", false, "FALSE"},
                 {"true", false, "true"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // Each case starts from a config file with no key, or with only the stored value.
        std::remove(ConfigIniPath.c_str());
        if (c.stored)
            Confirm(c.stored);
        // Only a missing key, an empty value or exactly TRUE enables the confirmation; lowercase
        // true does not. A missing key is written back empty.
        EXPECT_EQ(CRepair::IsConfirmEnabled(), c.enabled);
        EXPECT_EQ(Python("import configparser, sys\n"
                         "c = configparser.ConfigParser()\nc.optionxform = str\nc.read(sys.argv[1])\n"
                         "print(c.get('INTERFACE', 'SHOW_MESSAGE_REPAIR', fallback='<none>'), end='')\n"),
                  c.after);
    }
}

// Clicks on the window and on the inventory's items, with and without the confirmation.
TEST_F(RepairTest, ClicksRepairThroughTheConfirmation)
{
    struct Case
    {
        const char* name;
        const char* confirm;
        uint32_t money;
        uint32_t talking;
        void (*act)(RepairTest&);
        std::string box;
        int32_t answer; // 0 none, 1 OK, 2 Cancel
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
        const char* stored = nullptr; // SHOW_MESSAGE_REPAIR afterwards
    } cases[] = {
        {"one item asks, OK repairs it",
         "TRUE",
         1000,
         kRepairer,
         [](RepairTest& t) { t.ClickEquipment(kSword); },
         "100 gold to mend?",
         1,
         {"Item_Repair bag=0 slot=3"},
         {},
         "TRUE"},
        {"Cancel sends nothing",
         "TRUE",
         1000,
         kRepairer,
         [](RepairTest& t) { t.ClickEquipment(kSword); },
         "100 gold to mend?",
         2,
         {}},
        {"OK without an NPC closes without sending",
         "TRUE",
         1000,
         0,
         [](RepairTest& t) { t.ClickEquipment(kSword); },
         "100 gold to mend?",
         1,
         {}},
        {"without confirmation one click repairs",
         "FALSE",
         1000,
         kRepairer,
         [](RepairTest& t) { t.ClickEquipment(kSword); },
         "",
         0,
         {"Item_Repair bag=0 slot=3"}},
        {"too little money for one item does nothing",
         "FALSE",
         99,
         kRepairer,
         [](RepairTest& t) { t.ClickEquipment(kSword); },
         "",
         0,
         {}},
        {"an intact item does nothing",
         "FALSE",
         1000,
         kRepairer,
         [](RepairTest& t) { t.ClickEquipment(2); },
         "",
         0,
         {}},
        {"a bag item of a repairable type",
         "FALSE",
         1000,
         kRepairer,
         [](RepairTest& t)
         {
             t.Sheet()->dragBag = 2;
             t.Sheet()->bagSlotUnderMouse = 5;
             t.Click(600, 700);
         },
         "",
         0,
         {"Item_Repair bag=2 slot=5"}},
        {"a bag item of another type only takes the click",
         "FALSE",
         1000,
         kRepairer,
         [](RepairTest& t)
         {
             t.Sheet()->dragBag = 2;
             t.Sheet()->bagSlotUnderMouse = 6;
             t.Click(600, 700);
             // A type 26 bag item takes the click, but the cost box is not fixed to it.
             EXPECT_EQ(t.Repair()->repairBox.fixed, 0);
         },
         "",
         0,
         {}},
        {"repair all asks with the total",
         "TRUE",
         1000,
         kRepairer,
         [](RepairTest& t) { t.ClickRepairAll(); },
         "300 gold to mend?",
         1,
         {"Item_Repair bag=255 slot=255"}},
        {"repair all without confirmation",
         "FALSE",
         300,
         kRepairer,
         [](RepairTest& t) { t.ClickRepairAll(); },
         "",
         0,
         {"Item_Repair bag=255 slot=255"}},
        {"repair all with too little money",
         "FALSE",
         299,
         kRepairer,
         [](RepairTest& t) { t.ClickRepairAll(); },
         "",
         0,
         {},
         {"17:too poor"}},
        {"repair all with nothing damaged says nothing",
         "FALSE",
         0,
         kRepairer,
         [](RepairTest& t)
         {
             ThePlayerData->Bags[0][kSword].Durability = 1000;
             ThePlayerData->Bags[0][9].Durability = 1000;
             t.ClickRepairAll();
         },
         "",
         0,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        // Same layout each case: the sword at 3 costs 100, position 9 costs 200 and position 2 is
        // intact. Bag 2 slot 5 holds a copy of the damaged sword, and slot 6 holds a type 26 item.
        Equip(kSword, 1, 2, 600); // 100
        Equip(9, 1, 2, 200);      // 200
        Equip(2, 1, 2, 1000);     // intact
        ThePlayerData->Bags[2][5] = ThePlayerData->Bags[0][kSword];
        ThePlayerData->Bags[2][6].Type = 26, ThePlayerData->Bags[2][6].TypeId = 1;
        ThePlayerData->Money = c.money;
        ThePlayerData->MapId = 1;
        Confirm(c.confirm);
        Open();
        // Overwrites the talk target that Open set, so a case can check OK without an NPC.
        ThePlayerData->TalkNpcObjectId = c.talking;
        sent.Clear();
        printed.clear();
        c.act(*this);
        EXPECT_EQ(BoxText(), c.box);
        if (c.answer)
            AnswerBox(c.answer == 1);
        // Every case ends with no box, whether it was answered or never opened.
        EXPECT_EQ(Repair()->confirmBox, nullptr);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        if (c.stored)
        {
            EXPECT_EQ(platform::profile::GetString("INTERFACE", "SHOW_MESSAGE_REPAIR", "?", ConfigIniPath),
                      c.stored);
        }
        Sheet()->bagSlotUnderMouse = -1;
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

// The service buttons chain to the other windows of the NPC; leave and close end the request.
TEST_F(RepairTest, ServiceButtons)
{
    struct Case
    {
        // Offsets into the window: repair all, leave, the gem and lapisian services, and the close
        // area.
        int32_t offsetX, offsetY;
        UiRequest next;
    } cases[] = {{72, 307, UiRequest::Repair},
                 {180, 307, UiRequest::None},
                 {70, 370, UiRequest::Gem},
                 {180, 370, UiRequest::Lapisian},
                 {239, 16, UiRequest::None}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CodeOf(c.next));
        Open();
        const int32_t bx = Repair()->x + c.offsetX, by = Repair()->y + c.offsetY;
        Rest(bx, by);
        Click(bx, by);
        EXPECT_EQ(PendingUiRequest, c.next);
        PendingUiRequest = UiRequest::None;
        Frame();
        Frame();
    }
}

} // namespace
