// Personal shops: the own shop's entries and selling state, the sales the server reports, the goods
// of a browsed shop and its purchases, and the shop signs over other characters. The set-up and
// browsing windows only read what is kept here.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace selfshopanswers
{

// Tracks two kinds of personal shop. The own shop is twenty entries, each naming a bag slot and a
// unit price; add, remove and price messages edit an entry once its index and place are checked,
// and a sale reports the proceeds, takes the new money total and shrinks or clears the bag item. A
// browsed shop is SelfShopViewItems, rebuilt from fixed-size goods records, with purchases
// lowering the goods' counts and filling the buyer's bag slot. A set of flags records whether the
// own shop is open, started or stopped. Shop signs over other characters come from a separate
// character message.
constexpr int32_t kStateLineType = 7, kNoticeType = 3, kRefusalType = 17;
// Shop and goods indexes run from 0 to 19.
constexpr uint32_t kShopEntries = 20;
// Bag 0 is left out of the range, so only bags from 1 up can hold shop items.
constexpr uint32_t kFirstShopBag = 1;
constexpr uint16_t kFeeMap = 42;
// The fee is 5 percent of one unit price, taken once per sale and only on the fee map.
constexpr uint32_t kFeePercent = 5;
// A record holds the index in byte 0, price in bytes 1-4, type in 5, type id in 6, count in 7,
// durability in 8-9, gems from 10, and the craft text in its last 21 bytes, starting at 16.
constexpr size_t kGoodsRecordSize = 37;
constexpr size_t kSignTitleBytes = 127; // the sign's 128-byte text less its terminator

bool ShopIndex(const char* what, uint32_t index)
{
    // A failed check is logged with its place, and callers drop the whole message.
    if (index < kShopEntries)
        return true;
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__, "%s naming shop index %u dropped",
                              what, index);
    return false;
}

// Shop items come from the bags, never from the equipment.
bool ShopPlace(const char* what, uint32_t bag, uint32_t slot)
{
    if (bag >= kFirstShopBag && bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount))
        return true;
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__, "%s naming bag %u slot %u dropped",
                              what, bag, slot);
    return false;
}

// Money texts take 32-bit amounts; a larger one is shown as the largest.
uint32_t Shown(uint64_t amount)
{
    // An amount of 5,000,000,000 is shown as 4294967295.
    return uint32_t(std::min<uint64_t>(amount, std::numeric_limits<uint32_t>::max()));
}

void SetMoneyArg(uint64_t amount)
{
    char formatted[64] = {};
    CPlayerData::FormatMoney(Shown(amount), formatted, sizeof formatted, 0);
    SetMsgArg(MsgArgB, formatted);
}

// The server's text of a record, cut to the field without splitting a character.
void CopyRecordText(char (&field)[21], const char* text, size_t size)
{
    // strnlen stops at the field size, so a text with no terminator is still read only within the
    // record.
    platform::text::CopyToField(field, std::string_view(text, strnlen(text, size)));
}

// A sale of the own shop: how many left the slot times the unit price, less the fee of map 42
// (which gets its own notice first). A count left above the slot's is no sale.
void ReportSale(const CPlayerData& pd, const SELFSHOP_SLOT& entry, uint32_t countLeft)
{
    // This is called before the sale updates the bag, so item.Count is still the count from before
    // the sale.
    const ITEM_DATA& item = pd.Bags[entry.Bag][entry.Slot];
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!info)
        return;
    SetMsgArg(MsgArgP, info->Name);
    // With 10 in the slot and 7 left, 3 were sold; at a price of 100 that is 300, and on the fee
    // map 300 - 5 = 295.
    const uint64_t sold = countLeft < item.Count ? item.Count - countLeft : 0;
    uint64_t amount = sold * entry.UnitPrice;
    if (pd.MapId == kFeeMap)
    {
        ShowSysMsg(kNoticeType, 5357);
        const uint64_t fee = uint64_t(entry.UnitPrice) * kFeePercent / 100;
        // A fee larger than the proceeds shows 0 rather than wrapping around.
        amount = amount > fee ? amount - fee : 0;
    }
    SetMoneyArg(amount);
    ShowSysMsg(kNoticeType, 412);
}

void TakeGoods(SELFSHOP_VIEW_ITEM& goods, uint32_t countLeft)
{
    // The count keeps its low byte; a count of zero also clears Type, which marks the goods as
    // gone.
    goods.Count = uint8_t(countLeft);
    if (goods.Count == 0)
        goods.Type = 0;
}

void ReadGoodsRecord(SELFSHOP_VIEW_ITEM& goods, const uint8_t* r)
{
    goods = SELFSHOP_VIEW_ITEM{};
    // The price is read little-endian from the four bytes after the index.
    goods.UnitPrice = uint32_t(r[1]) | uint32_t(r[2]) << 8 | uint32_t(r[3]) << 16 | uint32_t(r[4]) << 24;
    goods.Type = r[5];
    goods.TypeId = r[6];
    goods.Count = r[7];
    goods.Durability = uint16_t(r[8] | r[9] << 8);
    std::memcpy(goods.Gems, r + 10, sizeof goods.Gems);
    CopyRecordText(goods.CraftText, reinterpret_cast<const char*>(r + 16), sizeof goods.CraftText);
}

} // namespace selfshopanswers
} // namespace

void CNetWork::OnSelfShop_Open()
{
    CPlayerData& pd = *ThePlayerData;
    // Opening clears all twenty entries and the own sign title, sets state 2 and lowers every
    // flag.
    for (SELFSHOP_SLOT& entry : pd.SelfShopSlots)
        entry = SELFSHOP_SLOT{};
    if (CCharacter* own = GetOwnCharacter())
        own->ShopTitle.clear();
    pd.SelfShopState = 2;
    pd.SelfShopOpen = pd.SelfShopStarted = pd.SelfShopStartedB = 0;
}

void CNetWork::OnSelfShop_Close()
{
    // Closing only raises SelfShopOpen; the entries are kept.
    ThePlayerData->SelfShopOpen = 1;
}

void CNetWork::OnSelfShop_Start()
{
    // Start and Stop each raise one flag and lower the other, so at most one of them is set.
    ThePlayerData->SelfShopStarted = 1;
    ThePlayerData->SelfShopStartedB = 0;
    ShowSysMsg(selfshopanswers::kStateLineType, 409);
}

void CNetWork::OnSelfShop_Stop()
{
    ThePlayerData->SelfShopStartedB = 1;
    ThePlayerData->SelfShopStarted = 0;
    ShowSysMsg(selfshopanswers::kStateLineType, 410);
}

void CNetWork::OnSelfShop_AddItem(uint32_t bag, uint32_t slot, uint32_t index, uint32_t price)
{
    using namespace selfshopanswers;
    if (!ShopIndex("shop offer", index) || !ShopPlace("shop offer", bag, slot))
        return;
    // Bag and slot pass the place check before being stored in their byte fields.
    ThePlayerData->SelfShopSlots[index] = SELFSHOP_SLOT{1, uint8_t(bag), uint8_t(slot), price};
}

void CNetWork::OnSelfShop_RemoveItem(uint32_t index)
{
    using namespace selfshopanswers;
    if (ShopIndex("shop offer removal", index))
        ThePlayerData->SelfShopSlots[index].InUse = 0;
}

void CNetWork::OnSelfShop_2307(uint32_t index, uint32_t price)
{
    using namespace selfshopanswers;
    if (ShopIndex("shop price change", index))
        ThePlayerData->SelfShopSlots[index].UnitPrice = price;
}

void CNetWork::OnSelfShop_Sold(uint32_t index, uint32_t countLeft, uint32_t money)
{
    using namespace selfshopanswers;
    if (!ShopIndex("shop sale", index))
        return;
    CPlayerData& pd = *ThePlayerData;
    SELFSHOP_SLOT& entry = pd.SelfShopSlots[index];
    // The entry's stored place is checked again, so an entry cleared by Open (bag 0) drops the
    // sale.
    if (!ShopPlace("shop sale", entry.Bag, entry.Slot))
        return;
    ReportSale(pd, entry, countLeft);
    // The money total is set after the report, which reads only the bag item and the entry.
    pd.Money = money;
    ITEM_DATA& item = pd.Bags[entry.Bag][entry.Slot];
    // If some goods remain, only the count shrinks; the entry stays on offer.
    if (countLeft != 0)
    {
        item.Count = uint8_t(countLeft);
        return;
    }
    entry.InUse = 0;
    item.Clear();
}

void CNetWork::OnSelfShop_View(uint32_t, uint32_t sellerId)
{
    // The first parameter is unused; the view is requested and then the seller is recorded.
    SetUiRequest(UiRequest::SelfShopView);
    ThePlayerData->SelfShopViewSeller = sellerId;
    ThePlayerData->SelfShopViewClosed = 0;
}

void CNetWork::OnSelfShop_ViewClose()
{
    ThePlayerData->SelfShopViewClosed = 1;
}

void CNetWork::OnSelfShop_230C()
{
    ThePlayerData->SelfShopViewGone = 1;
}

void CNetWork::OnSelfShop_ViewItems(uint32_t count, const uint8_t* records)
{
    using namespace selfshopanswers;
    CPlayerData& pd = *ThePlayerData;
    // All entries are emptied first, so indexes the records leave out stay empty, and null records
    // give an empty shop.
    for (SELFSHOP_VIEW_ITEM& goods : pd.SelfShopViewItems)
        goods = SELFSHOP_VIEW_ITEM{};
    for (uint32_t i = 0; i < count && records; ++i)
    {
        const uint8_t* r = records + i * kGoodsRecordSize;
        // The record chooses its own index; an index out of range is dropped, and a repeated index
        // is overwritten by the later record.
        if (ShopIndex("browsed goods record", r[0]))
            ReadGoodsRecord(pd.SelfShopViewItems[r[0]], r);
    }
}

void CNetWork::OnSelfShop_Buy(uint32_t result, uint32_t money, uint32_t index, uint32_t goodsLeft,
                              uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                              uint32_t durability, const uint8_t* gems, const char* craftText)
{
    using namespace selfshopanswers;
    // Result 1 is success and has no entry in the table; results 0, 2 and 3 show their refusal,
    // and any other result shows nothing.
    static constexpr int32_t kRefusals[] = {413, 0, 303, 469}; // results 0..3
    if (result != 1)
    {
        if (result < std::size(kRefusals) && kRefusals[result] != 0)
            ShowSysMsg(kRefusalType, kRefusals[result]);
        return;
    }
    if (!ShopIndex("shop purchase", index) || !ShopPlace("shop purchase", bag, slot))
        return;
    CPlayerData& pd = *ThePlayerData;
    pd.Money = money;
    SELFSHOP_VIEW_ITEM& goods = pd.SelfShopViewItems[index];
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId)))
    {
        SetMsgArg(MsgArgP, info->Name);
        // The total uses the unit price before TakeGoods changes the entry: 3 items at 200 show
        // 600.
        SetMoneyArg(uint64_t(count) * goods.UnitPrice);
        ShowSysMsg(kNoticeType, 415);
    }
    // The browsed goods take the server's remaining count, and zero empties the entry.
    TakeGoods(goods, goodsLeft);
    ITEM_DATA& item = pd.Bags[bag][slot];
    item.Type = uint8_t(type);
    item.TypeId = uint8_t(typeId);
    item.Count = uint8_t(count);
    item.Durability = uint16_t(durability);
    if (gems)
        std::memcpy(item.Gems, gems, sizeof item.Gems);
    // A null craft text stores an empty field.
    CopyRecordText(item.CraftText, craftText ? craftText : "", sizeof item.CraftText);
}

void CNetWork::OnSelfShop_230E(uint32_t index, uint32_t countLeft)
{
    using namespace selfshopanswers;
    if (ShopIndex("browsed goods change", index))
        TakeGoods(ThePlayerData->SelfShopViewItems[index], countLeft);
}

void CNetWork::OnChar_0523(uint32_t characterId, uint32_t shopOpen, const char* title)
{
    CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (!c)
        return;
    // Any nonzero flag is stored as 1; closing the shop returns here and leaves the old title in
    // place.
    c->ShopOpen = shopOpen != 0 ? 1 : 0;
    if (shopOpen == 0 || !title)
        return;
    // Up to 128 bytes are scanned so that a text longer than 127 can be seen; the prefix then
    // keeps at most 127 bytes without splitting a character.
    const std::string_view text(title, strnlen(title, selfshopanswers::kSignTitleBytes + 1));
    c->ShopTitle.assign(
        text.substr(0, platform::text::WholeCharacterPrefix(text, selfshopanswers::kSignTitleBytes)));
}
