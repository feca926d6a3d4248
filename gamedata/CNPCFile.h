#pragma once

// NPCs by kind and id, the quest lists of each NPC and every quest, read from NpcQuest.SData.

#include "gamedata/TextPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int NpcListCapacity = 100; // goods and quest-list entries an NPC record holds
constexpr int NpcKindCount = 16;     // kinds 1 .. 16 (14 to 16 stay empty)
constexpr int NpcLastLoadedKind = 13;
constexpr uint32_t NpcQuestListEntries = 65536; // by kind x 256 + id

struct NPC_QUEST_LIST
{
    uint32_t Count;
    uint16_t QuestIds[NpcListCapacity];
};

struct NPC_GOOD
{
    uint8_t Type;
    uint8_t TypeId;
};

// A gate keeper's destination.
struct NPC_DESTINATION
{
    uint16_t Value;
    uint32_t Values[3];
    const char* Text;
    uint32_t Value2;
};

// One NPC. Kind 1 (shop) uses the goods, kind 2 (gate keeper) the destinations; every kind has
// the common part and the two quest lists.
struct NPC_INFO
{
    uint8_t Kind;
    uint16_t Id;
    uint8_t Value; // kind 1 only
    uint32_t Values[4];
    const char* Name;
    const char* Description;
    uint32_t GoodsCount;
    NPC_GOOD Goods[NpcListCapacity];
    NPC_DESTINATION Destinations[3];
    NPC_QUEST_LIST QuestList1;
    NPC_QUEST_LIST QuestList2;
};

// The two quest lists kept for one (kind x 256 + id) entry.
struct NPC_QUEST_LISTS
{
    NPC_QUEST_LIST First;
    NPC_QUEST_LIST Second;
};

struct QUEST_REQUIRED_ITEM
{
    uint8_t Type;
    uint8_t TypeId;
    uint8_t Count;
};

struct QUEST_RESULT
{
    uint16_t Value0;
    uint8_t Bytes2[3];
    uint32_t Value5;
    uint16_t Value9;
    uint16_t Value11;
    uint8_t Value13;
    uint32_t Value14;
    uint32_t Value18;
    uint8_t Value22;
    uint8_t Value23;
    uint16_t Value24;
};
constexpr size_t QuestResultStoredSize = 26;

struct QUEST_INFO
{
    uint16_t QuestId;
    const char* Name;
    const char* Summary;
    uint16_t MinLevel;
    uint16_t MaxLevel; // a stored 60 reads 70
    uint8_t BytesA[3];
    uint8_t BytesB[7];
    uint16_t WordsC[2];
    uint8_t BytesD[3];
    uint16_t WordE;
    uint32_t DwordF;
    uint8_t BytesG[3];
    uint32_t DwordsH[5]; // the fifth is 0 in service region 3
    uint8_t BytesI[2];
    uint16_t WordJ;
    uint8_t BytesK[5];
    uint8_t BytesL[8];
    uint16_t WordM;
    QUEST_REQUIRED_ITEM RequiredItems[3];
    uint8_t RequiredExtra;
    uint16_t WordN;
    uint16_t WordP;
    uint8_t ByteO;
    uint8_t BytesQ[3];
    QUEST_RESULT Results[3];
    const char* Texts[7];
};
constexpr size_t QuestFixedStoredSize = 87;

// One row of a category text table.
struct NPC_CATEGORY_TEXT
{
    uint8_t Threshold;
    const char* Texts[2]; // by faction
};

class CNPCFile
{
public:
    CNPCFile();
    virtual ~CNPCFile();
    CNPCFile(const CNPCFile&) = delete;
    CNPCFile& operator=(const CNPCFile&) = delete;

    // True when the whole file was read; on failure the records read so far stay.
    bool Load(const char* folder, const char* name);
    bool ParseBody(const uint8_t* body, size_t size);

    const NPC_INFO* GetShopNpc(uint16_t id) const { return GetNpcOfKind(1, id); }
    const NPC_INFO* GetNpcKind2(uint16_t id) const { return GetNpcOfKind(2, id); }
    // Kinds 3 to 16.
    const NPC_INFO* GetNpc(int kind, uint16_t id) const;
    const QUEST_INFO* GetQuest(uint16_t questId) const;
    bool FindNpcByName(const char* name, uint8_t& kind, uint16_t& id) const;
    uint16_t FindQuestIdByName(const char* name) const;
    const char* LookupCategoryText(int category, int value, int column) const;
    // The four category tables from the text of "data/NPC/Category.ini": sections CATEGORY0 to
    // CATEGORY3, each with COUNT rows ROW0 ... as "threshold,text for faction 0,text for faction
    // 1". At most kCategoryRows rows a table; a row that cannot be read or whose threshold is not
    // above the previous one is skipped (and logged). The tables are replaced whole; empty text
    // leaves them empty.
    static constexpr int kCategoryRows = 100;
    void LoadCategoryTexts(const std::string& iniText);
    size_t CategoryRowCount(int category) const;
    // The quest lists stored for (kind x 256 + id); an empty record for entries without lists,
    // null only for a kind above 255.
    const NPC_QUEST_LISTS* GetNpcQuestLists(int kind, int id) const;

    int GetNpcCount(int kind) const;
    uint16_t GetQuestCount() const { return static_cast<uint16_t>(m_quests.size()); }

private:
    const NPC_INFO* GetNpcOfKind(int kind, uint16_t id) const;
    void Clear();

    std::array<std::vector<NPC_INFO>, NpcKindCount> m_npcs;     // by kind - 1
    std::vector<std::unique_ptr<NPC_QUEST_LISTS>> m_questLists; // null = both lists empty
    std::vector<QUEST_INFO> m_quests;
    std::array<std::vector<NPC_CATEGORY_TEXT>, 4> m_categoryTexts;
    TextPool m_categoryPool; // the category texts, kept apart from the NPC table's
    TextPool m_texts;
};
