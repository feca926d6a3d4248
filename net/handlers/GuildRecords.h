#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/PlayerDataRecords.h"

class CCharacter;

// The guild and community records of the server's messages, read field by field into the player
// data's records; every text ends inside its field and never inside a character.
namespace guildrecords
{

constexpr size_t kNameBytes = 21;      // a character name field on the wire
constexpr size_t kGuildNameBytes = 24; // what a guild name keeps (its wire field holds 25)
constexpr size_t kMemberRecord = 29, kApplicantRecord = 28, kDirectoryRecord = 50, kRankingRecord = 120;
constexpr size_t kPartyFinderRecord = 23;

uint16_t ReadU16(const uint8_t* p);
uint32_t ReadU32(const uint8_t* p);
// Copies the text of a wire field of `size` bytes (it may fill the field) into the field.
void CopyText(char* field, size_t fieldSize, const void* source, size_t size);
template <size_t N> void CopyText(char (&field)[N], const void* source, size_t size)
{
    CopyText(field, N, source, size);
}

// Member: id, rank, 16-bit level, class, 21-byte name; Online takes the message's list state.
GUILDUSER_DATA ReadMember(const uint8_t* record, uint8_t listState);
// Applicant: id, 16-bit level, value, 21-byte name.
GUILDJOINUSER_DATA ReadApplicant(const uint8_t* record);
// Directory: id, 25-byte guild name, 21-byte master name.
GUILD_DATA ReadDirectoryEntry(const uint8_t* record);
// Ranking: the directory fields, the 65-byte notice, the place and the points.
GUILD_DATA2 ReadRankingEntry(const uint8_t* record);
// Party finder: level, class, 21-byte name.
FINDPARTY_DATA ReadPartyFinderEntry(const uint8_t* record);

// The character shows this guild name above its head (empty: none).
void ShowGuildName(CCharacter& c, const std::string& name);

} // namespace guildrecords
