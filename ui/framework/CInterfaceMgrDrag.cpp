// Drag and drop between the slot windows: a dragged entry released outside its window is offered
// to the other slot windows in a fixed order; the first that takes it ends the drag.

#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

using namespace uihelpers;

namespace
{

// Written into a source's drag slot to mean nothing is being dragged; a successful drop writes it
// back, which ends the drag.
constexpr uint8_t kNotDragged = 255;
// The bag markers of a skill and an action on the quick slots.
constexpr uint8_t kSkillBag = 100, kActionBag = 101;
// Source kinds of a quick-slot entry.
constexpr int32_t kFromBar = 0, kFromRevolver = 1, kFromPotions = 2;

} // namespace

// Scans the seven sources in SourceKind order and handles only the first with a live drag. It
// returns 1 when the release was handled, 0 when a skill drag ends with no skill tree, and
// kRequestGoOn when nothing is being dragged.
int32_t CInterfaceMgr::ProcessSlotDrag()
{
    enum SourceKind
    {
        Bar0,
        Bar1,
        Revolver,
        Potions,
        Inventory,
        Skills,
        Actions
    };
    // Indexed by SourceKind, so this list must keep the same order as the enum.
    const std::unique_ptr<CWindow>* sources[] = {&quickSlot, &quickSlotPlus, &revolverSlot, &quickPotionSlot,
                                                 &sheetItem, &sheetSkill,    &sheetSub};
    for (int32_t kind = Bar0; kind <= Actions; ++kind)
    {
        CWindow* source = sources[kind]->get();
        IFrameWindow* frame = FrameOf(*sources[kind]);
        uint8_t* slot = frame ? frame->DragSlot() : nullptr;
        // A source needs a drag slot that is not kNotDragged to count. The revolver also has to
        // report DragActive.
        if (!source || !source->visible || !slot || *slot == kNotDragged ||
            (kind == Revolver && !frame->DragActive()))
            continue;

        const UiMouseState mouse = UiMouse();
        auto sourceTakesIt = [&]
        {
            source->Process();
            BringToFront(source);
        };
        // Released over its own window: the source processes the release itself and comes to the
        // front, and no other window is offered the entry.
        if (Contains(*source, mouse.x, mouse.y))
        {
            sourceTakesIt();
            return 1;
        }

        IFrameWindow* bar0 = FrameOf(quickSlot);
        IFrameWindow* bar1 = FrameOf(quickSlotPlus);
        IFrameWindow* revolver = FrameOf(revolverSlot);
        IFrameWindow* potions = FrameOf(quickPotionSlot);
        const uint8_t s = *slot;
        auto entry = [&](IFrameWindow* target, uint8_t page, int32_t from)
        { return target && target->DropQuickSlotEntry(page, s, from) != 0; };
        auto item = [&](IFrameWindow* target, uint8_t bag)
        { return target && target->DropItem(bag, s) != 0; };
        bool taken = false;
        switch (kind)
        {
        // A quick-bar entry is offered to the other bar, then the revolver, then the potions. The
        // || chain stops at the first target that accepts it.
        case Bar0:
            taken = entry(bar1, frame->DragPage(), kFromBar) ||
                    entry(revolver, frame->DragPage(), kFromBar) ||
                    entry(potions, frame->DragPage(), kFromBar);
            break;
        case Bar1:
            taken = entry(bar0, frame->DragPage(), kFromBar) ||
                    entry(revolver, frame->DragPage(), kFromBar) ||
                    entry(potions, frame->DragPage(), kFromBar);
            break;
        case Revolver:
            taken = entry(bar0, frame->DragPage(), kFromRevolver) ||
                    entry(bar1, frame->DragPage(), kFromRevolver);
            break;
        case Potions:
            // Potion entries always pass page 0 and are offered only to the two quick bars.
            taken = entry(bar0, 0, kFromPotions) || entry(bar1, 0, kFromPotions);
            break;
        case Inventory:
        {
            const IInventoryWindow* inventory = CInterfaceMgr::Inventory();
            // The inventory's DragBag is used only while its PageFlag is zero; otherwise bag 0 is
            // offered.
            const uint8_t bag = inventory && !inventory->PageFlag() ? inventory->DragBag() : 0;
            taken = item(bar0, bag) || item(bar1, bag) || item(revolver, bag) || item(potions, bag);
            break;
        }
        case Skills:
        case Actions:
        {
            // Skills and actions are offered under their marker bags 100 and 101, and never to the
            // potion bar.
            const uint8_t bag = kind == Skills ? kSkillBag : kActionBag;
            taken = item(bar0, bag) || item(bar1, bag) || item(revolver, bag);
            break;
        }
        default:
            break;
        }
        // The manager clears the drag slot only on a successful drop. Otherwise the source's own
        // Process decides what the release means.
        if (taken)
        {
            *slot = kNotDragged;
            return 1;
        }
        // Nothing took it: the source decides what a release outside every target means.
        sourceTakesIt();
        // The skill tree also processes a failed skill drop when it is visible. Without a skill
        // tree the frame ends free (0).
        if (kind == Skills)
        {
            if (!skillTree)
                return 0;
            if (skillTree->visible)
            {
                skillTree->Process();
                BringToFront(skillTree.get());
            }
        }
        return 1;
    }
    return kRequestGoOn;
}
