#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/trade/CBank.h"
#include "ui/trade/CGuildStore.h"
#include "ui/trade/CStore.h"

namespace
{

// Set as the talked-to object one frame after the window is opened.
constexpr uint32_t kKeeper = 9110;
// Items of the test's table: a priced piece, one the storage refuses, the fee-free kind, and a
// type without records.
constexpr uint8_t kPricedType = 5, kPriced = 1, kMarked = 2;
// Storage slot 1 holds this item; "kind 94 at once without a box" expects it to be taken out with
// no fee box even at money 0 and with the key set to TRUE.
constexpr uint8_t kFreeType = 43, kFree = 1;
// Storage slot 2 holds this type; dragging it out sends nothing.
constexpr uint8_t kUnknownType = 25;

// The three store windows opened by their request codes beside the inventory stand-in at
// (700, 80), with the sample item table: type 5/1 priced 1000, type 5/2 not storable (price 20),
// type 43/1 of kind 94.
class StoreWindowsTest : public uitest::RequestSwitchFixture
{
public:
    using RequestSwitchFixture::Click;
    void SetUp() override
    {
        // The base setup must run first so ThePlayerData exists for the table and the NPC records.
        RequestSwitchFixture::SetUp();
        mkdata::ItemTable table = mkdata::SampleItemTable();
        // The table is indexed from zero, hence the -1. The edits are made before serializing, so
        // the parsed records carry them.
        table[kPricedType - 1][kPriced - 1].fixed.Set32(71, 1000).Set8(30, 0);
        table[kPricedType - 1][kMarked - 1].fixed.Set32(71, 20).Set8(30, 1);
        table[kFreeType - 1][kFree - 1].fixed.Set32(71, 5000).Set8(35, 94);
        const std::string body = mkdata::ItemBody(table);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        // Writes the guild house NPC records that TearDown resets; the guild cases set the level
        // of the NPC with code 6 through GuildNpcLevels.
        ThePlayerData->WriteDefaultGuildHouseNpcs();
        // An empty feature table shared by every test; cases switch feature 6 with Set.
        featureTable.emplace();
        scopedFeatures.emplace(&*featureTable);
    }
    void TearDown() override
    {
        // Torn down in reverse order: the scoped table first, then the guild NPCs, then the base
        // fixture.
        scopedFeatures.reset();
        ThePlayerData->GuildHouseNpcs.reset();
        RequestSwitchFixture::TearDown();
    }
    void Open(UiRequest code)
    {
        // The first frame handles the request; the second runs with the keeper as the talked-to
        // NPC.
        ThePlayerData->NpcType = 6;
        ThePlayerData->NpcId = 3;
        PendingUiRequest = code;
        Frame();
        ThePlayerData->TalkNpcObjectId = kKeeper;
        Frame();
    }
    void Close()
    {
        PendingUiRequest = UiRequest::None;
        Frame();
    }
    // Null when no window is open in that slot.
    CStoreWindow* Window(NpcSlot slot) const { return uitest::NpcWindow<CStoreWindow>(*mgr, slot); }
    CSheetItemStandIn* Sheet() const { return uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // The middle of a cell of the current page and of a tab, on the screen.
    static std::pair<int32_t, int32_t> CellPoint(const CWindow& w, int32_t cell)
    {
        // Eight columns with a 39-pixel pitch, from 15 and 146 inside the window, plus 16 to the
        // middle. Cell 9 is column 1, row 1: (x + 70, y + 201). Cell 39 is (x + 304, y + 318).
        return {w.x + 15 + 39 * (cell % 8) + 16, w.y + 146 + 39 * (cell / 8) + 16};
    }
    static std::pair<int32_t, int32_t> TabPoint(const CWindow& w, int32_t tab)
    {
        // Tabs are numbered from 1 and spaced 52 apart. Tab 2's middle is at x + 11 + 52 + 20 = x
        // + 83, on row y + 128.
        return {w.x + 11 + 52 * (tab - 1) + 20, w.y + 128};
    }
    // A point over the inventory's bag grid with bag slot `slot` of bag `bag` under it.
    std::pair<int32_t, int32_t> BagPoint(uint8_t bag, int32_t slot)
    {
        Sheet()->dragBag = bag;
        Sheet()->bagSlotUnderMouse = slot;
        // The same point over the bags is used for every bag slot.
        return {Sheet()->x + 100, Sheet()->y + 350};
    }
    // Press at one point, move there held, release at another.
    void Drag(std::pair<int32_t, int32_t> from, std::pair<int32_t, int32_t> to)
    {
        // An idle frame at the start, a press, a held frame at the target, the release, then one
        // more idle frame.
        Mouse(from.first, from.second, false);
        Frame();
        Mouse(from.first, from.second, true);
        Frame();
        Mouse(to.first, to.second, true);
        Frame();
        Mouse(to.first, to.second, false);
        Frame();
        Mouse(to.first, to.second, false);
        Frame();
    }
    // An inventory item picked on the sheet and released at the point.
    void DropFromSheet(uint8_t bag, uint8_t slot, std::pair<int32_t, int32_t> at, uint8_t pageFlag = 0)
    {
        Mouse(at.first, at.second, true);
        Frame();
        Sheet()->dragBag = bag;
        Sheet()->dragSlot = slot;
        // With page flag 1, bag 1 slot 3 is sent as from_bag=0 from_slot=3 ("an equipped item
        // in").
        Sheet()->pageFlag = pageFlag;
        Mouse(at.first, at.second, false);
        Frame();
        Mouse(at.first, at.second, false);
        Frame();
    }
    void AnswerBox(bool ok)
    {
        // The storage's window is used when open, otherwise the guild warehouse's; the bank has no
        // fee box here.
        CStoreWindow* w = Window(NpcStore) ? Window(NpcStore) : Window(NpcGuildStore);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->confirmBox, nullptr);
        CMessage& box = *w->confirmBox;
        // OK sits 46 and Cancel 145 from the box's left edge, each plus 30, on row 175 + 12.
        const int32_t bx = box.x + (ok ? 46 : 145) + 30, by = box.y + 175 + 12;
        for (int32_t i = 0; i < 3; ++i)
        {
            Mouse(bx, by, false);
            Frame();
        }
        Click(bx, by);
    }
    void Confirm(const char* value)
    {
        // The profile file is deleted first, so null leaves the key missing while "" writes it
        // with an empty value.
        std::remove(ConfigIniPath.c_str());
        if (value)
            platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_STORE", value, ConfigIniPath);
    }
    void ClearAll()
    {
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        for (ITEM_DATA& s : ThePlayerData->StorageSlots)
            s = ITEM_DATA{};
        for (ITEM_DATA& s : ThePlayerData->GuildStorageSlots)
            s = ITEM_DATA{};
        for (BANK_SLOT& s : ThePlayerData->BankSlots)
            s = BANK_SLOT{};
        // 255 means no inventory pick, the value the drop cases expect afterwards; -1 puts no bag
        // slot under the mouse.
        Sheet()->dragSlot = 255;
        Sheet()->pageFlag = 0;
        Sheet()->bagSlotUnderMouse = -1;
        // Members are removed so a case's grade comes only from Member.
        ThePlayerData->GuildMembers.RemoveAll();
        sent.Clear();
        printed.clear();
    }
    static void Put(ITEM_DATA& s, uint8_t type, uint8_t typeId, uint8_t count = 1)
    {
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    static void Member(uint8_t grade)
    {
        // A record for the player's own id with the given rank, added to GuildMembers and removed
        // by ClearAll's RemoveAll.
        auto* own = new GUILDUSER_DATA{};
        own->CharId = ThePlayerData->OwnId;
        own->Rank = grade;
        ThePlayerData->GuildMembers.Add(own);
    }

    std::optional<testkit::FakeGlobalDefine> featureTable;
    std::optional<testkit::ScopedFeatureTable> scopedFeatures;
    // Stubbed system messages, printed as "17:" plus the text. For example, money below the fee
    // prints "17:too poor".
    testkit::SysMsgStub texts{
        {303, "too poor"}, {812, "locked"}, {230, "full"}, {8024, "refused"}, {362, "fee?"}};
};

// The fee against Python: 0.05 packed into single precision, the product in double precision,
// truncated; a record's negative price is read unsigned.
TEST_F(StoreWindowsTest, FeeFollowsSinglePrecisionRate)
{
    // Includes 0 and the largest signed and unsigned 32-bit values; prices above 2147483647 cover
    // the unsigned reading.
    const uint32_t prices[] = {1000, 20, 19, 0, 2147483647u, 4294967295u, 123456789u};
    std::string args, expected;
    for (uint32_t p : prices)
    {
        args += std::to_string(p) + ",";
        // Each fee is followed by a space, matching the script's trailing end=" ".
        expected += std::to_string(CStoreWindow::WithdrawalFee(p)) + " ";
    }
    // The script rounds 0.05 to single precision, multiplies each integer price by it in double
    // precision and truncates. Its second argument is the price list with the trailing comma
    // stripped.
    const std::string script = R"(
import struct, sys, math
rate = struct.unpack("<f", struct.pack("<f", 0.05))[0]
print(" ".join(str(math.trunc(int(p) * rate)) for p in sys.argv[2].strip(",").split(",")), end=" ")
)";
    EXPECT_EQ(testkit::RunPython(dir, "fee.py", script, {ConfigIniPath, args}), expected);
    // The single-precision rate is a little above 0.05, so 1000 gives 50.0000007 and truncates to
    // 50, and 20 gives 1.0000000149 and truncates to 1.
    EXPECT_EQ(CStoreWindow::WithdrawalFee(1000), 50u);
    EXPECT_EQ(CStoreWindow::WithdrawalFee(20), 1u);
    // 19 times the rate is about 0.95, which truncates to 0.
    EXPECT_EQ(CStoreWindow::WithdrawalFee(19), 0u);
}

TEST_F(StoreWindowsTest, UsableSlots)
{
    struct Case
    {
        bool smallStorage;
        uint8_t kind;
        int32_t index;
        bool usable;
    } cases[] = {
        {true, 0, 39, true},    {true, 0, 40, false},   {true, 0, 119, false}, {true, 0, 120, false},
        {true, 2, 40, true},    {true, 4, 239, true},   {true, 3, 40, false},  {false, 0, 39, true},
        {false, 0, 119, true},  {false, 0, 120, false}, {false, 2, 120, true}, {false, 4, 239, true},
        {false, 1, 239, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.smallStorage) + " kind " + std::to_string(c.kind) + " index " +
                     std::to_string(c.index));
        // With feature 6 on, kind 0 may use only slots 0 to 39; with it off, slots up to 119.
        // Kinds 2 and 4 reach further, and kinds 1 and 3 stay limited.
        featureTable->Set(6, c.smallStorage);
        ThePlayerData->ServiceKind = c.kind;
        printed.clear();
        // The quiet check (second argument true) prints nothing; the loud one prints "17:locked"
        // exactly when the slot is unusable.
        EXPECT_EQ(CStore::IsSlotUsable(c.index, true), c.usable);
        EXPECT_TRUE(printed.empty()) << "quiet";
        EXPECT_EQ(CStore::IsSlotUsable(c.index, false), c.usable);
        EXPECT_EQ(printed, c.usable ? std::vector<std::string>{} : std::vector<std::string>{"17:locked"});
    }
    struct GuildCase
    {
        uint8_t level;
        int32_t slot;
        bool usable;
    } guildCases[] = {{0, 39, true},  {0, 40, false}, {1, 79, true},
                      {1, 80, false}, {5, 239, true}, {5, 40, true}};
    for (const GuildCase& c : guildCases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + " slot " + std::to_string(c.slot));
        // The level of the guild NPC with code 6 sets the warehouse capacity: level 0 allows slots
        // up to 39, level 1 up to 79, level 5 up to 239.
        for (int i = 0; i < ThePlayerData->GuildNpcLevels.GetCount(); ++i)
            if (GUILD_NPC_DATA* npc = ThePlayerData->GuildNpcLevels.GetAt(i); npc->NpcCode == 6)
                npc->Level = c.level;
        printed.clear();
        EXPECT_EQ(CGuildStore::CheckCapacity(c.slot), c.usable);
        // CheckCapacity prints "17:refused" exactly when the slot is over capacity.
        EXPECT_EQ(printed, c.usable ? std::vector<std::string>{} : std::vector<std::string>{"17:refused"});
    }
}

TEST_F(StoreWindowsTest, ShowMessageStoreSetting)
{
    struct Case
    {
        // A missing key, an empty value and "TRUE" all ask; "FALSE" and lowercase "true" do not.
        const char* stored; // null: the key is missing
        bool asks;
        const char* after;
    } cases[] = {{nullptr, true, ""},
                 {"", true, ""},
                 {"TRUE", true, "TRUE"},
                 {"FALSE", false, "FALSE"},
                 {"true", false, "true"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        Confirm(c.stored);
        EXPECT_EQ(CStoreWindow::ReadShowMessageStore(), c.asks);
        // After the read, a missing key is found with an empty value; other values are unchanged.
        EXPECT_EQ(Python("import configparser, sys\n"
                         "c = configparser.ConfigParser()\nc.optionxform = str\nc.read(sys.argv[1])\n"
                         "print(c.get('INTERFACE', 'SHOW_MESSAGE_STORE', fallback='<none>'), end='')\n"),
                  c.after);
    }
}

// What the storage sends for drags between its grid, its tabs and the inventory.
TEST_F(StoreWindowsTest, StorageMouse)
{
    struct Case
    {
        const char* name;
        const char* confirm;
        uint32_t money;
        // Runs against the open window; CellPoint and TabPoint are computed from it.
        std::function<void(StoreWindowsTest&, CWindow&)> act;
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
        // A fee box must be open after the action exactly when answer is non-zero.
        int32_t answer = 0; // the fee box: 0 none expected, 1 OK, 2 Cancel
    } cases[] = {
        {"take out at once",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {"Item_Move from_bag=100 from_slot=0 to_bag=1 to_slot=3"}},
        {"take out asks, OK sends",
         "",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {"Item_Move from_bag=100 from_slot=0 to_bag=1 to_slot=3"},
         {},
         1},
        {"take out asks, Cancel keeps",
         "TRUE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {},
         {},
         2},
        {"money equal to the fee",
         "FALSE",
         50,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {"Item_Move from_bag=100 from_slot=0 to_bag=1 to_slot=3"}},
        {"money below the fee",
         "FALSE",
         49,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {},
         {"17:too poor"}},
        {"kind 94 at once without a box",
         "TRUE",
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 1), t.BagPoint(2, 0)); },
         {"Item_Move from_bag=100 from_slot=1 to_bag=2 to_slot=0"}},
        {"an entry without a record stays",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 2), t.BagPoint(1, 3)); },
         {}},
        {"onto a filled bag place",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 0)); },
         {}},
        {"within the page",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), CellPoint(w, 9)); },
         {"Item_Move from_bag=100 from_slot=0 to_bag=100 to_slot=9"}},
        {"onto another page's tab",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), TabPoint(w, 2)); },
         {"Item_Move from_bag=100 from_slot=0 to_bag=100 to_slot=41"}},
        {"onto the own page's tab",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), TabPoint(w, 1)); },
         {}},
        {"onto a locked page",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w)
         {
             // Feature 6 makes slots 80 and above unusable at kind 0, so tab 3 is locked.
             t.featureTable->Set(6, true);
             t.Drag(CellPoint(w, 0), TabPoint(w, 3));
         },
         {},
         {"17:locked"}},
        {"outside",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) {
             // A point inside the window that is neither grid nor tabs; nothing is sent.
             t.Drag(CellPoint(w, 0), {w.x + 200, w.y + 20});
         },
         {}},
        {"an inventory item in",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w)
         {
             t.DropFromSheet(2, 4, CellPoint(w, 7));
             EXPECT_EQ(t.Sheet()->dragSlot, 255);
         },
         {"Item_Move from_bag=2 from_slot=4 to_bag=100 to_slot=7"}},
        {"an equipped item in",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.DropFromSheet(1, 3, CellPoint(w, 7), 1); },
         {"Item_Move from_bag=0 from_slot=3 to_bag=100 to_slot=7"}},
        {"onto a filled place",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w) { t.DropFromSheet(2, 4, CellPoint(w, 0)); },
         {}},
        {"a full storage",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w)
         {
             // 240 stored items count as full even though cell 7 is free.
             ThePlayerData->StorageItemCount = 240;
             t.DropFromSheet(2, 4, CellPoint(w, 7));
         },
         {},
         {"17:full"}},
        {"another page, then its cell",
         "FALSE",
         1000,
         [](StoreWindowsTest& t, CWindow& w)
         {
             // After switching to tab 2, cell 0 stands for storage slot 40.
             t.Click(TabPoint(w, 2).first, TabPoint(w, 2).second);
             EXPECT_EQ(t.Window(NpcStore)->page, 2);
             t.Drag(CellPoint(w, 0), t.BagPoint(1, 5));
         },
         {"Item_Move from_bag=100 from_slot=40 to_bag=1 to_slot=5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        // Reset every time because "onto a locked page" turns feature 6 on.
        featureTable->Set(6, false);
        ThePlayerData->ServiceKind = 0;
        Put(ThePlayerData->StorageSlots[0], kPricedType, kPriced);
        Put(ThePlayerData->StorageSlots[1], kFreeType, kFree);
        Put(ThePlayerData->StorageSlots[2], kUnknownType, 1);
        // Slot 40 is filled, so a drop onto tab 2 goes to the next free slot, 41.
        Put(ThePlayerData->StorageSlots[40], kPricedType, kPriced);
        Put(ThePlayerData->StorageSlots[40 + 0 + 0], kPricedType, kPriced);
        Put(ThePlayerData->Bags[1][0], kPricedType, kPriced);
        Put(ThePlayerData->Bags[2][4], kPricedType, kPriced);
        // The priced item's fee is 50, so money 50 still sends and 49 prints "17:too poor".
        ThePlayerData->Money = c.money;
        Confirm(c.confirm);
        Open(UiRequest::Storage);
        CStoreWindow* w = Window(NpcStore);
        ASSERT_NE(w, nullptr);
        sent.Clear();
        c.act(*this, *w);
        EXPECT_EQ(w->confirmBox != nullptr, c.answer != 0);
        if (c.answer)
            AnswerBox(c.answer == 1);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        Close();
    }
}

// The guild warehouse: grades 1 and 2 take out and rearrange, every member deposits, the
// warehouse service's level opens pages.
TEST_F(StoreWindowsTest, GuildWarehouseMouse)
{
    struct Case
    {
        const char* name;
        // grade 0 adds no member record, so nothing can be picked; grades 1 and 2 may take out and
        // rearrange, and grade 3 may only deposit.
        int32_t grade; // 0: no member record
        uint8_t level;
        std::function<void(StoreWindowsTest&, CWindow&)> act;
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
    } cases[] = {
        {"grade 1 takes out",
         1,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {"Item_Move from_bag=255 from_slot=0 to_bag=1 to_slot=3"}},
        {"grade 2 rearranges",
         2,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), CellPoint(w, 9)); },
         {"Item_Move from_bag=255 from_slot=0 to_bag=255 to_slot=9"}},
        {"grade 3 picks nothing",
         3,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(1, 3)); },
         {}},
        {"no member record picks nothing",
         0,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), CellPoint(w, 9)); },
         {}},
        {"grade 3 deposits",
         3,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.DropFromSheet(2, 4, CellPoint(w, 7)); },
         {"Item_Move from_bag=2 from_slot=4 to_bag=255 to_slot=7"}},
        {"a marked item is not deposited",
         1,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.DropFromSheet(2, 5, CellPoint(w, 7)); },
         {},
         {"17:refused"}},
        {"a marked target refuses the take-out",
         1,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), t.BagPoint(2, 5)); },
         {},
         {"17:refused"}},
        {"a closed page refuses",
         1,
         0,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), TabPoint(w, 2)); },
         {},
         {"17:refused"}},
        {"an opened page takes it",
         1,
         1,
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 0), TabPoint(w, 2)); },
         {"Item_Move from_bag=255 from_slot=0 to_bag=255 to_slot=40"}},
        {"equipment while talking to the keeper",
         3,
         0,
         [](StoreWindowsTest& t, CWindow& w)
         {
             // With the talk action mode, an equipped item (page flag 1) is deposited; with
             // ActionNone it is not.
             TheWorldMgr->Control.ActionMode = ActionTalkToNpc;
             t.DropFromSheet(1, 3, CellPoint(w, 7), 1);
         },
         {"Item_Move from_bag=0 from_slot=3 to_bag=255 to_slot=7"}},
        {"equipment otherwise",
         3,
         0,
         [](StoreWindowsTest& t, CWindow& w)
         {
             TheWorldMgr->Control.ActionMode = ActionNone;
             t.DropFromSheet(1, 3, CellPoint(w, 7), 1);
         },
         {}},
        {"240 deposits counted",
         3,
         5,
         [](StoreWindowsTest& t, CWindow& w)
         {
             // Even at level 5, where all slots are open, a count of 240 prints "17:full".
             ThePlayerData->GuildStorageItemCount = 240;
             t.DropFromSheet(2, 4, CellPoint(w, 7));
         },
         {},
         {"17:full"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        if (c.grade)
            Member(uint8_t(c.grade));
        // Sets the warehouse level for this case; level 1 opens tab 2, whose first slot is 40.
        for (int i = 0; i < ThePlayerData->GuildNpcLevels.GetCount(); ++i)
            if (GUILD_NPC_DATA* npc = ThePlayerData->GuildNpcLevels.GetAt(i); npc->NpcCode == 6)
                npc->Level = c.level;
        Put(ThePlayerData->GuildStorageSlots[0], kPricedType, kPriced);
        Put(ThePlayerData->Bags[0][3], kPricedType, kPriced);
        Put(ThePlayerData->Bags[2][4], kPricedType, kPriced);
        // The marked item: depositing it, or taking out onto its slot, prints "17:refused".
        Put(ThePlayerData->Bags[2][5], kPricedType, kMarked);
        ThePlayerData->Money = 1000;
        Confirm("FALSE");
        Open(UiRequest::GuildStore);
        CStoreWindow* w = Window(NpcGuildStore);
        ASSERT_NE(w, nullptr);
        sent.Clear();
        c.act(*this, *w);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        Close();
    }
}

// The warehouse only gives: an entry dragged onto the bags is asked for, an inventory item
// dropped on it stays where it was.
TEST_F(StoreWindowsTest, WarehouseMouse)
{
    struct Case
    {
        const char* name;
        std::function<void(StoreWindowsTest&, CWindow&)> act;
        std::vector<std::string> sent;
    } cases[] = {
        {"an entry onto the bags",
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 3), t.BagPoint(1, 0)); },
         {"Bank_TakeItem slot=3"}},
        {"an empty cell picks nothing",
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 4), t.BagPoint(1, 0)); },
         {}},
        {"an entry onto the grid",
         [](StoreWindowsTest& t, CWindow& w) { t.Drag(CellPoint(w, 3), CellPoint(w, 9)); },
         {}},
        {"an inventory item refused silently",
         [](StoreWindowsTest& t, CWindow& w)
         {
             t.DropFromSheet(2, 4, CellPoint(w, 7));
             EXPECT_EQ(t.Sheet()->dragSlot, 255);
         },
         {}},
        {"another page's entry",
         [](StoreWindowsTest& t, CWindow& w)
         {
             t.Click(TabPoint(w, 6).first, TabPoint(w, 6).second);
             // Tab 6, cell 39 is slot 5 * 40 + 39 = 239.
             t.Drag(CellPoint(w, 39), t.BagPoint(1, 0));
         },
         {"Bank_TakeItem slot=239"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        // Only bank slots 3 and 239 hold entries, so cell 4 is empty.
        ThePlayerData->BankSlots[3] = BANK_SLOT{kPricedType, kPriced, 1};
        ThePlayerData->BankSlots[239] = BANK_SLOT{kFreeType, kFree, 4};
        Put(ThePlayerData->Bags[2][4], kPricedType, kPriced);
        Open(UiRequest::Bank);
        CStoreWindow* w = Window(NpcBank);
        ASSERT_NE(w, nullptr);
        sent.Clear();
        c.act(*this, *w);
        EXPECT_EQ(Sent(), c.sent);
        // The bank prints nothing in any case, including the refused deposit.
        EXPECT_TRUE(printed.empty());
        Close();
    }
}

// Escape closes the storage's and the guild warehouse's fee box before the window.
TEST_F(StoreWindowsTest, CancelKeyClosesTheFeeBoxFirst)
{
    for (UiRequest code : {UiRequest::Storage, UiRequest::GuildStore})
    {
        SCOPED_TRACE(CodeOf(code));
        ClearAll();
        // Member(1) lets the guild warehouse pick its entry. With "TRUE" the take-out opens the
        // fee box instead of sending.
        Member(1);
        Put(ThePlayerData->StorageSlots[0], kPricedType, kPriced);
        Put(ThePlayerData->GuildStorageSlots[0], kPricedType, kPriced);
        ThePlayerData->Money = 1000;
        Confirm("TRUE");
        Open(code);
        CStoreWindow* w = Window(code == UiRequest::Storage ? NpcStore : NpcGuildStore);
        ASSERT_NE(w, nullptr);
        Drag(CellPoint(*w, 0), BagPoint(1, 3));
        ASSERT_NE(w->confirmBox, nullptr);
        // The cancel handler registered for this request code, the one Escape uses.
        const RequestRow row = WindowMakers.Request(code);
        ASSERT_NE(row.cancel, nullptr);
        // The first cancel closes only the fee box and leaves the window's request pending.
        row.cancel(*mgr, code);
        EXPECT_EQ(w->confirmBox, nullptr);
        EXPECT_EQ(PendingUiRequest, code);
        // The second cancel clears the request, so the next frame closes the window without
        // sending the move.
        row.cancel(*mgr, code);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        Frame();
        EXPECT_TRUE(Sent().empty());
    }
}

} // namespace
