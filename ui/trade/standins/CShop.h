#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CShop : public CStandInWindow
{
public:
    CShop() : CStandInWindow(0, 0, 240, 320, 0xFF63BFDD) {}
    // Buys the goods dragged from the shop onto the inventory, sells the item dropped from the
    // inventory; non-zero when taken (tests set the answers).
    template <class Inventory> int32_t BuyDraggedGoods(Inventory&) { return buyAnswer; }
    int32_t SellDroppedItem(uint8_t, uint8_t) { return sellAnswer; }
    int32_t buyAnswer = 0, sellAnswer = 0;
};
