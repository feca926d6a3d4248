// The item tooltip of CInfoBox: the lines of one item, drawn as a box or handed to a line sink.
// The framework reaches it through the window-maker table's item tooltip row.

#include "ui/sheets/ItemTooltip.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "gamedata/NpcRecords.h"
#include "gamedata/UseRules.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

// Named, so that the sheet files built in one batch with this one keep their own helpers.
namespace itemtooltip
{
namespace
{

// The colour of the tooltip box, and of the outline drawn around the description text.
constexpr GfxColour kItemBoxFill = 0xCD1D1F24;
constexpr GfxColour kItemBoxOutline = 0xFF2A2A2A;
// The height of one tooltip line, used by LineY, by PriceY, by the description text and by the box
// height.
constexpr int32_t kTooltipStep = 15;
// Slot 14 is the slot value treated as not worn, and slot 5 is the weapon slot. Weapons show
// attack lines and every other worn item shows defence lines.
constexpr uint8_t kNoEquipSlot = 14;
constexpr uint8_t kWeaponSlot = 5;

// A linear search over a short literal list of item types.
bool In(uint8_t value, std::initializer_list<uint8_t> set)
{
    for (uint8_t v : set)
        if (v == value)
            return true;
    return false;
}

// What the source of a tooltip gives: durability, gems, craft text, and for the personal shops a
// count and unit price.
struct Instance
{
    uint16_t durability = 0;
    std::array<uint8_t, 6> gems{};
    const char* craft = nullptr;
    uint32_t count = 0;
    uint32_t unitPrice = 0;
};

// This copies the six gem bytes and the craft text pointer. The unit price stays 0, because only
// the shop kinds set it.
void FromItem(const ITEM_DATA& item, Instance& out)
{
    out.durability = item.Durability;
    std::memcpy(out.gems.data(), item.Gems, 6);
    out.craft = item.CraftText;
    out.count = item.Count;
}

// Each index is checked against its list; outside it the tooltip has no instance. The kinds that a
// window lends take the item of the box's lender.
Instance FindInstance(const CPlayerData& pd, const ItemTooltipSource* lender, int32_t kind, uint8_t bag,
                      uint8_t slot, int32_t index)
{
    Instance in;
    // Any kind outside 1 to 11 is read as kind 0. For kind 0, an index of -1 picks the bag slot,
    // the next StorageSlotCount indices pick storage, and the range after that picks guild
    // storage. For example, index StorageSlotCount + 2 is guild storage slot 2.
    if (kind < 1 || kind > 11)
        kind = 0;
    switch (kind)
    {
    case 0:
        if (index == -1 && bag < BagCount && slot < BagSlotCount)
            FromItem(pd.Bags[bag][slot], in);
        else if (index >= 0 && index < StorageSlotCount)
            FromItem(pd.StorageSlots[index], in);
        else if (index >= StorageSlotCount && index < 2 * StorageSlotCount)
            FromItem(pd.GuildStorageSlots[index - StorageSlotCount], in);
        break;
    case 1:
    case 2:
        if (index >= 0 && index < 8)
            FromItem(kind == 1 ? pd.TradeSlots.Own[index] : pd.TradeSlots.Partner[index], in);
        break;
    case 3:
        // Kind 3 reads the own shop: each of its 20 entries points at a bag slot. The unit price
        // is taken even when that pointer is out of range.
        if (bag < 20)
        {
            const SELFSHOP_SLOT& entry = pd.SelfShopSlots[bag];
            if (entry.Bag < BagCount && entry.Slot < BagSlotCount)
                FromItem(pd.Bags[entry.Bag][entry.Slot], in);
            in.unitPrice = entry.UnitPrice;
        }
        break;
    case 4:
        // Kind 4 reads another player's shop, where the entry itself carries the instance values.
        if (bag < 20)
        {
            const SELFSHOP_VIEW_ITEM& entry = pd.SelfShopViewItems[bag];
            in.durability = entry.Durability;
            std::memcpy(in.gems.data(), entry.Gems, 6);
            in.craft = entry.CraftText;
            in.count = entry.Count;
            in.unitPrice = entry.UnitPrice;
        }
        break;
    case 6:
        if (index >= 0 && index < 36)
            FromItem(pd.ItemBoxSlots[index], in);
        break;
    case 9:
        // Kind 9 gives only durability, with no gems and no craft text.
        if (bag < 13)
            in.durability = pd.InspectItems[bag].Durability;
        break;
    case 7:
    case 8:
    case 10:
    case 11:
        // The lent kinds use whatever item the box's lender offers. Without a lender, or without
        // an item, the instance stays empty.
        if (lender)
            if (const ITEM_DATA* item = lender->TooltipItem())
                FromItem(*item, in);
        break;
    default: // kind 5: no instance (the builder takes the maximum durability)
        break;
    }
    return in;
}

// The values of the item with its gems added.
struct Values
{
    uint16_t maxDurability = 0;
    uint8_t element = 0;
    int32_t pools[3] = {}; // HP, SP, MP
    int32_t stats[6] = {};
    int32_t flag5209 = 0;
    int32_t value5082 = 0;
    int32_t gemSpeed = 0, gemAttack = 0, gemRange = 0, gemDefence = 0, gemDefence2 = 0;
    std::array<uint8_t, 6> gems{};
};

bool Socketable(int32_t kind, uint8_t type)
{
    // Kind 9 and the listed types never take gem values or show a socket row.
    return kind != 9 && !In(type, {24, 25, 30, 38, 39, 41, 44, 78, 79, 80, 95, 100, 101, 102, 103});
}

Values AddUpValues(const CPlayerData& pd, const ITEM_INFO& info, const Instance& in, int32_t kind,
                   int32_t shopFlag)
{
    Values v;
    // The values start from the item's own record and then add each gem's values.
    v.maxDurability = info.MaxDurability;
    v.element = itemfields::Element(info);
    for (int32_t i = 0; i < 6; ++i)
        v.stats[i] = itemfields::StatBonus(info, i);
    v.flag5209 = itemfields::Flag5209(info);
    v.value5082 = itemfields::Value5082(info);
    // Pool bonuses are read only for types outside this list; for the listed types they stay 0
    // unless gems add them.
    if (!In(info.Type, {25, 38, 41, 44, 78, 79, 80, 100, 101, 102, 103}))
        for (int32_t i = 0; i < 3; ++i)
            v.pools[i] = itemfields::PoolBonus(info, i);
    // In shops, and for items that cannot take gems, no gem is added. The gem array then stays
    // zero, so SocketRow draws every socket as empty.
    if (!Socketable(kind, info.Type) || shopFlag)
        return v;
    for (size_t i = 0; i < in.gems.size(); ++i)
    {
        // A gem byte is looked up as a type 30 item. A zero byte, or a byte with no record, is
        // skipped and leaves its socket empty.
        const ITEM_INFO* gem = in.gems[i] ? pd.GameTables.GetItemInfo(30, in.gems[i]) : nullptr;
        if (!gem)
            continue;
        v.gems[i] = in.gems[i];
        v.gemSpeed += itemfields::AttackSpeed(*gem);
        v.gemAttack += itemfields::MinAttack(*gem);
        // The sum is kept in 16 bits, so a total above 65535 wraps.
        v.maxDurability = uint16_t(v.maxDurability + gem->MaxDurability);
        for (int32_t p = 0; p < 3; ++p)
            v.pools[p] += itemfields::PoolBonus(*gem, p);
        for (int32_t s = 0; s < 6; ++s)
            v.stats[s] += itemfields::StatBonus(*gem, s);
        v.flag5209 += itemfields::Flag5209(*gem);
        v.value5082 += itemfields::Value5082(*gem);
        v.gemRange += itemfields::AttackSpread(*gem);
        v.gemDefence += itemfields::Defence(*gem);
        v.gemDefence2 += itemfields::SecondDefence(*gem);
        const uint8_t element = itemfields::Element(*gem);
        // The first non-zero element is kept, and a different non-zero element clears it. For
        // example, an item of 0 with gems 2, 3, 2 goes 2, then 0, then 2 again, because a cleared
        // element counts as unset.
        if (v.element == 0)
            v.element = element;
        else if (element != 0 && element != v.element)
            v.element = 0;
    }
    return v;
}

// The reason an item is unusable: 0 none, 1 race or class, 2 mode, 3 level, 11 category.
int32_t UnusableReason(const CPlayerData& pd, const ITEM_INFO& info, int32_t kind, bool& usable)
{
    // Each check overwrites usable but keeps the first reason found. The order is race or class
    // (1), mode (2), level (3), then category (11). An item of the wrong class and too high a
    // level therefore gives 1.
    usable = true;
    int32_t reason = 0;
    const bool raceOk = RaceAllows(info.RaceRule, pd.Race);
    usable = raceOk;
    // A class above 5 is rejected before it can index the six class flags.
    if (pd.Class > 5 || !info.ClassFlags[pd.Class] || !raceOk)
    {
        usable = false;
        reason = 1;
    }
    if (!GrowAllows(pd.Grow, info.RequiredGrow))
    {
        usable = false;
        reason = reason ? reason : 2;
    }
    // Types 30 and 95 have no level requirement.
    if (info.Type != 30 && info.Type != 95 && pd.Level < info.RequiredLevel)
    {
        usable = false;
        reason = reason ? reason : 3;
    }
    const uint8_t category = itemfields::Category(info);
    // Category 64 requires Sex 0, and category 65 requires Sex 1.
    if ((category == 64 && pd.Sex != 0) || (category == 65 && pd.Sex != 1))
    {
        usable = false;
        reason = reason ? reason : 11;
    }
    // Kind 9 and the listed types end up usable with reason 0, whatever the checks above found.
    if (kind == 9 ||
        In(info.Type, {25, 27, 28, 29, 30, 38, 41, 43, 44, 78, 79, 80, 94, 95, 99, 100, 101, 102, 103}))
    {
        usable = true;
        reason = 0;
    }
    return reason;
}

// One tooltip being built.
class ItemTooltip
{
public:
    // The builder holds references to the box, the player data and the record. It lives only for a
    // single Build call.
    ItemTooltip(CInfoBox& box, const CPlayerData& pd, const ITEM_INFO& info, const InfoLineSink& sink)
        : box(box), pd(pd), info(info), sink(sink)
    {
    }

    void Build(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind, int32_t comparison);

private:
    // Formats into the line buffer and hands the line to the sink; returns the text's width.
    int32_t Emit(int32_t dx, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t lineIndex,
                 const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 8, 9)))
#endif
        ;
    int32_t LineY() const
    {
        return y + 40 + kTooltipStep * line;
    }
    int32_t PriceY() const
    {
        return y + 45 + kTooltipStep * line;
    }
    int32_t LineCount(int32_t shopFlag, int32_t kind, uint8_t equipSlot) const;
    void GemLines();
    void DefenceLines();
    void AttackLines();
    void BonusLines();
    void NameLines(int32_t kind, int32_t comparison, uint8_t equipSlot);
    void PriceLines(int32_t shopFlag, int32_t kind);
    void GuildHousePrice();
    void AmountLine(int32_t message, uint32_t amount, uint8_t r, uint8_t g, uint8_t b, bool redWhenShort,
                    uint32_t needed);
    void TextLengthColour(const char* amount, uint8_t& r, uint8_t& g, uint8_t& b) const;
    void SocketRow(int32_t kind);

    CInfoBox& box;
    const CPlayerData& pd;
    const ITEM_INFO& info;
    InfoLineSink sink;
    Instance instance;
    Values values;
    int32_t craft[10] = {}; // pairs 0, 2, ..., 18
    int32_t upgrade = 0;
    bool usable = true;
    int32_t reason = 0;
    bool socketRow = false;
    bool direct = true;
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t line = 0;
    uint8_t cr = 255, cg = 255, cb = 255;
};

int32_t ItemTooltip::Emit(int32_t dx, int32_t ly, uint8_t r, uint8_t g, uint8_t b, int32_t lineIndex,
                          const char* format, ...)
{
    // The line is formatted into a kLineBytes buffer, where longer text is cut, and placed 10
    // pixels plus dx inside the box. The width returned is measured in font 0, so a caller can
    // place a second part after it.
    char text[CInfoBox::kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    sink(x + 10 + dx, ly, r, g, b, 0, lineIndex, text);
    return TheRenderer.GetTextWidth(text, int32_t(std::strlen(text)), 0);
}

// This counts the lines that size the box before any of them is drawn. Weapons start at 2, for
// attack and speed, and every other item starts at 1.
int32_t ItemTooltip::LineCount(int32_t shopFlag, int32_t kind, uint8_t equipSlot) const
{
    int32_t n = equipSlot == kWeaponSlot ? 2 : 1;
    n += values.element != 0;
    for (int32_t p : values.pools)
        n += p != 0;
    for (int32_t s : values.stats)
        n += s != 0;
    n += values.flag5209 != 0;
    n += values.value5082 != 0;
    const uint32_t price = itemfields::Price(info);
    if (shopFlag)
    {
        n += price != 0;
        // On map kind 1, the guild house, a shop adds one line for the base price, and two more
        // for types 30 and 95. It adds another line when the house's facility is refused.
        if (pd.GetMapKind() == 1)
        {
            n += 1 + (info.Type == 30 || info.Type == 95 ? 2 : 0);
            n += !const_cast<CPlayerData&>(pd).CanUseGuildHouseFacility(uint32_t(pd.NpcId));
        }
    }
    else if (kind == 3 || kind == 4)
        n += 2;
    else if (!RequestIs(UiRequest::Shop))
        n += price != 0 && kind != 11;
    else
        n += itemfields::SellPrice(info) != 0;
    n += box.descriptionText.lineCount;
    n += values.maxDurability != 0;
    if (info.Type == 30)
    {
        n += info.RequiredLevel != 0;
        n += info.RaceRule != 0;
        for (uint8_t f : info.ClassFlags)
            n += f != 0;
        n += info.RequiredGrow != 0;
        n += itemfields::GemValue(info) != 0;
    }
    n += itemfields::SecondDefence(info) != 0;
    n += info.Type != 30 && info.Type != 95 && info.RequiredLevel != 0;
    n += FeatureDefined(Feature::ColourMarkup) && !usable && reason != 0;
    // Each base value is matched to its craft digit pair: HP, SP and MP to pairs 12, 16 and 14,
    // and the six stats to pairs 0 to 10. A craft part whose base is 0 gets a line of its own. For
    // example, pair 16 reads craft[8].
    static const int32_t pairs[9] = {12, 16, 14, 0, 2, 4, 6, 8, 10};
    const int32_t bases[9] = {values.pools[0], values.pools[1], values.pools[2],
                              values.stats[0], values.stats[1], values.stats[2],
                              values.stats[3], values.stats[4], values.stats[5]};
    for (int32_t i = 0; i < 9; ++i)
        n += craft[pairs[i] / 2] != 0 && bases[i] == 0;
    // An upgrade of 51 or more adds the bonus line that NameLines draws.
    n += upgrade >= 51;
    return n;
}

void ItemTooltip::Build(int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
                        int32_t comparison)
{
    TheCursor.DrawTargetNameOnce();
    // In regions 0 and 1, names of 17 bytes or fewer get a width of 150, and longer names get 170.
    if (ServiceRegion == 0 || ServiceRegion == 1)
        InfoBoxWidth() = std::strlen(info.Name ? info.Name : "") <= 17 ? 150 : 170;
    w = InfoBoxWidth();
    // The main tooltip records its width, so the comparison box can be placed beside it.
    if (!comparison)
        box.mainWidth = w;
    const uint8_t equipSlot = CPlayerData::GetEquipSlotForItemType(info.Type);
    instance = FindInstance(pd, box.lender, kind, bag, slot, index);
    if (kind == 5 || shopFlag)
        instance.durability = info.MaxDurability;
    values = AddUpValues(pd, info, instance, kind, shopFlag);
    for (int32_t i = 0; i < 10; ++i)
        craft[i] = CPlayerData::ParseCraftDigits(2 * i, instance.craft);
    upgrade = craft[9];
    reason = UnusableReason(pd, info, kind, usable);

    const char* description = info.Description ? info.Description : "";
    // The description is wrapped again only when its pointer changes. The comparison is by
    // pointer, not by content.
    if (box.lastDescription != description)
    {
        box.lastDescription = description;
        box.descriptionText.Clear();
        box.descriptionText.Create(0, 0, 0, 0, InfoBoxTextWidth, -1, 255, 255, 255);
        box.descriptionText.SetLineHeight(kTooltipStep);
        box.descriptionText.SetText(description);
    }
    const int32_t n = LineCount(shopFlag, kind, equipSlot);
    socketRow =
        !In(info.Type, {27, 28, 29, 30, 95, 99}) && Socketable(kind, info.Type) && info.SocketCount != 0;
    // The height is 15 pixels per counted line plus 60, and 20 more with a socket row. For
    // example, 8 lines with sockets make 200.
    h = kTooltipStep * n + 60 + (socketRow ? 20 : 0);

    const int32_t mouseX = TheCursor.mouseX, mouseY = TheCursor.mouseY;
    // The main box goes left of the cursor and the comparison box goes further left of the main
    // one. When a box runs off the left edge, the main one moves 8 pixels right of the cursor. For
    // example, with mouse 100, main width 150 and w 150, the comparison starts at -208, below
    // -158, so it moves to 266.
    x = comparison ? mouseX - box.mainWidth - w - 8 : mouseX - w;
    y = mouseY;
    if (x < 0)
        x = comparison && x < -8 - w ? mouseX + box.mainWidth + 16 : mouseX + 8;
    // After that, the box is pushed back inside the right edge and the bottom edge.
    if (x + w > ScreenWidth)
        x = ScreenWidth - w;
    if (y < 0)
        y = 0;
    if (y + h > ScreenHeight)
        y = ScreenHeight - h;

    // Worn items get a small tab with their icon above the box, except for kind 100.
    const bool tab = FeatureDefined(Feature::ItemTipTab) && equipSlot != kNoEquipSlot && kind != 100;
    if (tab)
    {
        DrawTipBox(x, y - 20, 120, 15, kItemBoxFill, 0);
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + 105, y - 14, info.Type, info.TypeId, 1, 1, 1);
    }
    // Without a sink, the builder draws the box and its lines itself. With a sink, it only tells
    // the lender where the box starts.
    direct = !sink;
    if (direct)
    {
        DrawTipBox(x, y, w, h, kItemBoxFill, 0);
        sink = CInfoBox::DrawLineText;
    }
    else if (box.lender)
        box.lender->SetTooltipOrigin(x, y);

    // When colour markup is on and the item is unusable, the first line is left free for the red
    // reason that NameLines draws at y + 40.
    line = FeatureDefined(Feature::ColourMarkup) && !usable && reason != 0 ? 1 : 0;
    cr = cg = cb = 255;
    if (info.Type == 30)
        GemLines();
    else if (equipSlot != kWeaponSlot)
        DefenceLines();
    else
        AttackLines();
    BonusLines();
    if (info.Type != 30 && info.Type != 95 && info.RequiredLevel != 0)
    {
        const bool low = pd.Level < info.RequiredLevel;
        // The required level is shown in red when the character's level is below it.
        Emit(0, LineY(), 255, low ? 0 : 255, low ? 0 : 255, line, "%s %5d", GetMsg(5211), info.RequiredLevel);
        ++line;
    }
    if (FeatureDefined(Feature::ItemTipTab) && equipSlot != kNoEquipSlot)
    {
        // The tab's label is green for the comparison box and orange for the main one. Kind 100
        // has no tab and so no label.
        if (comparison)
            CInfoBox::DrawLine(x + 9, y - 12, 0, 255, 64, 0, -1, "%s", GetMsg(6541));
        else if (kind != 100)
            CInfoBox::DrawLine(x + 9, y - 12, 255, 128, 0, 0, -1, "%s", GetMsg(6542));
    }
    NameLines(kind, comparison, equipSlot);
    PriceLines(shopFlag, kind);
    if (!In(info.Type, {27, 28, 29, 30, 95, 99}) && values.maxDurability != 0)
    {
        Emit(0, PriceY(), cr, cg, cb, line, "%s : %d/%d", GetMsg(5221), instance.durability,
             values.maxDurability);
        ++line;
    }
    // A game master with the world's detail display on sees the item's table place.
    if (pd.IsGM && CursorWorld->GmDetailShown())
    {
        Emit(0, LineY(), cr, cg, cb, line, "Category: %d, Number: %d", info.Type, info.TypeId);
        ++line;
    }
    if (direct)
    {
        // The description and the socket row are drawn only in direct mode. A sink receives
        // neither.
        box.descriptionText.Render(x + 10, y + 50 + kTooltipStep * line, 1, kItemBoxOutline);
        line += box.descriptionText.lineCount;
        SocketRow(kind);
    }
}

void ItemTooltip::GemLines()
{
    // A gem shows a header, then one line for each requirement field that is set, using messages
    // 5182 to 5189 in the order of the fields.
    Emit(0, LineY(), cr, cg, cb, line, "%s", GetMsg(5181));
    ++line;
    const int32_t flags[8] = {info.RequiredLevel, info.RaceRule,      info.ClassFlags[0], info.ClassFlags[1],
                              info.ClassFlags[2], info.ClassFlags[3], info.ClassFlags[4], info.ClassFlags[5]};
    for (int32_t i = 0; i < 8; ++i)
        if (flags[i] != 0)
        {
            Emit(0, LineY(), cr, cg, cb, line, "%s", GetMsg(5182 + i));
            ++line;
        }
    if (info.RequiredGrow != 0)
    {
        Emit(0, LineY(), cr, cg, cb, line, "%s", GetMsg(5190));
        ++line;
    }
    if (itemfields::GemValue(info) != 0)
    {
        Emit(0, LineY(), cr, cg, cb, line, "%s", GetMsg(5381));
        ++line;
    }
}

void ItemTooltip::DefenceLines()
{
    // A row whose base value is 0 is skipped, even when gems add defence. The gem part is appended
    // only when it is not zero.
    const struct
    {
        int32_t message, value, gems;
    } rows[2] = {{5202, itemfields::Defence(info), values.gemDefence},
                 {5203, itemfields::SecondDefence(info), values.gemDefence2}};
    for (const auto& row : rows)
    {
        if (row.value == 0)
            continue;
        if (row.gems != 0)
            Emit(0, LineY(), cr, cg, cb, line, "%s %d +%3d", GetMsg(row.message), row.value, row.gems);
        else
            Emit(0, LineY(), cr, cg, cb, line, "%s %d", GetMsg(row.message), row.value);
        ++line;
    }
}

void ItemTooltip::AttackLines()
{
    const int32_t base = itemfields::MinAttack(info);
    // Upgrades of 1 to 50 add the rate to the attack. Upgrades of 51 and above, like 0, add
    // nothing here.
    const int32_t rate =
        upgrade >= 1 && upgrade <= 50 ? pd.ComputeRate(base, info.RequiredLevel, upgrade) : 0;
    const int32_t low = base + rate + values.gemAttack;
    const int32_t high = base + rate + itemfields::AttackSpread(info) + values.gemRange + values.gemAttack;
    // Gems that add attack turn the line yellow, with blue set to 0.
    const uint8_t tint = values.gemAttack != 0 ? 0 : 255;
    // With an upgrade, the numbers are drawn as a separate yellow part 15 pixels after the label's
    // width.
    if (upgrade != 0)
    {
        char label[CInfoBox::kLineBytes];
        CInfoBox::Format(label, sizeof(label), "%s", GetMsg(5191));
        const int32_t labelWidth = Emit(0, LineY(), 255, 255, tint, line, "%s", label);
        Emit(labelWidth + 15, LineY(), 255, 255, 0, line, "%4d -%4d", low, high);
    }
    else
        Emit(0, LineY(), 255, 255, tint, line, "%s %4d -%4d", GetMsg(5191), low, high);
    ++line;
    const int32_t speed = itemfields::AttackSpeed(info) + values.gemSpeed;
    // A speed of 0 to 9 reads message 5192 + speed, so speed 3 reads 5195. Any speed above 9 reads
    // 5201.
    if (speed <= 9)
        Emit(0, LineY(), 255, 255, values.gemSpeed != 0 ? 0 : 255, line, "%s", GetMsg(5192 + speed));
    else
        Emit(0, LineY(), 255, 255, 255, line, "%s", GetMsg(5201));
    ++line;
}

void ItemTooltip::BonusLines()
{
    // Items of category 46 never show their element.
    if (itemfields::Category(info) != 46 && values.element != 0)
    {
        char element[100];
        FormatGradeText(values.element, element, sizeof(element));
        Emit(0, LineY(), 255, 255, 0, line, "%s", element);
        ++line;
    }
    // The three pools read their craft parts from pairs 12, 16 and 14, so HP reads craft[6], SP
    // reads craft[8] and MP reads craft[7].
    static const int32_t poolPairs[3] = {12, 16, 14};
    static const char* const poolNames[3] = {"HP", "SP", "MP"};
    // One stat line: the value in yellow, its craft part in orange after it; or the craft part
    // alone in orange.
    auto statLine = [&](int32_t value, int32_t crafted, int32_t pool, int32_t stat)
    {
        auto text = [&](int32_t shown, uint8_t r, uint8_t g, uint8_t b)
        {
            char label[CInfoBox::kLineBytes];
            CInfoBox::Format(label, sizeof(label), "%s", GetMsg(pool >= 0 ? 5208 : 474 + stat));
            if (pool < 0)
                return Emit(0, LineY(), r, g, b, line, "%s +%3d", label, shown);
            if (ServiceRegion == 1)
                return Emit(0, LineY(), r, g, b, line, "%s %s +%d", label, poolNames[pool], shown);
            return Emit(0, LineY(), r, g, b, line, "%s%s +%d", label, GetMsg(416 + pool), shown);
        };
        // The value is drawn in yellow first, and its width places the orange craft part 15 pixels
        // after it.
        const int32_t width = text(value, 255, 255, 0);
        if (crafted != 0)
            Emit(width + 15, LineY(), 255, 135, 0, line, pool >= 0 ? "+%d" : "+%3d", crafted);
        ++line;
        (void)stat;
    };
    for (int32_t p = 0; p < 3; ++p)
        if (values.pools[p] != 0)
            statLine(values.pools[p], craft[poolPairs[p] / 2], p, 0);
    for (int32_t s = 0; s < 6; ++s)
        if (values.stats[s] != 0)
            statLine(values.stats[s], craft[s], -1, s);
    auto craftOnly = [&](int32_t crafted, int32_t pool, int32_t stat)
    {
        char label[CInfoBox::kLineBytes];
        CInfoBox::Format(label, sizeof(label), "%s", GetMsg(pool >= 0 ? 5208 : 474 + stat));
        if (pool < 0)
            Emit(0, LineY(), 255, 135, 0, line, "%s +%3d", label, crafted);
        else if (ServiceRegion == 1)
            Emit(0, LineY(), 255, 135, 0, line, "%s %s +%d", label, poolNames[pool], crafted);
        else
            Emit(0, LineY(), 255, 135, 0, line, "%s%s +%d", label, GetMsg(416 + pool), crafted);
        ++line;
    };
    // A craft part whose base value is 0 gets an orange line of its own, matching the lines that
    // LineCount counted for it.
    for (int32_t p = 0; p < 3; ++p)
        if (values.pools[p] == 0 && craft[poolPairs[p] / 2] != 0)
            craftOnly(craft[poolPairs[p] / 2], p, 0);
    for (int32_t s = 0; s < 6; ++s)
        if (values.stats[s] == 0 && craft[s] != 0)
            craftOnly(craft[s], -1, s);
    if (values.flag5209 != 0)
    {
        Emit(0, LineY(), 255, 255, 0, line, "%s", GetMsg(5209));
        ++line;
    }
    if (values.value5082 != 0)
    {
        char label[CInfoBox::kLineBytes];
        CInfoBox::Format(label, sizeof(label), "%s %s", GetMsg(5082), GetMsg(485));
        Emit(0, LineY(), 255, 255, 0, line, "%s %d", label, values.value5082);
        ++line;
    }
}

void ItemTooltip::NameLines(int32_t, int32_t, uint8_t equipSlot)
{
    const char* name = info.Name ? info.Name : "";
    // With colour markup, the name takes its grade's colour. Upgrades above 50 show as the level
    // minus 50, so 53 shows [3].
    if (FeatureDefined(Feature::ColourMarkup))
    {
        uint8_t r = 0, g = 0, b = 0;
        CInfoBox::GradeColour(itemfields::Grade(info), r, g, b);
        if (direct)
        {
            if (upgrade != 0)
                CInfoBox::DrawLine(x + 10, y + 10, r, g, b, 0, -1, "%s [%d]", name,
                                   upgrade > 50 ? upgrade - 50 : upgrade);
            else
                CInfoBox::DrawLine(x + 10, y + 10, r, g, b, 0, -1, "%s", name);
        }
        // A worn item that is not a weapon, with an upgrade of 51 or more, gets 5 per level above
        // 50: upgrade 53 gives +15.
        if (equipSlot != kWeaponSlot && upgrade >= 51)
        {
            char first[CInfoBox::kLineBytes];
            CInfoBox::Format(first, sizeof(first), "%s", GetMsg(5082));
            char text[CInfoBox::kLineBytes];
            CInfoBox::Format(text, sizeof(text), "%s %s +%d", first, GetMsg(485), 5 * (upgrade - 50));
            sink(x + 10, y + 25, r, g, b, 0, -1, text);
        }
        if (!usable && reason != 0)
        {
            // Reasons map to messages as follows: 1 to 5383, 2 to 5384, 3 to 5385, and 11 (any
            // other reason) to 5422.
            const int32_t message = reason == 1 ? 5383 : reason == 2 ? 5384 : reason == 3 ? 5385 : 5422;
            sink(x + 10, y + 40, 255, 0, 0, 0, -1, GetMsg(message));
        }
        return;
    }
    // Without markup, the name is yellow, or red when the item is unusable with a reason. It is
    // drawn only in direct mode.
    if (direct)
        CInfoBox::DrawLine(x + 10, y + 10, 255, !usable && reason != 0 ? 0 : 255, 0, 0, -1, "%s", name);
}

void ItemTooltip::TextLengthColour(const char* amount, uint8_t& r, uint8_t& g, uint8_t& b) const
{
    // With that feature on, the colour follows the length of the amount's text. Otherwise the
    // current line colour is used.
    if (FeatureDefined(Feature::TextLengthColours))
        CPlayerData::GetRGBByTextLength(amount, r, g, b);
    else
    {
        r = cr;
        g = cg;
        b = cb;
    }
}

void ItemTooltip::AmountLine(int32_t message, uint32_t amount, uint8_t r, uint8_t g, uint8_t b,
                             bool redWhenShort, uint32_t needed)
{
    char text[64];
    CPlayerData::FormatNumberEx(amount, text, sizeof(text), 0);
    // The amount turns red when the player's money is below the amount needed.
    if (redWhenShort && pd.Money < needed)
    {
        r = 255;
        g = b = 0;
    }
    char label[CInfoBox::kLineBytes];
    CInfoBox::Format(label, sizeof(label), "%s", GetMsg(message));
    Emit(0, PriceY(), r, g, b, line, "%s : %s", label, text);
    ++line;
}

void ItemTooltip::GuildHousePrice()
{
    const uint32_t price = itemfields::Price(info);
    uint32_t percent = 0;
    CPlayerData& data = const_cast<CPlayerData&>(pd);
    // The discount percent comes from the guild house record of the shop NPC's guild kind, which
    // must be 1 to 4. The NPC data is requested under code 256 * kind + 1. With no NPC, or no
    // record, there is no discount.
    if (const NPC_INFO* npc = pd.NpcFile.GetShopNpc(uint16_t(pd.NpcId)))
    {
        const int32_t kind = npcrecords::GuildNpcKindOf(*npc);
        if (kind >= 1 && kind <= 4)
        {
            GUILD_NPC_DATA npcData{};
            data.GetGuildNpcData(&npcData, uint16_t(256 * kind + 1));
            if (const GUILDHOUSE_NPC* house = data.FindGuildHouseNpc(npcData.NpcCode, npcData.Level))
                percent = house->Percent;
        }
    }
    // The product is taken in 64 bits before dividing: a price of 1000 at 15 percent gives 1000 -
    // 150 = 850.
    const uint32_t discounted = price - uint32_t(uint64_t(price) * percent / 100);
    if (!data.CanUseGuildHouseFacility(uint32_t(pd.NpcId)))
    {
        Emit(0, PriceY(), 255, 0, 0, line, "%s", GetMsg(8046));
        ++line;
    }
    char amount[64];
    CPlayerData::FormatNumberEx(discounted, amount, sizeof(amount), 0);
    uint8_t r = cr, g = cg, b = cb;
    TextLengthColour(amount, r, g, b);
    AmountLine(8025, discounted, r, g, b, true, discounted);
    // After the discounted price, the base price follows in grey, and then the colour goes back to
    // white.
    cr = cg = cb = 150;
    AmountLine(5220, price, cr, cg, cb, true, price);
    cr = cg = cb = 255;
}

void ItemTooltip::PriceLines(int32_t shopFlag, int32_t kind)
{
    const uint32_t price = itemfields::Price(info);
    char amount[64];
    if (kind == 3 || kind == 4)
    {
        AmountLine(5218, price, 128, 128, 128, false, 0);
        const uint32_t total = instance.count * instance.unitPrice;
        CPlayerData::FormatNumberEx(total, amount, sizeof(amount), 0);
        uint8_t r = cr, g = cg, b = cb;
        TextLengthColour(amount, r, g, b);
        if (kind == 3)
            AmountLine(5219, total, r, g, b, false, 0);
        else
            AmountLine(5220, total, r, g, b, true, instance.unitPrice);
        return;
    }
    if (shopFlag && price != 0)
    {
        if (pd.GetMapKind() == 1)
        {
            GuildHousePrice();
            return;
        }
        CPlayerData::FormatNumberEx(price, amount, sizeof(amount), 0);
        TextLengthColour(amount, cr, cg, cb);
        AmountLine(5220, price, cr, cg, cb, true, price);
        return;
    }
    uint32_t shown = 0;
    int32_t message = 0;
    // While a shop request is open, the sell price is shown. Otherwise the price is shown, except
    // for kind 11.
    if (RequestIs(UiRequest::Shop) && itemfields::SellPrice(info) != 0)
    {
        shown = itemfields::SellPrice(info);
        message = 5219;
    }
    else if (!RequestIs(UiRequest::Shop) && price != 0 && kind != 11)
    {
        shown = price;
        message = 5220;
    }
    if (!message)
        return;
    CPlayerData::FormatNumberEx(shown, amount, sizeof(amount), 0);
    uint8_t r = cr, g = cg, b = cb;
    TextLengthColour(amount, r, g, b);
    AmountLine(message, shown, r, g, b, false, 0);
}

void ItemTooltip::SocketRow(int32_t kind)
{
    if (kind == 9 || !socketRow)
        return;
    // At most six sockets are drawn, 20 pixels apart. A socket without a gem is drawn as a dark
    // box.
    for (int32_t i = 0; i < info.SocketCount && i < 6; ++i)
    {
        const int32_t sx = x + 10 + 20 * i, sy = y + 53 + kTooltipStep * line;
        if (values.gems[size_t(i)] != 0)
            CInfoBox::DrawItemIcon(0xFFFFFFFF, sx, sy, 30, values.gems[size_t(i)], 0, 1, 1);
        else
            DrawColorBox(0x7F000000, sx, sy, 16, 16);
    }
}

void Build(CInfoBox& box, int32_t shopFlag, uint8_t bag, uint8_t slot, int32_t index, int32_t kind,
           const InfoLineSink& sink, int32_t comparison)
{
    // Nothing is built while the box is hidden or when the item has no record.
    if (!box.shown)
        return;
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(box.itemType, box.itemTypeId);
    if (!info)
        return;
    ItemTooltip(box, *ThePlayerData, *info, sink).Build(shopFlag, bag, slot, index, kind, comparison);
}

void EquippedCompare(CInfoBox& box)
{
    if (!box.shown)
        return;
    const uint8_t equipSlot = CPlayerData::GetEquipSlotForItemType(box.itemType);
    // The slot must be inside the bag, because it indexes bag 0, which holds the worn items.
    if (equipSlot == kNoEquipSlot || equipSlot >= BagSlotCount)
        return;
    const ITEM_DATA& worn = ThePlayerData->Bags[0][equipSlot];
    if (!worn.Type || !ThePlayerData->GameTables.GetItemInfo(worn.Type, worn.TypeId))
        return;
    // The box's item becomes the worn one. Building it as kind 0 with index -1 then reads its
    // instance from bag 0 at that slot, and the final 1 marks the box as the comparison.
    box.itemType = worn.Type;
    box.itemTypeId = worn.TypeId;
    Build(box, 0, 0, equipSlot, -1, 0, nullptr, 1);
}

} // namespace
} // namespace itemtooltip

ItemTooltipRow ItemTooltipSteps()
{
    // These are the framework's two entry points: the tooltip for the box's item, and the
    // comparison with the item worn in the same slot.
    return {&itemtooltip::Build, &itemtooltip::EquippedCompare};
}
