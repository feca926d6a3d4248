#pragma once

// The static item, monster, skill and cash-shop tables read from .SData files.

#include "gamedata/TextPool.h"
#include "platform/region/FeatureIds.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One item record. Fields named by their stored byte offset carry values the windows and rules
// read by position.
struct ITEM_INFO
{
    const char* Name;
    const char* Description;
    uint8_t Type;
    uint8_t TypeId;
    uint8_t Value2;
    uint8_t Value3;
    uint16_t RequiredLevel;
    uint8_t RaceRule; // 0 race 0, 1 race 1, 2 races 0 and 1, 3 race 3, 4 race 2, 5 races 2 and 3, else any
    uint8_t ClassFlags[6];
    uint8_t RequiredGrow;
    uint16_t Value16;
    uint16_t Values18[6];
    uint8_t Value30;
    uint8_t Duration; // cooldown group, timer seconds of type 42, or a gem's grade
    uint8_t AttackRange;
    uint8_t Value33;
    uint8_t AttackSpeed;
    uint8_t Kind;
    uint8_t SocketCount;
    uint16_t MaxDurability;
    uint16_t Values39[13]; // [4] to [6]: the gem bonuses added to GemStatSums
    uint8_t Value65;
    uint8_t Value66;
    uint32_t Value67;
    uint32_t Value71;
    uint16_t Value75;
    uint16_t Value77;
    uint8_t Value79;
    uint8_t Value80;
};

struct MONSTER_INFO
{
    const char* Name;
    uint16_t Value0;
    uint16_t Value2;
    uint8_t Value4;
    uint32_t MaxHp;
    uint8_t Value9;
    uint8_t Value10;
    uint8_t Value11;
    uint32_t Value12;
    uint8_t Value16;
    uint32_t Value17;
    // Bytes 21 to 28; [2], [4] and [6] choose the attack motion of attack kinds 0, 1 and 2.
    uint8_t Values21[8];
    uint16_t Value29;
};

struct SKILL_INFO
{
    uint16_t Unused;
    uint8_t Value0;
    const char* Name;
    uint16_t Value1;
    uint8_t AnimationCode;
    uint16_t VisualSkillId;
    uint16_t Value6;
    uint16_t SortKey;
    uint8_t Values10[8];
    uint8_t SkillPointCost;
    uint8_t Value19;
    uint8_t Delivery;
    uint8_t TargetKind;
    uint16_t SkillKind; // the stored value modulo 1000
    uint8_t Values24[16];
    uint16_t Value40;
    uint16_t Value42;
    uint8_t CastTime;  // units of 250 ms
    uint16_t Cooldown; // seconds
    uint8_t Value47;
    uint8_t Value48;
    uint8_t Attribute;
    uint16_t Value50;
    uint16_t Value52;
    uint8_t Value54;
    uint8_t Value55;
    uint8_t EffectStyle;
    uint8_t EffectParam;
    uint8_t Value58;
    uint16_t Duration; // seconds
    uint8_t Values61[4];
    uint16_t Value65;
    uint8_t Value67;
    uint16_t Values68[3];
    uint8_t Value74;
    uint16_t Values75[6];
    uint8_t Ability1;
    uint16_t Amount1;
    uint8_t Ability2;
    uint16_t Amount2;
    uint8_t Ability3;
    uint16_t Amount3;
    uint16_t Values96[6];
    uint8_t Values108[3];
    uint8_t HoursFlag;
    uint16_t Value112;
    uint16_t Value114;
    const char* Description;
};

struct CASH_INFO
{
    char Name[51];
    const char* Key;
    uint32_t ValueA;
    uint32_t ValueD;
    uint32_t ItemCodes[24];
    uint8_t ItemCounts[24];
    uint32_t Category;
    uint32_t ValueC;
    const char* Text3;
};

// Stored sizes of the fixed parts of the records.
constexpr size_t ItemRecordFixedSize = 81;
constexpr size_t MonsterRecordFixedSize = 31;
constexpr size_t SkillRecordFixedSize = 116;
constexpr size_t CashRecordFixedSize = 16 + 24 * 5;
constexpr int SkillLevelCount = 9;

class CDataFile
{
public:
    CDataFile();
    virtual ~CDataFile();
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Each loader replaces its table and returns true when the whole file was read. On failure
    // the table keeps the records read before the failing one.
    bool LoadItemTable(const char* folder, const char* name);
    bool LoadMonsterTable(const char* folder, const char* name);
    bool LoadSkillTable(const char* folder, const char* name);
    bool LoadCashTable(const char* folder, const char* name);

    // The same parsers over a plain body already deciphered.
    bool ParseItemBody(const uint8_t* body, size_t size);
    bool ParseMonsterBody(const uint8_t* body, size_t size);
    bool ParseSkillBody(const uint8_t* body, size_t size);
    bool ParseCashBody(const uint8_t* body, size_t size);

    const ITEM_INFO* GetItemInfo(uint8_t type, uint8_t typeId) const;
    const ITEM_INFO* FindItemInfoByName(const char* name) const;
    bool FindItemTypeIdByName(const char* name, uint8_t& type, uint8_t& typeId) const;
    const MONSTER_INFO* GetMonsterInfo(uint16_t id) const;
    const MONSTER_INFO* FindMonsterInfoByName(const char* name) const;
    int FindMonsterInfoIndexByName(const char* name) const;
    const SKILL_INFO* GetSkillInfo(uint16_t id, uint8_t level) const;
    const CASH_INFO* GetCashProductByIndex(uint16_t index) const;
    const CASH_INFO* FindCashProductByName(const char* key) const;
    // The server's text (cut to 50 bytes, never inside a double-byte character) and price of
    // every product whose key equals `key` exactly; returns how many were changed.
    int UpdateCashProduct(const char* key, std::string_view title, uint32_t price);

    int GetItemTypeCount() const { return static_cast<int>(m_items.size()); }
    int GetItemCount(int type) const; // records of type 1..count, 0 outside
    uint16_t GetMonsterCount() const { return m_monsterCount; }
    uint16_t GetSkillCount() const { return static_cast<uint16_t>(m_skills.size()); }
    uint16_t GetCashProductCount() const { return static_cast<uint16_t>(m_cash.size()); }

private:
    bool IsFeatureOn(Feature feature) const;

    std::vector<std::vector<ITEM_INFO>> m_items; // by type - 1
    TextPool m_itemTexts;
    std::vector<MONSTER_INFO> m_monsters; // count + 1 records, the last left empty
    uint16_t m_monsterCount = 0;
    TextPool m_monsterTexts;
    std::vector<std::array<SKILL_INFO, SkillLevelCount>> m_skills; // by id - 1
    TextPool m_skillTexts;
    std::vector<CASH_INFO> m_cash;
    TextPool m_cashTexts;
};
