/*
 * Turns deciphered .SData bodies into the item, monster, skill and cash-shop tables and answers
 * lookups over them. Each Load method gets a body through LoadSData and hands it to the matching
 * Parse method. Each parser first empties its table and text pool, then reads counts and records
 * through one SDataReader. Fixed little-endian parts are unpacked by the Fill helpers, while texts
 * go into the table's TextPool and the records keep pointers into it. Item and skill lookups are
 * 1-based; monster and cash lookups are 0-based.
 */
#include "gamedata/CDataFile.h"

#include "gamedata/SDataFile.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"

#include <cstring>

namespace
{

// Every item record stores two texts (two counts) and its fixed part.
constexpr size_t ItemRecordMinSize = 4 + 4 + ItemRecordFixedSize;
// A monster record has one text count before its fixed part, a skill record two, and a cash record
// three texts after its fixed part; each minimum counts every text as empty, making it a lower
// bound per record.
constexpr size_t MonsterRecordMinSize = 4 + MonsterRecordFixedSize;
constexpr size_t SkillRecordMinSize = 4 + 4 + SkillRecordFixedSize;
constexpr size_t CashRecordMinSize = CashRecordFixedSize + 3 * 4;

// Names compare without regard to the case of ASCII letters; other bytes compare exactly.
bool NamesEqualNoCase(const char* a, const char* b)
{
    // A null on either side never matches, not even two nulls.
    if (!a || !b)
        return false;
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        // Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97); bytes from 0x80 up are
        // compared raw, so the bytes of double-byte characters are never altered.
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return false;
        // Reached only when both bytes are equal, so a zero here means both strings ended
        // together.
        if (ca == 0)
            return true;
    }
}

// Little-endian field access inside a fixed part already checked for its size.
uint16_t Le16(const uint8_t* p)
{
    // Example: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened to 32 bits before shifting, so the top byte lands in bit 24 to 31 of an
    // unsigned value.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// f points at the 81-byte fixed part; the numbers in the field names are the byte offsets they are
// read from.
void FillItem(ITEM_INFO& r, const uint8_t* f)
{
    r.TypeId = f[1];
    r.Value2 = f[2];
    r.Value3 = f[3];
    r.RequiredLevel = Le16(f + 4);
    r.RaceRule = f[6];
    for (int i = 0; i < 6; ++i)
        r.ClassFlags[i] = f[7 + i];
    r.RequiredGrow = f[13];
    // Bytes 0, 14 and 15 are all read into the type; the last one stays.
    r.Type = f[15];
    r.Value16 = Le16(f + 16);
    for (int i = 0; i < 6; ++i)
        r.Values18[i] = Le16(f + 18 + 2 * i);
    r.Value30 = f[30];
    r.Duration = f[31];
    r.AttackRange = f[32];
    r.Value33 = f[33];
    r.AttackSpeed = f[34];
    r.Kind = f[35];
    r.SocketCount = f[36];
    r.MaxDurability = Le16(f + 37);
    for (int i = 0; i < 13; ++i)
        r.Values39[i] = Le16(f + 39 + 2 * i);
    r.Value65 = f[65];
    r.Value66 = f[66];
    r.Value67 = Le32(f + 67);
    r.Value71 = Le32(f + 71);
    r.Value75 = Le16(f + 75);
    r.Value77 = Le16(f + 77);
    r.Value79 = f[79];
    r.Value80 = f[80];
}

void FillMonster(MONSTER_INFO& r, const uint8_t* f)
{
    r.Value0 = Le16(f);
    r.Value2 = Le16(f + 2);
    r.Value4 = f[4];
    r.MaxHp = Le32(f + 5);
    r.Value9 = f[9];
    r.Value10 = f[10];
    r.Value11 = f[11];
    r.Value12 = Le32(f + 12);
    r.Value16 = f[16];
    r.Value17 = Le32(f + 17);
    // Bytes 21 to 28 are copied raw, without byte-order conversion.
    std::memcpy(r.Values21, f + 21, 8);
    r.Value29 = Le16(f + 29);
}

void FillSkill(SKILL_INFO& r, const uint8_t* f)
{
    r.Value0 = f[0];
    r.Value1 = Le16(f + 1);
    r.AnimationCode = f[3];
    r.VisualSkillId = Le16(f + 4);
    r.Value6 = Le16(f + 6);
    r.SortKey = Le16(f + 8);
    std::memcpy(r.Values10, f + 10, 8);
    r.SkillPointCost = f[18];
    r.Value19 = f[19];
    r.Delivery = f[20];
    r.TargetKind = f[21];
    // Example: a stored 2015 gives 15, so stored values that differ only by thousands give the
    // same kind.
    r.SkillKind = Le16(f + 22) % 1000;
    std::memcpy(r.Values24, f + 24, 16);
    r.Value40 = Le16(f + 40);
    r.Value42 = Le16(f + 42);
    r.CastTime = f[44];
    r.Cooldown = Le16(f + 45);
    r.Value47 = f[47];
    r.Value48 = f[48];
    r.Attribute = f[49];
    r.Value50 = Le16(f + 50);
    r.Value52 = Le16(f + 52);
    r.Value54 = f[54];
    r.Value55 = f[55];
    r.EffectStyle = f[56];
    r.EffectParam = f[57];
    r.Value58 = f[58];
    r.Duration = Le16(f + 59);
    std::memcpy(r.Values61, f + 61, 4);
    r.Value65 = Le16(f + 65);
    r.Value67 = f[67];
    for (int i = 0; i < 3; ++i)
        r.Values68[i] = Le16(f + 68 + 2 * i);
    r.Value74 = f[74];
    for (int i = 0; i < 6; ++i)
        r.Values75[i] = Le16(f + 75 + 2 * i);
    r.Ability1 = f[87];
    r.Amount1 = Le16(f + 88);
    r.Ability2 = f[90];
    r.Amount2 = Le16(f + 91);
    r.Ability3 = f[93];
    r.Amount3 = Le16(f + 94);
    for (int i = 0; i < 6; ++i)
        r.Values96[i] = Le16(f + 96 + 2 * i);
    std::memcpy(r.Values108, f + 108, 3);
    r.HoursFlag = f[111];
    r.Value112 = Le16(f + 112);
    r.Value114 = Le16(f + 114);
}

} // namespace

CDataFile::CDataFile() = default;
CDataFile::~CDataFile() = default;

bool CDataFile::IsFeatureOn(Feature feature) const
{
    return FeatureDefined(feature);
}

bool CDataFile::LoadItemTable(const char* folder, const char* name)
{
    std::vector<uint8_t> body;
    // A failed load returns without a report from this method; only a body that loads but does not
    // parse is reported, with SDataResult::Ok as its result.
    if (LoadSData(folder, name, body) != SDataResult::Ok)
        return false;
    if (!ParseItemBody(body.data(), body.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CDataFile::LoadMonsterTable(const char* folder, const char* name)
{
    std::vector<uint8_t> body;
    if (LoadSData(folder, name, body) != SDataResult::Ok)
        return false;
    if (!ParseMonsterBody(body.data(), body.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CDataFile::LoadSkillTable(const char* folder, const char* name)
{
    std::vector<uint8_t> body;
    if (LoadSData(folder, name, body) != SDataResult::Ok)
        return false;
    if (!ParseSkillBody(body.data(), body.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CDataFile::LoadCashTable(const char* folder, const char* name)
{
    std::vector<uint8_t> body;
    if (LoadSData(folder, name, body) != SDataResult::Ok)
        return false;
    if (!ParseCashBody(body.data(), body.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CDataFile::ParseItemBody(const uint8_t* body, size_t size)
{
    // Records and their pool are emptied together because Name and Description point into the
    // pool.
    m_items.clear();
    m_itemTexts.Clear();
    SDataReader in(body, size);
    uint32_t storedTypes;
    if (!in.Count(storedTypes, 0))
        return false;
    // Only the low 8 bits of the type count are used.
    const uint32_t typeCount = storedTypes & 0xFF;
    // The feature is read once per parse and applies to every type that follows.
    const bool doubleDurability = IsFeatureOn(Feature::DoubleDurability);
    for (uint32_t t = 0; t < typeCount; ++t)
    {
        uint32_t n;
        // ItemRecordMinSize is passed as the per-record lower bound for this type's count.
        if (!in.Count(n, ItemRecordMinSize))
            return false;
        // The type's vector is appended before its records are read, so a failure mid-type leaves
        // a partly filled last type; stored position t is item type t + 1 for GetItemInfo.
        m_items.emplace_back();
        std::vector<ITEM_INFO>& records = m_items.back();
        records.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            ITEM_INFO r{};
            const uint8_t* fixed;
            if (!in.Text(m_itemTexts, r.Name) || !in.Text(m_itemTexts, r.Description) ||
                !(fixed = in.Take(ItemRecordFixedSize)))
                return false;
            FillItem(r, fixed);
            records.push_back(r);
        }
        // Positions 0 to 14 and 44 to 64 are item types 1 to 15 and 45 to 65 in GetItemInfo
        // numbering.
        if (doubleDurability && (t <= 14 || (t >= 44 && t <= 64)))
        {
            for (ITEM_INFO& r : records)
                r.MaxDurability =
                    r.MaxDurability > 0x7FFF ? 0xFFFF : static_cast<uint16_t>(r.MaxDurability * 2);
        }
    }
    return true;
}

bool CDataFile::ParseMonsterBody(const uint8_t* body, size_t size)
{
    m_monsters.clear();
    m_monsterCount = 0;
    m_monsterTexts.Clear();
    SDataReader in(body, size);
    uint32_t stored;
    if (!in.U32(stored))
        return false;
    // Only the low 16 bits count: a stored 0x00010005 reads as 5 monsters.
    const uint16_t count = static_cast<uint16_t>(stored & 0xFFFF);
    // The 64-bit product cannot overflow, and a count the remaining bytes cannot hold is refused
    // before reserve.
    if (static_cast<uint64_t>(count) * MonsterRecordMinSize > in.Left())
        return false;
    // One extra slot for the empty record appended after the loop.
    m_monsters.reserve(count + 1u);
    for (uint16_t i = 0; i < count; ++i)
    {
        MONSTER_INFO r{};
        const uint8_t* fixed;
        // A short record stops the loop instead of returning, so the trailing empty record is
        // still appended and m_monsterCount keeps the number read; the return then reports the
        // shortfall.
        if (!in.Text(m_monsterTexts, r.Name) || !(fixed = in.Take(MonsterRecordFixedSize)))
            break;
        FillMonster(r, fixed);
        m_monsters.push_back(r);
        m_monsterCount = static_cast<uint16_t>(i + 1);
    }
    // One more record than the count, left empty.
    m_monsters.push_back(MONSTER_INFO{});
    return m_monsterCount == count;
}

bool CDataFile::ParseSkillBody(const uint8_t* body, size_t size)
{
    m_skills.clear();
    m_skillTexts.Clear();
    SDataReader in(body, size);
    uint32_t stored;
    if (!in.U32(stored))
        return false;
    const uint16_t count = static_cast<uint16_t>(stored & 0xFFFF);
    // Every skill stores nine level records; 10 skills need at least 10 * 9 * 124 = 11160 bytes.
    if (static_cast<uint64_t>(count) * SkillLevelCount * SkillRecordMinSize > in.Left())
        return false;
    m_skills.reserve(count);
    for (uint16_t s = 0; s < count; ++s)
    {
        // The nine levels are built aside and appended only when all are read, so a failure drops
        // the partial skill but keeps earlier ones.
        std::array<SKILL_INFO, SkillLevelCount> levels{};
        for (SKILL_INFO& r : levels)
        {
            const uint8_t* fixed;
            if (!in.Text(m_skillTexts, r.Name) || !in.Text(m_skillTexts, r.Description) ||
                !(fixed = in.Take(SkillRecordFixedSize)))
                return false;
            FillSkill(r, fixed);
        }
        m_skills.push_back(levels);
    }
    return true;
}

bool CDataFile::ParseCashBody(const uint8_t* body, size_t size)
{
    m_cash.clear();
    m_cashTexts.Clear();
    SDataReader in(body, size);
    uint32_t stored;
    if (!in.U32(stored))
        return false;
    const uint16_t count = static_cast<uint16_t>(stored & 0xFFFF);
    // Each cash record needs at least 136 fixed bytes plus 12 for three empty texts, 148 in all.
    if (static_cast<uint64_t>(count) * CashRecordMinSize > in.Left())
        return false;
    m_cash.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        CASH_INFO r{};
        const uint8_t* f = in.Take(CashRecordFixedSize);
        if (!f)
            return false;
        r.ValueA = Le32(f);
        r.Category = Le32(f + 4);
        r.ValueC = Le32(f + 8);
        r.ValueD = Le32(f + 12);
        // 24 slots of 5 bytes start at offset 16: a 32-bit item code, then a count byte; slot 2
        // occupies bytes 26 to 30.
        for (int k = 0; k < 24; ++k)
        {
            r.ItemCodes[k] = Le32(f + 16 + 5 * k);
            r.ItemCounts[k] = f[16 + 5 * k + 4];
        }
        // Unlike the other tables, the texts follow the fixed part; Name goes into its own 51-byte
        // array through the sized read, while Key and Text3 go into the pool.
        if (!in.Text(r.Name, sizeof(r.Name)) || !in.Text(m_cashTexts, r.Key) ||
            !in.Text(m_cashTexts, r.Text3))
            return false;
        m_cash.push_back(r);
    }
    return true;
}

int CDataFile::GetItemCount(int type) const
{
    if (type < 1 || type > static_cast<int>(m_items.size()))
        return 0;
    return static_cast<int>(m_items[type - 1].size());
}

const ITEM_INFO* CDataFile::GetItemInfo(uint8_t type, uint8_t typeId) const
{
    // Both indexes are 1-based and 0 gives null: type 3, typeId 7 reads m_items[2][6].
    if (type < 1 || type > m_items.size())
        return nullptr;
    const std::vector<ITEM_INFO>& records = m_items[type - 1];
    if (typeId < 1 || typeId > records.size())
        return nullptr;
    return &records[typeId - 1];
}

const ITEM_INFO* CDataFile::FindItemInfoByName(const char* name) const
{
    // The first match in type order, then record order, wins.
    for (const std::vector<ITEM_INFO>& records : m_items)
        for (const ITEM_INFO& r : records)
            if (NamesEqualNoCase(r.Name, name))
                return &r;
    return nullptr;
}

bool CDataFile::FindItemTypeIdByName(const char* name, uint8_t& type, uint8_t& typeId) const
{
    const ITEM_INFO* r = FindItemInfoByName(name);
    if (!r)
        return false;
    // These come from the record's stored bytes (byte 15 and byte 1), not from its position, so
    // they can differ from the indexes GetItemInfo takes.
    type = r->Type;
    typeId = r->TypeId;
    return true;
}

const MONSTER_INFO* CDataFile::GetMonsterInfo(uint16_t id) const
{
    // The ids run from 0 to m_monsterCount - 1, so the trailing empty record is never returned.
    return id < m_monsterCount ? &m_monsters[id] : nullptr;
}

const MONSTER_INFO* CDataFile::FindMonsterInfoByName(const char* name) const
{
    const int index = FindMonsterInfoIndexByName(name);
    return index < 0 ? nullptr : &m_monsters[index];
}

int CDataFile::FindMonsterInfoIndexByName(const char* name) const
{
    // A null or empty name matches nothing.
    if (!name || !*name)
        return -1;
    for (uint16_t i = 0; i < m_monsterCount; ++i)
        if (NamesEqualNoCase(m_monsters[i].Name, name))
            return i;
    return -1;
}

const SKILL_INFO* CDataFile::GetSkillInfo(uint16_t id, uint8_t level) const
{
    if (id < 1 || id > m_skills.size() || level < 1 || level > SkillLevelCount)
        return nullptr;
    return &m_skills[id - 1][level - 1];
}

const CASH_INFO* CDataFile::GetCashProductByIndex(uint16_t index) const
{
    return index < m_cash.size() ? &m_cash[index] : nullptr;
}

int CDataFile::UpdateCashProduct(const char* key, std::string_view title, uint32_t price)
{
    int changed = 0;
    for (CASH_INFO& r : m_cash)
    {
        // A null key, or a record without a Key, is skipped; the comparison is exact and
        // case-sensitive.
        if (!key || !r.Key || std::strcmp(r.Key, key) != 0)
            continue;
        platform::text::CopyToField(r.Name, title);
        // The price is stored in ValueD.
        r.ValueD = price;
        ++changed;
    }
    return changed;
}

const CASH_INFO* CDataFile::FindCashProductByName(const char* key) const
{
    if (!key)
        return nullptr;
    for (const CASH_INFO& r : m_cash)
        if (r.Key ? std::strcmp(r.Key, key) == 0 : *key == 0)
            return &r;
    return nullptr;
}
