// The inventory's drawing: the bag cells with their counts, locks and cooldowns, the equipment with
// its worn-out warning, the bag tabs, the figure of the own character, the money, the tooltip and
// the dragged icon above every window.

#include <cstring>

#include "actors/CCharacter.h"
#include "gamedata/ItemRecordFields.h"
#include "platform/gfx/GfxMath.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "render/KeptTransforms.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

// Icon and overlay colours: white for a normal icon, grey for an item whose Extra is non-zero, a
// shade over cooldowns, a highlight on a pressed usable cell, a mark on a clashing equipment cell
// and a tint for the dragged icon.
constexpr GfxColour kSheetItemWhite = 0xffffffffu, kLockedGrey = 0xff555555u, kCooldownShade = 0xa0000000u;
constexpr GfxColour kPressedHighlight = 0x50ffffffu, kClashMark = 0x7fff0000u, kDragTint = 0x7fffffffu;
constexpr uint8_t kMountItemType = 42;

// The item types whose bag cell shows a cooldown sweep and, while a quick click runs, the pressed
// highlight; RenderBagCells uses this one set for both.
bool UsableForCooldown(uint8_t type)
{
    return type == 25 || type == 38 || type == 41 || type == 44 || type == 78 || type == 79 || type == 80 ||
           (type >= 100 && type <= 103);
}

// Edges are included on all four sides, so a 32-pixel cell answers for 33 pixels each way: with cx
// = 100, mx from 100 through 132 is inside.
bool OverSheetCell(int32_t mx, int32_t my, int32_t cx, int32_t cy, int32_t size)
{
    return mx >= cx && mx <= cx + size && my >= cy && my <= cy + size;
}

} // namespace

// Draws in a fixed order: the side panel, the background, the bag cells and the equipment (both of
// which record the hovered item in InfoBox, HoverBag and HoverSlot), the clash mark, the tabs, the
// figure, the money and the tooltip, then the dialogs on top.
void CSheetItem::Render()
{
    if (!visible)
        return;
    CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    // Either of these two button states counts as held for the pressed highlight on a cell.
    const bool held = mouse.left == kPressed || mouse.left == 3;
    // The hover state is reset every frame, so an item the mouse has left shows no tooltip; the
    // cell loops set it again only for the cell under the mouse.
    TooltipAllowed = 1;
    InfoBox.shown = 0;
    HoverBag = 0;
    HoverSlot = kNothingPicked;

    // In this service region a side panel with a two-state button is drawn to the left of the
    // window; the button falls back to off whenever no UI request is pending.
    if (ServiceRegion == 4)
    {
        SidePanel.Draw(float(x - 25), float(y + 40));
        if (RequestIs(UiRequest::None))
            SideButtonState = 0;
        (SideButtonState ? SideButtonOn : SideButtonOff).Draw(float(x - 22), float(y + 174));
    }
    Background.Draw(float(x), float(y));
    RenderBagCells(mouse.x, mouse.y, held);
    RenderEquipment(mouse.x, mouse.y, held);

    // A bag item held over the equipment that cannot be worn beside what is worn.
    if (PickedSlot < BagSlotCount && !PickedFromEquipment)
    {
        // Positions 5 and 6 are read as the worn weapon and the worn shield: a picked item that
        // goes to position 6 over a worn two-handed weapon marks the cell at (196, 173), and a
        // picked two-handed weapon over a worn shield marks the cell at (196, 133).
        const uint8_t type = pd.Bags[CurrentBag][PickedSlot].Type;
        const uint8_t weapon = pd.Bags[0][5].Type;
        const bool shieldWorn = pd.Bags[0][6].Type != 0;
        if (CPlayerData::GetEquipSlotForItemType(type) == 6 && weapon != 0 &&
            CPlayerData::IsTwoHandedWeaponType(weapon))
            DrawColorBox(kClashMark, x + 196, y + 173, kCell, kCell);
        else if (CPlayerData::IsTwoHandedWeaponType(type) && shieldWorn)
            DrawColorBox(kClashMark, x + 196, y + 133, kCell, kCell);
    }

    RenderTabs(mouse.x, mouse.y);
    RenderPreview();

    char money[64] = {};
    CPlayerData::FormatNumberEx(pd.Money, money, sizeof money, 0);
    // The money is right-aligned at 6 pixels per character: a 6-character string starts at x + 184
    // and so ends near x + 220.
    const int32_t moneyX = x - 6 * int32_t(std::strlen(money)) + 220;
    // With the feature defined, the colour depends on the formatted string's length; otherwise it
    // is plain white.
    const GfxColour moneyColour = FeatureDefined(Feature::TextLengthColours)
                                      ? CPlayerData::GetColorByTextLength(money)
                                      : kSheetItemWhite;
    TheRenderer.DrawTextF(moneyX, y + 460, moneyColour, 0, "%s", money);

    // The tooltip: here while no service window is open; above the service windows it is drawn
    // with the dragged icon, after every window.
    if (PickedSlot == kNothingPicked && InfoBox.shown && TooltipAllowed && serviceWindowFlag)
    {
        // TooltipAllowed is cleared so that RenderDragIcon, which runs after every window, does
        // not draw the same tooltip a second time.
        InfoBox.ShowItemInfo(0, HoverBag, HoverSlot, -1, 0, 0, 0, nullptr);
        TooltipAllowed = 0;
    }

    CloseButton.Render(x, y);
    if (CountDialog)
        CountDialog->Render();
    if (ConfirmBox)
        ConfirmBox->Render();
}

void CSheetItem::RenderBagCells(int32_t mx, int32_t my, bool buttonHeld)
{
    CPlayerData& pd = *ThePlayerData;
    // Falls back to bag 1 when CurrentBag is out of range, so the indexing below stays inside
    // Bags.
    const uint8_t bag = CurrentBag < BagCount ? CurrentBag : 1;
    for (int32_t slot = 0; slot < BagSlotCount; ++slot)
    {
        const ITEM_DATA& item = pd.Bags[bag][slot];
        if (item.Type == 0)
            continue;
        // Slots run row by row, six to a row and 39 pixels apart: slot 14 is column 2, row 2, at x
        // + 15 + 78, y + 283 + 78.
        const int32_t cx = x + kGridLeft + kCellPitch * (slot % 6),
                      cy = y + kGridTop + kCellPitch * (slot / 6);
        CInfoBox::DrawItemIcon(item.Extra ? kLockedGrey : kSheetItemWhite, cx, cy, item.Type, item.TypeId,
                               item.Count, 0, 1);
        // The sweep needs the item's table record to find its cooldown group; a group with no
        // entry, or with zero time left, draws nothing.
        const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
        if (info && UsableForCooldown(item.Type))
        {
            const uint8_t group = itemfields::CooldownGroup(*info);
            if (const uint32_t* left = pd.ItemCooldownLeftOf(group); left && *left != 0)
                DrawCooldownSweep32(kCooldownShade, cx, cy, pd.ItemCooldownTimes[group], *left);
        }
        // The cells are 39 apart and each covers 33 pixels, so at most one cell matches the mouse.
        if (!OverSheetCell(mx, my, cx, cy, kCell))
            continue;
        InfoBox.shown = 1;
        InfoBox.itemType = item.Type;
        InfoBox.itemTypeId = item.TypeId;
        HoverBag = bag;
        HoverSlot = uint8_t(slot);
        // The highlight shows only while the click-use timer runs and the button is still held,
        // which marks a press that will use the item when it is released.
        if (UsableForCooldown(item.Type) && clickUse.left > 0.0f && buttonHeld)
            DrawColorBox(kPressedHighlight, cx, cy, kCell, kCell);
    }
}

// Positions 0..7 are 32-pixel cells and 8..13 are 16-pixel cells (EquipCellSize); a worn icon is
// always drawn with a count of 1.
void CSheetItem::RenderEquipment(int32_t mx, int32_t my, bool buttonHeld)
{
    CPlayerData& pd = *ThePlayerData;
    for (int32_t p = 0; p < kEquipPositions; ++p)
    {
        const ITEM_DATA& item = pd.Bags[0][p];
        if (item.Type == 0)
            continue;
        int32_t cx = 0, cy = 0;
        EquipCell(p, cx, cy);
        cx += x;
        cy += y;
        const int32_t size = EquipCellSize(p);
        const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
        CInfoBox::DrawItemIcon(item.Extra ? kLockedGrey : kSheetItemWhite, cx, cy, item.Type, item.TypeId, 1,
                               p < 8 ? 0 : 1, 1);
        // Worn out: below a tenth of its durability the cell blinks.
        if (p < 8 && info && info->MaxDurability != 0 &&
            uint32_t(item.Durability) * 10u < info->MaxDurability)
            DrawColorBox(pd.Highlight.colour, cx, cy, kCell, kCell);
        // Only position 13 shows the item timer's sweep, in the small-cell size.
        if (p == 13 && pd.ItemTimerLeft != 0)
            DrawCooldownSweep16(kCooldownShade, cx, cy, pd.ItemTimerDuration, pd.ItemTimerLeft);
        if (!OverSheetCell(mx, my, cx, cy, size))
            continue;
        InfoBox.shown = 1;
        InfoBox.itemType = item.Type;
        InfoBox.itemTypeId = item.TypeId;
        // HoverBag 0 tells the tooltip that HoverSlot is an equipment position and not a bag slot.
        HoverBag = 0;
        HoverSlot = uint8_t(p);
        // On the equipment, only the mount item type gets the pressed highlight of a quick click.
        if (item.Type == kMountItemType && clickUse.left > 0.0f && buttonHeld)
            DrawColorBox(kPressedHighlight, cx, cy, size, size);
    }
}

// Draws at most five tabs, one for each usable bag, 47 pixels apart; tab k stands for bag k + 1.
// Each tab reads the texture rows k/8..(k+1)/8, so tab 2 reads v 0.25..0.375. The selected tab is
// drawn 6 pixels higher, at y + 251, with the left half of BagIcons, and takes the right half of
// TabSprites when hovered; any other tab is drawn at y + 257 with the right half of BagIcons, plus
// the hover sprite while the mouse is over it.
void CSheetItem::RenderTabs(int32_t mx, int32_t my)
{
    const int32_t tabs = UsableBags();
    for (int32_t k = 0; k < tabs && k < 5; ++k)
    {
        const int32_t tx = x + kTabLeft + kTabPitch * k;
        const bool hovered = mx >= tx && mx <= tx + 46 && my >= y + kTabTop && my <= y + kTabBottom;
        const bool selected = CurrentBag == k + 1;
        const float v0 = float(k) / 8.0f, v1 = float(k + 1) / 8.0f;
        if (selected)
        {
            TabSprites.DrawPart(kSheetItemWhite, float(tx), float(y + 251), 64.0f, 32.0f,
                                hovered ? 0.5f : 0.0f, hovered ? 1.0f : 0.5f, v0, v1);
            BagIcons.DrawPart(kSheetItemWhite, float(tx + 14), float(y + 251), 32.0f, 32.0f, 0.0f, 0.5f, 0.0f,
                              1.0f);
            continue;
        }
        if (hovered)
            TabSpritesHover.DrawPart(kSheetItemWhite, float(tx), float(y + 257), 64.0f, 32.0f, 0.5f, 1.0f, v0,
                                     v1);
        BagIcons.DrawPart(kSheetItemWhite, float(tx + 16), float(y + 257), 32.0f, 32.0f, 0.5f, 1.0f, 0.0f,
                          1.0f);
    }
}

// Moves the own character to the origin, facing -z and upright, renders it through a scaled view
// and an orthographic projection placed on the window, and then puts back its position, facing and
// up vectors. The restore has to follow own->RenderPreview, or the world would see the character
// at the origin. Nothing is drawn without a character or a device.
void CSheetItem::RenderPreview()
{
    CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    GfxDevice* device = TheRenderer.Device();
    if (!own || !device)
        return;
    TheRenderer.Begin3D();
    {
        KeptTransforms saved;
        // The figure draws itself at its place in the world: for the sheet it stands at the origin
        // facing the viewer, and the view scales it and puts it on the window.
        float place[3], facing[3], up[3];
        std::memcpy(place, own->Position, sizeof place);
        std::memcpy(facing, own->Facing, sizeof facing);
        std::memcpy(up, own->Up, sizeof up);
        const float origin[3] = {0.0f, 0.0f, 0.0f}, toViewer[3] = {0.0f, 0.0f, -1.0f},
                    upright[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(own->Position, origin, sizeof place);
        std::memcpy(own->Facing, toViewer, sizeof facing);
        std::memcpy(own->Up, upright, sizeof up);
        // One race value is drawn at scale 100; every other race is drawn at 120.
        const float scale = own->Race == 3 ? 100.0f : 120.0f;
        // The orthographic projection puts y = 0 at the bottom of the screen, so the window row y
        // + 247 becomes ScreenHeight - (y + 247); the figure stands at window x + 125, at depth
        // 100 between the near plane of 1 and the far plane of 200.
        TheRenderer.SetViewMatrix(
            MatrixMultiply(MatrixScaling(scale, scale, scale),
                           MatrixTranslation(float(x + 125), float(ScreenHeight - (y + 247)), 100.0f)));
        TheRenderer.projection =
            MatrixOrthoOffCenterLH(0.0f, float(ScreenWidth), 0.0f, float(ScreenHeight), 1.0f, 200.0f);
        device->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
        // The world's depth lies under the window: the figure is tested against itself only.
        device->Clear(GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
        own->RenderPreview();
        std::memcpy(own->Position, place, sizeof place);
        std::memcpy(own->Facing, facing, sizeof facing);
        std::memcpy(own->Up, up, sizeof up);
    }
    TheRenderer.Begin2D();
}

// Runs after every window. While the sheet is hidden, it drops any pick. While an item is picked,
// no icon is drawn as long as the click-use timer runs and the mouse stays on the cell it started
// on (ClickTimerCovers); once either stops, the timer is zeroed, so moving off the cell turns a
// quick click into a drag for good. With nothing picked, it draws the tooltip that Render left for
// it.
void CSheetItem::RenderDragIcon()
{
    if (!visible)
    {
        PickedSlot = kNothingPicked;
        return;
    }
    CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    if (PickedSlot != kNothingPicked)
    {
        if (clickUse.left > 0.0f && ClickTimerCovers(mouse.x, mouse.y))
            return;
        clickUse.left = 0.0f;
        const bool worn = PickedFromEquipment != 0;
        const uint8_t bag = worn ? 0 : CurrentBag;
        // CurrentBag and PickedSlot are checked against the bag bounds before the item is read.
        if (bag >= BagCount || PickedSlot >= BagSlotCount)
            return;
        const ITEM_DATA& item = pd.Bags[bag][PickedSlot];
        if (item.Type != 0)
            CInfoBox::DrawItemIcon(kDragTint, mouse.x - 16, mouse.y - 16, item.Type, item.TypeId,
                                   worn ? 1 : item.Count, 0, 1);
        return;
    }
    if (TooltipAllowed && InfoBox.shown)
    {
        InfoBox.ShowItemInfo(0, HoverBag, HoverSlot, -1, 0, 0, 0, nullptr);
        TooltipAllowed = 0;
    }
}
