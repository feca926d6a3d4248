// The crafting NPCs' slot windows (mix, composition, remodeling) driven as the player drives them:
// items dragged from the inventory sheet onto the slots, slots dragged out, the action button
// pressed; the lock events drained into the sheet after every sequence and the frames sent decoded
// by the test peer.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/GlobalDefine.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/RemakeSamples.h"
#include "ui/services/CItemCompensation.h"
#include "ui/services/CItemMix.h"
#include "ui/services/CItemRemodeling.h"

namespace
{

namespace rs = mkdata::RemakeSamples;
using Position = std::pair<int, int>;

// Talk target set in SetUp; the mix test sets it to 0 for one case and restores it.
constexpr uint32_t kCrafter = 9120;

class CraftSlotWindowsTest : public uitest::RequestSwitchFixture
{
public:
    // The sample item table is parsed unchanged, so bag items come from the named RemakeSamples
    // and CraftingSamples entries.
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        ThePlayerData->TalkNpcObjectId = kCrafter;
        // Cached so the helpers can set drag fields and read the sheet's recorded events.
        sheet = uitest::Held<CSheetItemStandIn>(mgr->sheetItem);
    }
    void TearDown() override
    {
        window.reset();
        RequestSwitchFixture::TearDown();
    }
    // The slot is reset before type, id and count 1 are set, so nothing left from an earlier case
    // survives.
    void Put(uint8_t bag, uint8_t slot, mkdata::SampleItem item)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s = ITEM_DATA{};
        s.Type = item.type, s.TypeId = item.typeId, s.Count = 1;
    }
    // Clears every bag, destroys the previous window and dispatches its queued events. The sheet's
    // event log is then wiped, so Locked sees only the new window's traffic. The typed reference
    // is taken before the pointer moves into the base-typed member.
    template <class T> T& Open()
    {
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        window.reset();
        mgr->DispatchUIMsgObjs();
        sheet->events.clear();
        auto w = std::make_unique<T>();
        T& ref = *w;
        window = std::move(w);
        // Origin (0, 0); SlotCentre and PressAction add window->x and window->y, so they work for
        // any origin.
        window->Init(0, 0);
        sent.Clear();
        return ref;
    }
    int32_t Step() { return window->Process(mgr->sheetItem.get()); }
    Position SlotCentre(int32_t n) const
    {
        const auto& s = window->slots[size_t(n)];
        return {window->x + s.x + 16, window->y + s.y + 16};
    }
    // The sheet's item dragged over and released on slot n (pressed over the sheet first).
    void Drop(uint8_t bag, uint8_t slot, int32_t n)
    {
        sheet->dragBag = bag;
        sheet->pageFlag = 0;
        sheet->dragSlot = slot;
        Mouse(900, 700, true);
        Step();
        const Position at = SlotCentre(n);
        Mouse(at.first, at.second, true);
        Step();
        Mouse(at.first, at.second, false);
        Step();
        Mouse(at.first, at.second, false);
        Step();
    }
    // Slot n dragged out of the window and released over the world.
    void DragOut(int32_t n)
    {
        const Position at = SlotCentre(n);
        Mouse(at.first, at.second, false);
        Step();
        Mouse(at.first, at.second, true);
        Step();
        Mouse(700, 600, true);
        Step();
        Mouse(700, 600, false);
        Step();
        Mouse(700, 600, false);
        Step();
    }
    void PressAction()
    {
        // Hovers, presses, releases and idles one frame at 30, 12 past the layout's action button
        // origin.
        const int32_t bx = window->x + window->layout.actionX + 30,
                      by = window->y + window->layout.actionY + 12;
        Mouse(bx, by, false);
        Step();
        Mouse(bx, by, true);
        Step();
        Mouse(bx, by, false);
        Step();
        Mouse(bx, by, false);
        Step();
    }
    // The positions the sheet shows locked once the queued events are delivered.
    std::set<Position> Locked()
    {
        // Replays the sheet's log in order; for each position only the last event counts. Example:
        // lock 1/0 then unlock 1/0 leaves 1/0 out. e[1] is the event type, e[2] and e[3] the bag
        // and slot.
        mgr->DispatchUIMsgObjs();
        std::map<Position, bool> state;
        for (const auto& e : sheet->events)
            state[{e[2], e[3]}] = e[1] == UIMsgLockSlot;
        std::set<Position> out;
        for (const auto& [p, on] : state)
            if (on)
                out.insert(p);
        return out;
    }
    // The positions the window holds in its locking slots.
    std::set<Position> Held() const
    {
        std::set<Position> out;
        // A layout without locks holds nothing; the composition window's cases rely on this to
        // expect no locks.
        if (!window->layout.locks)
            return out;
        // Only the first dropSlots slots are counted, which keeps the mix result slot out
        // (ProducedPieceFillsTheResultSlot shows it locks nothing).
        for (int32_t n = 0; n < window->layout.dropSlots; ++n)
            if (window->slots[size_t(n)].filled)
                out.insert({window->slots[size_t(n)].bag, window->slots[size_t(n)].slot});
        return out;
    }
    std::vector<Position> Filled() const
    {
        std::vector<Position> out;
        // Empty slots give kNone, so the vector length always equals slotCount and positions can
        // be compared slot by slot.
        for (int32_t n = 0; n < window->layout.slotCount; ++n)
            out.push_back(window->slots[size_t(n)].filled
                              ? Position{window->slots[size_t(n)].bag, window->slots[size_t(n)].slot}
                              : Position{-1, -1});
        return out;
    }

    // One drop sequence of a table: the steps, then the slots' contents (-1, -1 empty), whether
    // the action button is enabled and the frames sent.
    struct Sequence
    {
        const char* name;
        std::function<void()> steps;
        std::vector<Position> slots;
        int32_t enabled;
        std::vector<std::string> sent = {};
    };
    // Per case: a fresh window, then the bag fill (after Open, which clears the bags), then the
    // steps and the checks. The window is destroyed after each case, and every lock must be gone.
    template <class T> void RunSequences(std::initializer_list<Sequence> cases, std::function<void()> bags)
    {
        for (const Sequence& c : cases)
        {
            SCOPED_TRACE(c.name);
            Open<T>();
            bags();
            c.steps();
            EXPECT_EQ(Filled(), c.slots);
            EXPECT_EQ(window->actionButton.enabled, c.enabled);
            EXPECT_EQ(Sent(), c.sent);
            EXPECT_EQ(sheet->dragSlot, 255) << "every drop over the window ends the sheet's drag";
            EXPECT_EQ(Locked(), Held());
            window.reset();
            EXPECT_TRUE(Locked().empty()) << "the destructor lets go of every lock";
        }
    }

    std::unique_ptr<CCraftSlotWindow> window;
    CSheetItemStandIn* sheet = nullptr;
};

constexpr Position kNone{-1, -1};

TEST_F(CraftSlotWindowsTest, MixSlots)
{
    // Three identical blades, an axe, a charm of a refused type, and a blade in bag 0 slot 5,
    // which the mix accepts.
    auto bags = [this]
    {
        for (uint8_t s = 0; s < 3; ++s)
            Put(1, s, rs::PlainBlade);
        Put(1, 3, rs::PlainAxe);
        Put(1, 4, rs::RefusedCharm);
        Put(0, 5, rs::PlainBlade); // worn: the mix takes it too
    };
    auto mix = [this] { return static_cast<CItemMix*>(window.get()); };
    RunSequences<CItemMix>(
        {
            {"three alike",
             [&] { Drop(1, 0, 0), Drop(1, 1, 1), Drop(1, 2, 2); },
             {{1, 0}, {1, 1}, {1, 2}, kNone},
             1},
            {"an excluded type", [&] { Drop(1, 4, 0); }, {kNone, kNone, kNone, kNone}, 0},
            {"another item than the first",
             [&] { Drop(1, 0, 1), Drop(1, 3, 0); },
             {kNone, {1, 0}, kNone, kNone},
             0},
            {"a worn item", [&] { Drop(0, 5, 2); }, {kNone, kNone, {0, 5}, kNone}, 0},
            {"no drop on the result",
             [&] { Drop(1, 0, CItemMix::kResult); },
             {kNone, kNone, kNone, kNone},
             0},
            {"an item moves to a second slot",
             [&] { Drop(1, 0, 0), Drop(1, 0, 2); },
             {kNone, kNone, {1, 0}, kNone},
             0},
            {"one dragged out",
             [&] { Drop(1, 0, 0), Drop(1, 1, 1), Drop(1, 2, 2), DragOut(1); },
             {{1, 0}, kNone, {1, 2}, kNone},
             0},
            {"mixed: 0x0807 bags then slots, the slots empty",
             [&] { Drop(1, 0, 0), Drop(0, 5, 1), Drop(1, 2, 2), PressAction(); },
             {kNone, kNone, kNone, kNone},
             0,
             {"ItemMix_Make bag1=1 bag2=0 bag3=1 slot1=0 slot2=5 slot3=2"}},
            {"unlike materials send nothing yet empty the slots",
             [&]
             {
                 Drop(1, 0, 0), Drop(1, 1, 1), Drop(1, 2, 2);
                 // The type changes after placement, so the materials no longer match at send
                 // time. Pressing sends nothing but still empties every slot.
                 ThePlayerData->Bags[1][1].TypeId = rs::FusedBlade.typeId;
                 PressAction();
             },
             {kNone, kNone, kNone, kNone},
             0},
            {"no talk target: nothing sent, the slots empty",
             [&]
             {
                 Drop(1, 0, 0), Drop(1, 1, 1), Drop(1, 2, 2);
                 ThePlayerData->TalkNpcObjectId = 0;
                 PressAction();
                 // Restored, because TalkNpcObjectId lives in player data and Open does not reset
                 // it for the next case.
                 ThePlayerData->TalkNpcObjectId = kCrafter;
             },
             {kNone, kNone, kNone, kNone},
             0},
            {"the event path places and releases",
             [&]
             {
                 // Offers without drags: 1/0 into slot 0, 1/1 into slot 1, and 1/0 again removes
                 // it.
                 mix()->OnEvent(0, 2, 1, 0, 0, 0, 0), mix()->OnEvent(0, 2, 1, 1, 0, 0, 0),
                     mix()->OnEvent(0, 2, 1, 0, 0, 0, 0);
             },
             {kNone, {1, 1}, kNone, kNone},
             0},
        },
        bags);
}

TEST_F(CraftSlotWindowsTest, CompositionSlot)
{
    // The composition window holds one target and never locks it. Pressing twice sends two
    // identical requests, and the item stays placed.
    auto bags = [this]
    {
        Put(1, 0, rs::PlainBlade);
        Put(1, 1, rs::RefusedCharm);
        Put(1, 2, rs::PlainAxe);
    };
    RunSequences<CItemCompensation>(
        {
            {"a target, not locked", [&] { Drop(1, 0, 0); }, {{1, 0}}, 1},
            {"an excluded type", [&] { Drop(1, 1, 0); }, {kNone}, 0},
            {"a second target replaces the first", [&] { Drop(1, 0, 0), Drop(1, 2, 0); }, {{1, 2}}, 1},
            {"composed twice: two requests, the item stays",
             [&] { Drop(1, 2, 0), PressAction(), PressAction(); },
             {{1, 2}},
             1,
             {"ItemCompose_Make bag=1 slot=2", "ItemCompose_Make bag=1 slot=2"}},
            {"dragged out", [&] { Drop(1, 0, 0), DragOut(0); }, {kNone}, 0},
        },
        bags);
}

TEST_F(CraftSlotWindowsTest, RemodelSlots)
{
    // Target sword, two candidate materials (stone and rune), a plain stone, two wide-type targets
    // and a blade used as a replacement target.
    auto bags = [this]
    {
        Put(1, 0, mkdata::CraftingSamples::NotchedSword);
        Put(1, 1, rs::RemodelStone);
        Put(1, 2, rs::RemodelRune);
        Put(1, 3, rs::PlainStone);
        Put(1, 4, rs::WideTarget24);
        Put(1, 5, rs::WideTarget39);
        Put(1, 6, rs::PlainBlade);
    };
    using R = CItemRemodeling;
    RunSequences<CItemRemodeling>(
        {
            {"target and material",
             [&] { Drop(1, 0, R::kTarget), Drop(1, 1, R::kMaterial); },
             {{1, 0}, {1, 1}},
             1},
            {"a material without a target", [&] { Drop(1, 1, R::kMaterial); }, {kNone, kNone}, 0},
            {"kind 62 is a material, kind 85 not",
             [&] { Drop(1, 0, R::kTarget), Drop(1, 2, R::kMaterial), Drop(1, 3, R::kMaterial); },
             {{1, 0}, {1, 2}},
             1},
            {"types 24 and 39 refused without the feature",
             [&] { Drop(1, 4, R::kTarget), Drop(1, 5, R::kTarget); },
             {kNone, kNone},
             0},
            {"the target dragged out takes the material",
             [&] { Drop(1, 0, R::kTarget), Drop(1, 1, R::kMaterial), DragOut(R::kTarget); },
             {kNone, kNone},
             0},
            {"a new target lets go of both",
             [&] { Drop(1, 0, R::kTarget), Drop(1, 1, R::kMaterial), Drop(1, 6, R::kTarget); },
             {{1, 6}, kNone},
             0},
            {"remodeled: 0x0806 material first, the target stays",
             [&] { Drop(1, 0, R::kTarget), Drop(1, 1, R::kMaterial), PressAction(); },
             {{1, 0}, kNone},
             0,
             {"ItemRemodel_Make first_bag=1 first_slot=0 used_bag=1 used_slot=1"}},
            {"another material after a request",
             [&]
             { Drop(1, 0, R::kTarget), Drop(1, 1, R::kMaterial), PressAction(), Drop(1, 2, R::kMaterial); },
             {{1, 0}, {1, 2}},
             1,
             {"ItemRemodel_Make first_bag=1 first_slot=0 used_bag=1 used_slot=1"}},
            {"the event path: the target again empties both",
             [&]
             {
                 auto* w = static_cast<CItemRemodeling*>(window.get());
                 w->OnEvent(0, 2, 1, 0, 0, 0, 0), w->OnEvent(0, 2, 1, 1, 0, 0, 0),
                     w->OnEvent(0, 2, 1, 0, 0, 0, 0);
             },
             {kNone, kNone},
             0},
        },
        bags);
}

TEST_F(CraftSlotWindowsTest, WideRemodelTargetsWithTheFeature)
{
    // The feature stays installed only while these two objects live, so the WideTargets gate is on
    // just in this test.
    testkit::FakeGlobalDefine features({int32_t(Feature::WideTargets)});
    testkit::ScopedFeatureTable installed(&features);
    // Open comes before Put because Open clears every bag; CanPlace is then asked directly, with
    // no mouse frames.
    auto& w = Open<CItemRemodeling>();
    Put(1, 4, rs::WideTarget24);
    Put(1, 5, rs::WideTarget39);
    EXPECT_TRUE(w.CanPlace(CItemRemodeling::kTarget, 1, 4));
    EXPECT_TRUE(w.CanPlace(CItemRemodeling::kTarget, 1, 5));
}

// Moved items empty their slots one per frame; the notice stays set until no slot matches.
TEST_F(CraftSlotWindowsTest, ItemMoveNoticeEmptiesOneSlotPerFrame)
{
    Open<CItemMix>();
    for (uint8_t s = 0; s < 3; ++s)
        Put(1, s, rs::PlainBlade);
    Drop(1, 0, 0), Drop(1, 1, 1), Drop(1, 2, 2);
    Mouse(900, 700, false);
    uint8_t* notice = ThePlayerData->CraftLock;
    // Byte 0 raises the notice; bytes 1 to 4 read as the pairs 1/2 and 1/0, going by the
    // expectations below.
    notice[0] = 1, notice[1] = 1, notice[2] = 2, notice[3] = 1, notice[4] = 0;
    // Set to a value other than 255 to show that the notice frame ends the sheet's drag.
    sheet->dragSlot = 7;
    // Slot 0 (1/0) empties first and slot 2 (1/2) in the next frame, one per frame in slot order.
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Filled(), (std::vector<Position>{kNone, {1, 1}, {1, 2}, kNone}));
    EXPECT_EQ(sheet->dragSlot, 255);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Filled(), (std::vector<Position>{kNone, {1, 1}, kNone, kNone}));
    // Still set after the last match; only the third frame, finding nothing, clears it.
    EXPECT_EQ(notice[0], 1);
    Step();
    EXPECT_EQ(notice[0], 0);
    EXPECT_EQ(Filled(), (std::vector<Position>{kNone, {1, 1}, kNone, kNone}));
    EXPECT_EQ(Locked(), (std::set<Position>{{1, 1}}));
}

// A reported piece fills the result slot once and starts the flash; a position outside the bags
// is dropped with the notice.
TEST_F(CraftSlotWindowsTest, ProducedPieceFillsTheResultSlot)
{
    // flash is the expected CraftNpcState after Render. Only the in-range position 1/9 fills the
    // result slot and starts a 500 ms flash. Bag 6, slot 24 and bag -1 are cleared with no flash.
    struct Case
    {
        int32_t bag, slot;
        Position result;
        uint8_t flash;
    } cases[] = {{1, 9, {1, 9}, 1}, {6, 0, kNone, 0}, {1, 24, kNone, 0}, {-1, 0, kNone, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bag << "/" << c.slot);
        Open<CItemMix>();
        Put(1, 9, rs::FusedBlade);
        ThePlayerData->CraftMode = 1;
        ThePlayerData->CraftBag = c.bag;
        ThePlayerData->CraftSlot = c.slot;
        // The report is handled in Render; CraftMode and CraftBag are reset whether or not the
        // position was taken.
        window->Render();
        EXPECT_EQ(Filled()[CItemMix::kResult], c.result);
        EXPECT_EQ(ThePlayerData->CraftMode, 0);
        EXPECT_EQ(ThePlayerData->CraftBag, -1);
        EXPECT_EQ(ThePlayerData->CraftNpcState, c.flash);
        EXPECT_EQ(ThePlayerData->CraftNpcValue, c.flash ? now + 500 : 0u);
        EXPECT_TRUE(Locked().empty()) << "the result slot locks nothing";
        // A material placed empties the result slot.
        Put(1, 0, rs::PlainBlade);
        Drop(1, 0, 0);
        EXPECT_EQ(Filled()[CItemMix::kResult], kNone);
    }
}

// The flash's alpha on the injected clock: the mix family cuts it to a whole number, the lapisian
// window rounds; a flash started just before the tick count wraps still runs its 500 ms.
TEST_F(CraftSlotWindowsTest, FlashCurve)
{
    // steps are increments added to the clock before each Render; alphas is the flash alpha read
    // afterwards, or -1 once CraftNpcState is cleared.
    struct Case
    {
        uint32_t start;
        CCraftFlash::Rounding rounding;
        std::vector<uint32_t> steps;
        std::vector<int32_t> alphas; // -1: over
    } cases[] = {
        {1000, CCraftFlash::Rounding::Truncate, {100, 200, 150, 49, 1}, {50, 150, 25, 0, -1}},
        {1000, CCraftFlash::Rounding::Truncate, {1}, {0}},
        {1000, CCraftFlash::Rounding::Truncate, {101, 499}, {50, -1}},
        {1000, CCraftFlash::Rounding::Nearest, {1, 1}, {1, 1}},
        {0xFFFFFF00u, CCraftFlash::Rounding::Truncate, {100, 200, 150, 50}, {50, 150, 25, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << int(c.rounding));
        now = c.start;
        clock->Set(now);
        CCraftFlash flash(c.rounding);
        ThePlayerData->CraftNpcState = 1;
        // The flash end is the same start + 500 that ProducedPieceFillsTheResultSlot expects the
        // window to set.
        ThePlayerData->CraftNpcValue = now + 500;
        std::vector<int32_t> got;
        for (uint32_t step : c.steps)
        {
            AdvanceClock(step);
            flash.Render(100, 100);
            got.push_back(ThePlayerData->CraftNpcState ? flash.alpha : -1);
        }
        EXPECT_EQ(got, c.alphas);
    }
    // 249.5 cut and rounded.
    CCraftFlash cut(CCraftFlash::Rounding::Truncate), round(CCraftFlash::Rounding::Nearest);
    // Truncate and Nearest differ by one on these inputs: 0 against 1, and 149 against 150.
    EXPECT_EQ(cut.Step(499), 0);
    EXPECT_EQ(round.Step(499), 1);
    EXPECT_EQ(cut.Step(201), 149);
    EXPECT_EQ(round.Step(201), 150);
}

} // namespace
