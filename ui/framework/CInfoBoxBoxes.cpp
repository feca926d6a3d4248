// The text box of CInfoBox, and the skill, buff and item boxes through their rows of
// the window-maker table.

#include <cmath>

#include "gamedata/CPlayerData.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

namespace
{

// The translucent dark fill of the text box and the outline colour of its description text.
constexpr GfxColour kBoxFill = 0xCD1D1F24;
constexpr GfxColour kTextOutline = 0xFF2A2A2A;
// One line of laid-out description text is 15 pixels high; the text box's height counts in these
// steps.
constexpr int32_t kLineStep = 15;

} // namespace

void CInfoBox::FormatCastTime(char* out, size_t size, const char* label, const char* unit, uint8_t quarters)
{
    // Quarters make every time a multiple of 0.25: 8 gives "2", 6 gives 1.5 (one place) and 5
    // gives 1.25 (two places).
    const double t = quarters * 0.25;
    if (t == std::floor(t))
        Format(out, size, "%s: %d%s", label, int32_t(t), unit);
    else if (10 * t != std::floor(10 * t))
        Format(out, size, "%s: %.2f%s", label, t, unit);
    else
        Format(out, size, "%s: %.1f%s", label, t, unit);
}

void CInfoBox::ShowSkillInfo()
{
    // An empty skill-box row shows nothing.
    if (const auto skill = WindowMakers.SkillBox().skill)
        skill(*this);
}

void CInfoBox::ShowBuffInfo(int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
{
    if (const auto buff = WindowMakers.SkillBox().buff)
        buff(*this, days, hours, minutes, seconds);
}

void CInfoBox::LayOutDescription(const char* text)
{
    // Laying out again is skipped only when the same non-null text is asked again. A null text
    // always clears and lays out anew.
    if (text && lastDescription == text)
        return;
    lastDescription = text ? text : "";
    descriptionText.Clear();
    descriptionText.Create(0, 0, 0, 0, InfoBoxTextWidth, -1, 255, 255, 255);
    descriptionText.SetLineHeight(kLineStep);
    descriptionText.SetText(text);
}

void CInfoBox::ShowText(const char* text)
{
    if (!shown)
        return;
    // A null text leaves lines at 0, so only the 60-pixel frame is drawn.
    int32_t lines = 0;
    if (text)
    {
        LayOutDescription(text);
        lines = descriptionText.lineCount;
    }
    // For example, four description lines give a box 4 × 15 + 60 = 120 pixels high, with the text
    // starting 30 pixels down.
    const int32_t height = lines * kLineStep + 60;
    int32_t x = 0, y = 0;
    PlaceAtMouse(InfoBoxWidth(), height, x, y);
    DrawTipBox(x, y, InfoBoxWidth(), height, kBoxFill, 0);
    if (text)
        descriptionText.Render(x + 10, y + 30, 1, kTextOutline);
}

void CInfoBox::ShowItemInfo(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind, int32_t,
                            int32_t, const InfoLineSink& sink)
{
    // The main box is built with comparison 0. The equipped comparison box comes after it, except
    // for kind 100 and for the worn item itself.
    BuildItemInfo(shopFlag, bag, slot, index, kind, sink, 0);
    if (FeatureDefined(Feature::ItemTipTab) && kind != 100 &&
        !ShowsWornItem(shopFlag, bag, slot, index, kind))
        ShowEquippedCompare();
}

bool CInfoBox::ShowsWornItem(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind) const
{
    // The own bags are the source for kind 0 and every kind outside 1..11, with index -1; bag 0 is
    // the equipment.
    const bool ownBags = (kind < 1 || kind > 11) && index == -1 && shopFlag == 0;
    // The slot bound is tested before Bags[0][slot] is read, and only when the slot already
    // matches the item type's equipment slot.
    if (!ownBags || bag != 0 || slot != CPlayerData::GetEquipSlotForItemType(itemType) ||
        slot >= BagSlotCount)
        return false;
    const ITEM_DATA& worn = ThePlayerData->Bags[0][slot];
    return worn.Type == itemType && worn.TypeId == itemTypeId;
}

void CInfoBox::ShowEquippedCompare()
{
    if (const auto compare = WindowMakers.ItemTooltip().equippedCompare)
        compare(*this);
}

void CInfoBox::BuildItemInfo(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
                             const InfoLineSink& sink, int32_t comparison)
{
    if (const auto build = WindowMakers.ItemTooltip().build)
        build(*this, shopFlag, bag, slot, index, kind, sink, comparison);
}
