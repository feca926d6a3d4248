// The inventory's input: picking an item up, dropping it, using or equipping it and throwing it
// away. Every action is a request; the server's answers change the bags.

#include "ui/sheets/CSheetItem.h"

#include <algorithm>
#include <cstring>

#include "actors/CCharacter.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

constexpr int32_t kRefusalType = 17;
constexpr int32_t kItemBoxRegion = 4;
constexpr uint8_t kFlowerType = 44, kFlowerTypeId = 246, kFlowerZone = 5;
constexpr uint8_t kWeaponPosition = 5, kShieldPosition = 6, kMountPosition = 13;
constexpr uint8_t kFirstRing = 9, kFirstBracelet = 11;
// The fixed question and chat line of the flower-laying event.
constexpr const char* kFlowerPrompt = "헌화를 하시겠습니까?";
constexpr const char* kFlowerLine = "삼가 고인의 명복을 빕니다.";

bool IsUsableType(uint8_t type)
{
    switch (type)
    {
    case 25:
    case 38:
    case 41:
    case 44:
    case 78:
    case 79:
    case 80:
    case 100:
    case 101:
    case 102:
    case 103:
        return true;
    default:
        return false;
    }
}

bool IsQuestItemType(uint8_t type)
{
    return type == 27 || type == 28 || type == 29 || type == 99;
}

bool InSheetRect(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return px >= left && px <= right && py >= top && py <= bottom;
}

void Refuse(int32_t message)
{
    PrintSystemMessage(message, kRefusalType);
}

// The own character rides its mount or is otherwise transformed.
bool OwnTransformed()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return own && own->VehicleKind != 0;
}

} // namespace

CSheetItem::CSheetItem()
{
    // The default place is 276 pixels from the right edge at the top, hidden. LoadConfig may
    // replace it, and the close button is created last because it is placed from x and y.
    x = ScreenWidth - 276;
    y = 0;
    width = kWidth;
    height = kHeight;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    CloseButton.CreateClose(x, y, 228, 1, 2);
}

CSheetItem::~CSheetItem()
{
    // The position is saved before anything is released.
    SaveConfig();
    ReleaseTextures();
    CloseButton.ReleaseSprites();
}

void CSheetItem::LoadConfig()
{
    ReadPosition("SHEET_ITEM_POS_X", "SHEET_ITEM_POS_Y", 1);
}

void CSheetItem::SaveConfig()
{
    WritePosition("SHEET_ITEM_POS_X", "SHEET_ITEM_POS_Y");
}

void CSheetItem::LoadTextures()
{
    Background.Load("data/interface", "inven.tga", 256.0f, 512.0f);
    BagIcons.Load("data/interface", "inven_bag.tga", 64.0f, 32.0f);
    TabSprites.Load("data/interface", "inven_button1.tga", 128.0f, 256.0f);
    TabSpritesHover.Load("data/interface", "inven_button2.tga", 128.0f, 256.0f);
    // The side panel textures exist only in this region; ReleaseTextures frees them under the same
    // test.
    if (ServiceRegion == kItemBoxRegion)
    {
        SidePanel.Load("data/interface", "item_inven_bg.tga", 32.0f, 512.0f);
        SideButtonOff.Load("data/interface", "item_inven_button.tga", 32.0f, 128.0f);
        SideButtonOn.Load("data/interface", "item_inven_button2.tga", 32.0f, 128.0f);
    }
    width = kWidth;
    height = kHeight;
    texturesLoaded = 1;
}

void CSheetItem::ReleaseTextures()
{
    Background.Release();
    TabSprites.Release();
    TabSpritesHover.Release();
    BagIcons.Release();
    // An open throw-away question goes without sending anything.
    ConfirmBox.reset();
    // An open count question is dropped the same way, without sending.
    CountDialog.reset();
    if (ServiceRegion == kItemBoxRegion)
    {
        SidePanel.Release();
        SideButtonOff.Release();
        SideButtonOn.Release();
        // In this region the pending UI request is cleared too, whatever it is, since the side
        // button may have set ItemBox.
        SetUiRequest(UiRequest::None);
    }
    texturesLoaded = 0;
}

void CSheetItem::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t, int32_t, int32_t)
{
    // The events come from other windows: a slot outside the bags is no slot.
    if ((type != 0 && type != 1) || p1 < 0 || p1 >= BagCount || p2 < 0 || p2 >= BagSlotCount)
        return;
    // Event type 0 sets the slot's Extra mark and type 1 clears it.
    ThePlayerData->Bags[p1][p2].Extra = type == 0 ? 1u : 0u;
}

int32_t CSheetItem::UsableBags()
{
    const int32_t extra = ThePlayerData->ExtraBags;
    // Bag 0 holds the worn items, so the usable bags start at 1. There are two base bags plus
    // ExtraBags, capped at the last bag index: ExtraBags 1 gives 3.
    return std::min(2 + extra, BagCount - 1);
}

void CSheetItem::EquipCell(int32_t position, int32_t& cx, int32_t& cy)
{
    // Window-relative top-left corners indexed by equipment position; a position out of range
    // falls back to position 0.
    static constexpr int32_t kCells[kEquipPositions][2] = {
        {24, 53},   {24, 93},  {24, 133}, {24, 173}, {24, 213},  {196, 133}, {196, 173},
        {196, 213}, {191, 53}, {191, 77}, {215, 77}, {191, 101}, {215, 101}, {215, 53},
    };
    const int32_t p = position >= 0 && position < kEquipPositions ? position : 0;
    cx = kCells[p][0];
    cy = kCells[p][1];
}

bool CSheetItem::IsMouseOverBagGrid() const
{
    const UiMouseState mouse = UiMouse();
    const float mx = float(mouse.x), my = float(mouse.y);
    return mx >= float(x + kGridLeft) && mx <= float(x + kGridRight) && my >= float(y + kGridTop) &&
           my <= float(y + kGridBottom);
}

int32_t CSheetItem::BagSlotUnderMouse() const
{
    const UiMouseState mouse = UiMouse();
    // This is a 4 by 6 grid where cell = 6*row + column, so row 2, column 3 is cell 15. A point in
    // a gap between cells gives -1.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 6; ++c)
        {
            const int32_t cx = x + kGridLeft + kCellPitch * c, cy = y + kGridTop + kCellPitch * r;
            if (InSheetRect(mouse.x, mouse.y, cx, cy, cx + kCell, cy + kCell))
                return 6 * r + c;
        }
    return -1;
}

int32_t CSheetItem::EquipSlotUnderMouse() const
{
    const UiMouseState mouse = UiMouse();
    for (int32_t p = 0; p < kEquipPositions; ++p)
    {
        int32_t cx = 0, cy = 0;
        EquipCell(p, cx, cy);
        const int32_t size = EquipCellSize(p);
        // Empty equipment cells are never reported, so only worn items can be hovered.
        if (ThePlayerData->Bags[0][p].Type != 0 &&
            InSheetRect(mouse.x, mouse.y, x + cx, y + cy, x + cx + size, y + cy + size))
            return p;
    }
    return -1;
}

uint8_t CSheetItem::SlotUnderMouse() const
{
    // When the mouse is not over a cell, this falls back to the picked slot, so a right press or a
    // timed release still names the picked item.
    const int32_t cell = BagSlotUnderMouse();
    if (cell >= 0)
        return uint8_t(cell);
    return PickedSlot;
}

bool CSheetItem::ClickTimerCovers(int32_t mx, int32_t my) const
{
    return InSheetRect(mx, my, clickUse.cellX, clickUse.cellY, clickUse.cellX + kCell,
                       clickUse.cellY + kCell);
}

int32_t CSheetItem::Process()
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();

    // In this region, a press on the strip just left of the window (y+178 to y+270) toggles the
    // side panel and the ItemBox request. Any press there is refused while a request is pending.
    if (ServiceRegion == kItemBoxRegion && !RequestIs(UiRequest::Auction))
    {
        if (mouse.FreshPress() && InSheetRect(mouse.x, mouse.y, x - 16, y + 178, x, y + 270))
        {
            if (!RequestIs(UiRequest::None))
            {
                Refuse(kMsgItemBoxBusy);
                return 1;
            }
            SideButtonState = SideButtonState ? 0 : 1;
            SetUiRequest(SideButtonState ? UiRequest::ItemBox : UiRequest::None);
            return 1;
        }
        // Any mouse position over the 25-pixel strip, pressed or not, is consumed so input does
        // not reach what lies beneath the panel.
        if (InSheetRect(mouse.x, mouse.y, x - 25, y, x, y + 512))
            return 1;
    }

    // The quick-use window counts down by frame time and stops at 0.
    if (clickUse.left > 0.0f)
        clickUse.left = std::max(0.0f, clickUse.left - FrameElapsed);
    // A current bag out of range, for example after the extra bags shrink, falls back to bag 1.
    if (CurrentBag < 1 || CurrentBag > UsableBags())
        CurrentBag = 1;

    // An open count question takes all input. A positive answer is the number to discard, a
    // negative one cancels, and 0 keeps it open.
    if (CountDialog)
    {
        const int32_t r = CountDialog->Process();
        if (r != 0)
        {
            CountDialog.reset();
            if (r > 0)
                SendDiscard(r);
        }
        return 1;
    }
    if (ConfirmBox)
    {
        // Only answer 1 discards, always a single item; any nonzero answer closes the box.
        const int32_t r = ConfirmBox->Process();
        if (r == 1)
            SendDiscard(1);
        if (r != 0)
            ConfirmBox.reset();
        return 1;
    }

    // A right press counts only on the frame it starts: pressed now and idle on the previous
    // frame.
    if (TheInput && TheInput->GetRightState() == CInput::Pressed &&
        TheInput->GetPrevRightState() == CInput::Idle)
    {
        // A right press acts on what it is over: an equipment cell or a bag cell.
        if (PickedSlot == kNothingPicked)
            PickedFromEquipment = InSheetRect(mouse.x, mouse.y, x + kEquipLeft, y + kEquipTop,
                                              x + kEquipRight, y + kEquipBottom)
                                      ? 1
                                      : 0;
        // A zero result lets the press fall through to the left-button handling below.
        if (UseOrEquip() != 0)
            return 1;
    }

    if (PickedSlot == kNothingPicked)
    {
        if (mouse.FreshPress() && Pick() != 0)
            return 1;
        if (CloseButton.Update(x, y))
        {
            dragging = 0;
            visible = 0;
            PlayInterfaceSound(kWindowSound);
            ReleaseTextures();
            return 1;
        }
        if (mouse.FreshPress() && CloseButton.IsMouseOver(0))
            return 1;
        if (DragMove())
            return 1;
        return mouse.FreshPress() && Contains(*this, mouse.x, mouse.y) ? 1 : 0;
    }

    // While an item is picked, all input is consumed until the button is released; the pick is
    // cleared after Drop whatever Drop did.
    if (mouse.left == kReleased)
    {
        Drop();
        PickedSlot = kNothingPicked;
    }
    return 1;
}

int32_t CSheetItem::Pick()
{
    CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const int32_t lx = mouse.x - x, ly = mouse.y - y;
    if (IsMouseOverBagGrid())
    {
        PickedFromEquipment = 0;
        const int32_t cell = BagSlotUnderMouse();
        if (cell < 0 || pd.Bags[CurrentBag][cell].Type == 0)
            return 0;
        PickedSlot = uint8_t(cell);
        // Picking a usable item starts the quick-use timer over its cell, in screen coordinates;
        // releasing on that cell before it runs out uses the item in Drop.
        if (IsUsableType(pd.Bags[CurrentBag][cell].Type))
            clickUse = {kClickUseSeconds, x + kGridLeft + kCellPitch * (cell % 6),
                        y + kGridTop + kCellPitch * (cell / 6)};
        return 1;
    }
    if (InSheetRect(lx, ly, kEquipLeft, kEquipTop, kEquipRight, kEquipBottom))
    {
        PickedFromEquipment = 1;
        for (int32_t p = 0; p < kEquipPositions; ++p)
        {
            int32_t cx = 0, cy = 0;
            EquipCell(p, cx, cy);
            const int32_t size = EquipCellSize(p);
            if (!InSheetRect(lx, ly, cx, cy, cx + size, cy + size))
                continue;
            if (pd.Bags[0][p].Type == 0)
                return 0;
            PickedSlot = uint8_t(p);
            // The mount cell gets the same quick-use timer, which leads Drop to UseMountItem.
            if (p == kMountPosition)
                clickUse = {kClickUseSeconds, x + cx, y + cy};
            return 1;
        }
        return 0;
    }
    if (InSheetRect(lx, ly, kTabLeft, kTabTop, kTabRight, kTabBottom))
    {
        // For example, lx = kTabLeft + 2*kTabPitch + 3 gives tab 2, which is bag 3; tabs past the
        // usable bags do nothing.
        const int32_t tab = (lx - kTabLeft) / kTabPitch;
        if (tab + 1 > UsableBags())
            return 0;
        CurrentBag = uint8_t(tab + 1);
        return 1;
    }
    return 0;
}

void CSheetItem::Drop()
{
    const UiMouseState mouse = UiMouse();
    // A quick release on the picked cell uses the item instead of moving it; if UseOrEquip answers
    // 0, the normal drop follows.
    if (clickUse.left > 0.0f && ClickTimerCovers(mouse.x, mouse.y) && UseOrEquip() != 0)
        return;
    const int32_t lx = mouse.x - x, ly = mouse.y - y;
    if (Contains(*this, mouse.x, mouse.y))
    {
        if (IsMouseOverBagGrid())
        {
            const int32_t cell = BagSlotUnderMouse();
            if (cell >= 0)
                DropOnGrid(cell);
        }
        else if (InSheetRect(lx, ly, kEquipLeft, kEquipTop, kEquipRight, kEquipBottom))
            UseOrEquip();
        else if (InSheetRect(lx, ly, kTabLeft, kTabTop, kTabRight, kTabBottom))
            DropOnTab((lx - kTabLeft) / kTabPitch);
        return;
    }
    // Released outside the window: a bag item is thrown away; a worn item goes back.
    if (!PickedFromEquipment)
        ThrowAway();
}

void CSheetItem::DropOnGrid(int32_t cell)
{
    CPlayerData& pd = *ThePlayerData;
    // A picked slot outside the bag grid ends the drop without a request.
    if (PickedSlot >= BagSlotCount)
        return;
    if (!PickedFromEquipment)
    {
        // Dropping a bag item back on its own cell sends nothing.
        if (cell != PickedSlot)
            SendItem_Move(CurrentBag, PickedSlot, CurrentBag, uint8_t(cell));
        return;
    }
    PickedFromEquipment = 0;
    if (PickedSlot >= kEquipPositions)
        return;
    const ITEM_DATA& worn = pd.Bags[0][PickedSlot];
    const ITEM_DATA& target = pd.Bags[CurrentBag][cell];
    // k is the worn item's equipment position and n is the target item's. The target cell must be
    // empty or hold an item for the same position that CanEquip allows, which makes a swap.
    const uint8_t k = CPlayerData::GetEquipSlotForItemType(worn.Type);
    const uint8_t n = CPlayerData::GetEquipSlotForItemType(target.Type);
    if (k == kNotEquippable)
        return;
    // Refused when a shield is worn and the bag item that would come in is two-handed.
    if (pd.Bags[0][kShieldPosition].Type != 0 && CPlayerData::IsTwoHandedWeaponType(target.Type))
    {
        Refuse(kMsgTwoHanded);
        return;
    }
    if (n != k)
    {
        if (target.Type != 0)
            return;
    }
    else if (!pd.CanEquip(CurrentBag, cell))
    {
        if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(target.Type, target.TypeId))
            SetMsgArg(MsgArgP, info->Name);
        Refuse(kMsgCannotWear);
        return;
    }
    // While transformed, taking off the mount item first sends the same request that UseMountItem
    // sends.
    if (PickedSlot == kMountPosition && OwnTransformed())
        SendChar_0216();
    SendItem_Move(0, PickedSlot, CurrentBag, uint8_t(cell));
}

void CSheetItem::DropOnTab(int32_t tab)
{
    const int32_t bag = tab + 1;
    // Only bag items move to another usable bag, into its first empty slot; a full bag takes
    // nothing.
    if (bag > UsableBags() || bag == CurrentBag || PickedFromEquipment || PickedSlot >= BagSlotCount)
        return;
    const ITEM_DATA* slots = ThePlayerData->Bags[bag];
    for (int32_t i = 0; i < BagSlotCount; ++i)
        if (slots[i].Type == 0)
        {
            SendItem_Move(CurrentBag, PickedSlot, uint8_t(bag), uint8_t(i));
            return;
        }
}

void CSheetItem::ThrowAway()
{
    CPlayerData& pd = *ThePlayerData;
    if (PickedSlot >= BagSlotCount)
        return;
    const ITEM_DATA& item = pd.Bags[CurrentBag][PickedSlot];
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    if (!info)
        return;
    const char* prompt = GetMsg(kMsgDiscardPrompt);
    bool flower = false;
    // The flower item, with the feature on and inside a zone of kFlowerZone type, gets its own
    // prompt and skips the no-discard check.
    if (FeatureDefined(Feature::SpecialDrop) && item.Type == kFlowerType && item.TypeId == kFlowerTypeId &&
        TheWorldMgr && TheWorldMgr->OwnCharacter)
    {
        uint8_t zoneType = 0, zoneFlag = 0;
        flower =
            TheWorldMgr->FindTacticsZone(TheWorldMgr->OwnCharacter->Position, nullptr, zoneType, zoneFlag) &&
            zoneType == kFlowerZone;
        if (flower)
            prompt = kFlowerPrompt;
    }
    if (!flower && itemfields::NoDiscard(*info) != 0)
    {
        PlayWave("ui_error001.wav");
        Refuse(kMsgNoDiscard);
        return;
    }
    // The item is recorded so that SendDiscard can check the slot still holds it when the answer
    // comes.
    DiscardBag = CurrentBag;
    DiscardSlot = PickedSlot;
    DiscardType = item.Type;
    DiscardTypeId = item.TypeId;
    DiscardCount = item.Count;
    // While an item box request is open, the item is recorded but no question opens.
    if (RequestIs(UiRequest::ItemBox))
        return;
    // A stack asks for a count and a single item asks for confirmation; a confirmation box already
    // open is kept.
    if (item.Count > 1)
        CountDialog = Make<CGetCount>(int32_t(item.Count)); // at the mouse
    else if (!ConfirmBox)
        ConfirmBox = Make<CMessageBox>(1, 255, 255, 255, prompt);
}

void CSheetItem::SendDiscard(int32_t count)
{
    CPlayerData& pd = *ThePlayerData;
    if (DiscardBag >= BagCount || DiscardSlot >= BagSlotCount)
        return;
    // The slot may have changed while the question was open (a move, a use, an answer of the
    // server): the request names a slot, so it goes only while that slot holds what was asked about.
    const ITEM_DATA& item = pd.Bags[DiscardBag][DiscardSlot];
    if (item.Type == 0 || item.Type != DiscardType || item.TypeId != DiscardTypeId ||
        item.Count != DiscardCount || count < 1 || count > int32_t(item.Count))
        return;
    SendItem_SlotChange(DiscardBag, DiscardSlot, uint8_t(count));
    // The condolence line is sent only for a single flower; its length counts the terminating zero
    // byte.
    if (count == 1 && FeatureDefined(Feature::SpecialDrop) && DiscardType == kFlowerType &&
        DiscardTypeId == kFlowerTypeId)
    {
        const uint8_t gm = pd.IsGM ? 1 : 0;
        SendChat_Message(gm, 0, uint8_t(std::strlen(kFlowerLine) + 1), kFlowerLine);
    }
}

int32_t CSheetItem::UseMountItem()
{
    CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    int32_t cx = 0, cy = 0;
    EquipCell(kMountPosition, cx, cy);
    // This acts only when the mouse is over the mount cell, using the small cell size; otherwise 0
    // lets input fall through.
    if (!InSheetRect(mouse.x, mouse.y, x + cx, y + cy, x + cx + kSmallCell, y + cy + kSmallCell))
        return 0;
    const ITEM_DATA& mount = pd.Bags[0][kMountPosition];
    // The pick is cleared before any check, so a refusal also ends the pick.
    PickedSlot = kNothingPicked;
    if (mount.Type == 0)
        return 1;
    if (TheWorldMgr && TheWorldMgr->Dungeon)
    {
        Refuse(kMsgDungeon);
        return 1;
    }
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    // The cooldown applies only when not already riding, so dismounting is allowed during it.
    if (own && own->VehicleKind == 0 && pd.ItemTimerLeft != 0)
    {
        Refuse(kMsgMountCooling);
        return 1;
    }
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(mount.Type, mount.TypeId);
    if (own && info)
    {
        // In a restricting action state, the mount is refused unless one of its three state values
        // is nonzero, its category is 18 to 23 or 26, or its restriction is 199. The 0 result lets
        // the press fall through.
        const bool restricted =
            ActionLimitsItemUse(own->ActionState, FeatureDefined(Feature::StrictAttackState));
        const uint8_t category = itemfields::Category(*info);
        if (restricted && itemfields::StateValue(*info, 0) == 0 && itemfields::StateValue(*info, 1) == 0 &&
            itemfields::StateValue(*info, 2) == 0 && !(category >= 18 && category <= 23) && category != 26 &&
            itemfields::Restriction(*info) != 199)
        {
            Refuse(kMsgMountState);
            return 0;
        }
    }
    // The cast takes 3000 ms for cast class 3 or higher, and 5000 ms otherwise or when the item is
    // unknown; it is written to both CastState entries.
    const uint32_t castMs = info && itemfields::CastClass(*info) >= 3 ? 3000u : 5000u;
    pd.CastState[1] = pd.CastState[3] = castMs;
    SendChar_0216();
    return 1;
}

int32_t CSheetItem::UseOrEquip()
{
    CPlayerData& pd = *ThePlayerData;
    // A busy player is refused with 0, so the press falls through.
    if (pd.IsBusy())
    {
        Refuse(kMsgBusy);
        return 0;
    }
    if (PickedFromEquipment)
        return UseMountItem();

    const uint8_t slot = SlotUnderMouse();
    const uint8_t bag = CurrentBag;
    PickedSlot = kNothingPicked;
    // Bag 0 is excluded: bag items are used or equipped only from bags 1 onward.
    if (slot >= BagSlotCount || bag < 1 || bag >= BagCount)
        return 0;
    const ITEM_DATA& item = pd.Bags[bag][slot];
    if (item.Type == 0)
        return 0;
    if (IsUsableType(item.Type))
    {
        pd.UseItem(bag, slot);
        return 1;
    }
    if (IsQuestItemType(item.Type))
    {
        // Quest items are checked only while no quest dialog request is open; one a quest uses is
        // remembered, otherwise the memory is cleared. The 0 result lets input fall through.
        if (!RequestIs(UiRequest::QuestDialog))
        {
            if (pd.CheckItemQuests(true, item.Type, item.TypeId))
                pd.RememberQuestItem(bag, slot);
            else
                pd.ForgetQuestItem();
        }
        return 0;
    }
    const uint8_t d = CPlayerData::GetEquipSlotForItemType(item.Type);
    // Items that cannot be worn consume the press without any request.
    if (d == kNotEquippable)
        return 1;
    const bool shieldWorn = pd.Bags[0][kShieldPosition].Type != 0;
    const uint8_t weapon = pd.Bags[0][kWeaponPosition].Type;
    // Two conflicts are refused: a two-handed weapon while a shield is worn, and a shield while a
    // two-handed weapon is worn.
    if ((shieldWorn && CPlayerData::IsTwoHandedWeaponType(item.Type)) ||
        (!shieldWorn && weapon != 0 && d == kShieldPosition && CPlayerData::IsTwoHandedWeaponType(weapon)))
    {
        Refuse(kMsgTwoHanded);
        return 1;
    }
    if (!pd.CanEquip(bag, slot))
    {
        if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId))
            SetMsgArg(MsgArgP, info->Name);
        Refuse(kMsgCannotWear);
        return 1;
    }
    uint8_t target = d;
    // For ring and bracelet pairs, the cell under the mouse wins; otherwise the second cell is
    // used when the first is taken and the second is empty. With the first ring worn and the mouse
    // elsewhere, the new ring goes second.
    if (d == kFirstRing || d == kFirstBracelet)
    {
        const UiMouseState mouse = UiMouse();
        auto over = [&](int32_t p)
        {
            int32_t cx = 0, cy = 0;
            EquipCell(p, cx, cy);
            return InSheetRect(mouse.x, mouse.y, x + cx, y + cy, x + cx + kSmallCell, y + cy + kSmallCell);
        };
        const int32_t first = d, second = d + 1;
        if (over(first))
            target = uint8_t(first);
        else if (over(second) || (pd.Bags[0][first].Type != 0 && pd.Bags[0][second].Type == 0))
            target = uint8_t(second);
        else
            target = uint8_t(first);
    }
    // Position 0 of bag 0 is never a target here because d comes from the item's own equipment
    // position.
    SendItem_Move(bag, slot, 0, target);
    return 1;
}
