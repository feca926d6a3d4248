// The inventory driven by the mouse as a person drives it: presses, moves and releases through
// SDL's event queue, the frame time under the test's hand, and the requests decoded by the test
// peer.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/FrameTime.h"
#include "shell/UiRequest.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/InventorySamples.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/sheets/CSheetItem.h"

namespace
{

using Lines = std::vector<std::string>;
namespace inv = mkdata::InventorySamples;

constexpr uint8_t kShortSword = 1, kGreatSword = 2, kShield = 34, kRing = 22, kBracelet = 40;

class SheetItemTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()),
                                                            items.size()));
        ThePlayerData->Level = 30;
        sheet = std::make_unique<CSheetItem>();
        sheet->x = 500;
        sheet->y = 100;
        sheet->visible = 1;
        sheet->LoadTextures();
        sheet->clickUse = {};
    }
    void TearDown() override
    {
        sheet.reset();
        RequestSwitchFixture::TearDown();
    }

    static void Put(int32_t bag, int32_t slot, uint8_t type, uint8_t typeId, uint8_t count = 1)
    {
        ITEM_DATA& it = ThePlayerData->Bags[bag][slot];
        it.Type = type;
        it.TypeId = typeId;
        it.Count = count;
        it.Durability = 1000;
    }
    // Screen points: the middle of a bag cell, of an equipment cell, of a bag tab.
    int32_t CellX(int32_t slot) const { return sheet->x + 15 + 39 * (slot % 6) + 16; }
    int32_t CellY(int32_t slot) const { return sheet->y + 283 + 39 * (slot / 6) + 16; }
    std::pair<int32_t, int32_t> Equip(int32_t position) const
    {
        int32_t cx = 0, cy = 0;
        CSheetItem::EquipCell(position, cx, cy);
        const int32_t half = CSheetItem::EquipCellSize(position) / 2;
        return {sheet->x + cx + half, sheet->y + cy + half};
    }
    std::pair<int32_t, int32_t> Tab(int32_t k) const { return {sheet->x + 11 + 47 * k + 23, sheet->y + 265}; }

    // One frame: the sheet's step, then its drawing of the dragged icon (which ends a quick click
    // once the mouse leaves its cell).
    int32_t Step()
    {
        const int32_t r = sheet->Process();
        sheet->RenderDragIcon();
        return r;
    }
    void At(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        Step();
    }
    // Press at one point, move through the others and release at the last.
    void Drag(std::initializer_list<std::pair<int32_t, int32_t>> path)
    {
        const auto* p = path.begin();
        At(p->first, p->second, true);
        for (++p; p != path.end(); ++p)
            At(p->first, p->second, true);
        At(path.end()[-1].first, path.end()[-1].second, false);
        At(path.end()[-1].first, path.end()[-1].second, false);
    }
    void Click(int32_t x, int32_t y) { Drag({{x, y}}); }
    void RightClick(int32_t x, int32_t y)
    {
        MoveMouse(x, y);
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, x, y);
        Pump();
        TheInput->UpdateMouse();
        Step();
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, x, y);
        Pump();
        TheInput->UpdateMouse();
        Step();
    }
    // The frames of each case of a table, decoded together at the end by one run of the peer's
    // codec.
    void EndCase()
    {
        casePayloads.push_back(sent.Payloads());
        sent.Clear();
    }
    std::vector<Lines> DecodedCases()
    {
        std::vector<std::string> all;
        for (const auto& payloads : casePayloads)
            all.insert(all.end(), payloads.begin(), payloads.end());
        std::string error;
        const Lines lines = testkit::PeerCodec::DecodeLines("client", all, &error);
        EXPECT_EQ(error, "");
        std::vector<Lines> out;
        size_t at = 0;
        for (const auto& payloads : casePayloads)
        {
            Lines one;
            for (size_t i = 0; i < payloads.size() && at < lines.size(); ++i)
                one.push_back(lines[at++]);
            out.push_back(one);
        }
        casePayloads.clear();
        return out;
    }
    std::vector<std::vector<std::string>> casePayloads;

    std::vector<std::string> Refusals() const
    {
        std::vector<std::string> out;
        for (const std::string& line : printed)
            if (line.rfind("17:", 0) == 0)
                out.push_back(line.substr(3));
        return out;
    }

    std::unique_ptr<CSheetItem> sheet;
    testkit::SysMsgStub texts{{228, "A two-handed weapon cannot be equipped together with a shield."},
                              {229, "<p> cannot be equipped."},
                              {454, "This item cannot be thrown away."},
                              {806, "Finish what you are doing first."}};
};

std::string Move(int a, int b, int c, int d)
{
    return "Item_Move from_bag=" + std::to_string(a) + " from_slot=" + std::to_string(b) +
           " to_bag=" + std::to_string(c) + " to_slot=" + std::to_string(d);
}

TEST_F(SheetItemTest, DropsOfABagItemAndOfAWornOne)
{
    struct Case
    {
        const char* name;
        std::function<void(SheetItemTest&)> drag;
        Lines sent;
        std::vector<std::string> refusals = {};
    };
    const Case cases[] = {
        {"own cell",
         [](SheetItemTest& t) {
             t.Drag({{t.CellX(0), t.CellY(0)}, {t.CellX(0) + 3, t.CellY(0)}});
         },
         {}},
        {"another cell",
         [](SheetItemTest& t) {
             t.Drag({{t.CellX(0), t.CellY(0)}, {t.CellX(9), t.CellY(9)}});
         },
         {Move(1, 0, 1, 9)}},
        {"between two cells",
         [](SheetItemTest& t) {
             t.Drag({{t.CellX(0), t.CellY(0)}, {t.CellX(1) - 20, t.CellY(1)}});
         },
         {}},
        {"the tab of the full bag 2",
         [](SheetItemTest& t)
         {
             auto [tx, ty] = t.Tab(1);
             t.Drag({{t.CellX(0), t.CellY(0)}, {tx, ty}});
         },
         {}},
        {"the current bag's tab",
         [](SheetItemTest& t)
         {
             auto [tx, ty] = t.Tab(0);
             t.Drag({{t.CellX(0), t.CellY(0)}, {tx, ty}});
         },
         {}},
        {"bag 3's tab with one extra bag: its first free slot",
         [](SheetItemTest& t)
         {
             ThePlayerData->ExtraBags = 1;
             auto [tx, ty] = t.Tab(2);
             t.Drag({{t.CellX(0), t.CellY(0)}, {tx, ty}});
         },
         {Move(1, 0, 3, 2)}},
        {"the worn weapon to an empty cell",
         [](SheetItemTest& t)
         {
             auto [ex, ey] = t.Equip(5);
             t.Drag({{ex, ey}, {t.CellX(7), t.CellY(7)}});
         },
         {Move(0, 5, 1, 7)}},
        {"the worn weapon onto a weapon: they change places",
         [](SheetItemTest& t)
         {
             auto [ex, ey] = t.Equip(5);
             t.Drag({{ex, ey}, {t.CellX(0), t.CellY(0)}});
         },
         {Move(0, 5, 1, 0)}},
        {"the worn weapon onto a ring: nothing",
         [](SheetItemTest& t)
         {
             auto [ex, ey] = t.Equip(5);
             t.Drag({{ex, ey}, {t.CellX(3), t.CellY(3)}});
         },
         {}},
        {"the worn weapon onto a two-handed one beside the shield",
         [](SheetItemTest& t)
         {
             auto [ex, ey] = t.Equip(5);
             t.Drag({{ex, ey}, {t.CellX(4), t.CellY(4)}});
         },
         {},
         {"A two-handed weapon cannot be equipped together with a shield."}},
        {"a worn item released outside the window goes back",
         [](SheetItemTest& t)
         {
             auto [ex, ey] = t.Equip(5);
             t.Drag({{ex, ey}, {100, 300}});
         },
         {}},
        {"a press on an empty cell picks nothing",
         [](SheetItemTest& t) {
             t.Drag({{t.CellX(20), t.CellY(20)}, {t.CellX(9), t.CellY(9)}});
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& it : bag)
                it.Clear();
        ThePlayerData->ExtraBags = 0;
        Put(1, 0, kShortSword, 2);
        Put(1, 3, kRing, 1);
        Put(1, 4, kGreatSword, 1);
        for (int32_t s = 0; s < BagSlotCount; ++s)
            Put(2, s, kRing, 2);
        Put(3, 0, kRing, 1);
        Put(3, 1, kRing, 1);
        Put(0, 5, kShortSword, 1);
        Put(0, 6, kShield, 1);
        sheet->CurrentBag = 1;
        sent.Clear();
        printed.clear();
        c.drag(*this);
        EndCase();
        EXPECT_EQ(Refusals(), c.refusals);
        EXPECT_EQ(sheet->PickedSlot, CSheetItem::kNothingPicked);
    }
    const std::vector<Lines> decoded = DecodedCases();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(decoded[i], cases[i].sent) << cases[i].name;
}

TEST_F(SheetItemTest, AQuickClickUsesADragDoesNot)
{
    const auto potion = inv::RedPotion;
    Put(1, 2, potion.type, potion.typeId, 3);
    // Press and release at once: the potion is used.
    Click(CellX(2), CellY(2));
    EXPECT_EQ(Sent(), Lines({"Item_Use bag=1 slot=2"}));

    // Held longer than half a second on its cell: a drag back onto its own cell, nothing.
    sent.Clear();
    At(CellX(2), CellY(2), true);
    for (int i = 0; i < 32; ++i) // 0.512 s of 16 ms frames
        At(CellX(2), CellY(2), true);
    At(CellX(2), CellY(2), false);
    EXPECT_TRUE(sent.Payloads().empty());

    // Out of the cell and back before the release: the click became a drag.
    Drag({{CellX(2), CellY(2)}, {CellX(3), CellY(3)}, {CellX(2), CellY(2)}});
    EXPECT_TRUE(sent.Payloads().empty());
    // Out of the cell and released elsewhere: a move.
    Drag({{CellX(2), CellY(2)}, {CellX(8), CellY(8)}});
    EXPECT_EQ(Sent(), Lines({Move(1, 2, 1, 8)}));
}

TEST_F(SheetItemTest, RightClickEquipsAndRefuses)
{
    struct Case
    {
        const char* name;
        uint8_t type, typeId;
        std::vector<std::pair<int32_t, uint8_t>> worn; // position, type
        Lines sent;
        std::vector<std::string> refusals = {};
    };
    const Case cases[] = {
        {"a ring with no ring worn", kRing, 1, {}, {Move(1, 5, 0, 9)}},
        {"a ring beside one at 9", kRing, 1, {{9, kRing}}, {Move(1, 5, 0, 10)}},
        {"a ring with both worn", kRing, 1, {{9, kRing}, {10, kRing}}, {Move(1, 5, 0, 9)}},
        {"a ring beside one at 10", kRing, 1, {{10, kRing}}, {Move(1, 5, 0, 9)}},
        {"a bracelet beside one at 11", kBracelet, 1, {{11, kBracelet}}, {Move(1, 5, 0, 12)}},
        {"a two-handed weapon beside a shield",
         kGreatSword,
         1,
         {{6, kShield}},
         {},
         {"A two-handed weapon cannot be equipped together with a shield."}},
        {"a shield beside a two-handed weapon",
         kShield,
         1,
         {{5, kGreatSword}},
         {},
         {"A two-handed weapon cannot be equipped together with a shield."}},
        {"a shield beside a one-handed weapon", kShield, 1, {{5, kShortSword}}, {Move(1, 5, 0, 6)}},
        {"a helm the character may not wear",
         16,
         4,
         {},
         {},
         {GetMsg(311), "Elven Circlet cannot be equipped."}},
        {"a potion is used", inv::BluePotion.type, inv::BluePotion.typeId, {}, {"Item_Use bag=1 slot=5"}},
        {"an item of no position", 30, 1, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (ITEM_DATA& it : ThePlayerData->Bags[0])
            it.Clear();
        Put(1, 5, c.type, c.typeId);
        for (auto [position, type] : c.worn)
            Put(0, position, type, 1);
        sent.Clear();
        printed.clear();
        RightClick(CellX(5), CellY(5));
        EndCase();
        EXPECT_EQ(Refusals(), c.refusals);
    }
    const std::vector<Lines> decoded = DecodedCases();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(decoded[i], cases[i].sent) << cases[i].name;

    // A right click after a press on the equipment still acts on the bag cell it is over.
    for (ITEM_DATA& it : ThePlayerData->Bags[0])
        it.Clear();
    Put(0, 5, kShortSword, 1);
    Put(1, 5, kRing, 1);
    auto [ex, ey] = Equip(5);
    Click(ex, ey);
    sent.Clear();
    RightClick(CellX(5), CellY(5));
    EXPECT_EQ(Sent(), Lines({Move(1, 5, 0, 9)}));

    // A ring dropped on the second ring cell goes there.
    sent.Clear();
    auto [rx, ry] = Equip(10);
    Drag({{CellX(5), CellY(5)}, {rx, ry}});
    EXPECT_EQ(Sent(), Lines({Move(1, 5, 0, 10)}));
}

TEST_F(SheetItemTest, ThrowingAwayAsksFirstAndSendsOnlyForTheSameItem)
{
    const auto answerBox = [this](int32_t button)
    {
        ASSERT_TRUE(sheet->ConfirmBox);
        Click(CMessageBox::CornerX() + (button == 1 ? 48 : 143) + 30, CMessageBox::CornerY() + 114 + 12);
    };
    const auto answerCount = [this](int32_t count)
    {
        ASSERT_TRUE(sheet->CountDialog);
        sheet->CountDialog->count = count;
        Click(sheet->CountDialog->x + 29 + 23, sheet->CountDialog->y + 69 + 10);
    };
    const auto throwOut = [this](int32_t slot) { Drag({{CellX(slot), CellY(slot)}, {200, 300}}); };

    // One of a kind: the question; OK sends it.
    Put(1, 0, kShortSword, 1);
    throwOut(0);
    EXPECT_FALSE(sheet->CountDialog);
    answerBox(1);
    EXPECT_FALSE(sheet->ConfirmBox);
    EXPECT_EQ(Sent(), Lines({"Item_SlotChange bag=1 count=1 slot=0"}));

    // A stack of five: the count dialog at its default; 2 of them.
    sent.Clear();
    Put(1, 1, inv::RedPotion.type, inv::RedPotion.typeId, 5);
    throwOut(1);
    ASSERT_TRUE(sheet->CountDialog);
    EXPECT_FALSE(sheet->ConfirmBox);
    EXPECT_EQ(sheet->CountDialog->maxCount, 5);
    EXPECT_EQ(sheet->CountDialog->count, 5);
    answerCount(2);
    EXPECT_FALSE(sheet->CountDialog);
    EXPECT_EQ(Sent(), Lines({"Item_SlotChange bag=1 count=2 slot=1"}));

    // Cancelled: nothing.
    sent.Clear();
    throwOut(1);
    ASSERT_TRUE(sheet->CountDialog);
    Click(sheet->CountDialog->x + 88 + 23, sheet->CountDialog->y + 69 + 10);
    EXPECT_FALSE(sheet->CountDialog);
    EXPECT_TRUE(sent.Payloads().empty());

    // The slot changed while the question was open: another item, or the stack used down.
    struct Change
    {
        const char* name;
        std::function<void()> change;
    };
    const Change changes[] = {
        {"moved away", [] { ThePlayerData->Bags[1][1].Clear(); }},
        {"another item", [] { Put(1, 1, inv::BluePotion.type, inv::BluePotion.typeId, 5); }},
        {"one used", [] { ThePlayerData->Bags[1][1].Count = 4; }},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.name);
        Put(1, 1, inv::RedPotion.type, inv::RedPotion.typeId, 5);
        throwOut(1);
        c.change();
        answerCount(2);
        EXPECT_TRUE(sent.Payloads().empty());
    }
    Put(1, 0, kShortSword, 1);
    throwOut(0);
    Put(1, 0, kShortSword, 2);
    answerBox(1);
    EXPECT_TRUE(sent.Payloads().empty());

    // An item that may not be thrown away: the refusal and no question.
    printed.clear();
    Put(1, 2, inv::BoundToken.type, inv::BoundToken.typeId);
    throwOut(2);
    EXPECT_FALSE(sheet->ConfirmBox);
    EXPECT_EQ(Refusals(), std::vector<std::string>{"This item cannot be thrown away."});

    // While the item box asks for an item no question opens.
    PendingUiRequest = UiRequest::ItemBox;
    throwOut(0);
    EXPECT_FALSE(sheet->ConfirmBox);
    PendingUiRequest = UiRequest::None;

    // Closing the sheet with the question open sends nothing.
    throwOut(0);
    ASSERT_TRUE(sheet->ConfirmBox);
    sheet->ReleaseTextures();
    EXPECT_FALSE(sheet->ConfirmBox);
    EXPECT_TRUE(sent.Payloads().empty());
}

TEST_F(SheetItemTest, TabsLocksAndTheItemBoxButton)
{
    // Without extra bags only tabs 1 and 2 exist; a stored bag 3 falls back to 1.
    sheet->CurrentBag = 3;
    Step();
    EXPECT_EQ(sheet->CurrentBag, 1);
    auto [t3x, t3y] = Tab(2);
    Click(t3x, t3y);
    EXPECT_EQ(sheet->CurrentBag, 1);
    auto [t2x, t2y] = Tab(1);
    Click(t2x, t2y);
    EXPECT_EQ(sheet->CurrentBag, 2);

    // Lock and unlock events; places outside the bags are ignored.
    sheet->OnEvent(1, 0, 2, 7, 0, 0, 0);
    EXPECT_EQ(ThePlayerData->Bags[2][7].Extra, 1u);
    sheet->OnEvent(1, 1, 2, 7, 0, 0, 0);
    EXPECT_EQ(ThePlayerData->Bags[2][7].Extra, 0u);
    for (auto [bag, slot] : {std::pair{6, 0}, {-1, 0}, {1, 24}, {1, -1}, {255, 255}})
        sheet->OnEvent(1, 0, bag, slot, 0, 0, 0); // ignored (the sanitizers watch the bounds)
    sheet->OnEvent(1, 5, 1, 1, 0, 0, 0);
    EXPECT_EQ(ThePlayerData->Bags[1][1].Extra, 0u);

    // The item-box button of region 4 beside the window: pressed it asks for the item box; while
    // any request is pending it only refuses.
    ScopedServiceRegion region4(4);
    Click(sheet->x - 8, sheet->y + 200);
    EXPECT_EQ(PendingUiRequest, UiRequest::ItemBox);
    EXPECT_EQ(sheet->SideButtonState, 1);
    printed.clear();
    Click(sheet->x - 8, sheet->y + 200);
    EXPECT_EQ(PendingUiRequest, UiRequest::ItemBox);
    EXPECT_EQ(sheet->SideButtonState, 1);
    EXPECT_EQ(Refusals(), std::vector<std::string>{GetMsg(806)});
    // The item box gone: the button is free again.
    PendingUiRequest = UiRequest::None;
    Click(sheet->x - 8, sheet->y + 200);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(sheet->SideButtonState, 0);
    PendingUiRequest = UiRequest::None;
}

// The throw-away question is the inventory's own box, fed by its window step; a request popup that
// arrives meanwhile is drawn above it and takes the clicks meant for it. Enter, which the popup
// does not use, must not reach the hidden question either: it would throw the item away unseen.
TEST_F(SheetItemTest, ARequestPopupOverTheThrowAwayQuestionKeepsItFromTheInput)
{
    // The real sheet in place of the manager's stand-in, in its z-order place and window id.
    CSheetItem* inventory = sheet.get();
    for (auto* list : {&mgr->zOrder, &mgr->windowIds})
        std::replace(list->begin(), list->end(), mgr->sheetItem.get(), static_cast<CWindow*>(inventory));
    mgr->sheetItem = std::move(sheet);
    mgr->BringToFront(inventory);
    inventory->x = 700; // its bags beside the popup, not under it
    // One frame of the whole interface at a mouse state.
    const auto at = [this](int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        Frame();
    };
    const auto click = [&](int32_t x, int32_t y)
    {
        at(x, y, true);
        at(x, y, false);
        at(x, y, false);
    };
    const auto enter = [this]
    {
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        Pump();
        TheInput->UpdateMouse();
        Frame();
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        Pump();
        TheInput->UpdateMouse();
        Frame();
    };
    const auto throwOut = [&]
    {
        at(inventory->x + 15 + 16, inventory->y + 283 + 16, true);
        at(200, 300, true);
        at(200, 300, false);
        at(200, 300, false);
    };
    constexpr int32_t kPopupOkX = 460, kPopupCancelX = 560, kPopupY = 460;
    Put(1, 0, kShortSword, 1);
    ThePlayerData->RequesterName[0] = '\0';

    // The trader asks while the question is open; its popup opens above it in the next frame.
    throwOut();
    ASSERT_TRUE(inventory->ConfirmBox);
    PendingUiRequest = UiRequest::TradeQuestion;
    Frame();
    ASSERT_TRUE(mgr->popup5);
    enter();
    EXPECT_TRUE(inventory->ConfirmBox) << "Enter went to the hidden question";
    EXPECT_TRUE(mgr->popup5);
    EXPECT_TRUE(sent.Payloads().empty());
    click(kPopupCancelX, kPopupY);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_FALSE(mgr->popup5);
    EXPECT_EQ(Sent(), Lines({"Trade_Answer answer=1"}));

    // With the popup gone the question is in front again: Enter answers it.
    sent.Clear();
    ASSERT_TRUE(inventory->ConfirmBox);
    enter();
    EXPECT_FALSE(inventory->ConfirmBox);
    EXPECT_EQ(Sent(), Lines({"Item_SlotChange bag=1 count=1 slot=0"}));

    // The other order: the question opened under a waiting popup, which then takes the click on OK.
    sent.Clear();
    PendingUiRequest = UiRequest::TradeQuestion;
    Frame();
    throwOut();
    ASSERT_TRUE(inventory->ConfirmBox);
    ASSERT_TRUE(mgr->popup5);
    enter();
    EXPECT_TRUE(inventory->ConfirmBox);
    WaitOutHold(); // the popup came a moment after the one before was answered
    click(kPopupOkX, kPopupY);
    EXPECT_EQ(Sent(), Lines({"Trade_Answer answer=0"}));
    click(CMessageBox::CornerX() + 143 + 30, CMessageBox::CornerY() + 114 + 12);
    EXPECT_FALSE(inventory->ConfirmBox);
    EXPECT_EQ(Sent(), Lines({"Trade_Answer answer=0"})) << "cancelled: nothing thrown away";
}

} // namespace
