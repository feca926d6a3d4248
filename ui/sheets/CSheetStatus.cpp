// The status sheet and its stat point panel: the input step, the totals and the drawing.

#include "ui/sheets/CSheetStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

// White is the normal text, yellow a positive bonus or a raised pending stat, red a negative
// bonus; the tip fill backs the stat tips.
constexpr GfxColour kStatusWhite = 0xFFFFFFFFu, kStatusYellow = 0xFFFFFF00u, kStatusRed = 0xFFFF0000u;
constexpr GfxColour kStatusTipFill = 0xCD1D1F24u;
// Bag 0's first 13 slots are read as the worn equipment.
constexpr int32_t kEquipSlots = 13;
// A gem byte is looked up as the item id within item type 30.
constexpr int32_t kGemType = 30;
// The weapon slot decides ranged or melee attack, the armour slot gives the element, and gems in
// slot 7 are not counted.
constexpr uint8_t kWeaponSlot = 5, kArmourSlot = 1, kGemlessSlot = 7;
// In this service region the name line uses the level word from the messages instead of "Lev.".
constexpr int32_t kLevelWordRegion = 11;
constexpr int32_t kMsgLevelWord = 20, kMsgGrowth = 470, kMsgStatPoints = 480, kMsgStatTip = 5283;
constexpr int32_t kMsgTitleLow = 5450, kMsgTitleHigh = 5451, kMsgTitleTop = 5404;
// Full bar widths in pixels; a bar is drawn this wide only at 100 percent.
constexpr int32_t kExpBarWidth = 183, kVitalBarWidth = 68, kBarHeight = 16;
// The craft text's digit pair of each stat, and of the enchant level.
constexpr int32_t kCraftPosition[CSheetStatus::StatCount] = {0, 2, 4, 6, 8, 10};
// The craft text's digit pair that holds the item's enchant level.
constexpr int32_t kEnchantPosition = 18;
// The factors as single-precision values, multiplied in double precision.
constexpr double kFactor13 = double(1.3f), kFactor02 = double(0.2f), kFactor03 = double(0.3f);

// Ascending kill counts for the 31 titles; KillTitleIndex picks the highest one not above the
// kills.
constexpr uint32_t kTitleKills[31] = {1,      50,     300,    1000,   5000,   10000,  20000,  30000,
                                      40000,  50000,  70000,  90000,  110000, 130000, 150000, 200000,
                                      250000, 300000, 350000, 400000, 450000, 500000, 550000, 600000,
                                      650000, 700000, 750000, 800000, 850000, 900000, 1000000};
// Class texts by faction (0 and not 0) and class.
constexpr int32_t kClassText[2][6] = {{5050, 5051, 5056, 5057, 5058, 5052},
                                      {5047, 5048, 5053, 5049, 5054, 5055}};
// Move speed texts for speeds 0 through 4.
constexpr int32_t kMoveSpeedText[5] = {5273, 5274, 5276, 5278, 5279};

// Truncates toward zero; with a widened 1.3f factor, 10 gives 12.9999995 and so 12, not 13, and -7
// with 0.2f gives -1.
int64_t Scaled(int64_t value, double factor)
{
    return int64_t(std::trunc(double(value) * factor));
}

// Every one of the five state entries gets the numbers 0, 1, 0, 1, so each button state draws the
// same whole image.
CButton::UvTable WholeTexture()
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

int32_t StatusTextWidth(const char* text)
{
    return TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
}

// A text centred in a box of the sheet: x by the box's width, y two pixels below its top.
void DrawCentred(int32_t sx, int32_t sy, int32_t boxX, int32_t boxY, int32_t boxWidth, const char* text,
                 GfxColour colour = kStatusWhite)
{
    // A 40-pixel text in a 68-pixel box starts 14 pixels in; a text wider than the box starts left
    // of it.
    const int32_t tx = sx + boxX + int32_t(double(boxWidth - StatusTextWidth(text)) * 0.5);
    TheRenderer.DrawTextF(tx, sy + boxY + 2, colour, 0, "%s", text);
}

} // namespace

CSheetStatus::CSheetStatus()
{
    // The default corner is replaced by a saved position, and clamping comes after loading so a
    // saved spot off the current screen is pulled back.
    x = ScreenWidth - 297;
    y = 0;
    width = kWidth;
    height = kHeight;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    // The close button is made here, once, and released only by the destructor; ReleaseTextures
    // leaves it alone.
    CloseButton.Create(x, y, 250, 1, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 0,
                       CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.0f, 1.0f), nullptr);
}

CSheetStatus::~CSheetStatus()
{
    ReleaseTextures();
    CloseButton.ReleaseSprites();
    SaveConfig();
}

void CSheetStatus::LoadConfig()
{
    ReadPosition("SHEET_STATUS_POS_X", "SHEET_STATUS_POS_Y", 1);
}

void CSheetStatus::SaveConfig()
{
    WritePosition("SHEET_STATUS_POS_X", "SHEET_STATUS_POS_Y");
}

// Each resource is released before it is loaded, so opening again does not hold two copies; the
// panel always starts closed.
void CSheetStatus::LoadTextures()
{
    Background.Release();
    Background.Load("data/interface", "stats_off.tga", 512.0f, 512.0f);
    PanelTab.Create(x, y, 0, 154, 32, 128, 27, 102, nullptr, "stats_button.tga", 0, WholeTexture(), nullptr);
    OkButton.Create(x, y, 16, 264, 64, 32, 46, 20, nullptr, "stats_on_button.tga", 0,
                    CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.0f, 0.5f), nullptr);
    CancelButton.Create(x, y, 96, 264, 64, 32, 46, 20, nullptr, "stats_on_button.tga", 0,
                        CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.5f, 1.0f), nullptr);
    // Row k's add button is StatButtons[k] at x 87; its remove button is StatButtons[k + 6] at x
    // 112, both 20 pixels further down per row.
    for (int32_t k = 0; k < StatCount; ++k)
    {
        StatButtons[size_t(k)].Create(x, y, 87, 127 + 20 * k, 32, 32, 22, 22, nullptr,
                                      "stats_on_select_button.tga", 5,
                                      CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.0f, 0.5f), nullptr);
        StatButtons[size_t(k + 6)].Create(x, y, 112, 127 + 20 * k, 32, 32, 22, 22, nullptr,
                                          "stats_on_select_button.tga", 5,
                                          CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.5f, 1.0f), nullptr);
    }
    Bars.Release();
    // The bar image holds four bands of a quarter height each: band 0 for experience, bands 1 to 3
    // for HP, MP and SP.
    Bars.Load("data/interface", "stats_on_graph.tga", 4.0f, 64.0f);
    panelMode = 0;
}

void CSheetStatus::ReleaseTextures()
{
    PanelTab.ReleaseSprites();
    OkButton.ReleaseSprites();
    CancelButton.ReleaseSprites();
    for (CButton& b : StatButtons)
        b.ReleaseSprites();
    Background.Release();
    Bars.Release();
}

// With the panel open the sheet is drawn kPanelWidth to the left of x, so the panel opens leftward
// while x, and the saved position, stay put.
void CSheetStatus::UpdateLayout()
{
    drawY = y;
    panelOffset = panelMode ? kPanelWidth : 0;
    drawX = x - panelOffset;
}

// Pending points start at zero and the points to spend start from the player's unspent stat
// points.
void CSheetStatus::OpenPanel()
{
    Background.Release();
    Background.Load("data/interface", "stats_on.TGA", 512.0f, 512.0f);
    pending.fill(0);
    remaining = ThePlayerData->StatPoints;
    panelMode = 1;
}

// Pending points are not cleared here; each caller clears them after use.
void CSheetStatus::ClosePanel()
{
    panelMode = 0;
    Background.Release();
    Background.Load("data/interface", "stats_off.tga", 512.0f, 512.0f);
    PlayInterfaceSound(kWindowSound);
}

int32_t CSheetStatus::Process()
{
    if (!visible)
        return 0;
    UpdateLayout();
    // The experience is clamped where it is drawn; the player data keeps what the server sent, so
    // a gain that arrives a frame before its level message is not lost.
    if (panelMode)
    {
        // A panel that used the input ends the step before the close button and the drag are
        // checked.
        if (ProcessPanel())
            return 1;
    }
    else if (PanelTab.Update(drawX, drawY))
    {
        OpenPanel();
        return 1;
    }
    // Closing leaves panelMode as it is; LoadTextures sets it to 0 again.
    if (CloseButton.Update(drawX + panelOffset, drawY))
    {
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    // A fresh press on the close button or the tab is taken as used even when no button fired, so
    // it does not start moving the sheet.
    if (UiMouse().FreshPress() && (CloseButton.IsMouseOver(0) || (!panelMode && PanelTab.IsMouseOver(0))))
        return 1;
    return DragMove();
}

int32_t CSheetStatus::ProcessPanel()
{
    // Only the last button in index order that fired this step is handled.
    int32_t fired = -1;
    for (int32_t i = 0; i < int32_t(StatButtons.size()); ++i)
        if (StatButtons[size_t(i)].Update(drawX, drawY))
            fired = i;
    // A remove on a row with nothing pending falls through to the OK and Cancel checks.
    if (fired >= StatCount)
    {
        uint16_t& amount = pending[size_t(fired - StatCount)];
        if (amount > 0)
        {
            --amount;
            ++remaining;
            return 1;
        }
    }
    else if (fired >= 0 && remaining > 0)
    {
        --remaining;
        ++pending[size_t(fired)];
        return 1;
    }

    // The request goes out only when some row has pending points; OK with none just closes the
    // panel.
    if (OkButton.Update(drawX, drawY))
    {
        ClosePanel();
        if (std::any_of(pending.begin(), pending.end(), [](uint16_t a) { return a != 0; }))
            // The wire order is STR, DEX, REC, INT, WIS, LUC; the rows are STR, REC, INT, WIS, DEX, LUC.
            SendChar_SetStats(pending[0], pending[4], pending[1], pending[2], pending[3], pending[5]);
        pending.fill(0);
        return 1;
    }
    // Cancel drops the pending points without telling the server.
    if (CancelButton.Update(drawX, drawY))
    {
        ClosePanel();
        pending.fill(0);
        return 1;
    }
    const UiMouseState mouse = UiMouse();
    // A press on the panel area, 155 wide from 78 to 298 below the top, is used so it does not
    // move the sheet.
    if (mouse.left == kPressed && mouse.x >= drawX && mouse.x <= drawX + 155 && mouse.y >= drawY + 78 &&
        mouse.y <= drawY + 298)
        return 1;
    return 0;
}

uint16_t CSheetStatus::BaseStat(const CPlayerData& pd, int32_t stat)
{
    switch (stat)
    {
    case StatStr:
        return pd.STR;
    case StatDex:
        return pd.DEX;
    case StatRec:
        return pd.REC;
    case StatInt:
        return pd.INT;
    case StatWis:
        return pd.WIS;
    case StatLuc:
        return pd.LUC;
    default:
        // Any index outside the six stats counts as 0.
        return 0;
    }
}

CSheetStatus::Totals CSheetStatus::ComputeTotals(CPlayerData& pd)
{
    Totals t;
    int64_t attackMin = 0, attackSpread = 0, defence = 0, magicDefence = 0, enchant = 0;
    // Equipment records and gem records add to the same bonuses and attack and defence sums.
    auto addRecord = [&](const ITEM_INFO& r)
    {
        for (int32_t i = 0; i < StatCount; ++i)
            t.bonus[size_t(i)] += itemfields::StatBonus(r, i);
        attackMin += itemfields::MinAttack(r);
        attackSpread += itemfields::AttackSpread(r);
        defence += itemfields::Defence(r);
        magicDefence += itemfields::SecondDefence(r);
    };
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
    {
        const ITEM_DATA& item = pd.Bags[0][slot];
        if (item.Type == 0)
            continue;
        const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
        // An item with no record adds nothing, not even its craft digits.
        if (!info)
            continue;
        addRecord(*info);
        for (int32_t i = 0; i < StatCount; ++i)
            t.bonus[size_t(i)] += CPlayerData::ParseCraftDigits(kCraftPosition[i], item.CraftText);
        const int32_t level = CPlayerData::ParseCraftDigits(kEnchantPosition, item.CraftText);
        // Enchant levels 1 to 50 add a rate figured from the item's minimum attack and required
        // level; it raises both physical and magic attack.
        if (level >= 1 && level <= 50)
            enchant += pd.ComputeRate(itemfields::MinAttack(*info), info->RequiredLevel, level);
        if (slot == kGemlessSlot)
            continue;
        for (uint8_t gem : item.Gems)
            if (gem != 0)
                if (const ITEM_INFO* g = pd.GameTables.GetItemInfo(kGemType, gem))
                    addRecord(*g);
    }
    // Effect bonuses join the item bonuses, so they share the yellow or red part of each stat
    // line.
    const int32_t effects[StatCount] = {pd.BonusSTR, pd.BonusDEX, pd.BonusREC,
                                        pd.BonusINT, pd.BonusWIS, pd.BonusLUC};
    std::array<int64_t, StatCount> total{};
    for (int32_t i = 0; i < StatCount; ++i)
    {
        t.bonus[size_t(i)] += effects[i];
        total[size_t(i)] = int64_t(BaseStat(pd, i)) + t.bonus[size_t(i)];
    }

    const uint8_t weapon = pd.Bags[0][kWeaponSlot].Type;
    int64_t base = 0;
    // Ranged: STR + 0.2 DEX + 0.3 LUC plus the ranged bonus. Melee with STR 100 and DEX 50: 129 +
    // 10 plus the attack bonus, since 100 x 1.3f truncates to 129.
    if (weapon != 0 && CPlayerData::IsRangedWeaponType(weapon))
        base = total[StatStr] + Scaled(total[StatDex], kFactor02) + Scaled(total[StatLuc], kFactor03) +
               pd.RangedAttackBonus;
    else
        base = Scaled(total[StatStr], kFactor13) + Scaled(total[StatDex], kFactor02) + pd.AttackBonus;
    t.attackMin = base + enchant + attackMin;
    t.attackMax = t.attackMin + attackSpread;
    const int64_t magic =
        Scaled(total[StatInt], kFactor13) + Scaled(total[StatWis], kFactor02) + pd.MagicAttackBonus;
    // Magic attack takes the same enchant and item attack sums as physical attack.
    t.magicMin = magic + enchant + attackMin;
    t.magicMax = t.magicMin + attackSpread;
    t.defence = total[StatRec] + pd.DefenseBonus + defence;
    t.magicDefence = total[StatWis] + pd.MagicResistBonus + magicDefence;

    // The element: an effect that clears it, else the last of the four element effects, else the
    // upper armour and its gems.
    CMap<uint32_t, SETSKILL_DATA>& effectsMap = pd.ActiveEffects;
    // Effect 109 ends the search with the element left at its initial value.
    for (effectsMap.First(); !effectsMap.AtEnd(); effectsMap.Next())
        if (const SETSKILL_DATA* e = effectsMap.Current(); e && e->SkillId == 109)
            return t;
    bool fromEffect = false;
    // Effects 359 to 362 give elements 1 to 4 (361 gives 3); several set it in turn, so the last
    // in the map's order wins.
    for (effectsMap.First(); !effectsMap.AtEnd(); effectsMap.Next())
        if (const SETSKILL_DATA* e = effectsMap.Current(); e && e->SkillId >= 359 && e->SkillId <= 362)
        {
            t.element = uint8_t(e->SkillId - 358);
            fromEffect = true;
        }
    if (fromEffect)
        return t;
    const ITEM_DATA& armour = pd.Bags[0][kArmourSlot];
    const ITEM_INFO* armourInfo =
        armour.Type ? pd.GameTables.GetItemInfo(armour.Type, armour.TypeId) : nullptr;
    if (!armourInfo)
        return t;
    uint8_t element = itemfields::Element(*armourInfo);
    // A first nonzero gem element fills an empty one and a differing one clears it: armour 0 with
    // gems 2, 3, 2 goes 2, then 0, then 2.
    for (uint8_t gem : armour.Gems)
    {
        const ITEM_INFO* g = gem ? pd.GameTables.GetItemInfo(kGemType, gem) : nullptr;
        if (!g)
            continue;
        const uint8_t e = itemfields::Element(*g);
        if (element == 0)
            element = e;
        else if (e != 0 && e != element)
            element = 0;
    }
    t.element = element;
    return t;
}

int32_t CSheetStatus::KillTitleIndex(uint32_t kills)
{
    // 0 kills gives -1, 49 gives 0 and a million or more gives 30.
    for (int32_t i = 30; i >= 0; --i)
        if (kTitleKills[i] <= kills)
            return i;
    return -1;
}

// Keeps a 64-bit total inside the range that "%d" prints.
int32_t CSheetStatus::Shown(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void CSheetStatus::Render()
{
    // Nothing is drawn without the own character, since the rows read it.
    if (!visible || !GetOwnCharacter())
        return;
    CPlayerData& pd = *ThePlayerData;
    UpdateLayout();
    Background.Draw(float(drawX), float(drawY));
    if (panelMode)
    {
        OkButton.Render(drawX, drawY);
        CancelButton.Render(drawX, drawY);
        for (CButton& b : StatButtons)
            b.Render(drawX, drawY);
    }
    else if (PanelTab.CurrentState() != CButton::StateNormal)
        PanelTab.Render(drawX, drawY);
    // Rows come before the panel so the panel's numbers and tips lie on top.
    RenderRows(pd);
    if (panelMode)
        RenderPanel(pd);
    CloseButton.Render(drawX + panelOffset, drawY);
}

void CSheetStatus::RenderRows(CPlayerData& pd)
{
    const CCharacter& own = *GetOwnCharacter();
    // Rows use x and y, not the shifted draw position, so they stay in place while the panel opens
    // to the left.
    const int32_t sx = x, sy = y;
    char text[256];

    // One extra zeroed byte ends the copied name even when Name fills its whole array.
    char name[sizeof own.Name + 1] = {};
    std::memcpy(name, own.Name, sizeof own.Name);
    if (ServiceRegion == kLevelWordRegion)
        std::snprintf(text, sizeof text, "%s %s%u", name, GetMsg(kMsgLevelWord), pd.Level);
    else
        std::snprintf(text, sizeof text, "%s Lev.%u", name, pd.Level);
    DrawCentred(sx, sy, 84, 48, 135, text);

    // A class byte beyond the table's six columns has no text.
    if (own.CharClass < 6)
        DrawCentred(sx, sy, 73, 79, 68, GetMsg(kClassText[pd.Faction != 0 ? 1 : 0][own.CharClass]));
    // Growth values above 3 show no text.
    if (pd.Grow <= 3)
        DrawCentred(sx, sy, 188, 79, 68, GetMsg(kMsgGrowth + pd.Grow));

    const int32_t title = KillTitleIndex(pd.Kills);
    // Titles 0 to 14 use the low prefix, 15 to 29 the high one, 30 its own text alone, and -1 an
    // empty line.
    if (title >= 0 && title < 15)
        std::snprintf(text, sizeof text, "%s %s", GetMsg(kMsgTitleLow), GetMsg(5389 + title));
    else if (title >= 15 && title < 30)
        std::snprintf(text, sizeof text, "%s %s", GetMsg(kMsgTitleHigh), GetMsg(5374 + title));
    else if (title == 30)
        std::snprintf(text, sizeof text, "%s", GetMsg(kMsgTitleTop));
    else
        text[0] = '\0';
    DrawCentred(sx, sy, 73, 99, 182, text);

    // Experience, limited to the level's bounds for drawing only.
    const uint32_t start = pd.ExpLevelStart, next = pd.ExpLevelEnd;
    uint32_t exp = pd.Exp;
    if (exp < start)
        exp = start;
    if (exp > next)
        exp = next;
    // Start 1000, end 3000 and 2000 experience give 1000 of 2000, a bar 91 pixels wide (91.5
    // truncated).
    const uint32_t gained = exp - start, span = next - start;
    // A span of 0 draws no bar, which keeps the division from dividing by zero.
    if (span != 0)
    {
        const int32_t w = int32_t(double(gained) / double(span) * kExpBarWidth);
        Bars.DrawPart(kStatusWhite, float(sx + 73), float(sy + 132), float(w), float(kBarHeight), 0.0f, 1.0f,
                      0.0f, 0.25f);
    }
    char current[32], needed[32];
    // With relative experience the texts show progress inside the level; else the raw totals.
    if (FeatureDefined(Feature::RelativeExp))
    {
        CPlayerData::FormatMoney(gained, current, sizeof current, 1);
        CPlayerData::FormatMoney(span, needed, sizeof needed, 1);
    }
    else
    {
        CPlayerData::FormatNumber(exp, current, sizeof current);
        CPlayerData::FormatNumber(next, needed, sizeof needed);
    }
    DrawCentred(sx, sy, 73, 132, 91, current);
    TheRenderer.DrawTextF(sx + 161, sy + 132, kStatusWhite, 0, "/");
    DrawCentred(sx, sy, 164, 132, 91, needed);

    // The stats: the base in white, a bonus after it in yellow or red, centred as one text.
    const Totals t = ComputeTotals(pd);
    // Box corner by stat index; the stats do not fill the boxes in index order.
    static constexpr int32_t kStatBox[StatCount][2] = {{73, 172}, {188, 192}, {73, 192},
                                                       {73, 212}, {188, 172}, {188, 212}};
    for (int32_t s = 0; s < StatCount; ++s)
    {
        const int32_t bx = kStatBox[s][0], by = kStatBox[s][1];
        const int64_t bonus = t.bonus[size_t(s)];
        char base[16], extra[32] = {};
        std::snprintf(base, sizeof base, "%u", unsigned(BaseStat(pd, s)));
        // A negative bonus is printed as its size after a minus: -3 reads " - 3".
        if (bonus > 0)
            std::snprintf(extra, sizeof extra, " + %d", Shown(bonus));
        else if (bonus < 0)
            std::snprintf(extra, sizeof extra, " - %d", Shown(-bonus));
        std::snprintf(text, sizeof text, "%s%s", base, extra);
        // The whole text is centred, then the base is drawn in white and the bonus after the
        // base's width in its colour.
        const int32_t tx = sx + bx + int32_t(double(68 - StatusTextWidth(text)) * 0.5);
        TheRenderer.DrawTextF(tx, sy + by + 2, kStatusWhite, 0, "%s", base);
        if (bonus != 0)
            TheRenderer.DrawTextF(tx + StatusTextWidth(base), sy + by + 2,
                                  bonus > 0 ? kStatusYellow : kStatusRed, 0, "%s", extra);
    }
    std::snprintf(text, sizeof text, "%u %s", unsigned(pd.StatPoints), GetMsg(kMsgStatPoints));
    DrawCentred(sx, sy, 188, 232, 68, text);

    // HP, MP and SP over their bars.
    const uint32_t vitals[3][2] = {{uint32_t(std::max(own.Hp, 0)), uint32_t(std::max(own.HpMax, 0))},
                                   {uint32_t(std::max(own.Mp, 0)), pd.MaxMp},
                                   {uint32_t(std::max(own.Sp, 0)), pd.MaxSp}};
    for (int32_t v = 0; v < 3; ++v)
    {
        const int32_t by = 265 + 20 * v;
        // Negative values show as 0 and a value is capped at its maximum: 150 of 300 HP draws 34
        // pixels.
        const uint32_t value = std::min(vitals[v][0], vitals[v][1]);
        // A maximum of 0 leaves out the bar but still prints the value.
        if (vitals[v][1] != 0)
        {
            const int32_t w = int32_t(double(value) / double(vitals[v][1]) * kVitalBarWidth);
            const float v0 = float(v + 1) * 0.25f;
            Bars.DrawPart(kStatusWhite, float(sx + 73), float(sy + by), float(w), float(kBarHeight), 0.0f,
                          1.0f, v0, v0 + 0.25f);
        }
        std::snprintf(text, sizeof text, "%u", value);
        DrawCentred(sx, sy, 73, by, 68, text);
    }
    FormatGradeText(t.element, text, sizeof text);
    DrawCentred(sx, sy, 73, 325, 68, text);

    std::snprintf(text, sizeof text, "%d - %d", Shown(t.attackMin), Shown(t.attackMax));
    DrawCentred(sx, sy, 188, 265, 68, text);
    std::snprintf(text, sizeof text, "%d - %d", Shown(t.magicMin), Shown(t.magicMax));
    DrawCentred(sx, sy, 188, 285, 68, text);
    std::snprintf(text, sizeof text, "%d", Shown(t.defence));
    DrawCentred(sx, sy, 188, 305, 68, text);
    std::snprintf(text, sizeof text, "%d", Shown(t.magicDefence));
    DrawCentred(sx, sy, 188, 325, 68, text);

    // Speeds 0 to 9 map to consecutive messages; any higher speed shares one text.
    DrawCentred(sx, sy, 92, 345, 95, GetMsg(own.AttackSpeed <= 9 ? 5271 + own.AttackSpeed : 5280));
    int32_t move = -1;
    // On a vehicle only indexes 0 and 1 have a text; on foot speeds above 4 share one text.
    if (own.VehicleKind != 0)
        move = own.VehicleIndex == 0 ? 5279 : own.VehicleIndex == 1 ? 5280 : -1;
    else
        move = own.MoveSpeed <= 4 ? kMoveSpeedText[own.MoveSpeed] : 5282;
    if (move >= 0)
        DrawCentred(sx, sy, 92, 365, 95, GetMsg(move));

    const uint32_t counters[4] = {pd.Kills, pd.Deaths, pd.DuelWins, pd.DuelLosses};
    static constexpr int32_t kCounterBox[4][2] = {{73, 405}, {188, 405}, {73, 425}, {188, 425}};
    for (int32_t c = 0; c < 4; ++c)
    {
        std::snprintf(text, sizeof text, "%u", counters[c]);
        DrawCentred(sx, sy, kCounterBox[c][0], kCounterBox[c][1], 68, text);
    }
}

void CSheetStatus::RenderPanel(const CPlayerData& pd)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d %s", remaining, GetMsg(kMsgStatPoints));
    DrawCentred(drawX, drawY, 74, 103, 68, text);
    for (int32_t k = 0; k < StatCount; ++k)
    {
        const uint16_t amount = pending[size_t(k)];
        // Row k shows the stat kRowStat names plus the row's pending points, yellow once any point
        // is pending.
        TheRenderer.DrawTextF(drawX + 59, drawY + 133 + 20 * k, amount > 0 ? kStatusYellow : kStatusWhite, 0,
                              "%3d", int32_t(BaseStat(pd, kRowStat[size_t(k)])) + amount);
    }
    const UiMouseState mouse = UiMouse();
    for (int32_t k = 0; k < StatCount; ++k)
    {
        // Only the first hovered row shows a tip; each row's area is 80 wide and 15 high.
        if (mouse.x < drawX + 20 || mouse.x > drawX + 100 || mouse.y < drawY + 131 + 20 * k ||
            mouse.y > drawY + 146 + 20 * k)
            continue;
        const char* tip = GetMsg(kMsgStatTip + k);
        const int32_t tw = StatusTextWidth(tip);
        // The tip box ends at the pointer and is pushed right to stay off the screen's left edge.
        const int32_t frameX = std::max(mouse.x - tw, 0);
        DrawTipBox(frameX, mouse.y - 18, tw + 3, 13, kStatusTipFill);
        TheRenderer.DrawTextF(frameX + 5, mouse.y - 11, kStatusWhite, 0, "%s", tip);
        break;
    }
}
