/*
 * Runs the repair window. Hovering an equipped or bag item shows its repair cost, and a fresh
 * click repairs it. The first service button repairs the first ten positions of bag 0, and the
 * other three return kLeave, kToSocketing or kToLapisian. Costs come from GetRepairCost, which
 * uses the item's base price and its durability compared with MaxDurabilityOf; that maximum adds
 * each set lapis gem's maximum durability. When the profile setting asks for it, a repair first
 * goes through a confirmation box, which sends the stored bag and slot on acceptance. Process
 * fills repairBox for DrawRepairBox in Render.
 */
#include "ui/services/CRepair.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/services/GuildHouseRates.h"

namespace
{

constexpr int32_t kRepairWidth = 255, kRepairHeight = 417;
constexpr int32_t kRepairTitleCentre = 142;
constexpr uint8_t kLapisType = 30;
constexpr int32_t kEquipmentPositions = 10;
constexpr int32_t kCursorRepair = 4, kCursorPlain = 0;
constexpr uint32_t kOutline = 0xFF2A2A2A;
// Messages.
constexpr int32_t kRepairTextA = 5246, kRepairTextB = 5247, kRepairQuestion = 5248, kTooPoor = 7102;

// Item types that can be selected for repair from a bag. Equipped positions skip this check.
bool RepairableType(uint8_t type)
{
    return (type >= 1 && type <= 21) || (type >= 31 && type <= 36) || (type >= 45 && type <= 77) ||
           (type >= 81 && type <= 92);
}

// True on a left press while the right button is up. With no input object, the right button counts
// as up.
bool FreshPrimaryPress()
{
    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    return mouse.left == uihelpers::kPressed && right == 0;
}

// A cost worked out in double precision, truncated toward zero and kept inside int32_t.
int32_t TruncatedCost(double cost)
{
    // The comparisons are negated so that NaN also lands on a limit: it fails the first test and
    // returns the maximum.
    if (!(cost < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    if (!(cost > double(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    return int32_t(cost);
}

} // namespace

CRepair::CRepair() : CNpcWindow(kRepairWidth, kRepairHeight) {}

CRepair::~CRepair()
{
    for (CButton& b : serviceButtons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CRepair::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "repair.tga", 256.0f, 512.0f);
    LoadFace();
    serviceButtons[0].Create(x, y, 32, 295, 128, 32, 96, 26, nullptr, "repair_button1.tga", 1,
                             uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    serviceButtons[1].Create(x, y, 148, 295, 128, 32, 66, 26, nullptr, "repair_button1.tga", 1,
                             uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    serviceButtons[2].Create(x, y, 31, 357, 128, 32, 96, 27, nullptr, "repair_button3.tga", 1,
                             uihelpers::ColumnBands(0.0f, 1.0f), nullptr);
    // The lapisian button's image is 256 x 128 with its states in the left half, as the lapisian
    // window draws it.
    serviceButtons[3].Create(x, y, 147, 357, 128, 32, 65, 27, nullptr, "repair_button4.tga", 1,
                             uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    CreateCloseButton(228, 5);
    text.Create(x, y, 26, 122, 193, 10, 255, 255, 255);
    text.SetLineHeight(16);
    text.SetText(GetMsg(kRepairTextA));
    text.SetText(GetMsg(kRepairTextB));
    scrollBar.CreateFlat(x, y, 228, 112, 13, 167, 13, 13, 1, 0, 13, 13, 167 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetRange(0.0f, 0.0f);
    scrollBar.SetWheelArea(x + 15, y + 112, 227, 168, 0, 16.0f);
}

// The cost is price / 30, rounded to float, times the missing durability / 400, then truncated.
// Example: price 12000, maximum 1000 and current 600 give 400 × 400/400 = 400. A cost that
// truncates below 1 becomes 1. On map kind 1, a cost of 1 or more has the discount percentage
// taken off; for example, rate 25 turns 400 into 300.
int32_t CRepair::GetRepairCost(int32_t price, int32_t maximum, int32_t current)
{
    if (maximum == current)
        return 0;
    const float base = float(double(price) / 30.0);
    int32_t cost = TruncatedCost(double(base) * (double(int64_t(maximum) - current) / 400.0));
    const CPlayerData* pd = ThePlayerData;
    if (cost >= 1 && pd->GetMapKind() == 1)
    {
        // A discount above 100 percent makes the repair free, never a refund.
        const int32_t rate = servicerules::RepairDiscount(*ThePlayerData);
        cost = rate >= 100 ? 0 : TruncatedCost(double(cost) - std::trunc(double(rate) * 0.01 * double(cost)));
        return cost;
    }
    return cost < 1 ? 1 : cost;
}

// Returns -1 when the item has no record. Each nonzero gem adds the maximum durability of the
// type-30 record with that id, and a gem without a record adds nothing.
int32_t CRepair::MaxDurabilityOf(const ITEM_DATA& item)
{
    const CPlayerData* pd = ThePlayerData;
    const ITEM_INFO* record = pd->GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!record)
        return -1;
    int32_t maximum = record->MaxDurability;
    for (uint8_t gem : item.Gems)
        if (const ITEM_INFO* lapis = gem != 0 ? pd->GameTables.GetItemInfo(kLapisType, gem) : nullptr)
            maximum += lapis->MaxDurability;
    return maximum;
}

// Out-of-range positions, empty positions and items without a record cost 0, and callers treat
// that as nothing to repair.
int32_t CRepair::CostAt(uint8_t bag, uint8_t slot)
{
    const CPlayerData* pd = ThePlayerData;
    if (bag >= BagCount || slot >= BagSlotCount)
        return 0;
    const ITEM_DATA& item = pd->Bags[bag][slot];
    const int32_t maximum = item.Type != 0 ? MaxDurabilityOf(item) : -1;
    if (maximum < 0)
        return 0;
    const ITEM_INFO* record = pd->GameTables.GetItemInfo(item.Type, item.TypeId);
    return GetRepairCost(itemfields::BasePrice(*record), maximum, item.Durability);
}

// Sums positions 0 to 9 of bag 0 in 64 bits and caps the total at the uint32_t maximum, so it fits
// the confirmation amount.
uint64_t CRepair::RepairAllCost()
{
    uint64_t total = 0;
    for (int32_t position = 0; position < kEquipmentPositions; ++position)
    {
        const int32_t cost = CostAt(0, uint8_t(position));
        if (cost > 0)
            total += uint64_t(cost);
    }
    return total < std::numeric_limits<uint32_t>::max() ? total : std::numeric_limits<uint32_t>::max();
}

bool CRepair::NeedsRepair(uint8_t position)
{
    const CPlayerData* pd = ThePlayerData;
    // kAllEquipped checks each of the ten positions and is true if any one needs repair.
    if (position == kAllEquipped)
    {
        for (int32_t p = 0; p < kEquipmentPositions; ++p)
            if (NeedsRepair(uint8_t(p)))
                return true;
        return false;
    }
    if (position >= BagSlotCount)
        return false;
    const ITEM_DATA& item = pd->Bags[0][position];
    return item.Type != 0 && int32_t(item.Durability) < MaxDurabilityOf(item);
}

// A missing or empty setting is written back as empty and counts as enabled. Only the exact value
// TRUE also enables the box; any other nonempty value turns it off.
bool CRepair::IsConfirmEnabled()
{
    const std::string value =
        platform::profile::GetString("INTERFACE", "SHOW_MESSAGE_REPAIR", "", ConfigIniPath);
    if (value.empty())
    {
        SaveSetting("INTERFACE", "SHOW_MESSAGE_REPAIR", "");
        return true;
    }
    return value == "TRUE";
}

void CRepair::SendRepair(uint8_t bag, uint8_t slot) const
{
    if (ThePlayerData->TalkNpcObjectId != 0)
        SendItem_Repair(bag, slot);
}

// Only one box exists at a time, so a request made while it is open is dropped. The formatted
// amount is put before the question text, and the bag and slot are kept for RunBox to send.
void CRepair::OpenRepairBox(uint32_t amount, uint8_t bag, uint8_t slot)
{
    if (confirmBox)
        return;
    auto box = uihelpers::Make<CMessage>();
    if (!box)
        return;
    box->Create(0);
    char number[64] = {};
    CPlayerData::FormatNumberEx(amount, number, sizeof number, 0);
    char line[CMessage::kTextSize] = {};
    std::snprintf(line, sizeof line, "%s%s", number, GetMsg(kRepairQuestion));
    if (CStaticText* first = box->GetLine(0))
    {
        first->Clear();
        first->SetText(line);
    }
    pendingBag = bag;
    pendingSlot = slot;
    confirmBox = std::move(box);
}

void CRepair::CloseConfirmation()
{
    confirmBox.reset();
}

int32_t CRepair::CloseSubDialog()
{
    if (!confirmBox)
        return 0;
    CloseConfirmation();
    return 1;
}

// Answer 2 sends the pending repair and closes the box; answer 3 closes it without sending. The
// method returns -1 with result 1 to swallow a fresh left press on the box or the window, and -1
// with result 0 while the box stays open. It returns 0 once the box is gone, so Process runs as
// usual.
int32_t CRepair::RunBox(int32_t& result)
{
    const int32_t answer = confirmBox->Update();
    if (answer == 2)
        SendRepair(pendingBag, pendingSlot);
    if (answer == 2 || answer == 3)
        confirmBox.reset();
    const UiMouseState mouse = UiMouse();
    const bool overBox = confirmBox && confirmBox->x <= mouse.x &&
                         mouse.x <= confirmBox->x + confirmBox->width && confirmBox->y <= mouse.y &&
                         mouse.y <= confirmBox->y + confirmBox->height;
    if (FreshPrimaryPress() && (overBox || uihelpers::Contains(*this, mouse.x, mouse.y)))
    {
        result = 1;
        return -1;
    }
    if (confirmBox)
    {
        result = 0;
        return -1;
    }
    return 0;
}

// Hovering alone fills repairBox with the item's cost. The repair itself needs a fresh press, a
// positive cost and enough money, and then either opens the confirmation box or is sent right
// away.
void CRepair::SelectItem(uint8_t bag, uint8_t slot)
{
    const int32_t cost = CostAt(bag, slot);
    repairBox.fixed = kShowOne;
    infoBox.shown = 1;
    repairBox.cost = uint32_t(cost > 0 ? cost : 0);
    const CPlayerData* pd = ThePlayerData;
    if (!UiMouse().FreshPress() || cost <= 0 || pd->Money < uint32_t(cost))
        return;
    if (IsConfirmEnabled())
        OpenRepairBox(uint32_t(cost), bag, slot);
    else
    {
        PlayInterfaceSound(uihelpers::kClickSound);
        SendRepair(bag, slot);
    }
}

int32_t CRepair::ActOn(int32_t action)
{
    switch (action)
    {
    case 0:
    {
        const uint64_t amount = RepairAllCost();
        const CPlayerData* pd = ThePlayerData;
        // anythingToRepair is set by Process while the pointer is over the first button. Too
        // little money prints a message, and a zero amount with enough money does nothing.
        if (anythingToRepair && amount > 0 && pd->Money >= amount)
        {
            if (IsConfirmEnabled())
                OpenRepairBox(uint32_t(amount), kAllEquipped, kAllEquipped);
            else
                SendRepair(kAllEquipped, kAllEquipped);
        }
        else if (pd->Money < amount)
            uihelpers::PrintSystemMessage(kTooPoor, 17);
        return 0;
    }
    case 1:
        PlayInterfaceSound(uihelpers::kWindowSound);
        return kLeave;
    case 2:
        return kToSocketing;
    default:
        return kToLapisian;
    }
}

// Only a visible inventory sheet counts. An equipment position under the pointer selects bag 0 at
// that position without a type check. A bag slot is selected only for repairable types, yet any
// bag slot under the pointer returns 1.
int32_t CRepair::HoverSheet(CWindow* sheet)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    const CPlayerData* pd = ThePlayerData;
    if (!inventory || !sheet->visible)
        return -1;
    if (const int32_t position = inventory->EquipSlotUnderMouse(); position >= 0 && position < BagSlotCount)
    {
        SelectItem(0, uint8_t(position));
        return 1;
    }
    const int32_t slot = inventory->BagSlotUnderMouse();
    const uint8_t bag = inventory->DragBag();
    if (slot < 0 || slot >= BagSlotCount || bag >= BagCount)
        return -1;
    if (RepairableType(pd->Bags[bag][slot].Type))
        SelectItem(bag, uint8_t(slot));
    return 1;
}

int32_t CRepair::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    if (confirmBox)
    {
        int32_t result = 0;
        if (RunBox(result) < 0)
            return result;
    }
    text.Update(x, y);
    scrollBar.Update(x, y);
    int32_t action = -1;
    // When several buttons report in one frame, the highest index wins.
    for (int32_t i = 0; i < 4; ++i)
        if (serviceButtons[i].Update(x, y))
            action = i;
    // repairBox is reset every frame and refilled by the first button's hover or by HoverSheet, so
    // the box shows only while something is hovered.
    repairBox.fixed = kShowNothing;
    repairBox.cost = 0;
    infoBox.shown = 0;
    if (serviceButtons[0].IsMouseOver(0))
    {
        repairBox.fixed = kShowAll;
        repairBox.cost = uint32_t(RepairAllCost());
        anythingToRepair = NeedsRepair(kAllEquipped) ? 1 : 0;
        repairBox.windowX = x;
        repairBox.windowY = y;
    }
    if (action >= 0)
        return ActOn(action);
    if (const int32_t hovered = HoverSheet(sheet); hovered >= 0)
        return hovered;
    if (closeButton.Update(x, y))
        return kClose;
    bool overButton = closeButton.IsMouseOver(1) != 0 || scrollBar.IsMouseOverArea(1) != 0;
    for (const CButton& b : serviceButtons)
        overButton = overButton || b.IsMouseOver(1) != 0;
    if (overButton)
        return 1;
    return DragMove();
}

void CRepair::Render()
{
    if (!visible)
        return;
    // showInfo is read before infoBox.shown is reset. While the confirmation box is open, the info
    // box and the repair cursor are skipped.
    const bool showInfo = repairBox.fixed == kShowAll || repairBox.fixed == kShowOne;
    infoBox.shown = 0;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kRepairTitleCentre);
    text.Render(x, y, 1, kOutline);
    scrollBar.Render(x, y);
    for (CButton& b : serviceButtons)
        b.Render(x, y);
    closeButton.Render(x, y);
    if (confirmBox)
    {
        confirmBox->Render();
        CursorMode = kCursorPlain;
        return;
    }
    if (showInfo)
    {
        infoBox.shown = 1;
        DrawRepairBox(repairBox);
        CursorMode = kCursorRepair;
    }
}
