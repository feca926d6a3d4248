/*
 * Reads the NPC and quest tables from one SData body in five fixed blocks and answers lookups on
 * them, plus four category text tables read separately from INI text. ParseBody clears the tables,
 * then reads shop NPCs, gate keepers, kinds 3 to 13, a fixed-size quest-list table and the quests,
 * in that order, stopping at the first short or invalid field. Text fields point into m_texts,
 * which Clear empties along with the records, while the category texts use their own pool and
 * survive a reload of the body. NPCs and quests are addressed by their 1-based position in their
 * table, not by a stored id.
 */
#include "gamedata/CNPCFile.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/SDataFile.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"

#include <cstring>

namespace
{

// Smallest stored size of a shop record, term by term in read order: kind, id, value, four 32-bit
// values, 4 for each of the two texts, the goods count and the two quest-list counts, 40 in all;
// in.Count weighs the record count against it.
constexpr size_t ShopNpcMinSize = 1 + 2 + 1 + 16 + 4 + 4 + 4 + 4 + 4;
// At least 22 bytes: the 16-bit value, three 32-bit values, 4 for its text and the trailing 32-bit
// value.
constexpr size_t DestinationMinSize = 2 + 12 + 4 + 4;
// The common part without the value byte (27), three destinations (66) and the two list counts
// (8), 101 in all.
constexpr size_t GateNpcMinSize = 1 + 2 + 16 + 4 + 4 + 3 * DestinationMinSize + 4 + 4;
// The 27-byte common part plus the two list counts, 35 in all.
constexpr size_t NpcMinSize = 1 + 2 + 16 + 4 + 4 + 4 + 4;
// Id, 4 for each of the two texts, the 87 fixed bytes, three 26-byte results and seven texts at 4
// each, 203 in all.
constexpr size_t QuestMinSize = 2 + 4 + 4 + QuestFixedStoredSize + 3 * QuestResultStoredSize + 7 * 4;

// A quest list: 32-bit count, then that many 16-bit ids. More than the record holds is refused.
bool ReadQuestList(SDataReader& in, NPC_QUEST_LIST& list)
{
    uint32_t count;
    // Each id takes 2 bytes, which is the per-entry minimum handed to Count.
    if (!in.Count(count, 2) || count > NpcListCapacity)
        return in.Fail();
    list.Count = count;
    for (uint32_t i = 0; i < count; ++i)
        if (!in.U16(list.QuestIds[i]))
            return false;
    return true;
}

// Common head of every kind in stored order; only shop records carry the Value byte after the id,
// which withValue selects. Both texts go through the given pool.
bool ReadCommon(SDataReader& in, TextPool& texts, NPC_INFO& r, bool withValue)
{
    if (!in.U8(r.Kind) || !in.U16(r.Id))
        return false;
    if (withValue && !in.U8(r.Value))
        return false;
    for (uint32_t& v : r.Values)
        if (!in.U32(v))
            return false;
    return in.Text(texts, r.Name) && in.Text(texts, r.Description);
}

bool ReadQuestResult(SDataReader& in, QUEST_RESULT& r)
{
    // Read in stored order; each field's number is its byte offset within the 26-byte stored
    // result, from Value0 at 0 to Value24 at 24.
    return in.U16(r.Value0) && in.Bytes(r.Bytes2, 3) && in.U32(r.Value5) && in.U16(r.Value9) &&
           in.U16(r.Value11) && in.U8(r.Value13) && in.U32(r.Value14) && in.U32(r.Value18) &&
           in.U8(r.Value22) && in.U8(r.Value23) && in.U16(r.Value24);
}

// After id, name and summary, the reads chain through ok, so && skips every read after the first
// one that fails.
bool ReadQuest(SDataReader& in, TextPool& texts, QUEST_INFO& q)
{
    if (!in.U16(q.QuestId) || !in.Text(texts, q.Name) || !in.Text(texts, q.Summary))
        return false;
    // These reads and the loops below cover the 87 fixed bytes: 30 here, 20 for DwordsH, 19 next,
    // 9 for the required items and 9 in the last run.
    bool ok = in.U16(q.MinLevel) && in.U16(q.MaxLevel) && in.Bytes(q.BytesA, 3) && in.Bytes(q.BytesB, 7) &&
              in.U16(q.WordsC[0]) && in.U16(q.WordsC[1]) && in.Bytes(q.BytesD, 3) && in.U16(q.WordE) &&
              in.U32(q.DwordF) && in.Bytes(q.BytesG, 3);
    for (uint32_t& v : q.DwordsH)
        ok = ok && in.U32(v);
    ok = ok && in.Bytes(q.BytesI, 2) && in.U16(q.WordJ) && in.Bytes(q.BytesK, 5) && in.Bytes(q.BytesL, 8) &&
         in.U16(q.WordM);
    for (QUEST_REQUIRED_ITEM& item : q.RequiredItems)
        ok = ok && in.U8(item.Type) && in.U8(item.TypeId) && in.U8(item.Count);
    // ByteO is stored before WordP, the reverse of their order in QUEST_INFO; the reads follow the
    // file.
    ok = ok && in.U8(q.RequiredExtra) && in.U16(q.WordN) && in.U8(q.ByteO) && in.U16(q.WordP) &&
         in.Bytes(q.BytesQ, 3);
    for (QUEST_RESULT& r : q.Results)
        ok = ok && ReadQuestResult(in, r);
    for (const char*& t : q.Texts)
        ok = ok && in.Text(texts, t);
    if (!ok)
        return false;
    // The level and region adjustments are applied only to a fully read quest.
    if (q.MaxLevel == 60)
        q.MaxLevel = 70;
    if (ServiceRegion == 3)
        q.DwordsH[4] = 0;
    return true;
}

} // namespace

CNPCFile::CNPCFile() = default;
CNPCFile::~CNPCFile() = default;

// Leaves m_categoryTexts and m_categoryPool alone, so the category tables outlive a reload of the
// body.
void CNPCFile::Clear()
{
    for (std::vector<NPC_INFO>& kind : m_npcs)
        kind.clear();
    m_questLists.clear();
    m_quests.clear();
    m_texts.Clear();
}

// A LoadSData failure returns at once; only a body that loads but does not parse is reported here,
// with the result Ok because the load itself succeeded.
bool CNPCFile::Load(const char* folder, const char* name)
{
    std::vector<uint8_t> body;
    if (LoadSData(folder, name, body) != SDataResult::Ok)
        return false;
    if (!ParseBody(body.data(), body.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CNPCFile::ParseBody(const uint8_t* body, size_t size)
{
    // Starts from empty tables each time; on a failure the blocks read before it stay filled.
    Clear();
    SDataReader in(body, size);

    // Block 1 of the body: shop NPCs.
    uint32_t count;
    if (!in.Count(count, ShopNpcMinSize))
        return false;
    // No reserve by the count: it is bounded only by the smallest stored record, and a record in
    // memory is many times larger (752 bytes for 40). The tables grow with the records read.
    for (uint32_t i = 0; i < count; ++i)
    {
        // Zeroed so fields this kind does not read, such as the destinations, stay 0 or null.
        NPC_INFO r{};
        if (!ReadCommon(in, m_texts, r, true))
            return false;
        // Goods are 2 bytes each, the minimum Count checks against; a count above NpcListCapacity
        // would overrun the fixed Goods array and is refused.
        if (!in.Count(r.GoodsCount, 2) || r.GoodsCount > NpcListCapacity)
            return in.Fail();
        for (uint32_t g = 0; g < r.GoodsCount; ++g)
            if (!in.U8(r.Goods[g].Type) || !in.U8(r.Goods[g].TypeId))
                return false;
        if (!ReadQuestList(in, r.QuestList1) || !ReadQuestList(in, r.QuestList2))
            return false;
        m_npcs[0].push_back(r);
    }

    // Block 2 of the body: gate keepers.
    if (!in.Count(count, GateNpcMinSize))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        NPC_INFO r{};
        if (!ReadCommon(in, m_texts, r, false))
            return false;
        for (NPC_DESTINATION& d : r.Destinations)
        {
            if (!in.U16(d.Value) || !in.U32(d.Values[0]) || !in.U32(d.Values[1]) || !in.U32(d.Values[2]) ||
                !in.Text(m_texts, d.Text) || !in.U32(d.Value2))
                return false;
        }
        if (!ReadQuestList(in, r.QuestList1) || !ReadQuestList(in, r.QuestList2))
            return false;
        m_npcs[1].push_back(r);
    }

    // Block 3 of the body: kinds 3 to 13, the common part only.
    for (int kind = 3; kind <= NpcLastLoadedKind; ++kind)
    {
        if (!in.Count(count, NpcMinSize))
            return false;
        // Kind k is kept at index k - 1, so kinds 3 to 13 fill indices 2 to 12 and indices 13 to
        // 15 stay empty.
        std::vector<NPC_INFO>& records = m_npcs[kind - 1];
        for (uint32_t i = 0; i < count; ++i)
        {
            NPC_INFO r{};
            if (!ReadCommon(in, m_texts, r, false) || !ReadQuestList(in, r.QuestList1) ||
                !ReadQuestList(in, r.QuestList2))
                return false;
            records.push_back(r);
        }
    }

    // Block 4 of the body: the quest lists of every (kind x 256 + id).
    if (static_cast<uint64_t>(NpcQuestListEntries) * 8 > in.Left())
        return in.Fail();
    // Built in a local table and moved in only after the whole block is read, so a failure leaves
    // m_questLists as Clear left it.
    std::vector<std::unique_ptr<NPC_QUEST_LISTS>> lists(NpcQuestListEntries);
    for (uint32_t e = 0; e < NpcQuestListEntries; ++e)
    {
        NPC_QUEST_LISTS entry{};
        if (!ReadQuestList(in, entry.First) || !ReadQuestList(in, entry.Second))
            return false;
        // Entries with both lists empty stay null and take no record; GetNpcQuestLists answers
        // them with a shared empty one.
        if (entry.First.Count || entry.Second.Count)
            lists[e] = std::make_unique<NPC_QUEST_LISTS>(entry);
    }
    m_questLists = std::move(lists);

    // Block 5 of the body: quests.
    if (!in.Count(count, QuestMinSize))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        QUEST_INFO q{};
        if (!ReadQuest(in, m_texts, q))
            return false;
        m_quests.push_back(q);
    }
    return true;
}

const NPC_INFO* CNPCFile::GetNpcOfKind(int kind, uint16_t id) const
{
    if (kind < 1 || kind > NpcKindCount)
        return nullptr;
    const std::vector<NPC_INFO>& records = m_npcs[kind - 1];
    // Ids are 1-based positions in the kind's table: id 1 is the first record read, whatever its
    // stored Id field.
    if (id < 1 || id > records.size())
        return nullptr;
    return &records[id - 1];
}

const NPC_INFO* CNPCFile::GetNpc(int kind, uint16_t id) const
{
    // Kinds 1 and 2 are refused here and reached through GetShopNpc and GetNpcKind2.
    if (kind < 3 || kind > NpcKindCount)
        return nullptr;
    return GetNpcOfKind(kind, id);
}

int CNPCFile::GetNpcCount(int kind) const
{
    if (kind < 1 || kind > NpcKindCount)
        return 0;
    return static_cast<int>(m_npcs[kind - 1].size());
}

const QUEST_INFO* CNPCFile::GetQuest(uint16_t questId) const
{
    // The quest id is its 1-based position in load order, not a match against the QuestId field.
    if (questId < 1 || questId > m_quests.size())
        return nullptr;
    return &m_quests[questId - 1];
}

bool CNPCFile::FindNpcByName(const char* name, uint8_t& kind, uint16_t& id) const
{
    if (!name)
        return false;
    // Searches kinds 1 to 13 in order and returns the first match; the id given back is the
    // 1-based position GetNpcOfKind accepts.
    for (int k = 1; k <= NpcLastLoadedKind; ++k)
    {
        const std::vector<NPC_INFO>& records = m_npcs[k - 1];
        for (size_t i = 0; i < records.size(); ++i)
        {
            if (records[i].Name && std::strcmp(records[i].Name, name) == 0)
            {
                kind = static_cast<uint8_t>(k);
                id = static_cast<uint16_t>(i + 1);
                return true;
            }
        }
    }
    return false;
}

uint16_t CNPCFile::FindQuestIdByName(const char* name) const
{
    if (name)
    {
        for (const QUEST_INFO& q : m_quests)
            if (q.Name && std::strcmp(q.Name, name) == 0)
                return q.QuestId;
    }
    // 0xFFFF marks no match; unlike GetQuest's argument, the id returned is the stored QuestId
    // field.
    return 0xFFFF;
}

const char* CNPCFile::LookupCategoryText(int category, int value, int column) const
{
    if (category < 0 || category > 3 || column < 0 || column > 1)
        return nullptr;
    // Rows are ordered by threshold: the last row whose threshold the value reaches.
    const char* text = nullptr;
    // Example: thresholds 0, 50 and 100 with value 70 give the 50 row; a value below the first
    // threshold gives null.
    for (const NPC_CATEGORY_TEXT& row : m_categoryTexts[category])
    {
        if (value < row.Threshold)
            break;
        text = row.Texts[column];
    }
    return text;
}

namespace
{

// "threshold,text0,text1": a threshold of 0 to 255 in decimal, then the two texts (the second may
// hold further commas).
bool SplitCategoryRow(const std::string& row, int& threshold, std::string& first, std::string& second)
{
    // Example: the row 120,A,B,C gives threshold 120, first A and second B,C.
    const size_t a = row.find(',');
    const size_t b = a == std::string::npos ? std::string::npos : row.find(',', a + 1);
    // A first comma at 0 means no digits and one past 3 means more than three digits; both, and a
    // row with fewer than two commas, are refused.
    if (b == std::string::npos || a == 0 || a > 3)
        return false;
    threshold = 0;
    for (size_t i = 0; i < a; ++i)
    {
        if (row[i] < '0' || row[i] > '9')
            return false;
        threshold = threshold * 10 + (row[i] - '0');
    }
    // Three digits allow up to 999; anything above 255 would not fit the uint8_t Threshold.
    if (threshold > 255)
        return false;
    first = row.substr(a + 1, b - a - 1);
    second = row.substr(b + 1);
    return true;
}

void LogBadCategoryRow(int category, int index, const std::string& row)
{
    DefaultLogger.Print(TQLOG_ERROR, "Category.ini: CATEGORY%d ROW%d skipped: \"%s\"\n", category, index,
                        row.c_str());
}

} // namespace

void CNPCFile::LoadCategoryTexts(const std::string& iniText)
{
    for (std::vector<NPC_CATEGORY_TEXT>& table : m_categoryTexts)
        table.clear();
    // Emptied together with the tables because every row's texts point into this pool.
    m_categoryPool.Clear();
    for (int category = 0; category < 4; ++category)
    {
        const std::string section = "CATEGORY" + std::to_string(category);
        int count = platform::profile::GetIntFromText(section, "COUNT", 0, iniText);
        // Clamped to 0 to kCategoryRows; a missing COUNT reads as 0 and leaves the table empty.
        count = count < 0 ? 0 : count > kCategoryRows ? kCategoryRows : count;
        for (int i = 0; i < count; ++i)
        {
            // A missing row reads as empty text, which has no comma and is skipped; a skipped row
            // leaves no gap, the next good row takes its place.
            const std::string row =
                platform::profile::GetStringFromText(section, "ROW" + std::to_string(i), "", iniText);
            int threshold = 0;
            std::string first, second;
            std::vector<NPC_CATEGORY_TEXT>& table = m_categoryTexts[size_t(category)];
            // Thresholds must rise strictly, which LookupCategoryText relies on: after a row of
            // 10, a row of 5 or 10 is logged and dropped.
            if (!SplitCategoryRow(row, threshold, first, second) ||
                (!table.empty() && threshold <= table.back().Threshold))
            {
                LogBadCategoryRow(category, i, row);
                continue;
            }
            NPC_CATEGORY_TEXT entry{uint8_t(threshold), {}};
            entry.Texts[0] = m_categoryPool.Copy(first.data(), first.size());
            entry.Texts[1] = m_categoryPool.Copy(second.data(), second.size());
            table.push_back(entry);
        }
    }
}

size_t CNPCFile::CategoryRowCount(int category) const
{
    return category >= 0 && category < 4 ? m_categoryTexts[size_t(category)].size() : 0;
}

const NPC_QUEST_LISTS* CNPCFile::GetNpcQuestLists(int kind, int id) const
{
    static const NPC_QUEST_LISTS empty{};
    if (kind < 0 || kind > 255 || id < 0 || id > 255)
        return nullptr;
    // Example: kind 3, id 5 gives index 773.
    const size_t index = static_cast<size_t>(kind) * 256 + static_cast<size_t>(id);
    // Before any body has loaded the table is empty, so every in-range pair gets the empty record.
    if (index >= m_questLists.size() || !m_questLists[index])
        return &empty;
    return m_questLists[index].get();
}
