#pragma once

// Writers of the .SData game-table files and of the plain guild-house file: the exact reverse of
// the program's table readers. Tests build their table fixtures with them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

// Little-endian bytes of a table body.
class BodyWriter
{
public:
    void U8(uint32_t v);
    void U16(uint32_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Bytes(const void* data, size_t size);
    // A stored text: 32-bit byte count, then the bytes without a terminator.
    void Text(const std::string& text);

    const std::string& Data() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A fixed record part with little-endian stores at byte offsets.
template <size_t N> struct FixedBlock
{
    std::array<uint8_t, N> bytes{};

    FixedBlock& Set8(size_t offset, uint32_t v)
    {
        bytes.at(offset) = static_cast<uint8_t>(v);
        return *this;
    }
    FixedBlock& Set16(size_t offset, uint32_t v)
    {
        Set8(offset, v);
        return Set8(offset + 1, v >> 8);
    }
    FixedBlock& Set32(size_t offset, uint32_t v)
    {
        Set16(offset, v);
        return Set16(offset + 2, v >> 16);
    }
};

// An enciphered .SData file: the signature, the CRC-32 of the body, its 64-bit length, 12 zero
// bytes, then the body enciphered with the built-in SEED key, its last block zero-padded.
std::string EncodeSData(const std::string& plainBody);

// --- Item, monster, skill and cash tables ---

struct ItemRow
{
    std::string name;
    std::string description;
    FixedBlock<81> fixed; // byte 15 holds the type, byte 1 the type id
};
// Index 0 is item type 1; an empty vector is a type without records.
using ItemTable = std::vector<std::vector<ItemRow>>;
std::string ItemBody(const ItemTable& types);

struct MonsterRow
{
    std::string name;
    FixedBlock<31> fixed;
};
std::string MonsterBody(const std::vector<MonsterRow>& monsters);

struct SkillLevelRow
{
    std::string name;
    std::string description;
    FixedBlock<116> fixed;
};
using SkillRow = std::array<SkillLevelRow, 9>; // levels 1 to 9
std::string SkillBody(const std::vector<SkillRow>& skills);

struct CashRow
{
    uint32_t valueA = 0;
    uint32_t category = 0;
    uint32_t valueC = 0;
    uint32_t valueD = 0;
    std::array<uint32_t, 24> itemCodes{};
    std::array<uint8_t, 24> itemCounts{};
    std::string name;
    std::string key;
    std::string text3;
};
std::string CashBody(const std::vector<CashRow>& products);

// --- NPCs and quests ---

struct NpcDestinationRow
{
    uint16_t value = 0;
    std::array<uint32_t, 3> values{};
    std::string text;
    uint32_t value2 = 0;
};

struct NpcRow
{
    uint8_t kind = 0;
    uint16_t id = 0;
    uint8_t value = 0; // shop NPCs only
    std::array<uint32_t, 4> values{};
    std::string name;
    std::string description;
    std::vector<std::array<uint8_t, 2>> goods;       // shop NPCs only
    std::array<NpcDestinationRow, 3> destinations{}; // gate keepers only
    std::vector<uint16_t> questList1;
    std::vector<uint16_t> questList2;
};

struct QuestRow
{
    uint16_t id = 0;
    std::string name;
    std::string summary;
    FixedBlock<87> fixed; // minimum level at 0, maximum level at 2, required items at 69
    std::array<FixedBlock<26>, 3> results;
    std::array<std::string, 7> texts;
};

struct NpcQuestTable
{
    std::vector<NpcRow> byKind[14]; // [1] shop NPCs, [2] gate keepers, [3] .. [13] the others
    // Quest lists by (kind x 256 + id); entries not listed are stored empty.
    std::vector<std::pair<uint32_t, std::array<std::vector<uint16_t>, 2>>> questLists;
    std::vector<QuestRow> quests;
};
std::string NpcQuestBody(const NpcQuestTable& table);

// --- Kill ranks ---

struct KillRankRow
{
    uint8_t faction = 0;
    uint32_t threshold = 0;
    uint16_t rankValue = 0;
    std::array<std::pair<uint8_t, uint16_t>, 6> bonuses{};
};
// The record count and the records: the plain body, and also the whole plain-form file.
std::string KillStatusBody(const std::vector<KillRankRow>& ranks);

// --- Guild house (plain, 612 bytes) ---

struct GuildHouseRow
{
    uint8_t percent = 0, level = 0, valueA = 0, valueB = 0, maxRankPlace = 0, value16 = 0;
    uint16_t textId = 0, costA = 0, costB = 0, npcCode = 0;
};
struct GuildHouseTable
{
    uint32_t ignored = 0;
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    std::array<GuildHouseRow, 36> npcs{};
    // Six map ids each for NPC 2, 257, 513 and 769, in the file's order.
    std::array<uint32_t, 24> facilityMaps{};
};
std::string GuildHouseFileBytes(const GuildHouseTable& table);

} // namespace mkdata
