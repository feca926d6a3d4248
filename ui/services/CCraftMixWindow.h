#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "shell/UiRequest.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"
#include "ui/services/CraftSlots.h"

// The remake NPC's combination windows (lapis and lapisians, runes): input slots the player fills
// from the inventory, each locking its position, a mix button that sends the slots, and a result
// slot that shows the produced item the server's answer names until a new input is placed. The
// windows differ in their slots, their rules and their request; the frame, the drag and drop, the
// item-move notice and the result are here.
class CCraftMixWindow : public CNpcWindow
{
public:
    // Answers of Process: close, input used, back to the remake menu (its request code), input free.
    static constexpr int32_t kClose = 0, kUsed = 1, kBack = CodeOf(UiRequest::RemakeMenu), kFree = -1;
    static constexpr int32_t kMaxSlots = 5;
    static constexpr int32_t kRefusedMessage = 494;

    ~CCraftMixWindow() override;

    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;

    // The result slot is the last one; the others are inputs.
    int32_t ResultSlot() const { return slotCount - 1; }
    // A slot takes an item (the result slot released first) or lets it go.
    void Place(int32_t slot, uint8_t bag, uint8_t inventorySlot, int32_t count);
    void Release(int32_t slot);
    // The item leaves every input slot other than `keep` that holds it.
    void TakeOutElsewhere(uint8_t bag, uint8_t inventorySlot, int32_t keep);
    // The inventory position of the answer's produced item, while the answer stands.
    void FillResult();

    CImageQuad background;
    CButton backButton, mixButton;
    CStaticText text;
    CScrollBar scrollBar;
    CInfoBox tooltip;
    CraftSlotRecord slots[kMaxSlots];
    uint8_t dragBag = 255, dragSlot = 255;
    // The slot dragged from, or noDrag.
    int32_t ownDrag;
    const int32_t noDrag;

protected:
    explicit CCraftMixWindow(int32_t slotCount);
    // The frame: background, buttons, help text of the message, slot places.
    void CreateFrame(int32_t wx, int32_t wy, const char* backgroundFile, int32_t helpMessage,
                     const int32_t (*positions)[2]);
    // An inventory item dropped on an input slot, or offered for it.
    virtual void DropOn(int32_t slot, uint8_t bag, uint8_t inventorySlot) = 0;
    // After every slot change: the mix button and what depends on the slots.
    virtual void SlotsChanged() = 0;
    virtual void Mix() = 0;
    // A count chosen in the count dialog.
    virtual void TakeCount(int32_t) {}
    // The count drawn on a filled slot's icon; an empty slot's hint.
    virtual int32_t ShownCount(int32_t slot) const = 0;
    virtual void DrawEmptySlot(int32_t) {}
    // Tooltips beyond the filled slots' own.
    virtual void ShowMoreTooltips() {}

    const int32_t slotCount;

private:
    int32_t RunButtons();
    int32_t HandleSlots(CWindow* sheet);
    int32_t RunItemMove(CWindow* sheet);
    int32_t HandleRelease(CWindow* sheet);
    void ResetPicks(CWindow* sheet);
    void RenderSlots();
};
