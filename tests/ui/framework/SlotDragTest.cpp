#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

using Drop = std::array<int32_t, 4>; // {0 entry / 1 item, page or bag, slot, source kind}

// Drags between the stand-in slot windows through the manager's frame step, the mouse released
// over the screen's far corner (outside every source).
class SlotDragTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        ShowInterface = true;
        mgr = std::make_unique<CInterfaceMgr>();
        // The sheets are made visible because a hidden source offers no drag, as the last test
        // shows with the skill sheet.
        for (CWindow* w : {mgr->sheetItem.get(), mgr->sheetSkill.get(), mgr->sheetSub.get()})
            w->visible = 1;
    }
    void TearDown() override
    {
        // The manager goes before the player data, the reverse of the order in SetUp.
        mgr.reset();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    CStandInSlots* Slots(const std::unique_ptr<CWindow>& w) { return uitest::Held<CStandInSlots>(w); }

    uitest::ScopedWindowRows rows;
    std::unique_ptr<CInterfaceMgr> mgr;
};

TEST_F(SlotDragTest, OfferedToTheTargetsInOrder)
{
    enum Target
    {
        Bar0,
        Bar1,
        Revolver,
        Potions,
        NoTarget
    };
    // In these cases the targets are tried bar 0, bar 1, revolver, potions, stopping at the first
    // that accepts. Neither bar nor the potion bar is offered its own drag, potion drags reach
    // only the two bars, and skill and action drags skip the potion bar.
    struct Case
    {
        const char* name;
        std::function<uint8_t*(CInterfaceMgr&)> start; // sets up the drag, returns its slot field
        Target accepts;
        // What each target was offered, in the order of the targets (bar 0, bar 1, revolver, potions).
        std::array<std::vector<Drop>, 4> offered;
    };
    auto barDrag = [](bool plus, uint8_t page)
    {
        return [plus, page](CInterfaceMgr& m)
        {
            uitest::Held<CQuickSlotStandIn>(m.quickSlot)->plusBarShown = plus ? 1 : 0;
            auto* b = uitest::Held<CQuickSlotStandIn>(plus ? m.quickSlotPlus : m.quickSlot);
            b->page = page;
            b->dragSlot = 4;
            return &b->dragSlot;
        };
    };
    // The skill and action sheets' drops come out with page 100 and 101 and slot 7.
    auto sheet = [](auto pick)
    {
        return [pick](CInterfaceMgr& m)
        {
            uint8_t* slot = CInterfaceMgr::FrameOf(pick(m))->DragSlot();
            *slot = 7;
            return slot;
        };
    };
    // The Drop carries dragPage 3, slot 2 and source kind 1.
    auto revolver = [](CInterfaceMgr& m)
    {
        auto* r = uitest::Held<CRevolverSlotStandIn>(m.revolverSlot);
        r->dragSlot = 2;
        r->dragPage = 3;
        r->dragActive = 1;
        return &r->dragSlot;
    };
    auto potions = [](CInterfaceMgr& m)
    {
        auto* p = uitest::Held<CQuickPotionSlotStandIn>(m.quickPotionSlot);
        p->dragSlot = 1;
        return &p->dragSlot;
    };
    // bag becomes the Drop's page unless pageFlag is 1, which gives page 0: bag 3 on the equipment
    // page yields {1, 0, 9, 0}.
    auto inventory = [](uint8_t bag, uint8_t equipment)
    {
        return [bag, equipment](CInterfaceMgr& m)
        {
            auto* i = uitest::Held<CSheetItemStandIn>(m.sheetItem);
            i->dragSlot = 9;
            i->dragBag = bag;
            i->pageFlag = equipment;
            return &i->dragSlot;
        };
    };
    const auto skills = sheet([](CInterfaceMgr& m) -> std::unique_ptr<CWindow>& { return m.sheetSkill; });
    const auto actions = sheet([](CInterfaceMgr& m) -> std::unique_ptr<CWindow>& { return m.sheetSub; });
    const std::vector<Case> cases = {
        {"bar 0 onto bar 1", barDrag(false, 2), Bar1, {{{}, {{0, 2, 4, 0}}, {}, {}}}},
        {"bar 0 onto the potions",
         barDrag(false, 2),
         Potions,
         {{{}, {{0, 2, 4, 0}}, {{0, 2, 4, 0}}, {{0, 2, 4, 0}}}}},
        {"bar 0 nowhere",
         barDrag(false, 1),
         NoTarget,
         {{{}, {{0, 1, 4, 0}}, {{0, 1, 4, 0}}, {{0, 1, 4, 0}}}}},
        {"bar 1 onto bar 0", barDrag(true, 3), Bar0, {{{{0, 3, 4, 0}}, {}, {}, {}}}},
        {"revolver onto bar 1", revolver, Bar1, {{{{0, 3, 2, 1}}, {{0, 3, 2, 1}}, {}, {}}}},
        {"potions onto bar 0", potions, Bar0, {{{{0, 0, 1, 2}}, {}, {}, {}}}},
        {"potions nowhere", potions, NoTarget, {{{{0, 0, 1, 2}}, {{0, 0, 1, 2}}, {}, {}}}},
        {"inventory bag 2 onto the revolver",
         inventory(2, 0),
         Revolver,
         {{{{1, 2, 9, 0}}, {{1, 2, 9, 0}}, {{1, 2, 9, 0}}, {}}}},
        {"inventory equipment page onto the potions",
         inventory(3, 1),
         Potions,
         {{{{1, 0, 9, 0}}, {{1, 0, 9, 0}}, {{1, 0, 9, 0}}, {{1, 0, 9, 0}}}}},
        {"skill onto bar 0", skills, Bar0, {{{{1, 100, 7, 0}}, {}, {}, {}}}},
        {"skill over the potions: nothing takes it",
         skills,
         Potions,
         {{{{1, 100, 7, 0}}, {{1, 100, 7, 0}}, {{1, 100, 7, 0}}, {}}}},
        {"action onto the revolver",
         actions,
         Revolver,
         {{{{1, 101, 7, 0}}, {{1, 101, 7, 0}}, {{1, 101, 7, 0}}, {}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh fixture for every case, so no acceptDrop, drag field or recorded drop carries
        // over.
        TearDown();
        SetUp();
        CStandInSlots* targets[4] = {Slots(mgr->quickSlot), Slots(mgr->quickSlotPlus),
                                     Slots(mgr->revolverSlot), Slots(mgr->quickPotionSlot)};
        if (c.accepts != NoTarget)
            targets[c.accepts]->acceptDrop = 1;
        uint8_t* slot = c.start(*mgr);
        Mouse(1020, 5, false);
        EXPECT_EQ(mgr->Process(), 1) << "the frame is the drag's";
        // Taken only if the accepting target was offered the drop: the skill case accepting on the
        // potion bar never reaches it, so its source keeps the drag.
        const bool taken = c.accepts != NoTarget && !c.offered[size_t(c.accepts)].empty();
        if (taken)
        {
            EXPECT_EQ(*slot, 255) << "the drag ends";
        }
        else
        {
            EXPECT_NE(*slot, 255) << "the source keeps its drag to decide";
        }
        for (size_t t = 0; t < 4; ++t)
            EXPECT_EQ(targets[t]->drops, c.offered[t]) << "target " << t;
    }
}

TEST_F(SlotDragTest, TheSourceHandlesWhatNobodyTakes)
{
    auto* inventory = uitest::Held<CSheetItemStandIn>(mgr->sheetItem);
    inventory->dragSlot = 3;
    Mouse(1020, 5, false);
    const int32_t before = inventory->processCount;
    // Nobody accepts, so the release goes back to the inventory as one extra process call, and the
    // inventory is raised to zOrder[0].
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(inventory->processCount, before + 1) << "the inventory sees the release";
    EXPECT_EQ(mgr->zOrder[0], mgr->sheetItem.get()) << "and comes to the front";

    // Back over its own window: the source gets the input as usual.
    inventory->dragSlot = 3;
    Mouse(inventory->x + 5, inventory->y + 5, false);
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(inventory->processCount, before + 2);
    inventory->dragSlot = 255;

    // Bar 1 taken by bar 0: bar 1 is neither processed nor raised.
    auto* bar1 = uitest::Held<CQuickSlotStandIn>(mgr->quickSlotPlus);
    uitest::Held<CQuickSlotStandIn>(mgr->quickSlot)->plusBarShown = 1;
    bar1->dragSlot = 0;
    Slots(mgr->quickSlot)->acceptDrop = 1;
    const int32_t bar1Before = bar1->processCount;
    Mouse(1020, 5, false);
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(bar1->processCount, bar1Before);
    EXPECT_NE(mgr->zOrder[0], mgr->quickSlotPlus.get());

    // The skill sheet's release also goes to a visible skill tree; without a tree the frame is free.
    auto* skills = uitest::Held<CSheetSkillStandIn>(mgr->sheetSkill);
    auto* tree = uitest::Held<CSkillTreeStandIn>(mgr->skillTree);
    // Bar 0 stops accepting so the skill drag falls through to the tree; the mouse is still at
    // (1020, 5).
    Slots(mgr->quickSlot)->acceptDrop = 0;
    tree->visible = 1;
    skills->dragSlot = 1;
    const int32_t treeBefore = tree->processCount;
    EXPECT_EQ(mgr->Process(), 1);
    EXPECT_EQ(tree->processCount, treeBefore + 1);
    EXPECT_EQ(mgr->zOrder[0], mgr->skillTree.get());
    // Every zOrder entry of the tree is cleared before the tree is freed, so zOrder keeps no
    // pointer to a destroyed window.
    for (auto& slot : mgr->zOrder)
        if (slot == mgr->skillTree.get())
            slot = nullptr;
    mgr->skillTree.reset();
    skills->dragSlot = 1;
    EXPECT_EQ(mgr->Process(), 0);
}

TEST_F(SlotDragTest, AHiddenSourceOrAnInactiveRevolverDragsNothing)
{
    auto* revolver = uitest::Held<CRevolverSlotStandIn>(mgr->revolverSlot);
    revolver->dragSlot = 1;
    // A set dragSlot with dragActive 0: bar 0 accepts yet receives nothing, as with a drag in the
    // hidden skill sheet below.
    revolver->dragActive = 0;
    Slots(mgr->quickSlot)->acceptDrop = 1;
    Mouse(1020, 5, false);
    mgr->Process();
    EXPECT_TRUE(Slots(mgr->quickSlot)->drops.empty());
    auto* skills = uitest::Held<CSheetSkillStandIn>(mgr->sheetSkill);
    skills->visible = 0;
    skills->dragSlot = 1;
    mgr->Process();
    EXPECT_TRUE(Slots(mgr->quickSlot)->drops.empty());
}

} // namespace
