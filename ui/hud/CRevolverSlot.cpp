/*
 * Runs the revolver bar: a view of three neighbouring entries of one page's chain of skills and
 * actions, with the middle one current, and an optional add bar listing every entry of that page.
 * The player data holds the pages (RevolverSlots) and each page's length (RevolverPageCounts); the
 * bar keeps only the page, the current entry, the orientation and the drag state. Each frame
 * Process handles drops ending a drag, then presses on the view's cell and controls, then the
 * keys, then window dragging. Using the current entry rotates the chain to the next one, at once
 * for actions and through the shared skill use for skills. Other windows hand entries over through
 * DropQuickSlotEntry and DropItem.
 */
#include "ui/hud/CRevolverSlot.h"

#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/SettingsSave.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/SkillSlotUse.h"
#include "ui/hud/SlotEntries.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr const char* kRevolverFolder = "data/interface";
constexpr uint8_t kRevolverKey = 19;    // R
constexpr uint8_t kRevolverPageKey = 2; // 1..4 with left Alt: pages 0..3
// Message number and type passed to PrintSystemMessage when a use is refused because the player
// data reports busy.
constexpr int32_t kRevolverBusyMessage = 487, kRevolverRefusalType = 17;
// Press timer started when an add-bar entry is pressed; Render draws the drag icon only once the
// timer is zero or the pointer has left that entry.
constexpr float kRevolverPressTime = 0.5f;
// The view's size along and across the bar, the add bar's depth, the cell pitch.
constexpr int32_t kRevolverViewLength = 158, kRevolverViewDepth = 58, kRevolverAddDepth = 53,
                  kRevolverPitch = 40;
// The value of the mouse's left state that Process and Render treat as a held button.
constexpr int32_t kRevolverHeld = 3;

// A control of the bar at an offset from the view's corner (or the window's, for the add bar's
// controls), one offset per orientation.
struct RevolverControl
{
    // Offsets hx, hy apply to the horizontal layout and vx, vy to the vertical one; size is the
    // side of the square hit area, edges included; onView picks the view's corner (ViewX) over the
    // window's as origin.
    int32_t hx, hy, vx, vy, size;
    bool onView;
};
// clang-format off
constexpr RevolverControl kRevolverOrientation = {141, 14,  33, 141, 11, true};
constexpr RevolverControl kRevolverReset       = {141, 25,  22, 141, 11, true};
constexpr RevolverControl kRevolverAddToggle      = {141, 37,  10, 141, 11, true};
constexpr RevolverControl kRevolverNextEntry   = { 20,  4,  43,  20, 11, true};
constexpr RevolverControl kRevolverPrevEntry   = {126,  4,  43, 126, 11, true};
constexpr RevolverControl kRevolverNextPage    = {  4, 25,  19,   4, 14, true};
constexpr RevolverControl kRevolverLonger      = {  4, 69,  11,   4, 14, false};
constexpr RevolverControl kRevolverShorter     = {  4, 85,  27,   4, 14, false};
// clang-format on

int32_t RevolverWrap(int32_t entry, int32_t length)
{
    // Wraps a single step out of range, enough for the callers' plus or minus one: with length 4,
    // -1 becomes 3 and 4 becomes 0.
    return entry < 0 ? length - 1 : entry >= length ? 0 : entry;
}

} // namespace

CRevolverSlot::CRevolverSlot()
{
    // Default position; LoadConfig runs before ClampToScreen, so the clamp applies to whatever
    // position LoadConfig leaves.
    x = 646;
    y = 77;
    visible = 1;
    LoadConfig();
    ClampToScreen();
}

CRevolverSlot::~CRevolverSlot()
{
    // The layout settings are written when the bar is destroyed.
    SaveConfig();
}

void CRevolverSlot::LoadImages()
{
    // The view texture's sides swap with the orientation: 256 x 64 lying horizontally, 64 x 256
    // standing.
    view.Load(kRevolverFolder, vertical ? "Revolver_View2.tga" : "Revolver_View1.tga",
              vertical ? 64.0f : 256.0f, vertical ? 256.0f : 64.0f);
    addStart.Load(kRevolverFolder, vertical ? "RevolverAdd5.tga" : "RevolverAdd1.tga", 64, 64);
    addCell.Load(kRevolverFolder, vertical ? "RevolverAdd6.tga" : "RevolverAdd2.tga", 64, 64);
    addEnd.Load(kRevolverFolder, vertical ? "RevolverAdd7.tga" : "RevolverAdd3.tga", 64, 64);
    marker.Load(kRevolverFolder, "RevolverAdd4.tga", 64, 64);
}

void CRevolverSlot::LoadConfig()
{
    const std::string section = ReadPosition("REVOLVERSLOT_POS_X", "REVOLVERSLOT_POS_Y", 1);
    const std::string pageText =
        platform::profile::GetString(section, "REVOLVERADDSLOT_PAGE", "0", ConfigIniPath);
    page = ParseConfigInt(pageText);
    // A saved page outside 0..kPages-1 falls back to page 0.
    if (page < 0 || page >= kPages)
        page = 0;
    const std::string shown = platform::profile::GetString(section, "REVOLVERADDSLOT", "", ConfigIniPath);
    // Any text other than ON or OFF leaves addBarShown as it was; the orientation below follows
    // the same rule.
    if (shown == "ON")
        addBarShown = 1;
    else if (shown == "OFF")
        addBarShown = 0;
    const std::string change =
        platform::profile::GetString(section, "REVOLVERSLOT_CHANGE", "", ConfigIniPath);
    if (change == "HORIZONTAL")
        vertical = 0;
    else if (change == "VERTICAL")
        vertical = 1;
    // Images and size depend on the orientation and the add bar just read, so both are redone
    // here.
    LoadImages();
    Fit();
}

void CRevolverSlot::SaveConfig()
{
    const std::string section = WritePosition("REVOLVERSLOT_POS_X", "REVOLVERSLOT_POS_Y");
    // The page is normalised before saving so an out-of-range value is never written.
    if (page < 0 || page >= kPages)
        page = 0;
    const std::string pageText = std::to_string(page);
    SaveSetting(section.c_str(), "REVOLVERADDSLOT_PAGE", pageText.c_str());
    SaveSetting(section.c_str(), "REVOLVERADDSLOT", addBarShown ? "ON" : "OFF");
    SaveSetting(section.c_str(), "REVOLVERSLOT_CHANGE", vertical ? "VERTICAL" : "HORIZONTAL");
}

int32_t CRevolverSlot::Length() const
{
    const CPlayerData* pd = ThePlayerData;
    if (page < 0 || page >= kPages)
        return kMinLength;
    // The stored count is clamped to kMinLength..kMaxLength, so a page never reports fewer than
    // kMinLength entries even when none were set.
    const uint32_t count = pd->RevolverPageCounts[page];
    return count < uint32_t(kMinLength)   ? kMinLength
           : count > uint32_t(kMaxLength) ? kMaxLength
                                          : int32_t(count);
}

QUICKSLOT_DATA* CRevolverSlot::EntryAt(int32_t index) const
{
    CPlayerData* pd = ThePlayerData;
    // Bounded by kMaxLength rather than Length, so entries past the page's current length stay
    // reachable, as Render's clearing loop needs.
    if (page < 0 || page >= kPages || index < 0 || index >= kMaxLength)
        return nullptr;
    return &pd->RevolverSlots[page][index];
}

bool CRevolverSlot::Filled(const QUICKSLOT_DATA* entry)
{
    // An entry counts as filled when it resolves to a learned skill or is an action; null and item
    // entries do not.
    return entry && (slotentries::SkillOf(*ThePlayerData, *entry) || slotentries::IsAction(*entry));
}

int32_t CRevolverSlot::ViewX() const
{
    // In the vertical layout the add bar sits left of the view, so the view moves right by the add
    // bar's depth while it is shown.
    return vertical && addBarShown ? x + kRevolverAddDepth : x;
}

void CRevolverSlot::Fit()
{
    // With the add bar shown and a length of 5, the bar is 40 * 5 + 40 = 240 long and 58 + 53 =
    // 111 deep; horizontally that is 240 x 111, vertically 111 x 240. Without it the window is 158
    // x 58 or 58 x 158.
    const int32_t along = addBarShown ? kRevolverPitch * Length() + kRevolverPitch : kRevolverViewLength;
    const int32_t across = addBarShown ? kRevolverViewDepth + kRevolverAddDepth : kRevolverViewDepth;
    width = vertical ? across : along;
    height = vertical ? along : across;
}

void CRevolverSlot::ViewCell(int32_t k, int32_t& cx, int32_t& cy) const
{
    // Cell k is 0 for the previous entry, 1 for the current and 2 for the next; horizontally cell
    // 1 starts at ViewX() + 62, y + 18.
    cx = vertical ? ViewX() + 7 : ViewX() + 22 + kRevolverPitch * k;
    cy = vertical ? y + 22 + kRevolverPitch * k : y + 18;
}

void CRevolverSlot::AddBarEntry(int32_t i, int32_t& ex, int32_t& ey) const
{
    // Horizontally entry i starts at x + 29 + 40 * i, y + 68; vertically at x + 10, y + 29 + 40 *
    // i.
    ex = vertical ? x + 10 : x + 29 + kRevolverPitch * i;
    ey = vertical ? y + 29 + kRevolverPitch * i : y + 68;
}

int32_t CRevolverSlot::AddBarEntryAt(int32_t px, int32_t py) const
{
    // Hits are 32 x 32 squares, edges included; only the first Length() entries are tested,
    // whether the add bar is shown or not.
    const int32_t length = Length();
    for (int32_t i = 0; i < length; ++i)
    {
        int32_t ex = 0, ey = 0;
        AddBarEntry(i, ex, ey);
        if (ex <= px && px <= ex + 32 && ey <= py && py <= ey + 32)
            return i;
    }
    return -1;
}

namespace
{

bool RevolverHit(const CRevolverSlot& bar, const RevolverControl& c, int32_t px, int32_t py)
{
    const int32_t ox = c.onView ? bar.ViewX() : bar.x;
    // For example the orientation control, laid out horizontally, covers ViewX() + 141 .. + 152
    // across and y + 14 .. y + 25 down.
    const int32_t left = ox + (bar.vertical ? c.vx : c.hx);
    const int32_t top = bar.y + (bar.vertical ? c.vy : c.hy);
    return left <= px && px <= left + c.size && top <= py && py <= top + c.size;
}

} // namespace

void CRevolverSlot::Rotate()
{
    current = RevolverWrap(current + 1, Length());
}

void CRevolverSlot::ResetRotation()
{
    current = 0;
    // The window is refitted because a page change may bring a different length.
    if (addBarShown)
        Fit();
}

int32_t CRevolverSlot::UseCurrent(int32_t usePage, int32_t useEntry)
{
    CPlayerData* pd = ThePlayerData;
    if (usePage != -1 && useEntry != -1)
    {
        // Called back with a page and entry, the bar switches to them first; values out of range
        // fall back to 0.
        page = usePage >= 0 && usePage < kPages ? usePage : 0;
        current = useEntry >= 0 && useEntry < Length() ? useEntry : 0;
    }
    // A busy player gets the refusal message and nothing is used.
    if (pd->IsBusy())
    {
        uihelpers::PrintSystemMessage(kRevolverBusyMessage, kRevolverRefusalType);
        return 0;
    }
    QUICKSLOT_DATA* entry = EntryAt(current);
    if (!Filled(entry))
        return 0;
    if (entry->Bag == slotentries::kSkillBag)
    {
        // The revolver's part of the shared skill use: the skill is noted so that the server's
        // confirmation turns the chain, a skill still cooling down turns it at once, and a use
        // that waits for a dismount comes back to this page and entry.
        skillslot::SkillSlotCall call;
        call.caller = skillslot::SkillCaller::Revolver;
        call.first = uint32_t(page);
        call.second = uint32_t(current);
        call.rotate = [this] { Rotate(); };
        return skillslot::UseSkill(entry->Slot, call);
    }
    // Actions are refused while a skill request is pending, without an own character, or while it
    // is channelling.
    const CCharacter* own = GetOwnCharacter();
    if (pd->SkillRequestPending || !own || own->ActionState == CharacterAction::Channelling)
        return 0;
    // The action is stored as its slot plus one, so action slot 3 is stored as 4.
    pd->PendingAction = uint8_t(entry->Slot + 1);
    // An action turns the chain at once; a skill turns it through the rotate callback given to
    // UseSkill.
    Rotate();
    return 1;
}

int32_t CRevolverSlot::ProcessPress(int32_t mx, int32_t my)
{
    int32_t cx = 0, cy = 0;
    ViewCell(1, cx, cy);
    // Tests run in this order: the middle cell, the add bar's entries, then each control; the
    // first hit takes the press.
    if (cx <= mx && mx <= cx + 32 && cy <= my && my <= cy + 32 && Filled(EntryAt(current)))
    {
        UseCurrent(-1, -1);
        return 1;
    }
    if (addBarShown)
    {
        const int32_t i = AddBarEntryAt(mx, my);
        if (i >= 0 && Filled(EntryAt(i)))
        {
            // A press on an add-bar entry only starts a drag; the move or removal happens on
            // release in Process.
            dragged = uint8_t(i);
            pressTimer = kRevolverPressTime;
            return 1;
        }
    }
    if (RevolverHit(*this, kRevolverOrientation, mx, my))
    {
        vertical = vertical ? 0 : 1;
        LoadImages();
        Fit();
        return 1;
    }
    if (RevolverHit(*this, kRevolverReset, mx, my))
    {
        ResetRotation();
        return 1;
    }
    if (RevolverHit(*this, kRevolverAddToggle, mx, my))
    {
        // Fit runs before the shift because Fit reads only addBarShown, vertical and the length,
        // not x.
        addBarShown = addBarShown ? 0 : 1;
        Fit();
        // Standing on its own, the view keeps its place when the add bar opens at its left.
        if (vertical)
            x += addBarShown ? -kRevolverAddDepth : kRevolverAddDepth;
        return 1;
    }
    // Length is read once, before any control changes the page or its count.
    const int32_t length = Length();
    if (RevolverHit(*this, kRevolverNextEntry, mx, my))
    {
        current = RevolverWrap(current + 1, length);
        return 1;
    }
    if (RevolverHit(*this, kRevolverPrevEntry, mx, my))
    {
        current = RevolverWrap(current - 1, length);
        return 1;
    }
    if (RevolverHit(*this, kRevolverNextPage, mx, my))
    {
        // Page wraps from the last back to 0.
        page = page + 1 >= kPages ? 0 : page + 1;
        ResetRotation();
        return 1;
    }
    if (addBarShown)
    {
        // The count is changed in the player data, so the new length is kept with the page.
        uint32_t& count = ThePlayerData->RevolverPageCounts[page];
        if (RevolverHit(*this, kRevolverLonger, mx, my))
        {
            count = uint32_t(length < kMaxLength ? length + 1 : kMaxLength);
            Fit();
            return 1;
        }
        if (RevolverHit(*this, kRevolverShorter, mx, my))
        {
            count = uint32_t(length > kMinLength ? length - 1 : kMinLength);
            // Shortening past the current entry moves it to the new last one: from length 4 with
            // current 3, the count becomes 3 and current 2, when 4 is above kMinLength.
            if (current > int32_t(count) - 1)
                current = int32_t(count) - 1;
            Fit();
            return 1;
        }
    }
    return 0;
}

int32_t CRevolverSlot::ProcessKeys()
{
    // Keys are ignored while text is being typed.
    if (TheInput->textEntryActive)
        return 0;
    // With left Alt held, the plain R use below never runs, even when no Alt combination matched.
    if (slotentries::KeyHeld(KeyCode::LMenu))
    {
        if (slotentries::KeyPressed(kRevolverKey))
        {
            ResetRotation();
            return 1;
        }
        for (int32_t p = 0; p < kPages; ++p)
            if (slotentries::KeyPressed(uint8_t(kRevolverPageKey + p)))
            {
                page = p;
                ResetRotation();
                return 1;
            }
        return 0;
    }
    if (slotentries::KeyPressed(kRevolverKey) && Filled(EntryAt(current)))
    {
        UseCurrent(-1, -1);
        return 1;
    }
    return 0;
}

int32_t CRevolverSlot::Process()
{
    if (!visible)
        return 0;
    // While the own character is dead, only window dragging is handled.
    if (slotentries::OwnCharacterDead())
        return DragMove();
    slotentries::RunDown(pressTimer);
    const UiMouseState mouse = UiMouse();
    if (dragged != kNotDragged && mouse.left == uihelpers::kReleased)
    {
        QUICKSLOT_DATA* source = EntryAt(dragged);
        // Releasing a dragged entry outside the window empties it.
        if (!uihelpers::Contains(*this, mouse.x, mouse.y))
        {
            if (source)
                slotentries::Empty(*source);
        }
        else if (const int32_t j = addBarShown ? AddBarEntryAt(mouse.x, mouse.y) : -1; j >= 0 && j != dragged)
        {
            // Dropping on another add-bar entry moves the entry: the target is overwritten with a
            // new entry from the source's bag and slot and the source is emptied; nothing is
            // exchanged. Releasing on the same entry, or elsewhere inside the window, changes
            // nothing.
            QUICKSLOT_DATA* target = EntryAt(j);
            if (source && target)
            {
                *target = QUICKSLOT_DATA{source->Bag, source->Slot, 1, 0, 0};
                slotentries::Empty(*source);
            }
        }
        // Any release ends the drag and is consumed.
        dragged = kNotDragged;
        return 1;
    }
    if (mouse.FreshPress())
    {
        // A fresh press always ends an earlier drag before being tested.
        dragged = kNotDragged;
        if (uihelpers::Contains(*this, mouse.x, mouse.y) && ProcessPress(mouse.x, mouse.y))
            return 1;
    }
    else if (mouse.left != kRevolverHeld)
        // An idle button ends a press that never saw its release (the release went elsewhere).
        dragged = kNotDragged;
    if (ProcessKeys())
        return 1;
    // Anything not consumed above goes to window dragging.
    return DragMove();
}

void CRevolverSlot::DrawEntry(const QUICKSLOT_DATA* entry, int32_t ex, int32_t ey, uint32_t colour,
                              int32_t mx, int32_t my)
{
    // Null and unused entries draw nothing.
    if (!entry || !entry->Used)
        return;
    if (const SKILL_DATA* skill = slotentries::SkillOf(*ThePlayerData, *entry))
    {
        CInfoBox::DrawSkillIcon(colour, ex, ey, skill->SkillId, skill->Level, 1);
        DrawCooldownSweep32(0xA0000000, ex, ey, skill->Cooldown, skill->CooldownLeft);
        // Hovering a skill records it for the info box, which Render shows after drawing.
        if (ex <= mx && mx <= ex + 32 && ey <= my && my <= ey + 32)
        {
            info.shown = 1;
            info.skillId = skill->SkillId;
            info.skillLevel = skill->Level;
        }
    }
    else if (slotentries::IsAction(*entry))
        CInfoBox::DrawSubIcon(colour, ex, ey, entry->Slot);
}

void CRevolverSlot::Render()
{
    if (!visible)
        return;
    // The hover info is rebuilt each frame by DrawEntry.
    info.shown = 0;
    CPlayerData* pd = ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const int32_t vx = ViewX();
    const int32_t length = Length();
    // The current entry returns to 0 when it lies past the page's length.
    if (current >= length)
        current = 0;
    // Entries that name no learned skill or action any more are switched off.
    for (int32_t i = 0; i < kMaxLength; ++i)
        if (QUICKSLOT_DATA* entry = EntryAt(i); entry->Used && !Filled(entry))
            entry->Used = 0;

    view.Draw(float(vx), float(y));
    TheRenderer.DrawTextF(vertical ? vx + 29 : vx + 85, vertical ? y + 82 : y + 39, 0xFFFFFFFF, 0, "%s", "R");
    // Previous, current and next: with length 5 and current 0 the view shows entries 4, 0 and 1,
    // the outer two greyed.
    const int32_t shownEntries[3] = {RevolverWrap(current - 1, length), current,
                                     RevolverWrap(current + 1, length)};
    for (int32_t k = 0; k < 3; ++k)
    {
        int32_t cx = 0, cy = 0;
        ViewCell(k, cx, cy);
        DrawEntry(EntryAt(shownEntries[k]), cx, cy, k == 1 ? 0xFFFFFFFF : slotentries::kGreyColour, mouse.x,
                  mouse.y);
    }
    int32_t mx = 0, my = 0;
    ViewCell(1, mx, my);
    const bool overMiddle = mx <= mouse.x && mouse.x <= mx + 32 && my <= mouse.y && mouse.y <= my + 32;
    // The middle cell looks pressed while R is held, or while the button is held over it, unless
    // the keys are taken.
    if (slotentries::KeysFree(false) &&
        (slotentries::KeyHeld(kRevolverKey) || (overMiddle && mouse.left == kRevolverHeld)))
        slotentries::DrawPressedBox(mx, my);
    TheRenderer.DrawTextF(vertical ? vx + 21 : vx + 7, vertical ? y + 5 : y + 27, 0xFFFFFFFF, 0, "%d",
                          page + 1);

    if (addBarShown)
    {
        if (vertical)
        {
            addStart.Draw(float(x), float(y));
            for (int32_t i = 0; i < length; ++i)
                addCell.Draw(float(x), float(y + 25 + kRevolverPitch * i));
            // The end cap follows the last cell: with length 5 it starts 25 + 200 from the bar's
            // start.
            addEnd.Draw(float(x), float(y + 25 + kRevolverPitch * length));
        }
        else
        {
            addStart.Draw(float(x), float(y + kRevolverViewDepth));
            for (int32_t i = 0; i < length; ++i)
                addCell.Draw(float(x + 25 + kRevolverPitch * i), float(y + kRevolverViewDepth));
            addEnd.Draw(float(x + 25 + kRevolverPitch * length), float(y + kRevolverViewDepth));
        }
        for (int32_t i = 0; i < length; ++i)
        {
            int32_t ex = 0, ey = 0;
            AddBarEntry(i, ex, ey);
            DrawEntry(EntryAt(i), ex, ey, 0xFFFFFFFF, mouse.x, mouse.y);
            TheRenderer.DrawTextF(ex + 23, ey + 20, 0xFFFFFFFF, 0, "%d", i + 1);
        }
        marker.Draw(float(vertical ? x + 7 : x + 24 + kRevolverPitch * current),
                    float(vertical ? y + 24 + kRevolverPitch * current : y + 64));
        TheRenderer.DrawTextF(vertical ? x + 23 : x + 28 + kRevolverPitch * length,
                              vertical ? y + 26 + kRevolverPitch * length : y + 81, 0xFFFFFFFF, 0, "%d",
                              page + 1);
    }

    // The info box is shown only when nothing is being dragged.
    if (dragged == kNotDragged)
    {
        if (info.shown)
            info.ShowSkillInfo();
        return;
    }
    // Leaving the pressed entry zeroes the press timer so the drag icon appears at once.
    if (AddBarEntryAt(mouse.x, mouse.y) != dragged)
        pressTimer = 0.0f;
    if (pressTimer == 0.0f)
    {
        const QUICKSLOT_DATA* entry = EntryAt(dragged);
        if (const SKILL_DATA* skill = entry ? slotentries::SkillOf(*pd, *entry) : nullptr)
            CInfoBox::DrawSkillIcon(slotentries::kDragIconColour, mouse.x - 16, mouse.y - 16, skill->SkillId,
                                    skill->Level, 1);
        else if (entry && slotentries::IsAction(*entry))
            CInfoBox::DrawSubIcon(slotentries::kDragIconColour, mouse.x - 16, mouse.y - 16, entry->Slot);
    }
}

namespace
{

// The point is in the part of the bar that takes drops: the add bar, or in the vertical layout
// the whole window.
bool InRevolverDropArea(const CRevolverSlot& bar, int32_t px, int32_t py)
{
    if (!uihelpers::Contains(bar, px, py))
        return false;
    // Horizontally only the add bar's band, y + 58 .. y + 111, takes drops; vertically the whole
    // window does.
    return bar.vertical ||
           (bar.y + kRevolverViewDepth <= py && py <= bar.y + kRevolverViewDepth + kRevolverAddDepth);
}

} // namespace

int32_t CRevolverSlot::DropQuickSlotEntry(uint8_t sourcePage, uint8_t index, int32_t sourceKind)
{
    (void)sourceKind; // only the quick bars offer their entries here
    const UiMouseState mouse = UiMouse();
    // Only a release over the drop area, with the add bar shown, is handled; anything else returns
    // 0 for other windows.
    if (!visible || index == kNotDragged || !addBarShown || mouse.left != uihelpers::kReleased ||
        !InRevolverDropArea(*this, mouse.x, mouse.y))
        return 0;
    dragged = kNotDragged;
    pressTimer = 0.0f;
    CPlayerData* pd = ThePlayerData;
    QUICKSLOT_DATA* target = EntryAt(AddBarEntryAt(mouse.x, mouse.y));
    // A release over the drop area that misses every entry, or names a quick slot outside 5 pages
    // of 10 cells, still counts as handled.
    if (!target || sourcePage >= 5 || index >= 10)
        return 1;
    QUICKSLOT_DATA& source = pd->QuickSlots[sourcePage][index];
    // Only skill and action entries are taken; a taken entry is moved, so its quick slot is
    // emptied.
    if (!source.Used || (source.Bag != slotentries::kSkillBag && source.Bag != slotentries::kActionBag))
        return 1;
    *target = QUICKSLOT_DATA{source.Bag, source.Slot, 1, 0, 0};
    slotentries::Empty(source);
    return 1;
}

int32_t CRevolverSlot::DropItem(uint8_t bag, uint8_t slot)
{
    const UiMouseState mouse = UiMouse();
    // Only skill and action bags are accepted; the source stays untouched because the target is a
    // new entry.
    if ((bag != slotentries::kSkillBag && bag != slotentries::kActionBag) || !visible ||
        slot == kNotDragged || !addBarShown || mouse.left != uihelpers::kReleased ||
        !InRevolverDropArea(*this, mouse.x, mouse.y))
        return 0;
    dragged = kNotDragged;
    pressTimer = 0.0f;
    if (QUICKSLOT_DATA* target = EntryAt(AddBarEntryAt(mouse.x, mouse.y)))
        *target = QUICKSLOT_DATA{bag, slot, 1, 0, 0};
    // Handled even when no add-bar entry was under the pointer.
    return 1;
}
