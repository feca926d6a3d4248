/*
 * Builds the byte images of the game-table files for test fixtures. BodyWriter appends
 * little-endian integers, raw blocks and count-prefixed texts to one growing string. Each Body
 * function fills a fresh writer with one table in the reader's field order and returns the plain
 * body. EncodeSData then puts the header in front and enciphers that body, while KillStatusBody
 * and GuildHouseFileBytes also serve as plain-form files.
 */
#include "tools/mkdata/SDataWriter.h"

#include "corelibs/tqcommon/tqCrc32.h"
#include "corelibs/tqcommon/tqEnc.h"

namespace mkdata
{

void BodyWriter::U8(uint32_t v)
{
    // Only the low byte is kept, so the wider writers can pass shifted values unmasked.
    // U32(0x11223344) stores 44 33 22 11.
    m_bytes.push_back(static_cast<char>(v & 0xFF));
}

void BodyWriter::U16(uint32_t v)
{
    U8(v);
    U8(v >> 8);
}

void BodyWriter::U32(uint32_t v)
{
    U16(v);
    U16(v >> 16);
}

void BodyWriter::U64(uint64_t v)
{
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void BodyWriter::Bytes(const void* data, size_t size)
{
    m_bytes.append(static_cast<const char*>(data), size);
}

void BodyWriter::Text(const std::string& text)
{
    // The count is the byte length, so an empty text is four zero bytes and no terminator is ever
    // written.
    U32(static_cast<uint32_t>(text.size()));
    m_bytes += text;
}

std::string EncodeSData(const std::string& plainBody)
{
    BodyWriter header;
    // The signature is cut or zero-padded to exactly 40 bytes, so the header is always 40 + 4 + 8
    // + 12 = 64 bytes.
    std::string signature = tqEncUtil::DataSignature();
    signature.resize(40, '\0');
    header.Bytes(signature.data(), 40);
    header.U32(tqCrc32::BufferCrc32(plainBody.data(), static_cast<uint32_t>(plainBody.size())));
    header.U64(plainBody.size());
    for (int i = 0; i < 12; ++i)
        header.U8(0);

    std::string body = plainBody;
    body.resize(tqEncUtil::RoundedLength(static_cast<uint32_t>(body.size())), '\0');
    uint32_t length = static_cast<uint32_t>(body.size());
    // Enciphering is skipped for an empty body, which leaves a bare 64-byte header.
    if (length > 0)
        tqEncUtil::TQEncrypt(body.data(), &length, nullptr, length);
    return header.Data() + body;
}

std::string ItemBody(const ItemTable& types)
{
    BodyWriter w;
    // The outer count is the number of types, empty ones included. Each empty type writes only its
    // zero record count, which keeps the later types at their indexes.
    w.U32(static_cast<uint32_t>(types.size()));
    for (const std::vector<ItemRow>& records : types)
    {
        w.U32(static_cast<uint32_t>(records.size()));
        for (const ItemRow& r : records)
        {
            w.Text(r.name);
            w.Text(r.description);
            w.Bytes(r.fixed.bytes.data(), r.fixed.bytes.size());
        }
    }
    return w.Data();
}

std::string MonsterBody(const std::vector<MonsterRow>& monsters)
{
    BodyWriter w;
    w.U32(static_cast<uint32_t>(monsters.size()));
    for (const MonsterRow& r : monsters)
    {
        w.Text(r.name);
        w.Bytes(r.fixed.bytes.data(), r.fixed.bytes.size());
    }
    return w.Data();
}

std::string SkillBody(const std::vector<SkillRow>& skills)
{
    BodyWriter w;
    // Only the skill count is stored. Every skill writes all nine levels with no per-skill count,
    // so the reader takes 9 records per skill.
    w.U32(static_cast<uint32_t>(skills.size()));
    for (const SkillRow& levels : skills)
    {
        for (const SkillLevelRow& r : levels)
        {
            w.Text(r.name);
            w.Text(r.description);
            w.Bytes(r.fixed.bytes.data(), r.fixed.bytes.size());
        }
    }
    return w.Data();
}

std::string CashBody(const std::vector<CashRow>& products)
{
    BodyWriter w;
    w.U32(static_cast<uint32_t>(products.size()));
    for (const CashRow& r : products)
    {
        w.U32(r.valueA);
        w.U32(r.category);
        w.U32(r.valueC);
        w.U32(r.valueD);
        // The 24 codes and counts are interleaved as (U32, U8) pairs, 5 bytes each and 120 bytes
        // in all. They are not written as two arrays.
        for (size_t k = 0; k < 24; ++k)
        {
            w.U32(r.itemCodes[k]);
            w.U8(r.itemCounts[k]);
        }
        w.Text(r.name);
        w.Text(r.key);
        w.Text(r.text3);
    }
    return w.Data();
}

namespace
{

void WriteQuestList(BodyWriter& w, const std::vector<uint16_t>& ids)
{
    w.U32(static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids)
        w.U16(id);
}

void WriteNpcCommon(BodyWriter& w, const NpcRow& r, bool withValue)
{
    // The order is: kind byte, 16-bit id, the value byte only for shop rows, four U32 values, then
    // name and description.
    w.U8(r.kind);
    w.U16(r.id);
    if (withValue)
        w.U8(r.value);
    for (uint32_t v : r.values)
        w.U32(v);
    w.Text(r.name);
    w.Text(r.description);
}

} // namespace

std::string NpcQuestBody(const NpcQuestTable& table)
{
    BodyWriter w;
    // Only slots 1 to 13 are written, so anything in byKind[0] is never stored.
    w.U32(static_cast<uint32_t>(table.byKind[1].size()));
    for (const NpcRow& r : table.byKind[1])
    {
        WriteNpcCommon(w, r, true);
        w.U32(static_cast<uint32_t>(r.goods.size()));
        for (const auto& good : r.goods)
        {
            w.U8(good[0]);
            w.U8(good[1]);
        }
        WriteQuestList(w, r.questList1);
        WriteQuestList(w, r.questList2);
    }
    w.U32(static_cast<uint32_t>(table.byKind[2].size()));
    for (const NpcRow& r : table.byKind[2])
    {
        WriteNpcCommon(w, r, false);
        // Every gate keeper writes all three destinations with no count in front.
        for (const NpcDestinationRow& d : r.destinations)
        {
            w.U16(d.value);
            for (uint32_t v : d.values)
                w.U32(v);
            w.Text(d.text);
            w.U32(d.value2);
        }
        WriteQuestList(w, r.questList1);
        WriteQuestList(w, r.questList2);
    }
    for (int kind = 3; kind <= 13; ++kind)
    {
        w.U32(static_cast<uint32_t>(table.byKind[kind].size()));
        for (const NpcRow& r : table.byKind[kind])
        {
            WriteNpcCommon(w, r, false);
            WriteQuestList(w, r.questList1);
            WriteQuestList(w, r.questList2);
        }
    }
    // The quest lists go into a fixed table of 65536 slots, each slot holding two count-prefixed
    // lists. Keys of 65536 or above are dropped. When a key repeats, the later entry wins. Each
    // unlisted slot costs 8 zero bytes, so this part is at least 524288 bytes.
    std::vector<const std::array<std::vector<uint16_t>, 2>*> lists(65536, nullptr);
    for (const auto& entry : table.questLists)
        if (entry.first < lists.size())
            lists[entry.first] = &entry.second;
    const std::vector<uint16_t> none;
    for (const auto* entry : lists)
    {
        WriteQuestList(w, entry ? (*entry)[0] : none);
        WriteQuestList(w, entry ? (*entry)[1] : none);
    }
    w.U32(static_cast<uint32_t>(table.quests.size()));
    for (const QuestRow& q : table.quests)
    {
        w.U16(q.id);
        w.Text(q.name);
        w.Text(q.summary);
        w.Bytes(q.fixed.bytes.data(), q.fixed.bytes.size());
        for (const auto& result : q.results)
            w.Bytes(result.bytes.data(), result.bytes.size());
        for (const std::string& text : q.texts)
            w.Text(text);
    }
    return w.Data();
}

std::string KillStatusBody(const std::vector<KillRankRow>& ranks)
{
    BodyWriter w;
    w.U32(static_cast<uint32_t>(ranks.size()));
    for (const KillRankRow& r : ranks)
    {
        w.U8(r.faction);
        w.U32(r.threshold);
        w.U16(r.rankValue);
        // Each rank is 7 bytes plus six (U8, U16) bonuses of 3 bytes each, 25 bytes in all.
        for (const auto& bonus : r.bonuses)
        {
            w.U8(bonus.first);
            w.U16(bonus.second);
        }
    }
    return w.Data();
}

std::string GuildHouseFileBytes(const GuildHouseTable& table)
{
    BodyWriter w;
    // The size is fixed at 12 bytes of header, 36 rows of 14 bytes (504) and 24 map ids (96),
    // which is 612 bytes. There is no count or length prefix, and the result is not enciphered.
    w.U32(table.ignored);
    w.U32(table.valueA);
    w.U32(table.valueB);
    for (const GuildHouseRow& r : table.npcs)
    {
        w.U8(r.percent);
        w.U8(r.level);
        w.U8(r.valueA);
        w.U8(r.valueB);
        w.U8(r.maxRankPlace);
        w.U8(r.value16);
        w.U16(r.textId);
        w.U16(r.costA);
        w.U16(r.costB);
        w.U16(r.npcCode);
    }
    for (uint32_t map : table.facilityMaps)
        w.U32(map);
    return w.Data();
}

} // namespace mkdata
