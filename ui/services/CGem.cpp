/*
 * Runs the lapis socketing window. Items dragged in from an inventory, or named by an event, are
 * classified as a target, a lapis or an aid. Each is locked in its bag slot while the window holds
 * it and unlocked when released. The insert and remove buttons either ask the server for a price
 * or work it out in ComputeCost, then open a price box; accepting an OK/Cancel box calls CarryOut,
 * which sends the request. Process runs the boxes first, then the buttons, socket selection, drops
 * and the close button. Render draws the target, its sockets, the aid, any open box and a hover
 * info box.
 */
#include "ui/services/CGem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/services/GuildHouseRates.h"

namespace
{

constexpr int32_t kGemWidth = 505, kGemHeight = 363;
constexpr int32_t kGemTitleCentre = 142;
constexpr uint8_t kLapis = 30;
// The six gem slots of ITEM_DATA::Gems, drawn as cells 39 pixels apart.
constexpr int32_t kSockets = 6;
// Box kinds.
constexpr int32_t kOkCancel = 1, kOkOnly = 2, kWaiting = 25;
// Layout.
constexpr int32_t kTargetX = 367, kTargetY = 93, kSocketX = 270, kSocketY = 206, kAidX = 367, kAidY = 288;
// An inclusive rectangle relative to the window; In adds the window position before testing the
// point.
struct Area
{
    int32_t left, top, right, bottom;
};
constexpr Area kAidArea{340, 273, 426, 347}, kTargetArea{341, 68, 423, 148}, kLapisArea{266, 188, 498, 265},
    kSocketRow{270, 206, 497, 238};
// Messages.
// The information box's kind for an equipped target: no comparison box beside it.
constexpr int32_t kEquippedTarget = 100;
constexpr int32_t kNotForThis = 62, kSameLapis = 63, kNoSockets = 64, kNoRoom = 241;

bool In(const Area& a, int32_t wx, int32_t wy, int32_t px, int32_t py)
{
    return wx + a.left <= px && px <= wx + a.right && wy + a.top <= py && py <= wy + a.bottom;
}

bool TypeIn(uint8_t type, std::initializer_list<uint8_t> set)
{
    for (uint8_t t : set)
        if (t == type)
            return true;
    return false;
}

// Item types that cannot be placed as a target; ClassifyItem still lets those with an aid kind in
// as aids.
bool RefusedTarget(uint8_t type)
{
    return TypeIn(type, {24, 25, 27, 28, 29, 30, 38, 39, 41, 44, 78, 79, 80, 95, 99, 100, 101, 102, 103});
}

// Special kinds treated as aids; PlaceAid accepts 58 only while the GemPosition feature is
// defined.
bool IsAidKind(uint8_t kind)
{
    return kind == 36 || kind == 58 || kind == 69;
}

// Whether the lapis fits the target's family.
bool FitsFamily(uint8_t targetType, const ITEM_INFO& lapis)
{
    using namespace itemfields;
    // Types 1-15 and 45-65 only need the lapis to carry a non-zero ReqLevel.
    if ((targetType >= 1 && targetType <= 15) || (targetType >= 45 && targetType <= 65))
        return ReqLevel(lapis) != 0;
    // A target type found in row f needs ApplyFlag(lapis, f + 1). For example, type 33 is in row
    // 2, so flag 3 is checked.
    static const uint8_t families[6][6] = {{16, 31, 66, 72, 81, 87}, {17, 32, 67, 73, 82, 88},
                                           {18, 33, 68, 74, 83, 89}, {19, 34, 69, 75, 84, 90},
                                           {20, 35, 70, 76, 85, 91}, {21, 36, 71, 77, 86, 92}};
    for (int32_t f = 0; f < 6; ++f)
        for (uint8_t t : families[f])
            if (t == targetType)
                return ApplyFlag(lapis, f + 1) != 0;
    if (targetType == 22 || targetType == 37)
        return ApplyFlag7(lapis) != 0;
    if (targetType == 23 || targetType == 96)
        return ApplyFlag8(lapis) != 0;
    if (targetType == 40 || targetType == 97)
        return ApplyFlag9(lapis) != 0;
    // Any other type accepts every lapis.
    return true;
}

// A rate worked out in double precision, truncated and kept inside int32_t.
int32_t TruncatedRate(double v)
{
    // Values at or past either int32_t limit clamp to that limit. The negated comparisons also
    // send NaN to the maximum.
    if (!(v < 2147483647.0))
        return std::numeric_limits<int32_t>::max();
    if (!(v > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The grade value less a tenth of VG, truncated toward zero: vg 25 takes off 2. A negative vg adds
// the same tenth through unsigned wrap-around.
uint32_t LapisPrice(const ITEM_INFO& lapis, int16_t vg)
{
    return CPlayerData::GetItemGradeValue(itemfields::Grade(lapis)) - uint32_t(int32_t(vg / 10));
}

// Stores the formatted price and the rate as message arguments, then builds the line from the
// message, prefixed by message 801 and a space when an aid is placed. snprintf cuts the line at
// CMessage::kTextSize.
std::string Formatted(uint32_t price, int32_t rate, int32_t message, bool withAid)
{
    char number[64] = {};
    CPlayerData::FormatNumberEx(price, number, sizeof number, 0);
    SetMsgArg(MsgArgB, number);
    MsgArgV = rate;
    char line[CMessage::kTextSize];
    if (withAid)
        std::snprintf(line, sizeof line, "%s %s", GetMsg(801), GetMsg(message));
    else
        std::snprintf(line, sizeof line, "%s", GetMsg(message));
    return std::string(line);
}

} // namespace

CGem::CGem() : CNpcWindow(kGemWidth, kGemHeight) {}

// Unlocks the target, lapis and aid slots the window still holds, so they do not stay locked after
// it closes.
CGem::~CGem()
{
    if (targetBag != kNone)
        PostInventoryUnlock(targetBag, targetSlot);
    if (lapisBag != kNone)
        PostInventoryUnlock(lapisBag, lapisSlot);
    if (aidPlaced)
        PostInventoryUnlock(aidBag, aidSlot);
    for (CButton& b : serviceButtons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

// Insert (button 1) and remove (button 2) start disabled, and Process sets them again every frame.
// Button 0 makes Process return kToRepair.
void CGem::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "rapis.tga", 512.0f, 512.0f);
    LoadFace();
    serviceButtons[0].Create(x, y, 78, 297, 128, 32, 96, 27, nullptr, "rapis_button.tga", 1,
                             uihelpers::ColumnBands(0.0f, 1.0f), nullptr);
    serviceButtons[1].Create(x, y, 292, 374, 128, 32, 124, 27, nullptr, "rapis_button2.tga", 1,
                             uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    serviceButtons[2].Create(x, y, 427, 374, 128, 32, 64, 27, nullptr, "rapis_button2.tga", 1,
                             uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    serviceButtons[1].Enable(0);
    serviceButtons[2].Enable(0);
    CreateCloseButton(483, 3);
    text.Create(x, y, 26, 92, 193, 10, 255, 255, 255);
    text.SetLineHeight(16);
    text.SetText(GetMsg(5178));
    scrollBar.CreateFlat(x, y, 228, 82, 13, 167, 13, 13, 1, 0, 13, 13, 167 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetRange(0.0f, 0.0f);
}

// Null for a bag or slot outside the player's bag arrays; every lookup below goes through this
// check.
ITEM_DATA* CGem::Slot(uint8_t bag, uint8_t slot) const
{
    if (bag >= BagCount || slot >= BagSlotCount)
        return nullptr;
    return &ThePlayerData->Bags[bag][slot];
}

// The table record for the item in a slot, or null when either the slot or the record is missing.
const ITEM_INFO* CGem::RecordAt(uint8_t bag, uint8_t slot) const
{
    const ITEM_DATA* item = Slot(bag, slot);
    return item ? ThePlayerData->GameTables.GetItemInfo(item->Type, item->TypeId) : nullptr;
}

// Free sockets are the target record's socket count minus the sockets each set gem's record takes,
// floored at 0, and the result is written to the target's SocketValue. For example, 4 sockets with
// one gem taking 2 leaves 2.
void CGem::RecountFreeSockets() const
{
    ITEM_DATA* target = Slot(targetBag, targetSlot);
    const ITEM_INFO* record = RecordAt(targetBag, targetSlot);
    if (!target || !record)
        return;
    int32_t free = itemfields::Sockets(*record);
    for (uint8_t gem : target->Gems)
        if (const ITEM_INFO* lapis = gem != 0 ? ThePlayerData->GameTables.GetItemInfo(kLapis, gem) : nullptr)
            free -= itemfields::Sockets(*lapis);
    target->SocketValue = uint8_t(free > 0 ? free : 0);
}

// Unlocks the held lapis slot, if any, and marks the lapis empty.
void CGem::ReleaseLapis()
{
    if (lapisBag != kNone)
        PostInventoryUnlock(lapisBag, lapisSlot);
    lapisBag = kNone;
    lapisSlot = 0;
}

// The lapis belongs to the current target, so releasing the target releases the lapis first.
void CGem::ReleaseTargetAndLapis()
{
    ReleaseLapis();
    if (targetBag != kNone)
        PostInventoryUnlock(targetBag, targetSlot);
    targetBag = kNone;
    targetSlot = 0;
}

// Also resets the aid kind and the sure flag, so the next cost carries no aid effect.
void CGem::ReleaseAid()
{
    if (aidPlaced)
        PostInventoryUnlock(aidBag, aidSlot);
    aidPlaced = 0;
    aidKind = kPlainAid;
    sure = 0;
}

// Replacing the target releases the old target and its lapis and locks the new slot. It then
// clears the socket choice and recounts free sockets for the new item.
void CGem::TakeTarget(uint8_t bag, uint8_t slot)
{
    ReleaseTargetAndLapis();
    targetBag = bag;
    targetSlot = slot;
    PostInventoryLock(bag, slot);
    selectedSocket = -1;
    RecountFreeSockets();
}

// True when the target already carries a gem whose type id equals that of the item in the given
// slot.
bool CGem::HasSameLapis(uint8_t bag, uint8_t slot) const
{
    const ITEM_DATA* target = Slot(targetBag, targetSlot);
    const ITEM_DATA* lapis = Slot(bag, slot);
    if (!target || !lapis)
        return false;
    for (uint8_t gem : target->Gems)
        if (gem != 0 && gem == lapis->TypeId)
            return true;
    return false;
}

bool CGem::HasAnyLapis() const
{
    const ITEM_DATA* target = Slot(targetBag, targetSlot);
    if (!target)
        return false;
    for (uint8_t gem : target->Gems)
        if (gem != 0)
            return true;
    return false;
}

// Checks run in order, and each failure prints its own message and keeps the lapis already held.
// First, the lapis record must exist, the target's ReqLevel must reach the lapis's
// LapisianMinLevel (skipped when the target has no record), and the family must fit. Second, the
// gem must not be a duplicate. Third, enough sockets must be free after a recount. A missing
// target fails silently. On success the old lapis is released, the new one locked, and
// targetSocket becomes the first empty gem slot, or kSockets when all six are full, which hides
// the preview.
bool CGem::CanSocketLapis(uint8_t bag, uint8_t slot)
{
    const ITEM_DATA* target = Slot(targetBag, targetSlot);
    const ITEM_INFO* lapis = RecordAt(bag, slot);
    if (!target)
        return false;
    const ITEM_INFO* targetRecord = RecordAt(targetBag, targetSlot);
    if (!lapis ||
        (targetRecord && itemfields::ReqLevel(*targetRecord) < itemfields::LapisianMinLevel(*lapis)) ||
        !FitsFamily(target->Type, *lapis))
    {
        uihelpers::PrintSystemMessage(kNotForThis, 17);
        return false;
    }
    if (HasSameLapis(bag, slot))
    {
        uihelpers::PrintSystemMessage(kSameLapis, 17);
        return false;
    }
    RecountFreeSockets();
    // Example: SocketValue 1 and a lapis taking 2 sockets leaves -1, so the lapis is refused.
    if (int32_t(target->SocketValue) - int32_t(itemfields::Sockets(*lapis)) < 0)
    {
        uihelpers::PrintSystemMessage(kNoSockets, 17);
        return false;
    }
    ReleaseLapis();
    lapisBag = bag;
    lapisSlot = slot;
    PostInventoryLock(bag, slot);
    targetSocket = kSockets;
    for (int32_t g = 0; g < kSockets; ++g)
        if (target->Gems[g] == 0)
        {
            targetSocket = uint8_t(g);
            break;
        }
    return true;
}

// The lapis type is tested first. A type in the refused list counts as an aid only when it has an
// aid special kind, and is ignored otherwise; every other type becomes a target.
int32_t CGem::ClassifyItem(uint8_t bag, uint8_t slot) const
{
    const ITEM_DATA* item = Slot(bag, slot);
    const ITEM_INFO* record = RecordAt(bag, slot);
    if (!item || !record)
        return kIgnored;
    if (item->Type == kLapis)
        return kAsLapis;
    if (RefusedTarget(item->Type))
        return IsAidKind(itemfields::SpecialKind(*record)) ? kAsAid : kIgnored;
    return kAsTarget;
}

// A dropped aid replaces the one in the window only when it is taken: an ignored drop leaves the
// old aid placed and locked, so every slot the window holds stays locked.
void CGem::PlaceAid(uint8_t bag, uint8_t slot)
{
    const ITEM_INFO* record = RecordAt(bag, slot);
    if (!record)
        return;
    const uint8_t kind = itemfields::SpecialKind(*record);
    const bool positions = FeatureDefined(Feature::GemPosition);
    // Kinds other than 36, 69 and 58 are ignored, and 58 is also ignored without GemPosition.
    if (!(kind == 36 || kind == 69 || (kind == 58 && positions)))
        return;
    if (aidPlaced)
        PostInventoryUnlock(aidBag, aidSlot);
    // Kind 69 sets sure, which makes ComputeCost return a rate of 100.
    sure = kind == 69 ? 1 : 0;
    // A kind-58 aid removes one chosen gem, so the lapis and the socket choice are dropped. With
    // GemPosition defined, the other kinds mark a rate aid, which disables the remove button;
    // without it, aidKind is left unchanged.
    if (kind == 58)
    {
        selectedSocket = -1;
        ReleaseLapis();
        aidKind = kRemovalAid;
    }
    else if (positions)
        aidKind = kRateAid;
    // Only non-removal aids carry the rate that ComputeCost scales by.
    if (kind != 58)
        aidRate = itemfields::RateValue(*record);
    ThePlayerData->PlayEquipSound(Slot(bag, slot)->Type);
    aidBag = bag;
    aidSlot = slot;
    aidPlaced = 1;
    PostInventoryLock(bag, slot);
}

// Placing the same slot again releases the held target, lapis or aid. A lapis is ignored while a
// removal aid is placed.
void CGem::PlaceItem(uint8_t bag, uint8_t slot)
{
    selectedSocket = -1;
    switch (ClassifyItem(bag, slot))
    {
    case kAsTarget:
        if (targetBag == bag && targetSlot == slot)
            ReleaseTargetAndLapis();
        else
            TakeTarget(bag, slot);
        break;
    case kAsLapis:
        if (aidPlaced && aidKind == kRemovalAid)
            break;
        if (lapisBag == bag && lapisSlot == slot)
            ReleaseLapis();
        else
            CanSocketLapis(bag, slot);
        break;
    case kAsAid:
        if (aidPlaced && aidBag == bag && aidSlot == slot)
            ReleaseAid();
        else
            PlaceAid(bag, slot);
        break;
    default:
        break;
    }
}

// Only event type 2 is used, with p1 as the bag and p2 as the slot.
void CGem::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    if (type == 2)
        PlaceItem(uint8_t(p1), uint8_t(p2));
}

// First picks the lapis whose grade drives the rate. When inserting, it is the held lapis. With a
// removal aid and a socket chosen, it is that socket's gem. Otherwise every gem of the target is
// used: their prices are summed and the last one found sets the rate. Price and rate stay 0 when
// no lapis record is found.
void CGem::ComputeCost(uint8_t insertion, uint32_t& price, int32_t& rate) const
{
    price = 0;
    rate = 0;
    CPlayerData* pd = ThePlayerData;
    const ITEM_DATA* target = Slot(targetBag, targetSlot);
    const int16_t vg = int16_t(pd->VG);
    const ITEM_INFO* rateLapis = nullptr;
    // selectedSocket is 1-based, so socket 1 reads Gems[0].
    const bool single = !insertion && target && aidPlaced && aidKind == kRemovalAid && selectedSocket >= 1 &&
                        selectedSocket <= kSockets;
    if (insertion)
        rateLapis = RecordAt(lapisBag, lapisSlot);
    else if (single)
    {
        const uint8_t gem = target->Gems[selectedSocket - 1];
        rateLapis = gem != 0 ? pd->GameTables.GetItemInfo(kLapis, gem) : nullptr;
    }
    else if (target)
    {
        for (uint8_t gem : target->Gems)
        {
            if (gem == 0)
                continue;
            rateLapis = pd->GameTables.GetItemInfo(kLapis, gem);
            if (rateLapis)
                price += LapisPrice(*rateLapis, vg);
        }
        if (!rateLapis)
            return;
    }
    if (!rateLapis)
        return;
    // Insertion and single-gem removal price only that one lapis.
    if (insertion || single)
        price = LapisPrice(*rateLapis, vg);
    // Factions 0 and 1 look up a kill-status rank from their bless gauge. The bonus is that row's
    // entry at KillBonusCodes - 1, or 0 without a row.
    const int32_t* row =
        pd->Faction < 2 ? pd->KillStatus.FindRank(pd->Faction, pd->BlessGauge[pd->Faction]) : nullptr;
    const double bonus = row ? double(row[KillBonusCodes - 1]) : 0.0;
    // Example: grade 3, level 40 and no bonus give 289 - 24 + 2 = 267, which the final clamp later
    // brings down to 50.
    rate = TruncatedRate(289.0 - 8.0 * itemfields::Grade(*rateLapis) + 0.05 * double(pd->Level) + bonus);
    if (rate < 1)
        rate = 1;
    if (aidPlaced)
    {
        // aidRate is a percent worked in float and truncated: 50 turns a rate of 40 into 20.
        const float f = float(double(aidRate) / 100.0);
        rate = TruncatedRate(double(float(f * float(rate))));
    }
    // ServiceKind 2 adds half again, so 20 becomes 30.
    if (pd->ServiceKind == 2)
        rate = TruncatedRate(double(rate) * 0.5 + double(rate));
    // On a guild-house map with a repairer record, ValueA is added to the rate and ValueB is a
    // percent off the price, truncated. For example, 1000 at 15 percent gives 850.
    if (pd->GetMapKind() == 1)
        if (const GUILDHOUSE_NPC* house = servicerules::RepairerGuildRecord(*pd))
        {
            rate += house->ValueA;
            // A discount above 100 percent makes the price 0, never a wrapped refund.
            const double f = (100.0 - double(house->ValueB)) / 100.0;
            price = f <= 0.0 ? 0 : uint32_t(std::trunc(double(price) * f));
        }
    // The clamp to 1..50 comes after every adjustment; only a sure aid goes past it, to 100.
    rate = rate < 1 ? 1 : rate > 50 ? 50 : rate;
    if (aidPlaced && sure)
        rate = 100;
}

// Builds a box of the given kind with its first line replaced. When Make gives nothing, the box
// passed in is left as it was.
void CGem::OpenBox(std::unique_ptr<CMessage>& box, int32_t kind, const char* line)
{
    auto made = uihelpers::Make<CMessage>();
    if (!made)
        return;
    made->Create(kind);
    if (CStaticText* first = made->GetLine(0))
    {
        first->Clear();
        first->SetText(line);
    }
    box = std::move(made);
}

// Acts only when a price box is open; it then closes both boxes and clears proceed.
int32_t CGem::CloseBoxes()
{
    if (!priceBox)
        return 0;
    priceBox.reset();
    warningBox.reset();
    proceed = 0;
    return 1;
}

// Unlike CloseBoxes, this also answers 1 when only the warning box is open.
int32_t CGem::CloseSubDialog()
{
    if (!priceBox && !warningBox)
        return 0;
    priceBox.reset();
    warningBox.reset();
    proceed = 0;
    return 1;
}

// A price above the carried money opens an OK-only notice, which RunBoxes simply closes when
// answered. For insertion it also clears proceed, so Process stops calling Insert. Otherwise an
// OK/Cancel box opens, with its message chosen by insertion, removal aid, faction and region.
void CGem::OpenPriceConfirmation(uint8_t forInsertion, uint32_t price, int32_t rate)
{
    const CPlayerData* pd = ThePlayerData;
    const bool second = pd->Faction == 1;
    const bool removalAid = aidPlaced && aidKind == kRemovalAid;
    if (price > pd->Money)
    {
        OpenBox(priceBox, kOkOnly, Formatted(price, rate, forInsertion ? 10010 : 10013, false).c_str());
        if (forInsertion)
            proceed = 0;
        return;
    }
    if (forInsertion)
        OpenBox(priceBox, kOkCancel, Formatted(price, rate, second ? 10012 : 10011, aidPlaced != 0).c_str());
    else if (removalAid)
        OpenBox(
            priceBox, kOkCancel,
            Formatted(price, rate, (ServiceRegion == 2 || ServiceRegion == 3) ? 848 : 840, false).c_str());
    else
        OpenBox(priceBox, kOkCancel, Formatted(price, rate, second ? 10015 : 10014, false).c_str());
}

// The server's price answer replaces the waiting box with the confirmation; a non-zero answerMode
// prices an insertion, zero a removal.
void CGem::OnCostAnswer(uint8_t answerMode, int32_t, int32_t rate, uint32_t price)
{
    priceBox.reset();
    OpenPriceConfirmation(answerMode, price, rate);
}

// Sets mode 1 for CarryOut. Unless a warning box is already open, bags from 1 upward are searched
// for an item of special kind 57. A warning box asks first when such an item exists, proceed is
// not yet set and the held lapis has a non-zero RateValue; otherwise proceed is set. While proceed
// is set, Process calls Insert without a button press.
int32_t CGem::Insert()
{
    CPlayerData* pd = ThePlayerData;
    if (targetBag == kNone)
        return 0;
    mode = 1;
    if (!warningBox)
    {
        bool warned = false;
        for (int32_t bag = 1; bag < BagCount && !warned; ++bag)
            for (const ITEM_DATA& item : pd->Bags[bag])
                if (const ITEM_INFO* r =
                        item.Type ? pd->GameTables.GetItemInfo(item.Type, item.TypeId) : nullptr;
                    r && itemfields::SpecialKind(*r) == 57)
                {
                    warned = true;
                    break;
                }
        const ITEM_INFO* lapis = RecordAt(lapisBag, lapisSlot);
        if (warned && !proceed && lapis && itemfields::RateValue(*lapis) != 0)
            OpenBox(warningBox, kOkCancel, GetMsg(10101));
        else
            proceed = 1;
    }
    // With server pricing, the request is sent and a waiting box stays open until OnCostAnswer
    // replaces it.
    if (FeatureDefined(Feature::ServerPrice))
    {
        if (!proceed)
            return 0;
        SendGem_InsertPrice(lapisBag, lapisSlot, targetBag, targetSlot, aidPlaced ? aidBag : 0,
                            aidPlaced ? aidSlot : 0);
        OpenBox(priceBox, kWaiting, GetMsg(10107));
        return 0;
    }
    uint32_t price = 0;
    int32_t rate = 0;
    ComputeCost(1, price, rate);
    // An unaffordable price is shown even before proceed is set; an affordable price waits for
    // proceed before its confirmation opens.
    if (price > pd->Money)
    {
        OpenPriceConfirmation(1, price, rate);
        return 0;
    }
    if (!proceed)
        return 0;
    OpenPriceConfirmation(1, price, rate);
    return 0;
}

// Sets mode 0 for CarryOut. With a removal aid, only the chosen socket is priced and sent 0-based;
// when the price is worked out here, the rate shown is then the aid's RateValue.
int32_t CGem::Remove()
{
    if (targetBag == kNone)
        return 0;
    mode = 0;
    const bool removalAid = aidPlaced && aidKind == kRemovalAid;
    if (FeatureDefined(Feature::ServerPrice))
    {
        SendGem_RemovePrice(targetBag, targetSlot, removalAid ? 1 : 0,
                            removalAid ? uint8_t(selectedSocket - 1) : 0, removalAid ? aidBag : 0,
                            removalAid ? aidSlot : 0);
        OpenBox(priceBox, kWaiting, GetMsg(10108));
        return 0;
    }
    uint32_t price = 0;
    int32_t rate = 0;
    ComputeCost(0, price, rate);
    if (removalAid)
        if (const ITEM_INFO* aid = RecordAt(aidBag, aidSlot))
            rate = itemfields::RateValue(*aid);
    OpenPriceConfirmation(0, price, rate);
    return 0;
}

// Runs when an OK/Cancel price box is accepted. An insertion is sent only while talking to an NPC.
// A removal first needs an empty slot in bags 1 to 2 + ExtraBags, capped at the last bag. Without
// GemPosition the plain removal is then sent. With it, the extended removal is sent only while
// talking, naming the socket 0-based when a removal aid is held.
void CGem::CarryOut()
{
    const CPlayerData* pd = ThePlayerData;
    const bool talking = pd->TalkNpcObjectId != 0;
    if (mode == 1)
    {
        if (talking)
            SendGem_Insert(lapisBag, lapisSlot, targetBag, targetSlot, aidPlaced ? aidBag : 0,
                           aidPlaced ? aidSlot : 0);
        return;
    }
    bool room = false;
    // For example, ExtraBags 1 searches bags 1 to 3.
    const int32_t lastBag = std::min(2 + int32_t(pd->ExtraBags), BagCount - 1);
    for (int32_t bag = 1; bag <= lastBag && !room; ++bag)
        for (const ITEM_DATA& item : pd->Bags[bag])
            if (item.Type == 0 && item.TypeId == 0)
            {
                room = true;
                break;
            }
    if (!room)
        uihelpers::PrintSystemMessage(kNoRoom, 7);
    else if (!FeatureDefined(Feature::GemPosition))
        SendGem_Remove(targetBag, targetSlot);
    else if (talking)
    {
        const bool one = aidPlaced && aidKind == kRemovalAid;
        SendGem_RemoveEx(targetBag, targetSlot, one ? 1 : 0, one ? uint8_t(selectedSocket - 1) : 0,
                         one ? aidBag : 0, one ? aidSlot : 0);
    }
    selectedSocket = -1;
}

// A non-zero CraftLock[0] flags a notice, and bytes 1-4 name two bag/slot pairs. The target and
// lapis are released when the notice names either of them. The aid is released when the notice
// names it or its slot is gone or empty. If a release closes an open price box, 0 is returned and
// the flag stays set for the next frame. Otherwise the flag is cleared and -1 lets RunBoxes carry
// on.
int32_t CGem::RunItemMoveNotice()
{
    CPlayerData* pd = ThePlayerData;
    if (!pd->CraftLock[0])
        return -1;
    const uint8_t* n = pd->CraftLock;
    auto names = [n](uint8_t bag, uint8_t slot)
    { return (n[1] == bag && n[2] == slot) || (n[3] == bag && n[4] == slot); };
    if ((targetBag != kNone && names(targetBag, targetSlot)) ||
        (lapisBag != kNone && names(lapisBag, lapisSlot)))
    {
        ReleaseTargetAndLapis();
        if (CloseBoxes())
            return 0;
    }
    const ITEM_DATA* aid = aidPlaced ? Slot(aidBag, aidSlot) : nullptr;
    if (aidPlaced && (names(aidBag, aidSlot) || !aid || aid->Type == 0))
    {
        ReleaseAid();
        if (CloseBoxes())
            return 0;
    }
    pd->CraftLock[0] = 0;
    return -1;
}

// handled is set when a box takes the frame. The warning box is answered first: OK sets proceed
// and Cancel clears it. While it is unanswered, 1 is returned for a fresh press over the box or
// the window, and 0 otherwise. An accepted OK/Cancel price box carries out the action, closes both
// boxes and drops the lapis. Cancel only closes the price box, and any other kind closes on answer
// 1.
int32_t CGem::RunBoxes(bool& handled)
{
    handled = true;
    const UiMouseState mouse = UiMouse();
    auto pressInside = [&](const CMessage* box)
    {
        const bool overBox = box && box->x <= mouse.x && mouse.x <= box->x + box->width &&
                             box->y <= mouse.y && mouse.y <= box->y + box->height;
        return mouse.FreshPress() && (overBox || uihelpers::Contains(*this, mouse.x, mouse.y));
    };
    if (warningBox)
    {
        const int32_t answer = warningBox->Update();
        if (answer == 1 || answer == 2)
        {
            proceed = answer == 1 ? 1 : 0;
            warningBox.reset();
        }
        else
            return pressInside(warningBox.get()) ? 1 : 0;
    }
    if (const int32_t r = RunItemMoveNotice(); r >= 0)
        return r;
    if (priceBox)
    {
        const int32_t answer = priceBox->Update();
        if (priceBox->kind == kOkCancel && answer == 1)
        {
            CarryOut();
            priceBox.reset();
            warningBox.reset();
            proceed = 0;
            ReleaseLapis();
        }
        else if (priceBox->kind == kOkCancel && answer == 2)
        {
            priceBox.reset();
            proceed = 0;
        }
        else if (priceBox->kind != kOkCancel && answer == 1)
            priceBox.reset();
        if (priceBox)
            return pressInside(priceBox.get()) ? 1 : 0;
    }
    handled = false;
    return 0;
}

// Acts only on the frame the left button reads released while a drag is under way. A drag of the
// window's own target or aid removes that item when let go outside its cell, and changes nothing
// inside it. An inventory drag is routed by drop area: the target cell, the lapis row or the aid
// cell. Dropping onto one of these ends the inventory drag by clearing its slot, and -1 means the
// drop was not taken.
int32_t CGem::Drop(CWindow* sheet)
{
    const UiMouseState mouse = UiMouse();
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    uint8_t* pick = inventory ? inventory->DragSlot() : nullptr;
    auto takeDrag = [&]
    {
        if (pick)
            *pick = kNone;
        dragSlot = kNone;
        return 1;
    };
    if (mouse.left != uihelpers::kReleased || dragSlot == kNone)
        return -1;
    if (dragSlot == kDragTarget || dragSlot == kDragAid)
    {
        const bool target = dragSlot == kDragTarget;
        dragSlot = kNone;
        if (target && !In(kTargetArea, x, y, mouse.x, mouse.y))
        {
            ReleaseTargetAndLapis();
            return takeDrag();
        }
        if (!target && !In(kAidArea, x, y, mouse.x, mouse.y))
        {
            ReleaseAid();
            return 1;
        }
        return -1;
    }
    const ITEM_DATA* item = Slot(dragBag, dragSlot);
    CPlayerData* pd = ThePlayerData;
    if (!item)
        return -1;
    if (In(kTargetArea, x, y, mouse.x, mouse.y))
    {
        pd->PlayEquipSound(item->Type);
        // A refused type still plays the sound and ends the drag, but it is not taken.
        if (!RefusedTarget(item->Type))
            TakeTarget(dragBag, dragSlot);
        return takeDrag();
    }
    if (In(kLapisArea, x, y, mouse.x, mouse.y))
    {
        if (targetBag != kNone && item->Type == kLapis)
        {
            pd->PlayEquipSound(item->Type);
            if (!(aidPlaced && aidKind == kRemovalAid))
                CanSocketLapis(dragBag, dragSlot);
        }
        return takeDrag();
    }
    if (In(kAidArea, x, y, mouse.x, mouse.y))
    {
        PlaceAid(dragBag, dragSlot);
        return takeDrag();
    }
    dragSlot = kNone;
    return -1;
}

// Copies an inventory drag into dragBag and dragSlot unless the window's own target or aid is
// being dragged; a set page flag means bag 0. The boxes come first. Insert then needs a target and
// a held lapis. Remove needs a target with gems, no lapis held and no rate aid, plus a chosen
// socket when a removal aid is held.
int32_t CGem::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    if (dragSlot != kDragTarget && dragSlot != kDragAid && inventory && inventory->DragSlot())
    {
        dragBag = inventory->PageFlag() ? 0 : inventory->DragBag();
        dragSlot = *inventory->DragSlot();
    }
    bool handled = false;
    const int32_t boxResult = RunBoxes(handled);
    if (handled)
        return boxResult;
    const ITEM_DATA* lapis = Slot(lapisBag, lapisSlot);
    serviceButtons[1].Enable(targetBag != kNone && lapis && lapis->TypeId != 0);
    serviceButtons[2].Enable(targetBag != kNone && HasAnyLapis() && lapisBag == kNone &&
                             aidKind != kRateAid &&
                             !(aidPlaced && aidKind == kRemovalAid && selectedSocket < 1));
    int32_t action = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (serviceButtons[i].Update(x, y))
            action = i;
    // While proceed is set, the insert action runs every frame until something clears it.
    if (proceed)
        action = 1;
    if (action == 0)
        return kToRepair;
    if (action == 1)
        return Insert();
    if (action == 2)
        return Remove();
    // A drag bag past the open bags falls back to bag 1.
    if (dragBag > 2 + ThePlayerData->ExtraBags)
        dragBag = 1;
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        if (targetBag != kNone && x + kTargetX <= mouse.x && mouse.x <= x + kTargetX + kCellSize &&
            y + kTargetY <= mouse.y && mouse.y <= y + kTargetY + kCellSize)
        {
            dragSlot = kDragTarget;
            return 1;
        }
        if (aidPlaced && In(kAidArea, x, y, mouse.x, mouse.y))
        {
            dragSlot = kDragAid;
            return 1;
        }
        const ITEM_DATA* target = Slot(targetBag, targetSlot);
        // With a removal aid, a fresh press on a filled socket cell chooses it (1-based); a press
        // on an empty cell changes nothing.
        if (target && aidPlaced && aidKind == kRemovalAid)
            for (int32_t n = 0; n < kSockets; ++n)
                if (In({266 + 39 * n, 202, 303 + 39 * n, 240}, x, y, mouse.x, mouse.y))
                {
                    if (target->Gems[n] != 0)
                        selectedSocket = n + 1;
                    break;
                }
    }
    if (const int32_t dropped = Drop(sheet); dropped >= 0)
        return dropped;
    if (closeButton.Update(x, y))
        return kClose;
    if (mouse.FreshPress())
    {
        bool over = closeButton.IsMouseOver(1) != 0 || scrollBar.IsMouseOverArea(1) != 0 ||
                    In(kSocketRow, x, y, mouse.x, mouse.y);
        for (const CButton& b : serviceButtons)
            over = over || b.IsMouseOver(1) != 0;
        if (over)
            return 1;
    }
    return DragMove();
}

// Filled sockets draw their gem, dimmed except for the chosen one while a removal aid is held. The
// held lapis is previewed in targetSocket. Slots past the record's socket count get one tint.
// After the filled gems, another tint marks one slot per extra socket that multi-socket gems take.
// For example, with 4 sockets and one gem taking 2, slots 4 and 5 (0-based) get the first tint and
// slot 1 the second.
void CGem::DrawSockets(const ITEM_DATA& target) const
{
    const CPlayerData* pd = ThePlayerData;
    for (int32_t n = 0; n < kSockets; ++n)
    {
        if (target.Gems[n] == 0)
            continue;
        const bool dim = aidPlaced && aidKind == kRemovalAid && n + 1 != selectedSocket;
        CInfoBox::DrawItemIcon(dim ? 0xFF333333 : 0xFFFFFFFF, x + kSocketX + 39 * n, y + kSocketY, kLapis,
                               target.Gems[n], 1, 0, 1);
    }
    if (const ITEM_DATA* lapis = Slot(lapisBag, lapisSlot); lapis && targetSocket < kSockets)
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + kSocketX + 39 * targetSocket, y + kSocketY, lapis->Type,
                               lapis->TypeId, 1, 0, 1);
    const ITEM_INFO* record = pd->GameTables.GetItemInfo(target.Type, target.TypeId);
    if (!record)
        return;
    const int32_t sockets = itemfields::Sockets(*record);
    for (int32_t n = kSockets - 1; n >= sockets && n >= 0; --n)
        DrawColorBox(0x5AFF0000, x + kSocketX + 39 * n, y + kSocketY, kCellSize, kCellSize);
    int32_t filled = 0, extra = 0;
    for (uint8_t gem : target.Gems)
    {
        if (gem == 0)
            continue;
        ++filled;
        if (const ITEM_INFO* lapis = pd->GameTables.GetItemInfo(kLapis, gem);
            lapis && itemfields::Sockets(*lapis) >= 2)
            extra += itemfields::Sockets(*lapis) - 1;
    }
    for (int32_t n = filled; n < filled + extra && n < kSockets; ++n)
        DrawColorBox(0x5A5F0000, x + kSocketX + 39 * n, y + kSocketY, kCellSize, kCellSize);
}

// Hit-tests in order: the lapis preview cell, the target cell, each filled socket, then the aid
// area. The first match sets the type and type id; both stay 0 when nothing is under the point.
void CGem::HoveredItem(int32_t px, int32_t py, uint8_t& type, uint8_t& typeId) const
{
    type = typeId = 0;
    auto cell = [&](int32_t cx, int32_t cy) {
        return In(Area{cx, cy, cx + kCellSize - 1, cy + kCellSize - 1}, x, y, px, py);
    };
    const ITEM_DATA* target = targetBag != kNone ? Slot(targetBag, targetSlot) : nullptr;
    if (const ITEM_DATA* lapis = lapisBag != kNone ? Slot(lapisBag, lapisSlot) : nullptr;
        lapis && targetSocket < kSockets && cell(kSocketX + 39 * targetSocket, kSocketY))
    {
        type = lapis->Type;
        typeId = lapis->TypeId;
        return;
    }
    if (target && cell(kTargetX, kTargetY))
    {
        type = target->Type;
        typeId = target->TypeId;
        return;
    }
    for (int32_t n = 0; target && n < kSockets; ++n)
        if (target->Gems[n] != 0 && cell(kSocketX + 39 * n, kSocketY))
        {
            type = kLapis;
            typeId = target->Gems[n];
            return;
        }
    const ITEM_DATA* aid = aidPlaced ? Slot(aidBag, aidSlot) : nullptr;
    if (aid && aid->Type != 0 && In(kAidArea, x, y, px, py))
    {
        type = aid->Type;
        typeId = aid->TypeId;
    }
}

// Each frame the aid is checked and released when its slot no longer holds an aid kind. An open
// warning or price box is drawn and ends the frame, which hides the drag icon and the hover box.
// The hover box shows only when nothing is being dragged and HoveredItem found an item.
void CGem::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kGemTitleCentre);
    text.Render(x, y, 1, 0xFF2A2A2A);
    scrollBar.Render(x, y);
    for (CButton& b : serviceButtons)
        b.Render(x, y);
    closeButton.Render(x, y);
    // Cleared first so that every early return leaves the hover box hidden.
    hoverBox.shown = 0;
    if (const ITEM_DATA* target = Slot(targetBag, targetSlot); target && targetBag != kNone)
    {
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + kTargetX, y + kTargetY, target->Type, target->TypeId, 1, 0, 1);
        DrawSockets(*target);
    }
    if (aidPlaced)
    {
        const ITEM_DATA* aid = Slot(aidBag, aidSlot);
        const ITEM_INFO* record = RecordAt(aidBag, aidSlot);
        if (aid && record && IsAidKind(itemfields::SpecialKind(*record)))
            CInfoBox::DrawItemIcon(0xFFFFFFFF, x + kAidX, y + kAidY, aid->Type, aid->TypeId, aid->Count, 0,
                                   1);
        else
            const_cast<CGem*>(this)->ReleaseAid();
    }
    if (warningBox)
    {
        warningBox->Render();
        return;
    }
    if (priceBox)
    {
        priceBox->Render();
        return;
    }
    const UiMouseState mouse = UiMouse();
    const ITEM_DATA* dragged = dragSlot == kDragTarget ? Slot(targetBag, targetSlot)
                               : dragSlot == kDragAid  ? Slot(aidBag, aidSlot)
                                                       : nullptr;
    if (dragged)
        CInfoBox::DrawItemIcon(0x7FFFFFFF, mouse.x - 16, mouse.y - 16, dragged->Type, dragged->TypeId,
                               dragSlot == kDragAid ? dragged->Count : 1, 0, 1);
    uint8_t type = 0, typeId = 0;
    HoveredItem(mouse.x, mouse.y, type, typeId);
    if (dragSlot != kNone || type == 0)
        return;
    // The box reads the target's place for the instance; an equipped target leaves out the
    // comparison with the worn item.
    hoverBox.shown = 1;
    hoverBox.itemType = type;
    hoverBox.itemTypeId = typeId;
    hoverBox.ShowItemInfo(0, targetBag, targetSlot, -1, targetBag == 0 ? kEquippedTarget : 0, 0, 0, nullptr);
}
