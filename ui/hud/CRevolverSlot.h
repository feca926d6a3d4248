#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IRevolverSlot.h"

struct QUICKSLOT_DATA;

// The revolver bar: four pages, each a chain of 3 to 6 skills or basic actions of the player
// data's RevolverSlots. R (or a click on the middle cell) uses the current entry; the chain turns
// to the next entry when the server confirms the skill, at once when the skill is still cooling
// down or the entry is a basic action. The view shows the previous, current and next entries;
// the add bar below (or beside) it shows the whole page, takes drops and sets the chain's length.
class CRevolverSlot : public CWindow, public IRevolverSlot
{
public:
    static constexpr int32_t kPages = 4;
    static constexpr int32_t kMinLength = 3, kMaxLength = 6;
    static constexpr uint8_t kNotDragged = 255;

    CRevolverSlot();
    ~CRevolverSlot() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    uint8_t* DragSlot() override { return &dragged; }
    uint8_t DragPage() override { return uint8_t(page); }
    int32_t DragActive() override { return addBarShown; }
    int32_t DropQuickSlotEntry(uint8_t page, uint8_t index, int32_t sourceKind) override;
    int32_t DropItem(uint8_t bag, uint8_t slot) override;

    // Uses the current entry; when both arguments are not -1 they first become the page and the
    // current entry (a use repeated once a dismount has ended).
    int32_t UseCurrent(int32_t usePage, int32_t useEntry);
    // The next entry of the chain, back to the first after the page's last.
    void Rotate();
    // Back to the first entry; the add bar's length follows the page's.
    void ResetRotation();

    // The current page's chain length: the player data's count read within 3..6 (the nearer
    // limit for a value outside), 3 without player data.
    int32_t Length() const;
    // The entry of the current page at `index`, null outside the page's six.
    QUICKSLOT_DATA* EntryAt(int32_t index) const;
    // An entry that names a learned skill in the list or a basic action.
    static bool Filled(const QUICKSLOT_DATA* entry);

    // Layout: the view's left edge, the view cell k (0..2), the add-bar entry i, all in screen
    // pixels; Fit sets the window's size for the orientation, the add bar and the length.
    int32_t ViewX() const;
    void ViewCell(int32_t k, int32_t& cx, int32_t& cy) const;
    void AddBarEntry(int32_t i, int32_t& ex, int32_t& ey) const;
    void Fit();
    // The add-bar entry (below the length) under the point, -1 none.
    int32_t AddBarEntryAt(int32_t px, int32_t py) const;

    CImageQuad view, addStart, addCell, addEnd, marker;
    uint8_t dragged = kNotDragged;
    CInfoBox info;
    float pressTimer = 0.0f;
    int32_t page = 0;
    int32_t current = 0;
    int32_t addBarShown = 0;
    uint8_t vertical = 0;

private:
    void LoadImages();
    int32_t ProcessPress(int32_t mx, int32_t my);
    int32_t ProcessKeys();
    void DrawEntry(const QUICKSLOT_DATA* entry, int32_t ex, int32_t ey, uint32_t colour, int32_t mx,
                   int32_t my);
};
