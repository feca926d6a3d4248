#pragma once

// The kill ranks of both factions, read from KillStatus.SData (enciphered or plain form).

#include <cstddef>
#include <cstdint>

constexpr int KillRankRows = 256;   // row 0 = no rank, so at most 255 ranks per faction
constexpr int KillRankColumns = 31; // index, threshold, rank value, bonuses of codes 0..27
constexpr int KillBonusCodes = 28;
constexpr size_t KillRecordStoredSize = 25;

class CKillStatusFile
{
public:
    CKillStatusFile();
    virtual ~CKillStatusFile();
    CKillStatusFile(const CKillStatusFile&) = delete;
    CKillStatusFile& operator=(const CKillStatusFile&) = delete;

    // True when loaded. A file with a record of a faction other than 0 or 1, or with more ranks
    // than a faction holds, is refused and leaves the table as it was.
    bool Load(const char* folder, const char* name);
    // The same over a record count and the records (the plain body of either form).
    bool ParseRecords(const uint8_t* data, size_t size);

    // The row with the highest index whose threshold is not above the kill count (row 0 when no
    // rank is reached); null for a faction other than 0 and 1.
    const int32_t* FindRank(int faction, uint32_t kills) const;
    // The threshold of the faction's last row; 0 for a faction other than 0 and 1.
    int32_t GetTopRankKills(int faction) const;
    int GetRowCount(int faction) const;

private:
    int32_t m_counts[2];
    int32_t m_rows[2][KillRankRows][KillRankColumns];
};
