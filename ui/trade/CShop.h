#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/services/CNpcWindow.h"

// The window of a shop NPC (request code 101): the NPC's goods in pages of 30. A good dragged
// onto the inventory's bags is bought, an item dropped from the bags onto the goods is sold;
// stacks go through the count dialog, some goods and items through a confirmation box first.
// The window only sends the requests: the server's answers change the bags and the money.
class CShop : public CNpcWindow
{
public:
    static constexpr int32_t kPageGoods = 30;

    CShop();
    ~CShop() override;

    void Init(int32_t wx, int32_t wy) override;
    // The goods of the shop NPC's record (nothing changes without one) and the NPC object id every
    // purchase names; called at opening in place of SetNpc.
    void SetGoods(uint16_t npcId, uint32_t npcObjectId);
    // A good dragged from the shop and released over the inventory's bags; 1 when it used the
    // release (the manager then brings the inventory to the front).
    int32_t BuyDraggedGoods(const CWindow& sheet) override;
    // An inventory item (bag 1 to 5) released over the goods; 1 when it used the release.
    int32_t SellDroppedItem(uint8_t bag, uint8_t slot) override;
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;

    CImageQuad background;
    CInfoBox infoBox;
    // 1 while the request being prepared is a purchase, 0 a sale.
    int32_t purchase = 0;
    // The pending purchase's goods index, or the pending sale's bag and slot.
    uint8_t rememberedIndex = kNoPick;
    uint8_t rememberedBag = 1;
    uint32_t npcObjectId = 0;
    // Goods count / 30: a list of exactly 30 goods has an empty second page.
    int32_t lastPage = 0;
    int32_t page = 0;
    CButton previousButton, nextButton;

private:
    // The shown good under the point, or -1.
    int32_t GoodAt(int32_t px, int32_t py) const;
    bool InSaleArea(int32_t px, int32_t py) const;
    // The prepared purchase or sale with this count, as the dialogs answer it.
    void SendPrepared(int32_t count) const;
    int32_t ProcessDialogs();
    int32_t ProcessButtons();
    void RenderGoods();
};
