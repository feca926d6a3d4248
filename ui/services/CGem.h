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

// The lapis socketing window (request code 104, reached from the repairer): a target item, then a
// lapis to set into its free sockets or nothing to take its lapis out, and optionally an aid that
// changes an insertion's rate or picks the one lapis a removal takes. The window works out the
// price and rate itself or asks the server (feature 63), confirms and sends; the server's answers
// change the sockets, the bags and the money. Every slot the window holds is locked.
class CGem : public CNpcWindow
{
public:
    static constexpr int32_t kToRepair = 2, kClose = 4;
    static constexpr uint8_t kNone = 255;
    static constexpr uint8_t kDragTarget = 240, kDragAid = 241;
    // Aid kinds.
    static constexpr uint8_t kPlainAid = 0, kRateAid = 1, kRemovalAid = 2;
    // ClassifyItem.
    static constexpr int32_t kAsTarget = 0, kAsLapis = 1, kAsAid = 2, kIgnored = 3;

    CGem();
    ~CGem() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;
    int32_t CloseSubDialog() override;
    // Event type 2 places the item (p1 bag, p2 slot) as PlaceItem does.
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    // The server's price and rate for the insertion (mode 1) or removal (mode 0) asked for.
    void OnCostAnswer(uint8_t mode, int32_t unused, int32_t rate, uint32_t price);
    // Price and rate of an insertion (1) or removal (0) as the window works them out.
    void ComputeCost(uint8_t insertion, uint32_t& price, int32_t& rate) const;
    bool CanSocketLapis(uint8_t bag, uint8_t slot);
    bool HasSameLapis(uint8_t bag, uint8_t slot) const;
    bool HasAnyLapis() const;
    int32_t ClassifyItem(uint8_t bag, uint8_t slot) const;
    void PlaceItem(uint8_t bag, uint8_t slot);
    // Closes an open price box and the warning; 1 when there was one.
    int32_t CloseBoxes();
    // The insert and remove buttons' steps (the price step, a warning first, or the server's price
    // asked for), and the request a confirmed price box sends.
    int32_t Insert();
    int32_t Remove();
    void CarryOut();

    CImageQuad background;
    // Repair, insert, remove.
    CButton serviceButtons[3];
    CStaticText text;
    CScrollBar scrollBar;
    std::unique_ptr<CMessage> priceBox, warningBox;
    uint8_t proceed = 0;
    uint8_t dragBag = 1, dragSlot = kNone;
    uint8_t targetBag = kNone, targetSlot = 0;
    uint8_t mode = 0;
    uint8_t lapisBag = kNone, lapisSlot = 0;
    uint8_t targetSocket = 0;
    uint8_t aidPlaced = 0, aidBag = 0, aidSlot = 0, aidKind = kPlainAid;
    int16_t aidRate = 0;
    int32_t selectedSocket = -1;
    uint8_t sure = 0;
    CInfoBox hoverBox;

private:
    ITEM_DATA* Slot(uint8_t bag, uint8_t slot) const;
    const ITEM_INFO* RecordAt(uint8_t bag, uint8_t slot) const;
    void TakeTarget(uint8_t bag, uint8_t slot);
    void ReleaseTargetAndLapis();
    void ReleaseLapis();
    void ReleaseAid();
    void PlaceAid(uint8_t bag, uint8_t slot);
    void RecountFreeSockets() const;
    void OpenBox(std::unique_ptr<CMessage>& box, int32_t kind, const char* line);
    void OpenPriceConfirmation(uint8_t forInsertion, uint32_t price, int32_t rate);
    int32_t RunItemMoveNotice();
    int32_t RunBoxes(bool& handled);
    int32_t Drop(CWindow* sheet);
    void DrawSockets(const ITEM_DATA& target) const;
    // The item under the pointer (type 0 for none): the placed lapis, the target, a filled
    // socket's lapis, the aid.
    void HoveredItem(int32_t px, int32_t py, uint8_t& type, uint8_t& typeId) const;
};
