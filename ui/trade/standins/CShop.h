#pragma once

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CShop : public CNpcStandIn
{
public:
    CShop() : CNpcStandIn(240, 320, 0xFF63BFDD) {}
    // Buys the goods dragged from the shop onto the inventory, sells the item dropped from the
    // inventory; non-zero when taken (tests set the answers).
    int32_t BuyDraggedGoods(const CWindow&) override { return buyAnswer; }
    int32_t SellDroppedItem(uint8_t, uint8_t) override { return sellAnswer; }
    int32_t buyAnswer = 0, sellAnswer = 0;
    // The goods of the NPC, from its record; the stand-in keeps the NPC id and object id.
    void SetGoods(uint16_t npcId, uint32_t npcObjectId) { Init({int32_t(npcId), int32_t(npcObjectId)}); }
};
