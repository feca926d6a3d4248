/*
 * Exercises the lapis/lapisian combination window and the rune mix window the way a player drives
 * them, then checks slot contents, refusal texts, lock flags and sent requests. Fresh fills bag 1
 * from kBag and opens one window for a request code. Drop feeds four mouse frames through Step to
 * drag an inventory item onto a slot. Drain forwards the queued inventory-sheet events to a
 * CSheetItem, whose handling sets the Extra flag that Locked reads. Nearly every check ends with
 * Locked() == Held(), so each flag raised or cleared matches what the window holds.
 */
#include "tests/ui/framework/RequestSwitchKit.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/WindowIds.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/services/CRuneMix.h"
#include "ui/sheets/CSheetItem.h"

namespace
{

// NPC object id written to TalkNpcObjectId; the request tests set 0 instead to check that nothing
// is sent without a talk target.
constexpr uint32_t kRemaker = 9124;
// Window origin passed to Init; Drop adds each slot's offset plus 16 to these to press inside the
// slot.
constexpr int32_t kWindowX = 100, kWindowY = 50;

// The items of bag 1 the combination and the rune mix take: lapis light (mix weight 35) and heavy
// (36), lapis of grades 30 and 99, lapisians, the two catalysts in stacks, an item of another
// kind, one without a record, rune bases and additions.
struct BagItem
{
    // slot is the index in bag 1; type and typeId pick a row that SetUp configures; count is the
    // stack size, e.g. 5, 1 and 2 for the catalysts at slots 9, 13 and 14, and 3 for the rune
    // stack at 17.
    uint8_t slot, type, typeId, count;
};
// Every entry's slot must equal the matching kAt constant below, because the cases name items by
// those constants and Fresh writes each entry to Bags[1][slot].
constexpr BagItem kBag[] = {
    {0, 30, 1, 1},     {1, 30, 2, 1},    {2, 30, 2, 1},    {3, 30, 1, 1},     {4, 30, 3, 1},
    {5, 30, 4, 1},     {6, 95, 1, 1},    {7, 95, 1, 1},    {8, 95, 1, 1},     {9, 100, 247, 5},
    {10, 100, 248, 1}, {11, 1, 1, 1},    {12, 30, 200, 1}, {13, 100, 247, 1}, {14, 100, 247, 2},
    {15, 30, 2, 1},    {16, 101, 20, 1}, {17, 101, 20, 3}, {18, 101, 21, 1},  {19, 101, 22, 1},
    {20, 101, 23, 1},  {21, 30, 1, 1},   {22, 30, 1, 1},
};
// Bag 1 slot indices named by role, so a case such as {Mix::kMaterial1, kAtLight} reads as "the
// light lapis onto material slot 1".
enum : uint8_t
{
    kAtLight = 0,
    kAtHeavy = 1,
    kAtHeavy2 = 2,
    kAtLight2 = 3,
    kAtGrade30 = 4,
    kAtGrade99 = 5,
    kAtLapisian = 6,
    kAtLapisian2 = 7,
    kAtLapisian3 = 8,
    // Five of type 100 id 247 (kind 85 in SetUp); the lapis mode's catalyst.
    kAtCatalystFive = 9,
    // Type 100 id 248 (kind 92); the lapis mode refuses it as "the other mode's catalyst", and the
    // lapisian mode takes it.
    kAtLapisianCatalyst = 10,
    kAtSword = 11,
    // Type 30 id 200, which SetUp does not configure; both combination slots refuse it.
    kAtNoRecord = 12,
    kAtCatalystOne = 13,
    kAtCatalystTwo = 14,
    kAtHeavy3 = 15,
    kAtRuneSingle = 16,
    kAtRuneStack = 17,
    kAtAddition93 = 18,
    kAtAddition98 = 19,
    kAtKind99 = 20,
    // The position the result-slot test reports through CraftBag/CraftSlot as the produced item.
    kAtProduced = 21,
    kAtLight3 = 22,
};

// The combination and the rune mix driven through their own frames with the inventory stand-in's
// drag; the lock events drained into an inventory sheet, whose lock flags the checks read.
class CombinationTest : public uitest::RequestSwitchFixture
{
public:
    // Starts from the sample item table, overrides the rows the bag items use, and parses it into
    // GameTables. The ASSERT aborts the test when parsing fails.
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        mkdata::ItemTable table = mkdata::SampleItemTable();
        // Rows sit at table[type - 1][typeId - 1]. When a type has fewer than typeId rows, the
        // vector is padded with MakeItem(type, 1) copies. For example, item(100, 247, ...) grows
        // type 100 to 247 rows and then replaces row 246. The parameters are then written to the
        // fixed record: kind at 35 (8-bit), weight at 75 (16-bit), grade at 31 (8-bit).
        auto item = [&table](int type, int typeId, int kind, int weight, int grade)
        {
            std::vector<mkdata::ItemRow>& rows = table[size_t(type - 1)];
            if (rows.size() < size_t(typeId))
                rows.resize(size_t(typeId), mkdata::MakeItem(type, 1));
            rows[size_t(typeId - 1)] = mkdata::MakeItem(type, typeId);
            rows[size_t(typeId - 1)].fixed.Set8(35, kind).Set16(75, weight).Set8(31, grade);
        };
        // Lapis rows: weight 35 is light and 36 is heavy. Only heavy ones raise requiredCatalysts
        // in the Catalysts cases. Grade 40 is accepted, while 30 and 99 are refused in the slot
        // rules.
        item(30, 1, 0, 35, 40);
        item(30, 2, 0, 36, 40);
        item(30, 3, 0, 35, 30);
        item(30, 4, 0, 35, 99);
        item(95, 1, 0, 0, 40);
        // Type 100 rows are the two catalysts (kinds 85 and 92). The type 101 rows give kind 62
        // (rune base), 93 and 98 (accepted additions) and 99 (refused addition).
        item(100, 247, 85, 0, 0);
        item(100, 248, 92, 0, 0);
        item(101, 20, 62, 0, 0);
        item(101, 21, 93, 0, 0);
        item(101, 22, 98, 0, 0);
        item(101, 23, 99, 0, 0);
        const std::string body = mkdata::ItemBody(table);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        ThePlayerData->TalkNpcObjectId = kRemaker;
        // A fresh sheet per test, so lock flags set by one test's events cannot carry over.
        inventory = std::make_unique<CSheetItem>();
    }
    // Windows go first, so their destruction (which the slot-rule tests show releases every lock)
    // happens before the base fixture is torn down.
    void TearDown() override
    {
        combination.reset();
        rune.reset();
        inventory.reset();
        RequestSwitchFixture::TearDown();
    }
    // The inventory sheet object the manager holds; Drop writes its drag fields to pretend an item
    // is being dragged.
    CSheetItemStandIn& Sheet() { return *uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // Fresh opens exactly one of the two windows, so this returns whichever is open, trying the
    // combination first.
    CCraftMixWindow& Window() { return combination ? static_cast<CCraftMixWindow&>(*combination) : *rune; }
    // Reopens a window on a known bag state. The old windows are destroyed and their release
    // events drained first, so those events never reach the sheet after the new items are in
    // place. sent and printed are cleared last, so Init's own output is not counted by the checks.
    void Fresh(UiRequest code)
    {
        combination.reset();
        rune.reset();
        Drain();
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        for (const BagItem& b : kBag)
        {
            ITEM_DATA& s = ThePlayerData->Bags[1][b.slot];
            s.Type = b.type, s.TypeId = b.typeId, s.Count = b.count;
        }
        // RuneMix opens CRuneMix. Every other code opens CRapisNRapisianMix, whose mode comes from
        // the code (LapisMix or LapisianMix).
        if (code == UiRequest::RuneMix)
        {
            rune = std::make_unique<CRuneMix>();
            rune->Init(kWindowX, kWindowY);
        }
        else
        {
            combination = std::make_unique<CRapisNRapisianMix>();
            combination->Init(kWindowX, kWindowY, code);
        }
        sent.Clear();
        printed.clear();
    }
    // One frame of the open window. Some tests check its return value, e.g. 1 twice then -1 when
    // an item-move notice runs out.
    int32_t Step() { return Window().Process(mgr->sheetItem.get()); }
    // An item of bag 1 dragged from the inventory and let go over a slot.
    void Drop(int32_t slot, uint8_t inventorySlot)
    {
        // Four frames. First, pressed over the inventory at (900, 700) with dragSlot set. Second,
        // still pressed over the slot centre. Third and fourth, released there; the expectations
        // read the drop after this sequence. dragBag 1 and pageFlag 0 make the dragged item
        // Bags[1][inventorySlot].
        const CraftSlotRecord& s = Window().slots[slot];
        Sheet().dragBag = 1;
        Sheet().pageFlag = 0;
        Sheet().dragSlot = inventorySlot;
        Mouse(900, 700, true);
        Step();
        Mouse(kWindowX + s.x + 16, kWindowY + s.y + 16, true);
        Step();
        Mouse(kWindowX + s.x + 16, kWindowY + s.y + 16, false);
        Step();
        Mouse(kWindowX + s.x + 16, kWindowY + s.y + 16, false);
        Step();
    }
    // The queued lock events handed to the inventory sheet.
    void Drain()
    {
        // Pops until the queue is empty; events for other windows are discarded, so only
        // lock/unlock traffic for the inventory reaches the sheet.
        while (std::unique_ptr<CUIMsgObj> e = UIMsgObjMng()->Pop())
            if (e->windowId == WindowSheetItem)
                inventory->OnEvent(e->windowId, e->type, e->p1, e->p2, e->p3, e->p4, e->p5);
    }
    // The inventory positions carrying the lock flag, and the ones the window holds.
    std::set<std::string> Locked()
    {
        // Drains first so pending lock and unlock events are applied. It uses the same "bag/slot"
        // string format as Held, so the two sets compare directly.
        Drain();
        std::set<std::string> out;
        for (int b = 0; b < BagCount; ++b)
            for (int s = 0; s < BagSlotCount; ++s)
                if (ThePlayerData->Bags[b][s].Extra)
                    out.insert(std::to_string(b) + "/" + std::to_string(s));
        return out;
    }
    std::set<std::string> Held()
    {
        std::set<std::string> out;
        // Every filled slot counts, including the catalyst slot and a filled result slot, so a
        // window that forgets to lock one of them fails the Locked() == Held() checks.
        for (const CraftSlotRecord& s : Window().slots)
            if (s.filled)
                out.insert(std::to_string(s.bag) + "/" + std::to_string(s.slot));
        return out;
    }
    // The slots as "slot:bag/slot xcount" for the filled ones.
    std::vector<std::string> Slots()
    {
        std::vector<std::string> out;
        CCraftMixWindow& w = Window();
        // Example: "0:1/0 x1" means slot 0 holds bag 1 slot 0 with a count of 1. Empty slots are
        // skipped, so an untouched window gives an empty vector.
        for (int32_t i = 0; i < CCraftMixWindow::kMaxSlots; ++i)
            if (w.slots[i].filled)
                out.push_back(std::to_string(i) + ":" + std::to_string(w.slots[i].bag) + "/" +
                              std::to_string(w.slots[i].slot) + " x" + std::to_string(w.slots[i].count));
        return out;
    }
    std::unique_ptr<CRapisNRapisianMix> combination;
    std::unique_ptr<CRuneMix> rune;
    std::unique_ptr<CSheetItem> inventory;
    // System message 494 maps to "refused"; each refusal the window prints appears in printed as
    // "17:refused", which is what the refusal counts compare against.
    testkit::SysMsgStub texts{{494, "refused"}};
};

using Mix = CRapisNRapisianMix;

// One table row. code opens the window, drops run in order as (window slot, bag 1 slot), slots is
// the expected Slots() output, and refusals is how many "17:refused" lines must be printed.
struct DropCase
{
    const char* name;
    UiRequest code;
    std::vector<std::pair<int32_t, uint8_t>> drops; // slot, inventory slot of bag 1
    std::vector<std::string> slots;
    int32_t refusals;
};

// Per case: a fresh window, the drops, then the expected slots and refusals. Every drop must end
// the inventory drag (dragSlot 255), and locks must match holdings. After the window is destroyed,
// no lock may remain.
TEST_F(CombinationTest, CombinationSlotRules)
{
    // Notable rows: a lapis or lapisian on the catalyst slot is ignored without a refusal. The
    // same item dropped on a second slot moves there ("2:1/0"). A one-item catalyst stack with one
    // heavy lapis leaves the catalyst slot empty and refuses nothing.
    const DropCase cases[] = {
        {"lapis placed", UiRequest::LapisMix, {{Mix::kMaterial1, kAtLight}}, {"0:1/0 x1"}, 0},
        {"lapisian placed", UiRequest::LapisianMix, {{Mix::kMaterial2, kAtLapisian}}, {"1:1/6 x1"}, 0},
        {"a lapisian in lapis mode", UiRequest::LapisMix, {{Mix::kMaterial1, kAtLapisian}}, {}, 1},
        {"a lapis in lapisian mode", UiRequest::LapisianMix, {{Mix::kMaterial1, kAtLight}}, {}, 1},
        {"grade 30", UiRequest::LapisMix, {{Mix::kMaterial1, kAtGrade30}}, {}, 1},
        {"grade 99", UiRequest::LapisMix, {{Mix::kMaterial3, kAtGrade99}}, {}, 1},
        {"another kind", UiRequest::LapisMix, {{Mix::kMaterial1, kAtSword}}, {}, 1},
        {"no record",
         UiRequest::LapisMix,
         {{Mix::kMaterial1, kAtNoRecord}, {Mix::kCatalyst, kAtNoRecord}},
         {},
         2},
        {"a lapis on the catalyst slot", UiRequest::LapisMix, {{Mix::kCatalyst, kAtLight}}, {}, 0},
        {"a lapisian on the catalyst slot", UiRequest::LapisMix, {{Mix::kCatalyst, kAtLapisian}}, {}, 0},
        {"another kind on the catalyst slot", UiRequest::LapisMix, {{Mix::kCatalyst, kAtSword}}, {}, 1},
        {"the other mode's catalyst", UiRequest::LapisMix, {{Mix::kCatalyst, kAtLapisianCatalyst}}, {}, 1},
        {"a second slot takes the item",
         UiRequest::LapisMix,
         {{Mix::kMaterial1, kAtLight}, {Mix::kMaterial3, kAtLight}},
         {"2:1/0 x1"},
         0},
        {"three lapis",
         UiRequest::LapisMix,
         {{Mix::kMaterial1, kAtLight}, {Mix::kMaterial2, kAtLight2}, {Mix::kMaterial3, kAtHeavy}},
         {"0:1/0 x1", "1:1/3 x1", "2:1/1 x1"},
         0},
        {"a single catalyst waits for its count",
         UiRequest::LapisMix,
         {{Mix::kMaterial1, kAtHeavy}, {Mix::kCatalyst, kAtCatalystOne}},
         {"0:1/1 x1"},
         0},
    };
    for (const DropCase& c : cases)
    {
        // SCOPED_TRACE adds the case name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        Fresh(c.code);
        for (const auto& [slot, item] : c.drops)
            Drop(slot, item);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(printed, std::vector<std::string>(size_t(c.refusals), "17:refused"));
        // 255 is the sheet's "nothing dragged" value.
        EXPECT_EQ(Sheet().dragSlot, 255) << "every drop on a slot ends the inventory's drag";
        EXPECT_EQ(Locked(), Held());
        // Destroying the window must release every lock, so the next check expects an empty set.
        combination.reset();
        EXPECT_EQ(Locked(), std::set<std::string>{});
    }
}

// The catalysts the materials ask for, the count dialog's maximum and the count taken.
TEST_F(CombinationTest, Catalysts)
{
    // required is requiredCatalysts after the material drops. dialogMax 0 means the catalyst drop
    // opens no count dialog. chosen 0 means no TakeCount call, and -1 stands for a cancel.
    // mixEnabled is the button state at the end.
    struct Case
    {
        const char* name;
        UiRequest code;
        std::vector<uint8_t> materials;
        int32_t required;
        uint8_t catalyst;
        int32_t dialogMax; // 0: no dialog
        int32_t chosen;
        int32_t placed; // the catalyst count in the slot afterwards, 0 none
        int32_t mixEnabled;
    } cases[] = {
        {"no material", UiRequest::LapisMix, {}, 0, kAtCatalystFive, 3, 2, 2, 0},
        {"three light lapis",
         UiRequest::LapisMix,
         {kAtLight, kAtLight2, kAtLight3},
         0,
         kAtCatalystFive,
         3,
         0,
         0,
         1},
        {"one heavy", UiRequest::LapisMix, {kAtHeavy}, 1, kAtCatalystFive, 3, 1, 1, 0},
        {"two heavy, a stack of five",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtLight},
         2,
         kAtCatalystFive,
         3,
         2,
         2,
         1},
        {"two heavy, a stack of two",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtLight},
         2,
         kAtCatalystTwo,
         2,
         2,
         2,
         1},
        {"two heavy, a smaller count",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtLight},
         2,
         kAtCatalystFive,
         3,
         1,
         0,
         0},
        {"two heavy, cancelled",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtLight},
         2,
         kAtCatalystFive,
         3,
         -1,
         0,
         0},
        {"three heavy, a stack of two",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtHeavy3},
         3,
         kAtCatalystTwo,
         0,
         0,
         0,
         0},
        {"three heavy, three of five",
         UiRequest::LapisMix,
         {kAtHeavy, kAtHeavy2, kAtHeavy3},
         3,
         kAtCatalystFive,
         3,
         3,
         3,
         1},
        {"lapisian mode without material", UiRequest::LapisianMix, {}, 0, kAtLapisianCatalyst, 1, 1, 1, 0},
        {"lapisian mode, one material",
         UiRequest::LapisianMix,
         {kAtLapisian},
         1,
         kAtLapisianCatalyst,
         1,
         1,
         1,
         0},
        {"lapisian mode, three materials",
         UiRequest::LapisianMix,
         {kAtLapisian, kAtLapisian2, kAtLapisian3},
         1,
         kAtLapisianCatalyst,
         1,
         1,
         1,
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh(c.code);
        // Materials go to slots 0, 1, 2 in order, so a case lists at most three.
        for (size_t i = 0; i < c.materials.size(); ++i)
            Drop(int32_t(i), c.materials[i]);
        // Checked before the catalyst drop; it depends only on the materials placed, e.g. one
        // heavy lapis gives 1.
        EXPECT_EQ(combination->requiredCatalysts, c.required);
        Drop(Mix::kCatalyst, c.catalyst);
        // ASSERT stops the case when the dialog's presence disagrees, since the next lines
        // dereference it.
        ASSERT_EQ(combination->countDialog != nullptr, c.dialogMax != 0);
        if (combination->countDialog)
        {
            EXPECT_EQ(combination->countDialog->maxCount, c.dialogMax);
            // The dialog is closed and the chosen count fed straight to TakeCount, so the check
            // covers TakeCount's acceptance rule without clicking the dialog.
            combination->countDialog.reset();
            if (c.chosen != 0)
                combination->TakeCount(c.chosen);
        }
        EXPECT_EQ(combination->slots[Mix::kCatalyst].count, c.placed);
        EXPECT_EQ(combination->mixButton.enabled, c.mixEnabled);
        EXPECT_EQ(Locked(), Held());
    }
}

// The request of each mode with the slots it carries; what stays afterwards.
TEST_F(CombinationTest, CombinationRequests)
{
    // opcode 0 marks the case where nothing is sent, so no payload is decoded. sent holds the
    // peer's decoded text of each frame.
    struct Case
    {
        const char* name;
        UiRequest code;
        uint32_t npc;
        std::vector<uint8_t> materials;
        uint8_t catalyst;
        int32_t count;
        uint16_t opcode;
        std::vector<std::string> sent;
    } cases[] = {
        {"light lapis without catalyst",
         UiRequest::LapisMix,
         kRemaker,
         {kAtLight, kAtLight2, kAtLight3},
         0,
         0,
         0x080B,
         {"Craft_080B bag1=1 bag2=1 bag3=1 bag4=255 slot1=0 slot2=3 slot3=22 slot4=0 value=0"}},
        {"heavy lapis with catalysts",
         UiRequest::LapisMix,
         kRemaker,
         {kAtHeavy, kAtHeavy2, kAtLight},
         kAtCatalystFive,
         2,
         0x080B,
         {"Craft_080B bag1=1 bag2=1 bag3=1 bag4=1 slot1=1 slot2=2 slot3=0 slot4=9 value=2"}},
        {"lapisians",
         UiRequest::LapisianMix,
         kRemaker,
         {kAtLapisian, kAtLapisian2, kAtLapisian3},
         kAtLapisianCatalyst,
         1,
         0x080C,
         {"Craft_080B bag1=1 bag2=1 bag3=1 bag4=1 slot1=6 slot2=7 slot3=8 slot4=10 value=1"}},
        {"no NPC to talk to", UiRequest::LapisMix, 0, {kAtLight, kAtLight2, kAtLight3}, 0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh(c.code);
        // Set after Fresh, so the 0 case opens the window normally and differs only at send time.
        ThePlayerData->TalkNpcObjectId = c.npc;
        for (size_t i = 0; i < c.materials.size(); ++i)
            Drop(int32_t(i), c.materials[i]);
        if (c.catalyst)
        {
            Drop(Mix::kCatalyst, c.catalyst);
            combination->countDialog.reset();
            // The count is fed directly, as in the Catalysts test; 2 heavy lapis with count 2 is
            // enough to enable Mix.
            combination->TakeCount(c.count);
        }
        ASSERT_EQ(combination->mixButton.enabled, 1);
        combination->Mix();
        EXPECT_EQ(Sent(), c.sent);
        if (c.opcode)
        {
            const std::vector<std::string> payloads = sent.Payloads();
            ASSERT_EQ(payloads.size(), 1u);
            const std::string& p = payloads[0];
            // The opcode is read little-endian from the payload's first two bytes, e.g. bytes
            // 0x0B, 0x08 give 0x080B.
            EXPECT_EQ(uint8_t(p[0]) | uint8_t(p[1]) << 8, c.opcode);
        }
        // With a talk target, sending empties every slot. Without one, nothing is sent and the
        // drops stay, e.g. three materials give 3 and a catalyst adds 1.
        EXPECT_EQ(Slots().size(), c.npc ? 0u : c.materials.size() + (c.catalyst ? 1u : 0u));
        EXPECT_EQ(Locked(), Held());
    }
}

// The answer's produced item fills the result slot, locked again each frame, until a material goes
// in; a position outside the bags is never taken.
TEST_F(CombinationTest, ResultSlotFollowsTheAnswer)
{
    // The same result-slot behaviour is checked on both window kinds.
    for (UiRequest code : {UiRequest::LapisMix, UiRequest::RuneMix})
    {
        SCOPED_TRACE(CodeOf(code));
        Fresh(code);
        CCraftMixWindow& w = Window();
        const int32_t result = w.ResultSlot();
        // CraftMode 1 with CraftBag/CraftSlot reports the produced item at 1/21; the next Step
        // must place it in the result slot and lock it.
        ThePlayerData->CraftMode = 1;
        ThePlayerData->CraftBag = 1;
        ThePlayerData->CraftSlot = kAtProduced;
        Step();
        EXPECT_EQ(Held(), std::set<std::string>{"1/21"});
        EXPECT_EQ(Locked(), Held());
        // Unlocked under the window (an inventory move), it is locked again in the next frame.
        inventory->OnEvent(1, 1, 1, kAtProduced, 0, 0, 0);
        Step();
        EXPECT_EQ(Locked(), Held());
        // The rune window needs a base in slot 0, so it gets the rune stack rather than a lapis.
        Drop(0, code == UiRequest::RuneMix ? kAtRuneStack : kAtLight);
        EXPECT_EQ(w.slots[result].filled, 0);
        // Taking a material also consumes the report: CraftMode returns to 0 and CraftBag to -1.
        EXPECT_EQ(ThePlayerData->CraftMode, 0);
        EXPECT_EQ(ThePlayerData->CraftBag, -1);
        EXPECT_EQ(Locked(), Held());

        // Bag 6, slot 24 and bag -1 are each outside the range this check treats as valid, so the
        // report must leave the result slot empty.
        for (auto [bag, slot] : {std::pair{6, 0}, std::pair{1, 24}, std::pair{-1, 0}})
        {
            Fresh(code);
            ThePlayerData->CraftMode = 1;
            ThePlayerData->CraftBag = bag;
            ThePlayerData->CraftSlot = slot;
            Step();
            EXPECT_EQ(Window().slots[Window().ResultSlot()].filled, 0);
        }
        // Cleared so the next loop pass starts without a pending report.
        ThePlayerData->CraftMode = 0;
    }
}

// The server's item-move notice lets go of one slot it touches a frame, then ends.
TEST_F(CombinationTest, ItemMoveNotice)
{
    Fresh(UiRequest::LapisMix);
    Drop(Mix::kMaterial1, kAtLight);
    Drop(Mix::kMaterial2, kAtHeavy);
    Drop(Mix::kMaterial3, kAtLight2);
    // Byte 0 raises the notice. Bytes 1 to 4 read as two bag/slot pairs (1/1 and 1/0), as the
    // expectations below show.
    const uint8_t notice[5] = {1, 1, kAtHeavy, 1, kAtLight};
    std::copy(std::begin(notice), std::end(notice), ThePlayerData->CraftLock);
    // Moved away, unpressed, so the frames below do no drag handling and only the notice acts.
    MoveMouse(900, 700);
    // Slot 0 (1/0) empties in the first frame and slot 1 (1/1) in the second, even though 1/1 is
    // listed first. The third frame finds no match, returns -1 and clears byte 0.
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1:1/1 x1", "2:1/3 x1"}));
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Slots(), std::vector<std::string>{"2:1/3 x1"});
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(ThePlayerData->CraftLock[0], 0);
    EXPECT_EQ(Locked(), Held());
}

// Dragging an item out of its slot and letting it go outside lets it go; back in its own square
// keeps it. Offers from the inventory fill the first free slot or take the item out.
TEST_F(CombinationTest, OwnDragAndOffers)
{
    Fresh(UiRequest::LapisMix);
    Drop(Mix::kMaterial1, kAtLight);
    const CraftSlotRecord& m1 = combination->slots[Mix::kMaterial1];
    // dragSlot 255 makes sure the press starts a drag of the window's own slot, not an inventory
    // drop. The release frame must return 1.
    auto drag = [&](int32_t toX, int32_t toY)
    {
        Sheet().dragSlot = 255;
        Mouse(kWindowX + m1.x + 10, kWindowY + m1.y + 10, true);
        Step();
        Mouse(toX, toY, true);
        Step();
        Mouse(toX, toY, false);
        EXPECT_EQ(Step(), 1);
        Mouse(toX, toY, false);
        Step();
    };
    // Released 40 pixels right and down of the slot origin, the item stays. Released at (20, 200)
    // inside the window, it is let go.
    drag(kWindowX + m1.x + 40, kWindowY + m1.y + 40);
    EXPECT_EQ(Slots(), std::vector<std::string>{"0:1/0 x1"});
    drag(kWindowX + 20, kWindowY + 200);
    EXPECT_EQ(Slots(), std::vector<std::string>{});

    // Offers from the sheet: heavy fills free slot 0, light fills slot 1, and the sword is refused
    // once. Offering heavy again below removes it from slot 0 and leaves light in slot 1.
    combination->OnEvent(0, 2, 1, kAtHeavy, 0, 0, 0);
    combination->OnEvent(0, 2, 1, kAtLight, 0, 0, 0);
    combination->OnEvent(0, 2, 1, kAtSword, 0, 0, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"0:1/1 x1", "1:1/0 x1"}));
    EXPECT_EQ(printed, std::vector<std::string>{"17:refused"});
    combination->OnEvent(0, 2, 1, kAtHeavy, 0, 0, 0);
    EXPECT_EQ(Slots(), std::vector<std::string>{"1:1/0 x1"});
    EXPECT_EQ(Locked(), Held());
}

// Same loop as CombinationSlotRules on the rune window. A base needs a stack of more than one (the
// stack of 3 places a count of 1). An addition needs a base first. A second accepted addition
// replaces the first (98 over 93, "1:1/19"). Kind 99 and a base used as an addition are refused.
TEST_F(CombinationTest, RuneSlotRules)
{
    const DropCase cases[] = {
        {"a base from a stack of three",
         UiRequest::RuneMix,
         {{CRuneMix::kBase, kAtRuneStack}},
         {"0:1/17 x1"},
         0},
        {"a base from a stack of one", UiRequest::RuneMix, {{CRuneMix::kBase, kAtRuneSingle}}, {}, 1},
        {"an addition before the base", UiRequest::RuneMix, {{CRuneMix::kAddition, kAtAddition93}}, {}, 1},
        {"kinds 93 and 98",
         UiRequest::RuneMix,
         {{CRuneMix::kBase, kAtRuneStack},
          {CRuneMix::kAddition, kAtAddition93},
          {CRuneMix::kAddition, kAtAddition98}},
         {"0:1/17 x1", "1:1/19 x1"},
         0},
        {"kind 99",
         UiRequest::RuneMix,
         {{CRuneMix::kBase, kAtRuneStack}, {CRuneMix::kAddition, kAtKind99}},
         {"0:1/17 x1"},
         1},
        {"a base as addition",
         UiRequest::RuneMix,
         {{CRuneMix::kBase, kAtRuneStack}, {CRuneMix::kAddition, kAtRuneStack}},
         {"0:1/17 x1"},
         1},
        {"no record", UiRequest::RuneMix, {{CRuneMix::kBase, kAtNoRecord}}, {}, 1},
    };
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh(c.code);
        for (const auto& [slot, item] : c.drops)
            Drop(slot, item);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(printed, std::vector<std::string>(size_t(c.refusals), "17:refused"));
        EXPECT_EQ(Locked(), Held());
        rune.reset();
        EXPECT_EQ(Locked(), std::set<std::string>{});
    }

    // Offers choose the slot by kind; a second offer takes the item out; other kinds are ignored.
    Fresh(UiRequest::RuneMix);
    // An addition offered with no base is refused.
    rune->OnEvent(0, 2, 1, kAtAddition93, 0, 0, 0);
    EXPECT_EQ(printed, std::vector<std::string>{"17:refused"});
    rune->OnEvent(0, 2, 1, kAtRuneStack, 0, 0, 0);
    rune->OnEvent(0, 2, 1, kAtAddition98, 0, 0, 0);
    rune->OnEvent(0, 2, 1, kAtSword, 0, 0, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"0:1/17 x1", "1:1/19 x1"}));
    EXPECT_EQ(rune->mixButton.enabled, 1);
    // A second offer of the placed base removes it, which also disables Mix because the addition
    // alone is not enough.
    rune->OnEvent(0, 2, 1, kAtRuneStack, 0, 0, 0);
    EXPECT_EQ(Slots(), std::vector<std::string>{"1:1/19 x1"});
    EXPECT_EQ(rune->mixButton.enabled, 0);
    EXPECT_EQ(Locked(), Held());
}

TEST_F(CombinationTest, RuneRequest)
{
    // Each pass runs once with a talk target and once with none, which must send nothing and keep
    // both slots.
    for (uint32_t npc : {kRemaker, 0u})
    {
        SCOPED_TRACE(npc);
        Fresh(UiRequest::RuneMix);
        ThePlayerData->TalkNpcObjectId = npc;
        Drop(CRuneMix::kBase, kAtRuneStack);
        Drop(CRuneMix::kAddition, kAtAddition93);
        // The request carries the base position first and the addition second.
        rune->Mix();
        EXPECT_EQ(Sent(), npc ? std::vector<std::string>{"Craft_080D first_bag=1 first_slot=17 second_bag=1 "
                                                         "second_slot=18"}
                              : std::vector<std::string>{});
        EXPECT_EQ(Slots().size(), npc ? 0u : 2u);
        EXPECT_EQ(Locked(), Held());
    }
}

} // namespace
