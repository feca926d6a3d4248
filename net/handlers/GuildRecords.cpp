/*
 * Reads fixed-size little-endian records from a message buffer into the player data's guild,
 * applicant, directory, ranking and party-finder structures. Each reader starts from a zeroed
 * structure and fills it at offsets that add up to the header's record sizes, such as 4 + 1 + 2 +
 * 1 + 21 = 29 for a member. The caller must have a whole record behind the pointer, since no
 * reader takes a length.
 */
#include "net/handlers/GuildRecords.h"

#include <cstring>
#include <string_view>

#include "platform/text/TextCodec.h"

namespace guildrecords
{

uint16_t ReadU16(const uint8_t* p)
{
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void CopyText(char* field, size_t fieldSize, const void* source, size_t size)
{
    const char* text = static_cast<const char*>(source);
    // strnlen stops at the first zero or after size bytes, so a name that fills all 21 bytes with
    // no terminator is still read only within its wire field.
    platform::text::CopyToField(field, fieldSize, std::string_view(text, strnlen(text, size)),
                                platform::text::RegionCodePage());
}

GUILDUSER_DATA ReadMember(const uint8_t* record, uint8_t listState)
{
    GUILDUSER_DATA m{};
    m.CharId = ReadU32(record);
    m.Rank = record[4];
    m.Level = ReadU16(record + 5);
    m.Class = record[7];
    CopyText(m.Name, record + 8, kNameBytes);
    m.Online = listState;
    return m;
}

GUILDJOINUSER_DATA ReadApplicant(const uint8_t* record)
{
    GUILDJOINUSER_DATA a{};
    a.CharId = ReadU32(record);
    a.Level = ReadU16(record + 4);
    a.Value = record[6];
    CopyText(a.Name, record + 7, kNameBytes);
    return a;
}

GUILD_DATA ReadDirectoryEntry(const uint8_t* record)
{
    GUILD_DATA g{};
    g.GuildId = ReadU32(record);
    CopyText(g.Name, record + 4, 25);
    CopyText(g.SecondName, record + 29, kNameBytes);
    return g;
}

GUILD_DATA2 ReadRankingEntry(const uint8_t* record)
{
    GUILD_DATA2 g{};
    g.GuildId = ReadU32(record);
    CopyText(g.Name, record + 4, 25);
    CopyText(g.SecondName, record + 29, kNameBytes);
    // The notice spans bytes 50..114, the place is byte 115 and the points are 116..119, which
    // ends the 120-byte record.
    CopyText(g.Text, record + 50, 65);
    g.RankPos = record[115];
    g.Points = ReadU32(record + 116);
    return g;
}

FINDPARTY_DATA ReadPartyFinderEntry(const uint8_t* record)
{
    FINDPARTY_DATA e{};
    e.Level = record[0];
    e.Class = record[1];
    CopyText(e.Name, record + 2, kNameBytes);
    return e;
}

} // namespace guildrecords
