// The quick bars driven as a person drives them: SDL mouse and key events through the input
// object, one Process per frame, the shortcut tables of the player data read back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "ui/hud/CQuickSlot.h"

namespace quickslotbartest
{

constexpr uint8_t kAction = 101, kSkill = 100;

std::string Describe(const QUICKSLOT_DATA& e)
{
    return std::to_string(int(e.Bag)) + "/" + std::to_string(e.Slot) + "/" + std::to_string(e.Used);
}

class QuickSlotBarTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        pd = ThePlayerData;
        main = std::make_unique<CQuickSlot>(0);
        plus = std::make_unique<CQuickSlot>(1);
    }
    void TearDown() override
    {
        main.reset();
        plus.reset();
        TheInput->textEntryActive = 0;
        QuickSlotLock = false;
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
            ExtraKeyBindings[i] = DefaultExtraKeyBindings[i];
        HudBarsFixture::TearDown();
    }
    // The centre of a cell of a bar on the screen.
    static std::pair<int32_t, int32_t> CellCentre(const CQuickSlot& bar, int32_t cell)
    {
        const CQuickSlot::Point at = bar.CellOrigin(cell);
        return {bar.x + at.x + 16, bar.y + at.y + 16};
    }
    // One frame: the input polled with the mouse at (x, y), then both bars' Process.
    void Frame(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        main->Process();
        plus->Process();
    }
    void Frame() { Frame(mouseX, mouseY, mouseDown); }
    // A key going down (and the frame that reads it), then up again.
    void Tap(std::vector<SDL_Scancode> keys, std::vector<SDL_Scancode> held = {})
    {
        for (SDL_Scancode k : held)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), true);
        Frame();
        for (SDL_Scancode k : keys)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), true);
        Frame();
        for (SDL_Scancode k : keys)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), false);
        for (SDL_Scancode k : held)
            testkit::PushKey(k, SDL_GetKeyFromScancode(k), false);
        Frame();
    }
    static QUICKSLOT_DATA Action(uint16_t n) { return QUICKSLOT_DATA{kAction, n, 1, 0, 0}; }

    CPlayerData* pd = nullptr;
    std::unique_ptr<CQuickSlot> main, plus;
};

// Cell 2 of the main bar dragged and let go somewhere: moved, exchanged (feature 59), removed
// outside the bar, kept by the skill-window lock, or used by a quick click.
TEST_F(QuickSlotBarTest, MovesAndSwaps)
{
    constexpr int32_t kOutside = -1, kFreeArea = -2;
    struct Case
    {
        const char* what;
        bool swap, lock;
        bool fifthFilled;
        int32_t releaseOn;
        float heldSeconds;
        std::string cell2, cell5;
        uint8_t used; // PendingAction afterwards
    };
    const std::vector<Case> cases = {
        {"move onto an empty cell", false, false, false, 5, 0.7f, "1/0/0", "101/7/1", 0},
        {"move onto a filled cell overwrites", false, false, true, 5, 0.7f, "1/0/0", "101/7/1", 0},
        {"feature 59 exchanges", true, false, true, 5, 0.7f, "101/9/1", "101/7/1", 0},
        {"feature 59 onto an empty cell", true, false, false, 5, 0.7f, "0/0/0", "101/7/1", 0},
        {"a quick move counts as a move", false, false, false, 5, 0.1f, "1/0/0", "101/7/1", 0},
        {"outside the bar: removed", false, false, true, kOutside, 0.7f, "1/0/0", "101/9/1", 0},
        {"outside with the lock: kept", false, true, true, kOutside, 0.7f, "101/7/1", "101/9/1", 0},
        {"another cell with the lock: refused", true, true, true, 5, 0.7f, "101/7/1", "101/9/1", 0},
        {"the bar's free area: nothing", false, false, true, kFreeArea, 0.7f, "101/7/1", "101/9/1", 0},
        {"back on the cell within 0.5 s: used", false, false, true, 2, 0.2f, "101/7/1", "101/9/1", 8},
        {"back on the cell after 0.5 s: not used", false, false, true, 2, 0.7f, "101/7/1", "101/9/1", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        features.Set(59, c.swap);
        QuickSlotLock = c.lock;
        pd->QuickSlots[0][2] = Action(7);
        pd->QuickSlots[0][5] = c.fifthFilled ? Action(9) : QUICKSLOT_DATA{};
        pd->PendingAction = 0;
        const auto [fromX, fromY] = CellCentre(*main, 2);
        int32_t toX = 600, toY = 400;
        if (c.releaseOn >= 0)
            std::tie(toX, toY) = CellCentre(*main, c.releaseOn);
        else if (c.releaseOn == kFreeArea)
            std::tie(toX, toY) = std::pair{main->x + 200, main->y + 50};
        Frame(fromX, fromY, true);
        EXPECT_EQ(main->draggedCell, 2);
        FrameElapsed = c.heldSeconds;
        Frame(fromX, fromY, true);
        FrameElapsed = 0.016f;
        Frame(toX, toY, true);
        Frame(toX, toY, false);
        Frame(toX, toY, false);
        EXPECT_EQ(main->draggedCell, CQuickSlot::kNone);
        EXPECT_EQ(Describe(pd->QuickSlots[0][2]), c.cell2);
        EXPECT_EQ(Describe(pd->QuickSlots[0][5]), c.cell5);
        EXPECT_EQ(pd->PendingAction, c.used);
    }
}

// Keys 1..9, 0 use the main bar's cells; the plus bar answers its ADD_KEY bindings (the keypad by
// default). The highest cell wins when several keys go down together; left Ctrl or a text field
// keeps the keys from the bars.
TEST_F(QuickSlotBarTest, CellKeys)
{
    // The main bar shows page 0 (action n in cell n), the plus bar page 1 (action 15 - n in cell n).
    for (uint16_t cell = 0; cell < 10; ++cell)
    {
        pd->QuickSlots[0][cell] = Action(cell);
        pd->QuickSlots[1][cell] = Action(uint16_t(15 - cell));
    }
    pd->QuickSlotPlusPage = 1;
    struct Case
    {
        const char* what;
        std::vector<SDL_Scancode> keys, held;
        int32_t rebindFirst; // ADD_KEY0's code, 0 to keep the default
        bool typing;
        uint8_t action; // PendingAction: the action number + 1, 0 none
    };
    const std::vector<Case> cases = {
        {"1: main cell 0", {SDL_SCANCODE_1}, {}, 0, false, 1},
        {"0: main cell 9", {SDL_SCANCODE_0}, {}, 0, false, 10},
        {"3 and 7 together: cell 6", {SDL_SCANCODE_3, SDL_SCANCODE_7}, {}, 0, false, 7},
        {"left Ctrl held", {SDL_SCANCODE_3}, {SDL_SCANCODE_LCTRL}, 0, false, 0},
        {"left Alt held", {SDL_SCANCODE_3}, {SDL_SCANCODE_LALT}, 0, false, 0},
        {"typing", {SDL_SCANCODE_3}, {}, 0, true, 0},
        {"keypad 1: plus cell 0", {SDL_SCANCODE_KP_1}, {}, 0, false, 16},
        {"keypad 0: plus cell 9", {SDL_SCANCODE_KP_0}, {}, 0, false, 7},
        {"ADD_KEY0 bound to Q", {SDL_SCANCODE_Q}, {}, 0x10, false, 16},
        {"keypad 1 once ADD_KEY0 is Q", {SDL_SCANCODE_KP_1}, {}, 0x10, false, 0},
        {"Shift+2 turns the page instead", {SDL_SCANCODE_2}, {SDL_SCANCODE_LSHIFT}, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        pd->PendingAction = 0;
        pd->QuickSlotPage = 0;
        ExtraKeyBindings[0] = c.rebindFirst ? c.rebindFirst : DefaultExtraKeyBindings[0];
        TheInput->textEntryActive = c.typing ? 1 : 0;
        Tap(c.keys, c.held);
        EXPECT_EQ(pd->PendingAction, c.action);
    }
}

// Pages: "-" and "=" step the main bar's page within 0..4, Shift with 1..5 picks one, the arrow
// buttons step it; the keypad's + and - show and hide the plus bar; each bar keeps its own page,
// and a page byte above 4 reads as page 0.
TEST_F(QuickSlotBarTest, Pages)
{
    const auto [prevX, prevY] = std::pair{main->x + 6 + 6, main->y + 4 + 6};
    const auto [nextX, nextY] = std::pair{main->x + 6 + 6, main->y + 32 + 6};
    struct Case
    {
        const char* what;
        uint8_t start;
        std::function<void()> act;
        uint8_t page, plusPage;
        uint8_t plusShown;
    };
    const std::vector<Case> cases = {
        {"= steps up", 1, [&] { Tap({SDL_SCANCODE_EQUALS}); }, 2, 3, 0},
        {"= stops at 4", 4, [&] { Tap({SDL_SCANCODE_EQUALS}); }, 4, 3, 0},
        {"- stops at 0", 0, [&] { Tap({SDL_SCANCODE_MINUS}); }, 0, 3, 0},
        {"Shift+5", 0, [&] { Tap({SDL_SCANCODE_5}, {SDL_SCANCODE_RSHIFT}); }, 4, 3, 0},
        {"the next button", 2,
         [&]
         {
             Frame(nextX, nextY, true);
             Frame(nextX, nextY, false);
         },
         3, 3, 0},
        {"the previous button at 0", 0,
         [&]
         {
             Frame(prevX, prevY, true);
             Frame(prevX, prevY, false);
         },
         0, 3, 0},
        {"keypad + shows the plus bar", 0, [&] { Tap({SDL_SCANCODE_KP_PLUS}); }, 0, 3, 1},
        {"a page byte of 7 reads 0", 7, [&] { Frame(); }, 0, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        pd->QuickSlotPage = c.start;
        pd->QuickSlotPlusPage = 3;
        main->plusBarShown = 0;
        Frame(600, 400, false);
        c.act();
        EXPECT_EQ(main->page, c.page);
        EXPECT_EQ(plus->page, c.plusPage);
        EXPECT_EQ(main->plusBarShown, c.plusShown);
    }
    // Keypad - hides the plus bar again; the plus button shows it.
    main->plusBarShown = 1;
    Tap({SDL_SCANCODE_KP_MINUS});
    EXPECT_EQ(main->plusBarShown, 0);
    const int32_t bx = main->x + 426 + 8, by = main->y + 8 + 8;
    Frame(bx, by, true);
    Frame(bx, by, false);
    EXPECT_EQ(main->plusBarShown, 1);
}

// Only entries that name something a cell can hold are used; the rest count as empty.
TEST_F(QuickSlotBarTest, EntriesOutsideTheirTablesAreEmpty)
{
    pd->Skills.Add(new SKILL_DATA{10, 45, 1, 0, 0, 0});
    struct Case
    {
        QUICKSLOT_DATA entry;
        bool usable;
    };
    const std::vector<Case> cases = {
        {{1, 23, 1, 0, 0}, true},        {{5, 23, 1, 0, 0}, true},      {{1, 24, 1, 0, 0}, false},
        {{6, 0, 1, 0, 0}, false},        {{0, 13, 1, 0, 0}, true},      {{0, 14, 1, 0, 0}, false},
        {{kSkill, 0, 1, 0, 0}, true},    {{kSkill, 1, 1, 0, 0}, false}, {{kAction, 15, 1, 0, 0}, true},
        {{kAction, 16, 1, 0, 0}, false}, {{99, 0, 1, 0, 0}, false},     {{kAction, 3, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Describe(c.entry));
        pd->QuickSlots[0][4] = c.entry;
        EXPECT_EQ(CQuickSlot::UsableEntry(0, 4) != nullptr, c.usable);
        main->Render(); // nothing outside the tables is read
    }
    // A skill-less action entry out of range used by its key does nothing.
    pd->QuickSlots[0][4] = QUICKSLOT_DATA{kAction, 200, 1, 0, 0};
    pd->PendingAction = 0;
    EXPECT_EQ(main->UseSlot(4), 0);
    EXPECT_EQ(pd->PendingAction, 0);
}

// What the bars take when the drag-and-drop step offers them an entry or an item released over
// cell 3 of the main bar.
TEST_F(QuickSlotBarTest, Drops)
{
    pd->Skills.Add(new SKILL_DATA{10, 45, 1, 0, 0, 0});
    pd->Bags[2][4].Type = 25; // usable
    pd->Bags[2][5].Type = 1;  // a weapon
    pd->Bags[2][6].Type = 27; // neither
    pd->Bags[0][5].Type = 1;  // worn weapon
    pd->Bags[0][13].Type = 42;
    const auto [cx, cy] = CellCentre(*main, 3);
    struct Case
    {
        const char* what;
        std::function<int32_t()> drop;
        bool released, overBar;
        int32_t taken;
        std::string cell3;
    };
    const std::vector<Case> cases = {
        {"a skill", [&] { return main->DropItem(kSkill, 0); }, true, true, 1, "100/0/1"},
        {"a skill past the list", [&] { return main->DropItem(kSkill, 1); }, true, true, 0, "0/0/0"},
        {"an action", [&] { return main->DropItem(kAction, 5); }, true, true, 1, "101/5/1"},
        {"a usable item", [&] { return main->DropItem(2, 4); }, true, true, 1, "2/4/1"},
        {"a weapon", [&] { return main->DropItem(2, 5); }, true, true, 1, "2/5/1"},
        {"an item neither used nor worn", [&] { return main->DropItem(2, 6); }, true, true, 0, "0/0/0"},
        {"the worn weapon", [&] { return main->DropItem(0, 5); }, true, true, 0, "0/0/0"},
        {"the mount", [&] { return main->DropItem(0, 13); }, true, true, 1, "0/13/1"},
        {"slot 255", [&] { return main->DropItem(2, 255); }, true, true, 0, "0/0/0"},
        {"a bag past the bags", [&] { return main->DropItem(9, 0); }, true, true, 0, "0/0/0"},
        {"button still held", [&] { return main->DropItem(2, 4); }, false, true, 0, "0/0/0"},
        {"outside the bar", [&] { return main->DropItem(2, 4); }, true, false, 0, "0/0/0"},
        {"a potion slot", [&] { return main->DropQuickSlotEntry(0, 1, 2); }, true, true, 1, "3/7/1"},
        {"a revolver entry", [&] { return main->DropQuickSlotEntry(2, 5, 1); }, true, true, 1, "100/0/1"},
        {"a revolver entry past its page", [&] { return main->DropQuickSlotEntry(2, 6, 1); }, true, true, 1,
         "0/0/0"},
        {"the plus bar's entry", [&] { return main->DropQuickSlotEntry(1, 4, 0); }, true, true, 1, "101/2/1"},
        {"index 255", [&] { return main->DropQuickSlotEntry(1, 255, 0); }, true, true, 0, "0/0/0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        pd->QuickSlots[0][3] = QUICKSLOT_DATA{};
        pd->PotionSlots[1] = QUICKSLOT_DATA{3, 7, 1, 0, 0};
        pd->RevolverSlots[2][5] = QUICKSLOT_DATA{kSkill, 0, 1, 0, 0};
        pd->QuickSlots[1][4] = Action(2);
        const int32_t x = c.overBar ? cx : 600, y = c.overBar ? cy : 400;
        Mouse(x, y, true);
        if (c.released)
            Mouse(x, y, false);
        EXPECT_EQ(c.drop(), c.taken);
        EXPECT_EQ(Describe(pd->QuickSlots[0][3]), c.cell3);
        Mouse(x, y, false);
    }
    // What was taken from the potion slots, the revolver and the other bar is emptied there.
    Mouse(cx, cy, true);
    Mouse(cx, cy, false);
    pd->PotionSlots[1] = QUICKSLOT_DATA{3, 7, 1, 0, 0};
    main->DropQuickSlotEntry(0, 1, 2);
    EXPECT_EQ(Describe(pd->PotionSlots[1]), "1/0/0");
    main->DropQuickSlotEntry(2, 5, 1);
    EXPECT_EQ(Describe(pd->RevolverSlots[2][5]), "1/0/0");
    features.Set(59, true);
    pd->QuickSlots[1][4] = Action(2);
    main->DropQuickSlotEntry(1, 4, 0);
    EXPECT_EQ(Describe(pd->QuickSlots[1][4]), "100/0/1") << "exchanged with feature 59";
}

// The switches and positions the bars write when they go, read back by Python's configparser,
// and read again by new bars.
TEST_F(QuickSlotBarTest, ConfigIniKeys)
{
    main->vertical = 1;
    main->plusBarShown = 1;
    main->x = 100;
    main->y = 50;
    plus->vertical = 0;
    main.reset();
    plus.reset();
    const std::string seen = Python(R"(
import configparser, sys
c = configparser.ConfigParser(strict=False, interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
s = c["INTERFACE_1024X768"]
for k in ("QUICKSLOT_POS_X", "QUICKSLOT_POS_Y", "QUICKSLOT_CHANGE", "QUICKSLOT_PLUS", "QUICKSLOTPLUS_CHANGE"):
    print(k, s.get(k))
)");
    EXPECT_EQ(seen, "QUICKSLOT_POS_X 100\nQUICKSLOT_POS_Y 50\nQUICKSLOT_CHANGE TRUE\nQUICKSLOT_PLUS TRUE\n"
                    "QUICKSLOTPLUS_CHANGE FALSE\n");
    main = std::make_unique<CQuickSlot>(0);
    plus = std::make_unique<CQuickSlot>(1);
    EXPECT_EQ(main->vertical, 1);
    EXPECT_EQ(main->width, 53);
    EXPECT_EQ(main->height, 446);
    EXPECT_EQ(main->plusBarShown, 1);
    EXPECT_EQ(plus->vertical, 0);
    // Without the keys the main bar lies flat with the plus bar hidden and the plus bar stands
    // up; any text but "FALSE" is on.
    main.reset();
    plus.reset();
    Python(R"(
import configparser, sys
c = configparser.ConfigParser(strict=False, interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
for k in ("QUICKSLOT_CHANGE", "QUICKSLOTPLUS_CHANGE"):
    c.remove_option("INTERFACE_1024X768", k)
c.set("INTERFACE_1024X768", "QUICKSLOT_PLUS", "yes")
with open(sys.argv[1], "w") as f:
    c.write(f, space_around_delimiters=False)
)");
    main = std::make_unique<CQuickSlot>(0);
    plus = std::make_unique<CQuickSlot>(1);
    EXPECT_EQ(main->vertical, 0);
    EXPECT_EQ(main->plusBarShown, 1);
    EXPECT_EQ(plus->vertical, 1);
}

} // namespace quickslotbartest
