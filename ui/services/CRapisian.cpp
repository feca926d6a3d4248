/*
 * Drives the lapisian insertion window, which holds a target item, the material named by the
 * target's record, and a lapisian that fits the target. Items come in by inventory event
 * (OnItemOffered) or by drag and drop (Release), and both paths are checked by CanPlace. Placing a
 * target derives materialType and materialTypeId. Emptying the target also empties the other two
 * slots and clears that material kind. Process runs each frame and handles, in priority order, the
 * count dialog, the notice, locked item moves, the buttons, and then slot drags. Insert checks the
 * money, checks the combination again, sends the request, and empties the material and lapisian
 * slots.
 */
#include "ui/services/CRapisian.h"

#include <cstdio>
#include <initializer_list>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kLapisianWidth = 505, kLapisianHeight = 363;
constexpr int32_t kLapisianTitleCentre = 142;
constexpr uint8_t kLapisianType = 95;
constexpr int32_t kNoticeKind = 22;
constexpr int32_t kSlotPositions[3][2] = {{364, 285}, {424, 128}, {306, 128}};

bool LapisianTypeIn(uint8_t type, std::initializer_list<uint8_t> set)
{
    for (uint8_t t : set)
        if (t == type)
            return true;
    return false;
}

// Item types that can never be a target. Any other nonzero type passes the target check in
// CanPlace.
bool RefusedLapisianTarget(uint8_t type)
{
    return LapisianTypeIn(type, {22, 23, 24, 25, 27, 28, 29, 30, 37,  38,  39,  40, 41,
                                 44, 78, 79, 80, 95, 96, 97, 99, 100, 101, 102, 103});
}

} // namespace

// Clears the player's craft NPC state and the move lock, so RunItemMoveNotice starts with nothing
// locked.
CRapisian::CRapisian() : CNpcWindow(kLapisianWidth, kLapisianHeight)
{
    if (CPlayerData* pd = ThePlayerData)
    {
        pd->CraftNpcState = 0;
        pd->CraftNpcValue = 0;
        pd->CraftLock[0] = 0;
    }
}

CRapisian::~CRapisian()
{
    for (SlotRecord& s : slots)
        craftslots::Clear(s);
    repairButton.ReleaseSprites();
    insertButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CRapisian::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    for (int32_t i = 0; i < 3; ++i)
    {
        slots[i].x = kSlotPositions[i][0];
        slots[i].y = kSlotPositions[i][1];
    }
    background.Load("data/interface", "rapisian.tga", 512.0f, 512.0f);
    flash.Load();
    LoadFace();
    repairButton.Create(x, y, 78, 297, 128, 32, 96, 27, nullptr, "rapis_button.tga", 1,
                        uihelpers::ColumnBands(0.0f, 1.0f), nullptr);
    insertButton.Create(x, y, 348, 374, 128, 32, 65, 27, nullptr, "repair_button4.tga", 1,
                        uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    insertButton.Enable(0);
    CreateCloseButton(483, 3);
    // In region 4, MsgArgV and MsgArgV2 equal the weapon and non-weapon prices that GetInsertCost
    // charges there.
    const bool region4 = ServiceRegion == 4;
    MsgArgV3 = 5500000;
    MsgArgV = region4 ? 1300000 : 2500000;
    MsgArgV2 = region4 ? 600000 : 1040000;
    text.Create(x, y, 26, 92, 193, 10, 255, 255, 255);
    text.SetLineHeight(16);
    text.SetText(GetMsg(5470));
    craftslots::CreateHelpScrollBar(scrollBar, x, y);
}

// Example: code 31045 gives type 31 and type id 45. As a uint16_t the code tops out at 65535, so
// type is at most 65. Any code below 10000 leaves 0/0, which the rest of the window reads as no
// material.
void CRapisian::MaterialOf(const ITEM_INFO* record, uint8_t& type, uint8_t& typeId)
{
    type = typeId = 0;
    if (!record)
        return;
    const uint16_t code = itemfields::MaterialCode(*record);
    if (code < 10000)
        return; // fewer than five digits
    type = uint8_t(code / 1000);
    typeId = uint8_t(code % 1000);
}

bool CRapisian::IsLapisianApplicable(const ITEM_INFO* lapisian, const ITEM_INFO* target, uint8_t targetType,
                                     bool& weapon)
{
    using namespace itemfields;
    // weapon is set before any early return, so callers get it even when the lapisian record is
    // missing.
    weapon = (targetType >= 1 && targetType <= 15) || (targetType >= 45 && targetType <= 65);
    if (!lapisian)
        return false;
    // A target whose required level is below the lapisian's minimum level is refused. With no
    // target record, the level check is skipped.
    if (target && ReqLevel(*target) < LapisianMinLevel(*lapisian))
        return false;
    // A weapon target accepts any lapisian with a nonzero required level.
    if (weapon)
        return ReqLevel(*lapisian) != 0;
    // Each row groups target types. A target in row f is accepted only when the lapisian's apply
    // flag f+1 is set; for example, type 33 checks flag 2. A type that is in no row and is not a
    // weapon is accepted.
    static const uint8_t families[6][6] = {{16, 31, 66, 72, 81, 87}, {17, 32, 67, 73, 82, 88},
                                           {18, 33, 68, 74, 83, 89}, {19, 34, 69, 75, 84, 90},
                                           {20, 35, 70, 76, 85, 91}, {21, 36, 71, 77, 86, 92}};
    for (int32_t f = 0; f < 6; ++f)
        for (uint8_t t : families[f])
            if (t == targetType)
                return ApplyFlag(*lapisian, f + 1) != 0;
    return true;
}

const ITEM_INFO* CRapisian::RecordOf(const SlotRecord& s) const
{
    return craftslots::RecordOf(s);
}

// Region 4 charges a fixed price depending on weapon or not. Elsewhere the price comes from the
// lapisian's grade, using grade 0 when there is no lapisian record.
uint32_t CRapisian::GetInsertCost(bool weapon) const
{
    if (ServiceRegion == 4)
        return weapon ? 1300000u : 600000u;
    const ITEM_INFO* lapisian = RecordOf(slots[kLapisian]);
    return CPlayerData::GetItemGradeValue(lapisian ? itemfields::Grade(*lapisian) : 0);
}

// Checks run in this order: bounds, then a nonzero item type, then the slot rule. The material and
// lapisian slots need a target first. The material must match the type and id derived from the
// target. The lapisian must be type 95 and pass IsLapisianApplicable against the target.
bool CRapisian::CanPlace(int32_t slot, uint8_t bag, uint8_t inventorySlot) const
{
    const CPlayerData* pd = ThePlayerData;
    if (bag >= BagCount || inventorySlot >= BagSlotCount)
        return false;
    const ITEM_DATA& item = pd->Bags[bag][inventorySlot];
    if (item.Type == 0)
        return false;
    if (slot == kTarget)
        return !RefusedLapisianTarget(item.Type);
    if (!slots[kTarget].filled)
        return false;
    if (slot == kMaterial)
        return materialType != 0 && item.Type == materialType && item.TypeId == materialTypeId;
    if (item.Type != kLapisianType)
        return false;
    const ITEM_DATA& target = pd->Bags[slots[kTarget].bag][slots[kTarget].slot];
    bool weapon = false;
    return IsLapisianApplicable(pd->GameTables.GetItemInfo(item.Type, item.TypeId), RecordOf(slots[kTarget]),
                                target.Type, weapon);
}

void CRapisian::Fill(int32_t slot, uint8_t bag, uint8_t inventorySlot, int32_t count)
{
    Empty(slot);
    craftslots::Put(slots[slot], bag, inventorySlot, count);
}

void CRapisian::Empty(int32_t slot)
{
    craftslots::Clear(slots[slot]);
    // Emptying the target cascades to the material and lapisian slots and forgets the material
    // kind, since both depended on the old target.
    if (slot == kTarget)
    {
        Empty(kMaterial);
        Empty(kLapisian);
        materialType = materialTypeId = 0;
    }
}

void CRapisian::UpdateInsertButton()
{
    insertButton.Enable(slots[kTarget].filled && slots[kMaterial].filled && slots[kLapisian].filled);
}

void CRapisian::PutTarget(uint8_t bag, uint8_t slot)
{
    Empty(kTarget);
    Fill(kTarget, bag, slot, 1);
    // A target record without a material code leaves 0/0, and CanPlace then refuses every
    // material.
    MaterialOf(RecordOf(slots[kTarget]), materialType, materialTypeId);
    UpdateInsertButton();
}

void CRapisian::OfferMaterial(uint8_t bag, uint8_t slot)
{
    const uint8_t count = ThePlayerData->Bags[bag][slot].Count;
    // A single item goes in at once. A stack of two or more opens the count dialog, and
    // TakeMaterialCount finishes the placement.
    if (count < 2)
    {
        Fill(kMaterial, bag, slot, 1);
        UpdateInsertButton();
        return;
    }
    pendingBag = bag;
    pendingSlot = slot;
    OpenCountDialog(count);
}

void CRapisian::TakeMaterialCount(int32_t count)
{
    if (count <= 0 || pendingBag == 255)
        return;
    Fill(kMaterial, pendingBag, pendingSlot, count);
    UpdateInsertButton();
}

// Works as a toggle: offering an item already in a slot takes it out, and any other item is
// placed. The three checks run in order, so each one sees the slots as the earlier checks left
// them.
void CRapisian::OnItemOffered(uint8_t bag, uint8_t slot)
{
    auto holds = [&](int32_t s) { return craftslots::Holds(slots[s], bag, slot); };
    if (CanPlace(kTarget, bag, slot))
    {
        if (holds(kTarget))
            Empty(kTarget);
        else
            PutTarget(bag, slot);
    }
    if (CanPlace(kLapisian, bag, slot))
    {
        if (holds(kLapisian))
            Empty(kLapisian);
        else
            Fill(kLapisian, bag, slot, 1);
    }
    if (CanPlace(kMaterial, bag, slot))
    {
        if (holds(kMaterial))
            Empty(kMaterial);
        else
            OfferMaterial(bag, slot);
    }
    UpdateInsertButton();
}

void CRapisian::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    if (type == 2)
        OnItemOffered(uint8_t(p1), uint8_t(p2));
}

// Rechecks against the items now in the bags. The target must still name the stored material kind,
// and the lapisian must still pass CanPlace.
bool CRapisian::ValidateBeforeSend() const
{
    const ITEM_INFO* target = RecordOf(slots[kTarget]);
    if (!target)
        return false;
    uint8_t type = 0, typeId = 0;
    MaterialOf(target, type, typeId);
    return type == materialType && typeId == materialTypeId &&
           CanPlace(kLapisian, slots[kLapisian].bag, slots[kLapisian].slot);
}

int32_t CRapisian::Insert()
{
    CPlayerData* pd = ThePlayerData;
    if (!slots[kTarget].filled || !slots[kLapisian].filled || !slots[kMaterial].filled)
        return 0;
    const ITEM_DATA& target = pd->Bags[slots[kTarget].bag][slots[kTarget].slot];
    bool weapon = false;
    IsLapisianApplicable(RecordOf(slots[kLapisian]), RecordOf(slots[kTarget]), target.Type, weapon);
    const uint32_t cost = GetInsertCost(weapon);
    // With too little money, a notice shows the formatted cost and the weapon or non-weapon
    // message, and every slot is kept. Process then shows the notice until its Update returns
    // nonzero.
    if (cost > pd->Money)
    {
        char number[64] = {};
        CPlayerData::FormatNumberEx(cost, number, sizeof number, 0);
        SetMsgArg(MsgArgB, number);
        notice = uihelpers::Make<CMessage>();
        if (notice)
        {
            notice->Create(kNoticeKind);
            if (CStaticText* line = notice->GetLine(0))
            {
                line->Clear();
                line->SetText(GetMsg(weapon ? 10102 : 10103));
            }
        }
        return 0;
    }
    if (!ValidateBeforeSend())
        return 0;
    // Without an NPC conversation nothing is sent, but the material and lapisian slots are still
    // emptied. The target stays in place.
    if (pd->TalkNpcObjectId != 0)
        SendCraft_0805(slots[kLapisian].bag, slots[kLapisian].slot, slots[kMaterial].bag,
                       slots[kMaterial].slot, uint8_t(slots[kMaterial].count), slots[kTarget].bag,
                       slots[kTarget].slot, pd->TalkNpcObjectId);
    Empty(kMaterial);
    Empty(kLapisian);
    UpdateInsertButton();
    return 0;
}

// While a move lock is set, the first slot the locked move touches is emptied and the drag state
// is reset, and the method returns 1 to end the frame. If no slot is touched, the lock is cleared
// and -1 lets Process go on.
int32_t CRapisian::RunItemMoveNotice(CWindow* sheet)
{
    CPlayerData* pd = ThePlayerData;
    if (!pd->CraftLock[0])
        return -1;
    for (int32_t s : {kTarget, kMaterial, kLapisian})
    {
        if (!craftslots::TouchedByMove(slots[s], pd->CraftLock))
            continue;
        Empty(s);
        UpdateInsertButton();
        if (ownDrag < 0)
            craftslots::ResetSheetPick(sheet);
        dragSlot = 255;
        return 1;
    }
    pd->CraftLock[0] = 0;
    return -1;
}

// Acts only on the frame the left button is released, and always clears the drag state. A drag
// from one of this window's slots that ends outside that slot empties it. An inventory drag that
// ends on a slot places the item if CanPlace allows it, and the sheet's pick is reset either way.
int32_t CRapisian::Release(CWindow* sheet)
{
    const UiMouseState mouse = UiMouse();
    if (mouse.left != uihelpers::kReleased)
        return -1;
    auto dropSquare = [&](int32_t s) { return craftslots::InDropSquare(slots[s], x, y, mouse.x, mouse.y); };
    const int32_t own = ownDrag;
    const uint8_t bag = dragBag, slot = dragSlot;
    ownDrag = -1;
    dragSlot = 255;
    if (own >= 0)
    {
        if (dropSquare(own))
            return -1;
        Empty(own);
        UpdateInsertButton();
        return 1;
    }
    if (slot == 255)
        return -1;
    for (int32_t s : {kTarget, kMaterial, kLapisian})
    {
        if (!dropSquare(s))
            continue;
        if (CanPlace(s, bag, slot))
        {
            if (s == kTarget)
                PutTarget(bag, slot);
            else if (s == kMaterial)
                OfferMaterial(bag, slot);
            else
                Fill(kLapisian, bag, slot, 1);
            UpdateInsertButton();
        }
        craftslots::ResetSheetPick(sheet);
        return 1;
    }
    return -1;
}

int32_t CRapisian::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    // While the count dialog is open it takes all input. A positive result fills the material
    // slot; zero or a negative value does nothing more this frame.
    if (countDialog)
    {
        const int32_t r = RunCountDialog();
        if (r == 0 || r < 0)
            return 1;
        TakeMaterialCount(r);
        return 1;
    }
    if (ownDrag < 0)
        craftslots::CopyInventoryDrag(sheet, dragBag, dragSlot);
    if (notice)
    {
        if (notice->Update() != 0)
            notice.reset();
        return 1;
    }
    // Item moves are handled before the buttons, so a moved item leaves its slot before Insert can
    // send it.
    if (const int32_t r = RunItemMoveNotice(sheet); r >= 0)
        return r;
    const bool repair = repairButton.Update(x, y) != 0;
    const bool insert = insertButton.Update(x, y) != 0;
    if (insert)
        return Insert();
    if (repair)
        return kToRepair;
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        ownDrag = -1;
        for (int32_t s : {kTarget, kMaterial, kLapisian})
            if (craftslots::InSlotSquare(slots[s], x, y, mouse.x, mouse.y))
            {
                ownDrag = s;
                return 1;
            }
    }
    if (const int32_t r = Release(sheet); r >= 0)
        return r;
    if (closeButton.Update(x, y))
        return kClose;
    if (mouse.FreshPress() && (scrollBar.IsMouseOverArea(1) || repairButton.IsMouseOver(1) ||
                               insertButton.IsMouseOver(1) || closeButton.IsMouseOver(1)))
        return 1;
    return DragMove();
}

void CRapisian::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kLapisianTitleCentre);
    text.Render(x, y, 1, 0xFF2A2A2A);
    scrollBar.Render(x, y);
    repairButton.Render(x, y);
    insertButton.Render(x, y);
    closeButton.Render(x, y);
    const CPlayerData* pd = ThePlayerData;
    for (int32_t s : {kTarget, kMaterial, kLapisian})
    {
        if (!slots[s].filled)
            continue;
        // A slot whose record has vanished is emptied during drawing, so the insert button turns
        // off.
        if (!RecordOf(slots[s]))
        {
            Empty(s);
            UpdateInsertButton();
            continue;
        }
        const ITEM_DATA& item = pd->Bags[slots[s].bag][slots[s].slot];
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + slots[s].x + 3, y + slots[s].y + 3, item.Type, item.TypeId,
                               uint8_t(s == kMaterial ? slots[s].count : 1), 0, 1);
        if (s == kTarget)
            flash.Render(x + slots[kTarget].x, y + slots[kTarget].y);
    }
    if (!slots[kMaterial].filled && slots[kTarget].filled && materialType != 0 && materialTypeId != 0)
        CInfoBox::DrawItemIcon(0x45FFFFFF, x + slots[kMaterial].x + 3, y + slots[kMaterial].y + 3,
                               materialType, materialTypeId, 0, 0, 1);
    if (countDialog || notice)
    {
        if (countDialog)
            countDialog->Render();
        if (notice)
            notice->Render();
        return;
    }
    const UiMouseState mouse = UiMouse();
    if (ownDrag >= kTarget && ownDrag <= kLapisian && slots[ownDrag].filled)
    {
        const ITEM_DATA& item = pd->Bags[slots[ownDrag].bag][slots[ownDrag].slot];
        CInfoBox::DrawItemIcon(0x7FFFFFFF, mouse.x - 16, mouse.y - 16, item.Type, item.TypeId, 1, 0, 1);
    }
    ShowSlotTooltips();
}

void CRapisian::ShowSlotTooltips()
{
    tooltip.shown = 0;
    const UiMouseState mouse = UiMouse();
    for (int32_t s : {kTarget, kMaterial, kLapisian})
    {
        if (!craftslots::InSlotSquare(slots[s], x, y, mouse.x, mouse.y))
            continue;
        if (craftslots::ShowSlotTooltip(tooltip, slots[s], x, y, mouse.x, mouse.y))
            return;
        // Only the kind is known: the box shows the record without an item of the bags.
        if (s == kMaterial && slots[kTarget].filled && materialType != 0 && materialTypeId != 0)
            craftslots::ShowKindTooltip(tooltip, materialType, materialTypeId);
        return;
    }
}
