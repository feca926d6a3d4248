// The potion slots with the player's own keys, clicks and drags: one use per key press, the gaps
// after a key use and a right click on the kit's clock, the refill from another stack of the same
// item, the slot that empties when its cell's item changes, drags between the slots and the drops
// of the manager. Item uses sent are decoded by the peer's layouts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/hud/CQuickPotionSlot.h"

namespace
{

using mkdata::SampleItem;
namespace slots = mkdata::SlotSamples;

class PotionSlotTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        CPlayerData& pd = *ThePlayerData;
        pd.Level = 20;
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(pd.GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        printHook = [this](const char*, int32_t type) { printed.push_back(type); };
        bar = std::make_unique<CQuickPotionSlot>();
        bar->x = 500;
        bar->y = 100;
    }
    void TearDown() override
    {
        bar.reset();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    static void Put(int bag, int slot, SampleItem item, uint8_t count = 5)
    {
        testkit::PutItem(*ThePlayerData, bag, slot, item.type, item.typeId, count);
    }
    // Potion slot i pointing at a cell, with the identity of the item there.
    static void Place(int i, uint8_t bag, uint16_t slot)
    {
        const ITEM_DATA& item = ThePlayerData->Bags[bag][slot];
        ThePlayerData->PotionSlots[i] = QUICKSLOT_DATA{bag, slot, 1, item.Type, item.TypeId};
    }
    // Slot i's middle on the screen.
    int32_t SlotX(int i) const { return bar->x + 11 + 40 * i + 16; }
    int32_t SlotY() const { return bar->y + 13 + 16; }
    // One frame: input polled, the bar processed and drawn.
    void Frame()
    {
        Pump();
        TheInput->UpdateMouse();
        bar->Process();
        bar->Render();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        Frame();
    }
    void RightClick(int i)
    {
        Mouse(SlotX(i), SlotY(), false); // there first: a held right button pins the pointer
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, SlotX(i), SlotY());
        Frame();
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, SlotX(i), SlotY());
        Frame();
        Frame(); // idle again before the next press
    }
    // Every use sent so far, as "bag/slot", decoded by the peer in one run; each label names the
    // step a payload came from (labels[i] for payload i).
    std::vector<std::string> Uses(const std::vector<std::string>& labels = {})
    {
        std::string error;
        std::vector<std::string> out;
        const std::vector<testkit::PeerFrame> frames =
            testkit::PeerCodec::Decode("client", sender.Payloads(), &error);
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].name == "Item_Use")
                out.push_back((i < labels.size() ? labels[i] + " " : std::string()) + frames[i].Field("bag") +
                              "/" + frames[i].Field("slot"));
        EXPECT_EQ(error, "");
        return out;
    }

    testkit::SysMsgStub texts{{487, "Busy"}};
    testkit::CapturingSender sender;
    testkit::MessageLogHook printHook;
    std::vector<int32_t> printed;
    std::unique_ptr<CQuickPotionSlot> bar;
};

TEST_F(PotionSlotTest, OneUsePerPressAndTheGapsAfterKeyAndClickUses)
{
    Put(1, 0, slots::HealingDraught);
    Put(3, 7, slots::ManaDraught);
    Place(0, 1, 0);
    Place(1, 3, 7);
    std::vector<std::string> labels;
    auto step = [&](const char* what, auto action)
    {
        action();
        labels.resize(sender.Payloads().size(), what);
    };
    // Key uses leave a gap of 500 ms, clicks one of 300 ms, each from the last use that went out.
    step("Z down", [&] { Key(SDL_SCANCODE_Z, true); });
    step("Z held", [&] { Frame(); });
    step("Z up", [&] { Key(SDL_SCANCODE_Z, false); });
    step("Z again at 499 ms",
         [&] { AdvanceClock(499), Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false); });
    step("click at 499 ms", [&] { RightClick(1); });
    step("X at 501 ms", [&] { AdvanceClock(2), Key(SDL_SCANCODE_X, true), Key(SDL_SCANCODE_X, false); });
    step("click 300 ms after X", [&] { AdvanceClock(300), RightClick(0); });
    step("click 501 ms after X", [&] { AdvanceClock(201), RightClick(0); });
    step("click 300 ms after the click", [&] { AdvanceClock(300), RightClick(1); });
    step("click 301 ms after the click", [&] { AdvanceClock(1), RightClick(1); });
    step("Z with left Ctrl",
         [&]
         {
             AdvanceClock(1000);
             Key(SDL_SCANCODE_LCTRL, true), Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false);
             Key(SDL_SCANCODE_LCTRL, false);
         });
    step("Z and X together",
         [&]
         {
             testkit::PushKey(SDL_SCANCODE_Z, SDLK_z, true);
             Key(SDL_SCANCODE_X, true);
             Key(SDL_SCANCODE_X, false), Key(SDL_SCANCODE_Z, false);
         });
    // Busy: refused with its message, and no gap follows a refusal.
    ThePlayerData->ControlStateBlock[0] = 1;
    step("busy", [&] { AdvanceClock(1000), Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false); });
    ThePlayerData->ControlStateBlock[0] = 0;
    step("free again", [&] { RightClick(0); });
    EXPECT_EQ(Uses(labels),
              (std::vector<std::string>{"Z down 1/0", "X at 501 ms 3/7", "click 501 ms after X 1/0",
                                        "click 301 ms after the click 3/7", "Z and X together 3/7",
                                        "free again 1/0"}));
    EXPECT_EQ(printed, (std::vector<int32_t>{17}));
}

TEST_F(PotionSlotTest, AUsedUpStackRefillsFromTheNextStackOfTheSameItem)
{
    // Slot 0 on a single draught in bag 1; bag 1 also holds the other draught, bag 2 a second stack
    // of the first.
    Put(1, 4, slots::HealingDraught, 1);
    Put(1, 9, slots::ManaDraught);
    Put(2, 6, slots::HealingDraught, 20);
    Place(0, 1, 4);
    Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false);
    // The server took the last one.
    ThePlayerData->Bags[1][4].Clear();
    Frame();
    const QUICKSLOT_DATA& slot = ThePlayerData->PotionSlots[0];
    EXPECT_EQ(slot.Bag, 2);
    EXPECT_EQ(slot.Slot, 6);
    EXPECT_EQ(slot.Used, 1u);
    AdvanceClock(600);
    Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false);
    EXPECT_EQ(Uses(), (std::vector<std::string>{"1/4", "2/6"}));

    // The second stack used up too: nothing of that item is left, and the slot stays empty.
    ThePlayerData->Bags[2][6].Clear();
    Frame();
    EXPECT_EQ(slot.Used, 0u);
    ThePlayerData->Bags[2][6].Type = slots::HealingDraught.type; // back later: not taken again
    ThePlayerData->Bags[2][6].TypeId = slots::HealingDraught.typeId;
    Frame();
    EXPECT_EQ(slot.Used, 0u);

    // A stack emptied without a use through the slot is not refilled.
    Put(1, 5, slots::HealingDraught);
    Place(1, 1, 5);
    ThePlayerData->Bags[1][5].Clear();
    Frame();
    EXPECT_EQ(ThePlayerData->PotionSlots[1].Used, 0u);
}

TEST_F(PotionSlotTest, ASlotEmptiesWhenItsCellHoldsAnotherItemOrNoCellAtAll)
{
    struct Case
    {
        const char* what;
        QUICKSLOT_DATA entry;
        bool kept;
    };
    Put(1, 2, slots::HealingDraught);
    Put(5, 23, slots::ManaDraught);
    const uint8_t type = slots::HealingDraught.type, id = slots::HealingDraught.typeId;
    const std::vector<Case> cases = {
        {"its own item", {1, 2, 1, type, id}, true},
        {"the last cell of bag 5", {5, 23, 1, slots::ManaDraught.type, slots::ManaDraught.typeId}, true},
        {"another item in the cell (the potion was moved)",
         {1, 2, 1, type, slots::ManaDraught.typeId},
         false},
        {"a cell past the bag", {1, 24, 1, type, id}, false},
        {"a bag past the inventory", {9, 2, 1, type, id}, false},
        {"an equipment position past the table", {0, 14, 1, type, id}, false},
        {"a skill marker", {100, 2, 1, type, id}, false},
    };
    for (const Case& c : cases)
    {
        ThePlayerData->PotionSlots[0] = c.entry;
        Frame();
        EXPECT_EQ(ThePlayerData->PotionSlots[0].Used, c.kept ? 1u : 0u) << c.what;
        const size_t before = sender.Payloads().size();
        AdvanceClock(600);
        Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false);
        EXPECT_EQ(sender.Payloads().size() - before, c.kept ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(Uses(), (std::vector<std::string>{"1/2", "5/23"}));
}

TEST_F(PotionSlotTest, DraggingASlotOntoTheOtherMovesItAndAReleaseOutsideRemovesIt)
{
    Put(1, 0, slots::HealingDraught);
    Place(0, 1, 0);
    Mouse(SlotX(0), SlotY(), false);
    Frame();
    Mouse(SlotX(0), SlotY(), true);
    bar->Process();
    EXPECT_EQ(bar->dragged, 0);
    Mouse(SlotX(1), SlotY(), true);
    bar->Render();
    EXPECT_EQ(bar->pressTimer, 0.0f) << "the pointer left the pressed slot: a drag, not a click";
    Mouse(SlotX(1), SlotY(), false);
    EXPECT_EQ(bar->Process(), 1);
    EXPECT_EQ(bar->dragged, CQuickPotionSlot::kNotDragged);
    EXPECT_EQ(ThePlayerData->PotionSlots[0].Used, 0u);
    const QUICKSLOT_DATA& moved = ThePlayerData->PotionSlots[1];
    EXPECT_EQ(moved.Bag, 1);
    EXPECT_EQ(moved.Used, 1u);
    EXPECT_EQ(moved.ItemTypeId, slots::HealingDraught.typeId);
    Key(SDL_SCANCODE_Z, true), Key(SDL_SCANCODE_Z, false);
    AdvanceClock(600);
    Key(SDL_SCANCODE_X, true), Key(SDL_SCANCODE_X, false);
    EXPECT_EQ(sender.Payloads().size(), 1u) << "slot 0 is empty, slot 1 used";

    // A press and release on the slot within half a second is a click: it uses the slot.
    AdvanceClock(600);
    Mouse(SlotX(1), SlotY(), false);
    Mouse(SlotX(1), SlotY(), true);
    bar->Process();
    Mouse(SlotX(1), SlotY(), false);
    bar->Process();
    EXPECT_EQ(Uses(), (std::vector<std::string>{"1/0", "1/0"}));

    // Released away from the window: the slot is cleared.
    Mouse(SlotX(1), SlotY(), false);
    Mouse(SlotX(1), SlotY(), true);
    bar->Process();
    Mouse(20, 700, true);
    bar->Process();
    Mouse(20, 700, false);
    bar->Process();
    EXPECT_EQ(ThePlayerData->PotionSlots[1].Used, 0u);
}

TEST_F(PotionSlotTest, DropsFromTheInventoryAndTheQuickBars)
{
    CPlayerData& pd = *ThePlayerData;
    Put(1, 0, slots::HealingDraught);
    Put(1, 1, SampleItem{1, 1});   // a weapon: taken by the bars, not by the slots
    Put(1, 2, SampleItem{30, 1});  // a gem: taken by nobody
    Put(0, 13, SampleItem{42, 1}); // the worn mount
    Put(2, 3, slots::ManaDraught);
    pd.QuickSlots[2][4] = QUICKSLOT_DATA{2, 3, 1, 0, 0};
    pd.QuickSlots[2][5] = QUICKSLOT_DATA{100, 0, 1, 0, 0};
    struct Case
    {
        const char* what;
        bool entry; // a quick-bar entry (page, index), else an item (bag, slot)
        uint8_t a, b;
        int32_t x, y;
        bool released;
        int32_t answer;
        uint16_t slot1Cell; // the cell slot 1 points at afterwards (its bag * 100 + slot), 0 none
    };
    const int32_t sx = SlotX(1), sy = SlotY();
    const std::vector<Case> cases = {
        {"a gem", false, 1, 2, sx, sy, true, 0, 0},
        {"the weapon: the window answers but keeps nothing", false, 1, 1, sx, sy, true, 1, 0},
        {"the draught still held", false, 1, 0, sx, sy, false, 0, 0},
        {"the draught beside the window", false, 1, 0, bar->x - 5, sy, true, 0, 0},
        {"the draught between the slots", false, 1, 0, bar->x + 2, sy, true, 1, 0},
        {"no slot named", false, 1, 255, sx, sy, true, 0, 0},
        {"the draught", false, 1, 0, sx, sy, true, 1, 100},
        {"the worn mount: not of a usable type", false, 0, 13, sx, sy, true, 1, 100},
        {"a quick-bar skill", true, 2, 5, sx, sy, true, 1, 100},
        {"a quick-bar draught", true, 2, 4, sx, sy, true, 1, 203},
    };
    for (const Case& c : cases)
    {
        Mouse(c.x, c.y, false);
        Mouse(c.x, c.y, true);
        if (c.released)
            Mouse(c.x, c.y, false);
        const int32_t answer = c.entry ? bar->DropQuickSlotEntry(c.a, c.b, 0) : bar->DropItem(c.a, c.b);
        EXPECT_EQ(answer, c.answer) << c.what;
        const QUICKSLOT_DATA& s = pd.PotionSlots[1];
        EXPECT_EQ(s.Used ? s.Bag * 100 + s.Slot : 0, c.slot1Cell) << c.what;
        Mouse(c.x, c.y, false);
    }
    EXPECT_EQ(pd.QuickSlots[2][4].Used, 0u) << "the bar's draught moved to the slot";
    EXPECT_EQ(pd.QuickSlots[2][5].Used, 1u) << "the skill stays on its bar";
    EXPECT_EQ(pd.PotionSlots[1].ItemTypeId, slots::ManaDraught.typeId);
    bar->visible = 0;
    Mouse(sx, sy, true), Mouse(sx, sy, false);
    EXPECT_EQ(bar->DropItem(1, 0), 0) << "hidden";
}

} // namespace
