// The item mall's answers (points, purchase log, purchases and gifts), the bank and gift-box
// entries and their take-outs, the item-mall button's answer, the cash products' server texts and
// the timed-service notices. Entries outside the 240 of a store and inventory places outside
// bags 1..5 / slots 0..23 are dropped and logged: they would write past the stores or into the
// equipment.
#include "net/handlers/CNetWork.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace
{
namespace pointshopanswers
{

// Message types handed to ShowSysMsg; each handler picks one by the kind of notice it shows, with
// the message id as the second argument.
constexpr int32_t kAnnounceType = 3, kTravelType = 7, kTimeType = 8, kRefusalType = 17;
constexpr uint32_t kHeaderIndex = 255; // the gift notice's own call, before its records
// Record strides: a point-log record is a 21-byte name and two little-endian 32-bit values
// (21+4+4=29), a purchase record is five bytes (bag, slot, type, type id, count), and a
// product-text record is a 21-byte name, a 51-byte text and a 32-bit value (21+51+4=76).
constexpr int32_t kPointRecordSize = 29, kBuyRecordSize = 5, kProductTextRecordSize = 76;
constexpr uint32_t kBuyRecordCapacity = 24;
constexpr size_t kProductNameBytes = 21, kProductTextBytes = 51;
constexpr uint32_t kDaySeconds = 86400, kHourSeconds = 3600;

// Builds the value byte by byte, so the result is little-endian whatever the host order or
// alignment; bytes 10 27 00 00 give 10000.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A text field of the wire, up to its terminator or its end.
std::string_view WireText(const uint8_t* p, size_t size)
{
    // strnlen stops at size, so a field that fills all its bytes without a terminator still gives
    // exactly size characters and nothing past the field is read.
    const char* text = reinterpret_cast<const char*>(p);
    return {text, strnlen(text, size)};
}

// Store-only records have no inventory place and pass bag and slot as 0.
void Dropped(const char* what, uint32_t index, uint32_t bag, uint32_t slot)
{
    DefaultLogger.PrintReport(TQLOG_WARN, "CNetWork::OnPointShop", __FILE__, __LINE__,
                              "%s naming entry %u, bag %u slot %u dropped", what, index, bag, slot);
}

bool InStore(uint32_t index)
{
    // One bound serves both BankSlots and GiftSlots, since TakeEntry and the slot handlers use it
    // for either store.
    return index < uint32_t(StorageSlotCount);
}

// Take-outs and purchases never go into the equipment (bag 0).
bool InBags(uint32_t bag, uint32_t slot)
{
    // Bag 0 fails however valid the slot is; a slot equal to BagSlotCount also fails, because the
    // compare is strict.
    return bag >= 1 && bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount);
}

// The slot emptied and given the item; a known item arrives at full durability.
void PutItem(CPlayerData& pd, uint32_t bag, uint32_t slot, uint8_t type, uint8_t typeId, uint8_t count)
{
    ITEM_DATA& item = pd.Bags[bag][slot];
    // Clearing first keeps fields of the slot's previous item from carrying over; when no item
    // info is found, durability stays as Clear left it.
    item.Clear();
    item.Type = type;
    item.TypeId = typeId;
    item.Count = count;
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(type, typeId))
        item.Durability = info->MaxDurability;
}

void SetEntry(BANK_SLOT& entry, uint32_t type, uint32_t typeId, uint32_t count)
{
    // The wire gives 32-bit values but the entry keeps bytes, so only the low 8 bits survive; a
    // count of 300 is stored as 44.
    entry.Type = uint8_t(type);
    entry.TypeId = uint8_t(typeId);
    entry.Count = uint8_t(count);
}

// A store entry moved into the inventory and emptied.
void TakeEntry(CPlayerData& pd, BANK_SLOT* store, const char* what, uint32_t index, uint32_t bag,
               uint32_t slot)
{
    // Both checks come before the store is read or the bag written, so a rejected take-out leaves
    // the entry and the bag slot unchanged.
    if (!InStore(index) || !InBags(bag, slot))
        return Dropped(what, index, bag, slot);
    BANK_SLOT& entry = store[index];
    PutItem(pd, bag, slot, entry.Type, entry.TypeId, entry.Count);
    // The entry is emptied only after PutItem has copied its type, type id and count into the bag.
    entry = BANK_SLOT{};
}

void AppendLog(CPlayerData& pd, std::string_view product, uint32_t value1, uint32_t value2)
{
    // A zeroed record; the product name goes through CopyToField into its fixed field, and the two
    // values are stored unchanged as Date and Value.
    auto* entry = new POINTLOG_DATA{};
    platform::text::CopyToField(entry->ProductName, product);
    entry->Date = value1;
    entry->Value = value2;
    pd.PointLog.Add(entry);
}

// "%d" with a "0" before numbers below 10.
void AppendPadded(char* text, size_t size, uint32_t value, const char* after)
{
    // Appends after the text already there, so calls chain: starting from "", value 3 with " : "
    // gives "03 : ", and then 5 gives "03 : 05".
    const size_t used = strnlen(text, size);
    std::snprintf(text + used, size - used, "%s%u%s", value < 10 ? "0" : "", value, after);
}

// "hh : mm" of the time left, whole days dropped.
void HoursMinutes(uint32_t seconds, uint32_t& hours, char* text, size_t size)
{
    // Whole days go before hours are taken: 90061 seconds leaves rest 3661, so hours is 1, minutes
    // is 1 and the text is "01 : 01".
    const uint32_t rest = seconds % kDaySeconds;
    hours = rest / kHourSeconds;
    // Emptied because AppendPadded writes after whatever is already in the buffer.
    text[0] = '\0';
    AppendPadded(text, size, hours, " : ");
    AppendPadded(text, size, rest % kHourSeconds / 60, "");
}

int32_t GiftRefusal(uint32_t result)
{
    // Codes not listed, such as 2, 7 or 8, fall to 829.
    switch (result)
    {
    case 1:
        return 347;
    case 3:
    case 4:
        return 828;
    case 5:
    case 6:
        return 239;
    case 9:
        return 830;
    case 10:
        return 823;
    default:
        return 829;
    }
}

int32_t ServiceEndText(uint32_t kind)
{
    static const int32_t kTexts[] = {814, 815, 816, 863};
    // Kinds 1 to 4 pick a text; 0 or anything above 4 gives 0, which OnBank_Time treats as no
    // message.
    return kind >= 1 && kind <= 4 ? kTexts[kind - 1] : 0;
}

} // namespace pointshopanswers
} // namespace

void CNetWork::OnPointShop_List(uint32_t points, uint32_t count, const uint8_t* records)
{
    using namespace pointshopanswers;
    CPlayerData& pd = *ThePlayerData;
    pd.CashPoints = points;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Record i starts at i*29; the value at offset 21 becomes Date and the one at 25 becomes
        // Value.
        const uint8_t* r = records + i * kPointRecordSize;
        AppendLog(pd, WireText(r, kProductNameBytes), Le32(r + 21), Le32(r + 25));
    }
}

void CNetWork::OnPointShop_Buy(uint32_t result, uint32_t balance, const char* product, uint32_t value1,
                               uint32_t value2, uint32_t count, const uint8_t* records)
{
    using namespace pointshopanswers;
    CPlayerData& pd = *ThePlayerData;
    if (result != 0)
    {
        // Any nonzero result returns before the log, balance or bags change; only results 1, 2 and
        // 3 show a message, and other codes return silently.
        if (result >= 1 && result <= 3)
            ShowSysMsg(kRefusalType, result == 1 ? 239 : result == 2 ? 823 : 238);
        return;
    }
    // Only the announcement depends on the product being in the table; the log, balance and items
    // are applied either way.
    if (const CASH_INFO* known = pd.GameTables.FindCashProductByName(product))
    {
        SetMsgArg(MsgArgB, known->Name);
        ShowSysMsg(kAnnounceType, 824);
    }
    AppendLog(pd, product, value1, value2);
    pd.CashPoints = balance;
    // At most 24 records are read; a count of 30 handles records 0 to 23 and ignores the rest.
    const uint32_t kept = count < kBuyRecordCapacity ? count : kBuyRecordCapacity;
    for (uint32_t i = 0; i < kept; ++i)
    {
        const uint8_t* r = records + i * kBuyRecordSize;
        // Each record is checked on its own, so a bad place is logged under its record index while
        // the other records still land.
        if (!InBags(r[0], r[1]))
        {
            Dropped("item mall purchase", i, r[0], r[1]);
            continue;
        }
        PutItem(pd, r[0], r[1], r[2], r[3], r[4]);
    }
}

void CNetWork::OnPointShop_Gift(uint32_t result, const char* receiver, uint32_t pointsLeft,
                                const char* product, uint32_t value1, uint32_t value2)
{
    using namespace pointshopanswers;
    CPlayerData& pd = *ThePlayerData;
    if (result != 0)
        return ShowSysMsg(kRefusalType, GiftRefusal(result));
    const CASH_INFO* known = pd.GameTables.FindCashProductByName(product);
    // An unknown product ends the handler before the log and the point balance change, unlike a
    // purchase.
    if (!known)
        return;
    SetMsgArg(MsgArgB, known->Name);
    SetMsgArg(MsgArgP, receiver);
    ShowSysMsg(kAnnounceType, 827);
    AppendLog(pd, product, value1, value2);
    pd.CashPoints = pointsLeft;
}

void CNetWork::OnPointShop_2604(const char* sender, const char* product, uint32_t index, uint32_t type,
                                uint32_t typeId, uint32_t count)
{
    using namespace pointshopanswers;
    CPlayerData& pd = *ThePlayerData;
    // Calls other than the header carry one store entry and fill GiftSlots silently.
    if (index != kHeaderIndex)
    {
        if (!InStore(index))
            return Dropped("gift notice record", index, 0, 0);
        return SetEntry(pd.GiftSlots[index], type, typeId, count);
    }
    // A header with count 0 shows 832 and sets GiftFlag without using the sender or the product.
    if (count == 0)
    {
        ShowSysMsg(kAnnounceType, 832);
        pd.GiftFlag = 1;
        return;
    }
    // A header with a nonzero count only announces, and only for a known product; GiftSlots are
    // untouched here.
    if (const CASH_INFO* known = pd.GameTables.FindCashProductByName(product))
    {
        SetMsgArg(MsgArgP, sender);
        SetMsgArg(MsgArgB, known->Name);
        ShowSysMsg(kAnnounceType, 831);
    }
}

void CNetWork::OnPointShop_Points(uint32_t points)
{
    ThePlayerData->CashPoints = points;
}

void CNetWork::OnGift_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count)
{
    using namespace pointshopanswers;
    if (!InStore(slot))
        return Dropped("gift entry", slot, 0, 0);
    SetEntry(ThePlayerData->GiftSlots[slot], type, typeId, count);
}

void CNetWork::OnGift_Take(uint32_t giftSlot, uint32_t bag, uint32_t slot)
{
    pointshopanswers::TakeEntry(*ThePlayerData, ThePlayerData->GiftSlots, "gift take-out", giftSlot, bag,
                                slot);
}

void CNetWork::OnGift_SlotClear(uint32_t slot)
{
    using namespace pointshopanswers;
    if (!InStore(slot))
        return Dropped("gift entry clear", slot, 0, 0);
    ThePlayerData->GiftSlots[slot] = BANK_SLOT{};
}

void CNetWork::OnItemBox_Open(uint32_t, uint32_t result)
{
    using namespace pointshopanswers;
    // The first argument is ignored; result 1 asks the UI for the item mall, and any other value
    // shows 10074.
    if (result == 1)
        SetUiRequest(UiRequest::ItemMall);
    else
        ShowSysMsg(kRefusalType, 10074);
}

void CNetWork::OnBank_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count)
{
    using namespace pointshopanswers;
    if (!InStore(slot))
        return Dropped("bank entry", slot, 0, 0);
    SetEntry(ThePlayerData->BankSlots[slot], type, typeId, count);
}

void CNetWork::OnBank_TakeItem(uint32_t bankSlot, uint32_t bag, uint32_t slot)
{
    pointshopanswers::TakeEntry(*ThePlayerData, ThePlayerData->BankSlots, "bank take-out", bankSlot, bag,
                                slot);
}

void CNetWork::OnBank_Time(uint32_t kind, uint32_t time)
{
    using namespace pointshopanswers;
    CPlayerData& pd = *ThePlayerData;
    // With TimedService, time is seconds left; without it, time is a packed date and kind picks
    // the message.
    if (FeatureDefined(Feature::TimedService))
    {
        pd.ServiceSeconds = time;
        // Zero is stored but shows no notice.
        if (time == 0)
            return;
        uint32_t hours = 0;
        char text[32];
        HoursMinutes(time, hours, text, sizeof text);
        SetMsgArg(MsgArgB, text);
        ShowSysMsg(kTimeType, 813);
        // hours here is what remains after whole days, as HoursMinutes computes it.
        if ((hours <= 2 && ServiceRegion == 2) || (hours <= 3 && ServiceRegion == 3))
            ShowSysMsg(kTimeType, 834);
        return;
    }
    // Stored even when ServiceEndText has no message for this kind.
    pd.ServiceKind = uint8_t(kind);
    SYSTEM_TIME date = {};
    DecodePackedTime(time, date);
    char text[32];
    // Gives year-MM-DD; month 3 and day 9 follow the year as "-03-09".
    std::snprintf(text, sizeof text, "%u-", unsigned(date.Year));
    AppendPadded(text, sizeof text, date.Month, "-");
    AppendPadded(text, sizeof text, date.Day, "");
    SetMsgArg(MsgArgB, text);
    if (const int32_t message = ServiceEndText(kind))
        ShowSysMsg(kTravelType, message);
}

void CNetWork::OnBank_B104(uint32_t seconds)
{
    using namespace pointshopanswers;
    // With the feature off, not even ServiceSeconds is stored.
    if (!FeatureDefined(Feature::TimedService))
        return;
    ThePlayerData->ServiceSeconds = seconds;
    if (seconds == 0)
        return;
    uint32_t hours = 0;
    char text[32];
    HoursMinutes(seconds, hours, text, sizeof text);
    // In region 2, the hh : mm text is replaced by 3 minus hours, so hours 1 gives "2".
    if (ServiceRegion == 2)
        std::snprintf(text, sizeof text, "%d", 3 - int32_t(hours));
    SetMsgArg(MsgArgB, text);
    // 813 when at least one hour is left after whole days, 847 when under an hour.
    ShowSysMsg(kTimeType, hours != 0 ? 813 : 847);
}

void CNetWork::OnBank_B105(uint32_t seconds)
{
    using namespace pointshopanswers;
    // There is no feature check; the value is stored and shown every time, as "mm : ss", so 125
    // gives "02 : 05".
    ThePlayerData->ServiceNotice = seconds;
    char text[32] = {};
    AppendPadded(text, sizeof text, seconds / 60, " : ");
    AppendPadded(text, sizeof text, seconds % 60, "");
    SetMsgArg(MsgArgB, text);
    ShowSysMsg(kTimeType, 840);
}

void CNetWork::OnBank_B106(uint32_t count, const uint8_t* records)
{
    using namespace pointshopanswers;
    CDataFile& tables = ThePlayerData->GameTables;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = records + i * kProductTextRecordSize;
        // The extra zeroed byte ends the key even when the 21-byte name has no terminator of its
        // own.
        char key[kProductNameBytes + 1] = {};
        std::memcpy(key, r, kProductNameBytes);
        // The text starts at offset 21 and the 32-bit value at offset 72.
        tables.UpdateCashProduct(key, WireText(r + kProductNameBytes, kProductTextBytes),
                                 Le32(r + kProductNameBytes + kProductTextBytes));
    }
}
