#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/PlayerDataRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CCraftFlash.h"
#include "ui/services/CNpcWindow.h"
#include "ui/services/CraftSlots.h"

// The lapisian insertion window (request code 119, reached from the repairer): a target, the
// material its record names (with a count) and a lapisian that suits it; the window checks the
// combination and the money and sends the request; the server's answer changes the items and the
// money and starts the flash drawn over the target. Every filled slot is locked.
class CRapisian : public CNpcWindow
{
public:
    static constexpr int32_t kToRepair = 2, kClose = 4;
    enum SlotIndex : int32_t
    {
        kTarget = 0,
        kMaterial = 1,
        kLapisian = 2
    };
    using SlotRecord = CraftSlotRecord;

    CRapisian();
    ~CRapisian() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    // The material an item's record names as five digits TTIII (type, type id); 0/0 otherwise.
    static void MaterialOf(const ITEM_INFO* record, uint8_t& type, uint8_t& typeId);
    // Whether the lapisian suits the target (by the target's type); `weapon` tells a weapon target.
    static bool IsLapisianApplicable(const ITEM_INFO* lapisian, const ITEM_INFO* target, uint8_t targetType,
                                     bool& weapon);
    // The insertion's cost for the lapisian and target in the slots.
    uint32_t GetInsertCost(bool weapon) const;
    bool CanPlace(int32_t slot, uint8_t bag, uint8_t inventorySlot) const;
    void OnItemOffered(uint8_t bag, uint8_t slot);
    // The insert button: the money checked, the combination checked again, the request sent.
    int32_t Insert();
    // A count chosen in the count dialog for the pending material.
    void TakeMaterialCount(int32_t count);

    CImageQuad background;
    // Rounded to the nearest whole alpha.
    CCraftFlash flash{CCraftFlash::Rounding::Nearest};
    CButton repairButton, insertButton;
    CStaticText text;
    CScrollBar scrollBar;
    std::unique_ptr<CMessage> notice;
    int32_t ownDrag = -1;
    SlotRecord slots[3];
    uint8_t pendingBag = 255, pendingSlot = 0;
    uint8_t materialType = 0, materialTypeId = 0;
    uint8_t dragBag = 255, dragSlot = 255;
    // The information box of the slot under the pointer.
    CInfoBox tooltip;

private:
    const ITEM_INFO* RecordOf(const SlotRecord& s) const;
    void Fill(int32_t slot, uint8_t bag, uint8_t inventorySlot, int32_t count);
    void Empty(int32_t slot);
    void PutTarget(uint8_t bag, uint8_t slot);
    void OfferMaterial(uint8_t bag, uint8_t slot);
    bool ValidateBeforeSend() const;
    void UpdateInsertButton();
    int32_t RunItemMoveNotice(CWindow* sheet);
    int32_t Release(CWindow* sheet);
    void ShowSlotTooltips();
};
