// The item description the game master's "/item" command prints: gem flags or combat values, the
// grade, requirements, who may use the item, its mode, classes, prices, description and
// durability, each only when the record sets it.
#include "ui/social/ItemInfoText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"

namespace
{

constexpr uint8_t kGemType = 30;
constexpr uint8_t kWeaponSlot = 5;
constexpr size_t kGradeTextSize = 101;

// Appends pieces while they fit in the buffer; the first piece that does not fit is cut on a
// character boundary and everything after it is dropped.
class ItemInfoBuilder
{
public:
    void Add(const char* piece)
    {
        for (const char* p = piece; !m_full && *p;)
        {
            int32_t length = 1;
            IsLeadByte(uint8_t(*p), length);
            const size_t bytes = std::max<int32_t>(length, 1);
            if (m_text.size() + bytes > kItemInfoTextSize - 1 || std::char_traits<char>::length(p) < bytes)
            {
                m_full = true;
                break;
            }
            m_text.append(p, bytes);
            p += bytes;
        }
    }
    void Add(const std::string& piece) { Add(piece.c_str()); }
    void Labelled(const char* format, int32_t message, long value)
    {
        char piece[256];
        std::snprintf(piece, sizeof piece, format, GetMsg(message), value);
        Add(piece);
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    bool m_full = false;
};

// The nine flags a gem shows, in the order of messages 5182 to 5190.
uint16_t GemFlag(const ITEM_INFO& r, int32_t i)
{
    if (i == 0)
        return r.RequiredLevel;
    if (i == 1)
        return r.RaceRule;
    if (i <= 7)
        return r.ClassFlags[i - 2];
    return r.RequiredGrow;
}

// The seven requirements shown with messages 5211 to 5217: the level and the six 16-bit values.
uint16_t Requirement(const ITEM_INFO& r, int32_t i)
{
    return i == 0 ? r.RequiredLevel : r.Values18[i - 1];
}

void AddGemFlags(ItemInfoBuilder& b, const ITEM_INFO& r)
{
    b.Add(GetMsg(5181));
    b.Add(": ");
    for (int32_t i = 0; i < 9; ++i)
        if (GemFlag(r, i) != 0)
        {
            b.Add(GetMsg(5182 + i));
            b.Add(" ");
        }
}

void AddCombatValues(ItemInfoBuilder& b, const ITEM_INFO& r)
{
    if (CPlayerData::GetEquipSlotForItemType(r.Type) == kWeaponSlot)
    {
        const int32_t low = itemfields::MinAttack(r);
        char piece[256];
        std::snprintf(piece, sizeof piece, " %s:%d-%d ", GetMsg(5191), low,
                      low + itemfields::AttackSpread(r));
        b.Add(piece);
        b.Add(GetMsg(5192 + std::min<int32_t>(itemfields::AttackSpeed(r), 9)));
    }
    else if (itemfields::Defence(r) != 0)
        b.Labelled(" %s:%ld ", 5202, itemfields::Defence(r));
}

// Who may use the item, by its race rule.
void AddUsage(ItemInfoBuilder& b, uint8_t rule)
{
    static const int32_t kFirst[] = {5016, 5017, 5016, 5014, 5015, 5014};
    b.Add(GetMsg(2001));
    b.Add(":");
    if (rule > 5)
        return;
    b.Add(GetMsg(kFirst[rule]));
    if (rule == 2 || rule == 5)
    {
        b.Add(",");
        b.Add(GetMsg(kFirst[rule] + 1));
    }
}

void AddMode(ItemInfoBuilder& b, uint8_t grow)
{
    static const char* const kModes[] = {"Easy", "Normal", "Hard", "Ultimate"};
    b.Add(" ");
    b.Add(GetMsg(2002));
    b.Add(":");
    if (grow <= 3)
        b.Add(kModes[grow]);
}

void AddClasses(ItemInfoBuilder& b, const ITEM_INFO& r)
{
    if (std::none_of(r.ClassFlags, r.ClassFlags + 6, [](uint8_t f) { return f != 0; }))
        return;
    b.Add(" ");
    b.Add(GetMsg(2003));
    b.Add(":");
    for (int32_t i = 0; i < 6; ++i)
        if (r.ClassFlags[i] != 0)
            b.Add(GetMsg(2004 + i));
}

void AddDescription(ItemInfoBuilder& b, const char* description)
{
    if (!description || !*description)
        return;
    std::string text = description;
    if (text.back() == '\n')
        text.back() = ' ';
    b.Add(" ");
    b.Add(text);
}

} // namespace

std::string FormatItemInfoText(const ITEM_INFO& r)
{
    ItemInfoBuilder b;
    const bool gem = r.Type == kGemType;
    if (gem)
        AddGemFlags(b, r);
    else
        AddCombatValues(b, r);
    if (itemfields::Grade(r) != 0)
    {
        char grade[kGradeTextSize] = {};
        FormatGradeText(itemfields::Grade(r), grade, sizeof grade);
        b.Add(grade);
        b.Add(" ");
    }
    for (int32_t i = 0; !gem && i < 7; ++i)
        if (Requirement(r, i) != 0)
            b.Labelled("%s:%ld ", 5211 + i, Requirement(r, i));
    AddUsage(b, r.RaceRule);
    AddMode(b, r.RequiredGrow);
    AddClasses(b, r);
    if (itemfields::Price(r) != 0)
        b.Labelled(" %s:%ld", 5220, long(itemfields::Price(r)));
    if (itemfields::SellPrice(r) != 0)
        b.Labelled(" %s:%ld", 5219, long(itemfields::SellPrice(r)));
    if (!gem)
        AddDescription(b, r.Description);
    if (r.MaxDurability != 0)
        b.Labelled(" %s:%ld", 5221, r.MaxDurability);
    return b.Text();
}
