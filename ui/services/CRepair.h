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
#include "ui/services/CNpcWindow.h"
#include "ui/services/RepairBox.h"

// The repairer's window (request code 102): the durability of one item, or of every equipped
// item at once, mended for money; its other buttons lead to lapis socketing (code 104) and
// lapisian insertion (code 119). The window shows the cost and sends the request; the server's
// item and money answers change the durability and the money.
class CRepair : public CNpcWindow
{
public:
    // Process answers.
    static constexpr int32_t kLeave = 2, kToSocketing = 3, kClose = 4, kToLapisian = 5;
    // The pending target of every equipped item.
    static constexpr uint8_t kAllEquipped = 255;
    // The information box's modes.
    static constexpr uint8_t kShowNothing = 0, kShowOne = 1, kShowAll = 255;

    CRepair();
    ~CRepair() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;
    // The cancel key: an open confirmation closes (1), else 0.
    int32_t CloseSubDialog() override;

    // The cost of mending an item of this price from `current` to `maximum` durability: 0 when
    // intact, else at least 1 (a guild house's discount may take it to 0), at most INT32_MAX.
    static int32_t GetRepairCost(int32_t price, int32_t maximum, int32_t current);
    // The item's maximum durability with its gems' bonuses; -1 when the item has no record.
    static int32_t MaxDurabilityOf(const ITEM_DATA& item);
    // The cost of the item at (bag, slot); 0 for an empty slot or an item without a record.
    static int32_t CostAt(uint8_t bag, uint8_t slot);
    // The sum of the costs of equipment positions 0..9, saturated at UINT32_MAX.
    static uint64_t RepairAllCost();
    // Position 255: any of equipment positions 0..9; another: that position. True when an item
    // with a record lies there below its maximum durability.
    static bool NeedsRepair(uint8_t position);
    // CONFIG.INI's SHOW_MESSAGE_REPAIR: missing or empty (written back empty) and "TRUE" ask first.
    static bool IsConfirmEnabled();
    // The pointer rests on an item: its cost shown, and a fresh click repairs it (after the
    // confirmation when that is enabled).
    void SelectItem(uint8_t bag, uint8_t slot);
    void CloseConfirmation();

    CImageQuad background;
    // Repair all, leave, lapis socketing, lapisian insertion.
    CButton serviceButtons[4];
    CStaticText text;
    CScrollBar scrollBar;
    std::unique_ptr<CMessage> confirmBox;
    uint8_t pendingBag = 0, pendingSlot = 0;
    CInfoBox infoBox;
    RepairBox repairBox;
    uint8_t anythingToRepair = 0;

private:
    void OpenRepairBox(uint32_t amount, uint8_t bag, uint8_t slot);
    void SendRepair(uint8_t bag, uint8_t slot) const;
    // One frame of the open box; -1 when it stays open and the frame ends with `result`.
    int32_t RunBox(int32_t& result);
    int32_t ActOn(int32_t action);
    int32_t HoverSheet(CWindow* sheet);
};
