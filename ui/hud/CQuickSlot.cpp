/*
 * Runs the two quick bars. Bar 0 is the main bar, with keys 1 to 0, page keys and a toggle for the
 * plus bar. Bar 1 is the plus bar, whose keys come from ExtraKeyBindings. Each bar shows one page
 * of kCells entries from the player data's QuickSlots, and the page index lives in the player data
 * so it is read again every frame. Process handles page and toggle keys, then uses through right
 * click or key, then the two buttons that arm on press and fire on release, then drags between
 * cells and presses that start one. UseSlot sends an entry by its Bag to a skill, an action, the
 * mount or an inventory item. Render draws each valid cell through RenderCell, which also marks
 * entries unused once their skill or item is gone.
 */
#include "ui/hud/CQuickSlot.h"

#include <algorithm>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "render/CRenderer.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/SkillSlotUse.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kBarFolder = "data/interface";
constexpr int32_t kCellSize = 32;
// The long and short sides swap when the bar turns vertical.
constexpr int32_t kLongSide = 446, kShortSide = 53;
constexpr float kClickSeconds = 0.5f;
constexpr uint8_t kEquipmentBag = 0, kSkillEntryBag = 100, kActionEntryBag = 101;
constexpr uint16_t kEquipmentPositions = 14, kActionCount = 16;
constexpr uint8_t kMountPosition = 13, kNotEquippable = 14, kMountType = 42;
constexpr int32_t kBarRefusalType = 17;
constexpr int32_t kBusyRefusal = 487, kDungeonRefusal = 441, kMountCoolingRefusal = 442,
                  kMountStateRefusal = 227, kTwoHandedRefusal = 228, kCannotEquipRefusal = 229;
constexpr uint8_t kFirstCellKey = 2; // keys 1..9, 0
constexpr uint8_t kKeypadMinus = 74, kKeypadPlus = 78, kPrevPageKey = 12, kNextPageKey = 13;
constexpr GfxColour kSweepColour = 0xA0000000, kPressedColour = 0x50FFFFFF, kDragColour = 0x7FFFFFFF;
constexpr GfxColour kWhite = 0xFFFFFFFF;
// Item types used rather than equipped.
constexpr uint8_t kUsableTypes[] = {25, 38, 41, 44, 78, 79, 80, 100, 101, 102, 103};

bool UsableType(uint8_t type)
{
    return std::find(std::begin(kUsableTypes), std::end(kUsableTypes), type) != std::end(kUsableTypes);
}

void EmptyEntry(QUICKSLOT_DATA& e)
{
    // An empty entry points at bag 1, slot 0, with Used 0.
    e.Bag = 1;
    e.Slot = 0;
    e.Used = 0;
}

// Bag, slot and used of `from` into `to`.
void TakeEntry(QUICKSLOT_DATA& to, const QUICKSLOT_DATA& from)
{
    to.Bag = from.Bag;
    to.Slot = from.Slot;
    to.Used = from.Used;
}

void SwapEntries(QUICKSLOT_DATA& a, QUICKSLOT_DATA& b)
{
    std::swap(a.Bag, b.Bag);
    std::swap(a.Slot, b.Slot);
    std::swap(a.Used, b.Used);
}

bool EntryFits(const QUICKSLOT_DATA& e, const CPlayerData& pd)
{
    // Inventory bags 1..BagCount-1, equipment bag 0 (14 positions), skills bag 100 and actions bag
    // 101 are checked against their own bounds. Any other bag fails, so the entry counts as
    // unusable.
    if (e.Bag >= 1 && e.Bag < BagCount)
        return e.Slot < BagSlotCount;
    if (e.Bag == kEquipmentBag)
        return e.Slot < kEquipmentPositions;
    if (e.Bag == kSkillEntryBag)
        return e.Slot < pd.Skills.GetCount();
    if (e.Bag == kActionEntryBag)
        return e.Slot < kActionCount;
    return false;
}

const SKeyboard* BarKeyboard()
{
    return TheInput ? TheInput->Keyboard() : nullptr;
}

// A key that typed into a text field uses no cell and turns no page, also in the frame whose Enter
// closed the field.
bool BarKeyPressed(const SKeyboard& keyboard, uint8_t code)
{
    return keyboard.IsKeyPressed(code) && !TheInput->KeyTypedIntoField(code);
}

bool OwnCharacterDead(const CCharacter& own)
{
    // Death freezes the bar apart from moving it.
    return own.ActionState == CharacterAction::Dead || own.DeathState >= 2;
}

} // namespace

CQuickSlot::CQuickSlot(int32_t bar)
{
    // Any bar number other than 0 becomes the plus bar.
    barIndex = bar == 0 ? 0 : 1;
    visible = 1;
    if (barIndex == 0)
    {
        // 223 is half of the 446-pixel long side, so the main bar starts centred at the top.
        x = ScreenWidth / 2 - 223;
        y = 0;
        plusImage.Load(kBarFolder, "main_slot_plus.tga", 32, 64);
    }
    else
    {
        x = ScreenWidth - kShortSide;
        y = 180;
    }
    width = kLongSide;
    height = kShortSide;
    // The plus bar starts vertical and the main bar horizontal, until LoadConfig reads the saved
    // setting.
    vertical = barIndex;
    LoadConfig();
    ClampToScreen();
    // A new character finds two basic actions on the plus bar's first page.
    CPlayerData* pd = ThePlayerData;
    if (FeatureDefined(Feature::Starter) && barIndex == 1 && pd->Level == 1 && pd->Exp == 0)
    {
        QUICKSLOT_DATA* first = pd->QuickSlots[0];
        // The two actions go in only while page 0 holds no used entry, so existing entries are
        // never overwritten.
        if (std::none_of(first, first + kCells, [](const QUICKSLOT_DATA& e) { return e.Used != 0; }))
        {
            first[0] = QUICKSLOT_DATA{kActionEntryBag, 4, 1, 0, 0};
            first[1] = QUICKSLOT_DATA{kActionEntryBag, 3, 1, 0, 0};
        }
    }
}

CQuickSlot::~CQuickSlot()
{
    SaveConfig();
}

void CQuickSlot::LoadConfig()
{
    const bool main = barIndex == 0;
    // ReadPosition returns the section name, which the switch reader below also uses.
    const std::string section = main ? ReadPosition("QUICKSLOT_POS_X", "QUICKSLOT_POS_Y", 0)
                                     : ReadPosition("QUICKSLOTPLUS_POS_X", "QUICKSLOTPLUS_POS_Y", 0);
    // A switch is on unless it reads "FALSE"; a missing one keeps the bar's default.
    auto flag = [&section](const char* key, uint8_t missing) -> uint8_t
    {
        const std::string text = platform::profile::GetString(section.c_str(), key, "", ConfigIniPath);
        // Missing switches keep the defaults: the main bar horizontal with the plus bar hidden,
        // and the plus bar vertical.
        if (text.empty())
            return missing;
        return text == "FALSE" ? 0 : 1;
    };
    if (main)
    {
        vertical = flag("QUICKSLOT_CHANGE", 0);
        plusBarShown = flag("QUICKSLOT_PLUS", 0);
    }
    else
        vertical = flag("QUICKSLOTPLUS_CHANGE", 1);
    // The orientation is applied before clamping, because it swaps width and height.
    ApplyOrientation();
    page = CurrentPage();
    ClampToScreen();
}

void CQuickSlot::SaveConfig()
{
    const bool main = barIndex == 0;
    const std::string section = main ? WritePosition("QUICKSLOT_POS_X", "QUICKSLOT_POS_Y")
                                     : WritePosition("QUICKSLOTPLUS_POS_X", "QUICKSLOTPLUS_POS_Y");
    auto write = [&section](const char* key, uint8_t on)
    { SaveSetting(section.c_str(), key, on ? "TRUE" : "FALSE"); };
    if (main)
    {
        write("QUICKSLOT_CHANGE", vertical);
        write("QUICKSLOT_PLUS", plusBarShown);
    }
    else
        write("QUICKSLOTPLUS_CHANGE", vertical);
}

void CQuickSlot::ApplyOrientation()
{
    // The old image is released before the other orientation's image is loaded.
    barImage.Release();
    if (vertical)
    {
        width = kShortSide;
        height = kLongSide;
        barImage.Load(kBarFolder, "main_slot_2.tga", 64, 512);
    }
    else
    {
        width = kLongSide;
        height = kShortSide;
        barImage.Load(kBarFolder, "main_slot_1.tga", 512, 64);
    }
}

uint8_t CQuickSlot::CurrentPage() const
{
    const CPlayerData* pd = ThePlayerData;
    const uint8_t p = barIndex == 0 ? pd->QuickSlotPage : pd->QuickSlotPlusPage;
    // A stored page out of range is read as 0.
    return p < kPages ? p : 0;
}

void CQuickSlot::SetPage(int32_t p)
{
    // Clamping makes paging past either end stay there; page 0 minus one stays 0. The page is also
    // written back to the player data.
    page = uint8_t(std::clamp(p, 0, kPages - 1));
    if (CPlayerData* pd = ThePlayerData)
        (barIndex == 0 ? pd->QuickSlotPage : pd->QuickSlotPlusPage) = page;
}

QUICKSLOT_DATA* CQuickSlot::UsableEntry(uint8_t p, int32_t cell)
{
    CPlayerData* pd = ThePlayerData;
    // The page and cell are checked before QuickSlots is indexed. An entry is returned only when
    // it is Used and EntryFits accepts it.
    if (p >= kPages || cell < 0 || cell >= kCells)
        return nullptr;
    QUICKSLOT_DATA& e = pd->QuickSlots[p][cell];
    return e.Used && EntryFits(e, *pd) ? &e : nullptr;
}

CQuickSlot::Point CQuickSlot::CellOrigin(int32_t cell) const
{
    // Cells are 40 pixels apart. For example, cell 3 is at (150, 10) across or (13, 150) down.
    return vertical ? Point{13, 30 + 40 * cell} : Point{30 + 40 * cell, 10};
}

int32_t CQuickSlot::CellAt(int32_t px, int32_t py) const
{
    for (int32_t i = 0; i < kCells; ++i)
        if (OnButton(CellOrigin(i), kCellSize, px, py))
            return i;
    return -1;
}

bool CQuickSlot::OnButton(Point at, int32_t size, int32_t px, int32_t py) const
{
    // Widened to 64 bits, and both edges count, so a 32-pixel button takes 33 pixels of presses.
    const int64_t left = int64_t(x) + at.x, top = int64_t(y) + at.y;
    return left <= px && px <= left + size && top <= py && py <= top + size;
}

CQuickSlot::Point CQuickSlot::PrevPageButton() const
{
    return vertical ? Point{4, 6} : Point{6, 4};
}
CQuickSlot::Point CQuickSlot::NextPageButton() const
{
    return vertical ? Point{32, 6} : Point{6, 32};
}
CQuickSlot::Point CQuickSlot::OrientationButton() const
{
    // When vertical, these buttons depend on width (53), giving x 10 and 29 at the bar's bottom
    // end.
    return vertical ? Point{width - 43, 426} : Point{426, 27};
}
CQuickSlot::Point CQuickSlot::PlusButton() const
{
    return vertical ? Point{width - 24, 426} : Point{426, 8};
}

int32_t CQuickSlot::KeyCell() const
{
    const SKeyboard* keyboard = BarKeyboard();
    // Keys do nothing while text is being typed or while left Ctrl or left Alt is held.
    if (!keyboard || TheInput->textEntryActive || keyboard->IsKeyDown(KeyCode::LControl) ||
        keyboard->IsKeyDown(KeyCode::LMenu))
        return -1;
    // Cells are scanned from the last one down, so the highest pressed cell wins. On the main bar,
    // cell c answers key code 2 + c, so cell 9 answers 11.
    for (int32_t cell = kCells - 1; cell >= 0; --cell)
    {
        const int32_t code = barIndex == 0 ? kFirstCellKey + cell : ExtraKeyBindings[cell];
        // A binding counts only within 1..255.
        if (code > 0 && code < 256 && BarKeyPressed(*keyboard, uint8_t(code)))
            return cell;
    }
    return -1;
}

bool CQuickSlot::CellKeyDown(int32_t cell) const
{
    const SKeyboard* keyboard = BarKeyboard();
    if (!keyboard || TheInput->textEntryActive || keyboard->IsKeyDown(KeyCode::LControl) ||
        keyboard->IsKeyDown(KeyCode::LMenu))
        return false;
    const int32_t code = barIndex == 0 ? kFirstCellKey + cell : ExtraKeyBindings[cell];
    // A held key, not only a fresh press, keeps a cell drawn pressed.
    return code > 0 && code < 256 && keyboard->IsKeyDown(uint8_t(code)) &&
           !TheInput->KeyTypedIntoField(uint8_t(code));
}

int32_t CQuickSlot::Process()
{
    if (!visible)
        return 0;
    // The page is read again each frame, so a page set elsewhere in the player data shows at once.
    page = CurrentPage();
    CPlayerData* pd = ThePlayerData;
    const CCharacter* own = GetOwnCharacter();
    if (own && OwnCharacterDead(*own))
        return DragMove();

    const SKeyboard* keyboard = BarKeyboard();
    // Page and toggle keys belong to the main bar only. They are checked in this order: minus,
    // plus, previous page, next page, then Shift with a digit.
    if (barIndex == 0 && keyboard && !TheInput->textEntryActive)
    {
        if (BarKeyPressed(*keyboard, kKeypadMinus))
        {
            plusBarShown = 0;
            return 1;
        }
        if (BarKeyPressed(*keyboard, kKeypadPlus))
        {
            plusBarShown = 1;
            return 1;
        }
        if (BarKeyPressed(*keyboard, kPrevPageKey))
        {
            SetPage(page - 1);
            return 1;
        }
        if (BarKeyPressed(*keyboard, kNextPageKey))
        {
            SetPage(page + 1);
            return 1;
        }
        // Shift with digit n + 1 picks page n, and returns before KeyCell can use that digit's
        // cell.
        if (keyboard->IsKeyDown(KeyCode::LShift) || keyboard->IsKeyDown(KeyCode::RShift))
            for (int32_t p = 0; p < kPages; ++p)
                if (BarKeyPressed(*keyboard, uint8_t(kFirstCellKey + p)))
                {
                    SetPage(p);
                    return 1;
                }
    }

    if (pressTimer != 0.0f)
        pressTimer = std::max(pressTimer - FrameElapsed, 0.0f);

    const UiMouseState mouse = UiMouse();
    if (TheInput && TheInput->GetRightState() == uihelpers::kPressed && TheInput->GetPrevRightState() == 0)
        if (const int32_t cell = CellAt(mouse.x, mouse.y); cell >= 0 && UseSlot(cell))
            return 1;

    if (const int32_t cell = KeyCell(); cell >= 0 && UseSlot(cell))
        return 1;

    if (mouse.left == uihelpers::kReleased)
    {
        const Point orientation = OrientationButton();
        // A button fires on release only when a press on it armed it. Any release disarms both
        // buttons.
        if (orientationArmed && OnButton(orientation, 16, mouse.x, mouse.y))
        {
            orientationArmed = 0;
            PlayInterfaceSound(uihelpers::kWindowSound);
            // Flipping reloads the image and swaps the size, but the position is not clamped again
            // here.
            vertical = vertical ? 0 : 1;
            ApplyOrientation();
            return 1;
        }
        orientationArmed = 0;
        if (plusArmed && OnButton(PlusButton(), 16, mouse.x, mouse.y))
        {
            plusArmed = 0;
            PlayInterfaceSound(uihelpers::kWindowSound);
            plusBarShown = plusBarShown ? 0 : 1;
            return 1;
        }
        plusArmed = 0;
    }

    if (draggedCell != kNone && mouse.left == uihelpers::kReleased)
    {
        const uint8_t from = draggedCell;
        draggedCell = kNone;
        // The index is clamped before QuickSlots is indexed.
        QUICKSLOT_DATA& source = pd->QuickSlots[page][from < kCells ? from : 0];
        if (!uihelpers::Contains(*this, mouse.x, mouse.y))
        {
            // A cell dropped outside the bar is emptied, unless the bars are locked.
            if (!QuickSlotLock)
                EmptyEntry(source);
            return 1;
        }
        const int32_t target = CellAt(mouse.x, mouse.y);
        if (target == from)
        {
            // Released on its own cell within the press time, the press is a click.
            if (pressTimer > 0.0f)
                UseSlot(from);
            return 1;
        }
        // Locked bars ignore moves. With SlotSwap the two entries trade places; otherwise the
        // target is overwritten and marked used, and the source is emptied.
        if (target >= 0 && !QuickSlotLock)
        {
            QUICKSLOT_DATA& to = pd->QuickSlots[page][target];
            if (FeatureDefined(Feature::SlotSwap))
                SwapEntries(source, to);
            else
            {
                TakeEntry(to, source);
                to.Used = 1;
                EmptyEntry(source);
            }
        }
        return 1;
    }

    if (mouse.left == uihelpers::kPressed)
    {
        // A previous left state that is not zero means the press is not fresh, so any drag is
        // dropped and only the window moves.
        if (mouse.prevLeft != 0)
        {
            draggedCell = kNone;
            return DragMove();
        }
        // A fresh press disarms both buttons and any drag before it is tested.
        orientationArmed = plusArmed = 0;
        draggedCell = kNone;
        if (uihelpers::Contains(*this, mouse.x, mouse.y))
        {
            if (const int32_t cell = CellAt(mouse.x, mouse.y); cell >= 0 && UsableEntry(page, cell))
            {
                // A press on a usable cell starts the click window. Render shows the drag once
                // that window runs out.
                draggedCell = uint8_t(cell);
                pressTimer = kClickSeconds;
                return 1;
            }
            if (OnButton(OrientationButton(), 16, mouse.x, mouse.y))
            {
                orientationArmed = 1;
                return 1;
            }
            // Only the main bar has the plus button.
            if (barIndex == 0 && OnButton(PlusButton(), 16, mouse.x, mouse.y))
            {
                plusArmed = 1;
                return 1;
            }
            if (OnButton(PrevPageButton(), 12, mouse.x, mouse.y))
            {
                SetPage(page - 1);
                return 1;
            }
            if (OnButton(NextPageButton(), 12, mouse.x, mouse.y))
            {
                SetPage(page + 1);
                return 1;
            }
        }
    }
    return DragMove();
}

int32_t CQuickSlot::UseSlot(int32_t cell)
{
    CPlayerData* pd = ThePlayerData;
    // UseSlot reads the page again instead of using `page`, so a page changed earlier in this
    // frame is seen.
    const uint8_t p = CurrentPage();
    QUICKSLOT_DATA* entry = UsableEntry(p, cell);
    if (!entry)
        return 0;
    // The busy refusal comes before any routing by bag.
    if (pd->IsBusy())
    {
        uihelpers::PrintSystemMessage(kBusyRefusal, kBarRefusalType);
        return 0;
    }
    if (entry->Bag == kSkillEntryBag)
    {
        // The skill call carries the cell and page as its two values.
        skillslot::SkillSlotCall call;
        call.caller = skillslot::SkillCaller::QuickBar;
        call.first = uint32_t(cell);
        call.second = p;
        return skillslot::UseSkill(entry->Slot, call);
    }
    if (entry->Bag == kActionEntryBag)
    {
        const CCharacter* own = GetOwnCharacter();
        // An action is refused without a message while a skill request is pending, while no own
        // character exists, or while it is channelling.
        if (pd->SkillRequestPending || !own || own->ActionState == CharacterAction::Channelling)
            return 0;
        // For example, action slot 3 is stored as 4.
        pd->PendingAction = uint8_t(entry->Slot + 1);
        return 1;
    }
    if (entry->Bag == kEquipmentBag)
        return UseMount(entry->Slot);
    return UseItemEntry(entry->Bag, uint8_t(entry->Slot));
}

int32_t CQuickSlot::UseMount(uint16_t position)
{
    CPlayerData& pd = *ThePlayerData;
    // Each refusal here still returns 1, so the press counts as handled. The entry's position must
    // hold a mount-type item; after that the item at the mount position is used.
    if (position >= kEquipmentPositions || pd.Bags[0][position].Type != kMountType)
        return 1;
    if (TheWorldMgr && TheWorldMgr->Dungeon)
    {
        uihelpers::PrintSystemMessage(kDungeonRefusal, kBarRefusalType);
        return 1;
    }
    const CCharacter* own = GetOwnCharacter();
    // The mount cooldown blocks only while not already on a vehicle, so a dismount is not held up
    // by it.
    if ((!own || own->VehicleKind == 0) && pd.ItemTimerLeft != 0)
    {
        uihelpers::PrintSystemMessage(kMountCoolingRefusal, kBarRefusalType);
        return 1;
    }
    const ITEM_DATA& mount = pd.Bags[0][kMountPosition];
    const ITEM_INFO* record = pd.GameTables.GetItemInfo(mount.Type, mount.TypeId);
    if (record)
    {
        const bool restricted =
            own && ActionLimitsItemUse(own->ActionState, FeatureDefined(Feature::StrictAttackState));
        const uint8_t kind = itemfields::Category(*record);
        const bool freeKind = kind == 26 || (kind >= 18 && kind <= 23);
        const bool stateValuesZero = itemfields::StateValue(*record, 0) == 0 &&
                                     itemfields::StateValue(*record, 1) == 0 &&
                                     itemfields::StateValue(*record, 2) == 0;
        // The state refusal needs all of these: the action state limits item use, all three state
        // values are zero, the kind is outside 18..23 and 26, and the restriction is not 199.
        if (restricted && stateValuesZero && !freeKind && itemfields::Restriction(*record) != 199)
        {
            uihelpers::PrintSystemMessage(kMountStateRefusal, kBarRefusalType);
            return 1;
        }
    }
    // A cast class of 3 or more gives 3000, otherwise 5000. With no record, 5000 is used. The
    // value goes into CastState slots 1 and 3 before the request is sent.
    const uint32_t summon = record && itemfields::CastClass(*record) >= 3 ? 3000u : 5000u;
    pd.CastState[1] = pd.CastState[3] = summon;
    SendChar_0216();
    return 1;
}

int32_t CQuickSlot::UseItemEntry(uint8_t bag, uint8_t slot)
{
    CPlayerData& pd = *ThePlayerData;
    const ITEM_DATA& item = pd.Bags[bag][slot];
    const uint8_t type = item.Type;
    // Usable types are used; any other item is equipped if it has a position.
    if (UsableType(type))
    {
        pd.UseItem(bag, slot);
        return 1;
    }
    const uint8_t position = CPlayerData::GetEquipSlotForItemType(type);
    if (position == kNotEquippable)
        return 1;
    const uint8_t shield = pd.Bags[0][6].Type, weapon = pd.Bags[0][5].Type;
    // Equipping is refused for a two-handed item while position 6 holds something. It is also
    // refused for an item meant for position 6 while position 5 holds a two-handed weapon and
    // position 6 is empty.
    if ((shield != 0 && CPlayerData::IsTwoHandedWeaponType(type)) ||
        (shield == 0 && weapon != 0 && CPlayerData::IsTwoHandedWeaponType(weapon) && position == 6))
    {
        uihelpers::PrintSystemMessage(kTwoHandedRefusal, kBarRefusalType);
        return 1;
    }
    // Any value other than -1 refuses the item, and the item's name (or an empty string) fills the
    // message.
    if (pd.EquipRefusal(bag, slot) != -1)
    {
        const ITEM_INFO* record = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
        SetMsgArg(MsgArgP, record && record->Name ? record->Name : "");
        uihelpers::PrintSystemMessage(kCannotEquipRefusal, kBarRefusalType);
        return 1;
    }
    uint8_t target = position;
    // Positions 9 and 11 pair with 10 and 12. For example, with 9 filled and 10 empty, the item
    // goes to 10.
    if (position == 9 || position == 11)
    {
        const uint8_t pair = uint8_t(position + 1);
        if (pd.Bags[0][position].Type != 0 && pd.Bags[0][pair].Type == 0)
            target = pair;
    }
    SendItem_Move(bag, slot, 0, target);
    return 1;
}

int32_t CQuickSlot::DropQuickSlotEntry(uint8_t sourcePage, uint8_t index, int32_t sourceKind)
{
    const UiMouseState mouse = UiMouse();
    CPlayerData* pd = ThePlayerData;
    // Returns 0 so another window can take the drop unless it is a release over this bar.
    if (!visible || index == kNone || mouse.left != uihelpers::kReleased ||
        !uihelpers::Contains(*this, mouse.x, mouse.y))
        return 0;
    pressTimer = 0.0f;
    draggedCell = kNone;
    const int32_t cell = CellAt(mouse.x, mouse.y);
    if (cell < 0)
        return 1;
    const uint8_t p = CurrentPage();
    QUICKSLOT_DATA& to = pd->QuickSlots[p][cell];
    // Kind 2 takes a potion slot (index below 2), kind 1 a revolver slot (page below 4, index
    // below 6), kind 0 another quick bar cell. The first two copy only bag, slot and used, then
    // empty their source.
    if (sourceKind == 2)
    {
        if (index < 2)
        {
            TakeEntry(to, pd->PotionSlots[index]);
            EmptyEntry(pd->PotionSlots[index]);
        }
    }
    else if (sourceKind == 1)
    {
        if (sourcePage < 4 && index < 6)
        {
            TakeEntry(to, pd->RevolverSlots[sourcePage][index]);
            EmptyEntry(pd->RevolverSlots[sourcePage][index]);
        }
    }
    else if (sourceKind == 0 && sourcePage < kPages && index < kCells && !(sourcePage == p && index == cell))
    {
        QUICKSLOT_DATA& from = pd->QuickSlots[sourcePage][index];
        if (FeatureDefined(Feature::SlotSwap))
            SwapEntries(from, to);
        else
        {
            TakeEntry(to, from);
            to.Used = 1;
            EmptyEntry(from);
        }
    }
    return 1;
}

int32_t CQuickSlot::DropItem(uint8_t bag, uint8_t slot)
{
    CPlayerData* pd = ThePlayerData;
    if (slot == kNone)
        return 0;
    bool accepted = false;
    // Skills and actions are bounded by their counts. In bag 0 only the mount is taken; elsewhere
    // any usable or equippable item is. A refusal returns 0 so the next window can try.
    if (bag == kSkillEntryBag)
        accepted = slot < pd->Skills.GetCount();
    else if (bag == kActionEntryBag)
        accepted = slot < kActionCount;
    else if (bag < BagCount && slot < BagSlotCount)
    {
        const uint8_t type = pd->Bags[bag][slot].Type;
        const uint8_t position = type ? CPlayerData::GetEquipSlotForItemType(type) : kNotEquippable;
        accepted = bag == kEquipmentBag ? type != 0 && position == kMountPosition
                                        : type != 0 && (UsableType(type) || position != kNotEquippable);
    }
    if (!accepted)
        return 0;
    const UiMouseState mouse = UiMouse();
    if (!visible || mouse.left != uihelpers::kReleased || !uihelpers::Contains(*this, mouse.x, mouse.y))
        return 0;
    pressTimer = 0.0f;
    draggedCell = kNone;
    const int32_t cell = CellAt(mouse.x, mouse.y);
    if (cell >= 0)
        pd->QuickSlots[CurrentPage()][cell] = QUICKSLOT_DATA{bag, slot, 1, 0, 0};
    return 1;
}

void CQuickSlot::RenderCell(int32_t cell, QUICKSLOT_DATA& entry, int32_t mx, int32_t my, bool& hoverSkill)
{
    CPlayerData& pd = *ThePlayerData;
    const Point at = CellOrigin(cell);
    const int32_t cx = x + at.x, cy = y + at.y;
    const bool hovered = OnButton(at, kCellSize, mx, my);
    if (entry.Bag == kSkillEntryBag)
    {
        const SKILL_DATA* skill = entry.Slot < pd.Skills.GetCount() ? pd.Skills.GetAt(entry.Slot) : nullptr;
        if (!skill)
        {
            // A skill that no longer exists marks the entry unused, so UsableEntry skips the cell
            // from then on.
            entry.Used = 0;
            return;
        }
        CInfoBox::DrawSkillIcon(kWhite, cx, cy, skill->SkillId, skill->Level, 1);
        DrawCooldownSweep32(kSweepColour, cx, cy, skill->Cooldown, skill->CooldownLeft);
        if (hovered)
        {
            infoBox.shown = 1;
            infoBox.skillId = skill->SkillId;
            infoBox.skillLevel = skill->Level;
            hoverSkill = true;
        }
        return;
    }
    if (entry.Bag == kActionEntryBag)
    {
        CInfoBox::DrawSubIcon(kWhite, cx, cy, entry.Slot);
        return;
    }
    const ITEM_DATA& item = pd.Bags[entry.Bag][entry.Slot];
    if (item.Type == 0)
    {
        // An empty cell clears the entry; unlike the potion slots, these cells are not refilled.
        entry.Used = 0;
        return;
    }
    const bool locked = item.Extra != 0;
    CInfoBox::DrawItemIcon(kWhite, cx, cy, item.Type, item.TypeId, item.Count, 0, locked ? 0 : 1);
    if (const ITEM_INFO* record = pd.GameTables.GetItemInfo(item.Type, item.TypeId))
    {
        // The mount shows the shared item timer, and usable items show their cooldown group's
        // time.
        if (item.Type == kMountType)
            DrawCooldownSweep32(kSweepColour, cx, cy, pd.ItemTimerDuration, pd.ItemTimerLeft);
        else if (UsableType(item.Type))
            if (const uint8_t group = itemfields::CooldownGroup(*record);
                const uint32_t* left = pd.ItemCooldownLeftOf(group))
                DrawCooldownSweep32(kSweepColour, cx, cy, pd.ItemCooldownTimes[group], *left);
    }
    if (hovered)
    {
        infoBox.shown = 1;
        infoBox.itemType = item.Type;
        infoBox.itemTypeId = item.TypeId;
        hoveredBag = entry.Bag;
        hoveredSlot = uint8_t(entry.Slot);
    }
}

void CQuickSlot::Render()
{
    if (!visible)
        return;
    // Cleared each frame so a tooltip needs a hover in this frame.
    infoBox.shown = 0;
    barImage.Draw(float(x), float(y));
    if (barIndex == 0)
    {
        const Point plus = PlusButton();
        // The plus button uses the upper half of its image while the plus bar is hidden and the
        // lower half while it is shown.
        plusImage.DrawPart(kWhite, float(x + plus.x), float(y + plus.y), 32, 32, 0.0f, 1.0f,
                           plusBarShown ? 0.5f : 0.0f, plusBarShown ? 1.0f : 0.5f);
    }
    CPlayerData* pd = ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const uint8_t p = CurrentPage();
    bool hoverSkill = false;
    for (int32_t cell = 0; cell < kCells; ++cell)
    {
        QUICKSLOT_DATA* entry = UsableEntry(p, cell);
        if (!entry)
            continue;
        RenderCell(cell, *entry, mouse.x, mouse.y, hoverSkill);
        // RenderCell may have just cleared the entry, and then no pressed box is drawn.
        if (!entry->Used)
            continue;
        const Point at = CellOrigin(cell);
        // The pressed box shows while the press is within the click time and the left state is 1
        // or 3, or while the cell's key is held.
        const bool pressed = OnButton(at, kCellSize, mouse.x, mouse.y) && pressTimer > 0.0f &&
                             (mouse.left == 1 || mouse.left == 3);
        if (pressed || CellKeyDown(cell))
            DrawColorBox(kPressedColour, x + at.x, y + at.y, kCellSize, kCellSize);
    }
    const Point text = vertical ? Point{22, 9} : Point{10, 21};
    // Pages are shown counting from 1.
    TheRenderer.DrawTextF(x + text.x, y + text.y, kWhite, 0, "%d", int(p) + 1);

    if (draggedCell == kNone)
    {
        // A hovered skill's tooltip takes precedence over an item's.
        if (hoverSkill)
            infoBox.ShowSkillInfo();
        else if (infoBox.shown)
            infoBox.ShowItemInfo(0, hoveredBag, hoveredSlot, -1, 0, 0, 0, nullptr);
        return;
    }
    // Leaving the pressed cell ends the click window. The drag icon appears only once the window
    // reaches zero, and never while the bars are locked.
    if (!OnButton(CellOrigin(draggedCell), kCellSize, mouse.x, mouse.y))
        pressTimer = 0.0f;
    QUICKSLOT_DATA* dragged = UsableEntry(p, draggedCell);
    if (pressTimer != 0.0f || QuickSlotLock || !dragged)
        return;
    const int32_t ix = mouse.x - 16, iy = mouse.y - 16;
    if (dragged->Bag == kSkillEntryBag)
    {
        const SKILL_DATA* skill = pd->Skills.GetAt(dragged->Slot);
        if (skill)
            CInfoBox::DrawSkillIcon(kDragColour, ix, iy, skill->SkillId, skill->Level, 1);
    }
    else if (dragged->Bag == kActionEntryBag)
        CInfoBox::DrawSubIcon(kDragColour, ix, iy, dragged->Slot);
    else
    {
        const ITEM_DATA& item = pd->Bags[dragged->Bag][dragged->Slot];
        CInfoBox::DrawItemIcon(kDragColour, ix, iy, item.Type, item.TypeId, item.Count, 0, 1);
    }
}
