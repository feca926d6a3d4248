/*
 * Loads the kill-rank table of both factions, from either the enciphered or the plain form of the
 * file. ParseRecords builds the table in scratch buffers and copies it into m_counts and m_rows
 * only on success. Row 0 of each faction stays zero as the no-rank row, and records fill rows 1
 * onward in file order. Bonus columns are then raised so that none falls below the row before it:
 * if rank 1 gives 10 and rank 2 gives 0, rank 2 ends at 10. FindRank and the other queries read
 * the published table.
 */
#include "gamedata/CKillStatusFile.h"

#include "gamedata/SDataFile.h"

#include <cstring>
#include <memory>
#include <vector>

CKillStatusFile::CKillStatusFile()
{
    // Until a load succeeds, the counts are 0, FindRank returns an all-zero row 0, and
    // GetTopRankKills returns 0.
    std::memset(m_counts, 0, sizeof(m_counts));
    std::memset(m_rows, 0, sizeof(m_rows));
}

CKillStatusFile::~CKillStatusFile() = default;

bool CKillStatusFile::Load(const char* folder, const char* name)
{
    std::vector<uint8_t> file;
    // A file that cannot be read is reported as OpenFailed.
    if (!ReadDataFile(folder, name, file))
    {
        ReportTableFailure(folder, name, SDataResult::OpenFailed);
        return false;
    }
    // A file that starts with the signature is the enciphered form; anything else is the plain
    // form, read from its first byte.
    if (SDataSignatureMatches(file.data(), file.size()))
    {
        std::vector<uint8_t> body;
        const SDataResult result = DecodeSData(file.data(), file.size(), body);
        if (result != SDataResult::Ok)
        {
            ReportTableFailure(folder, name, result);
            return false;
        }
        if (!ParseRecords(body.data(), body.size()))
        {
            ReportTableFailure(folder, name, SDataResult::Ok);
            return false;
        }
        return true;
    }
    // The plain form.
    if (!ParseRecords(file.data(), file.size()))
    {
        ReportTableFailure(folder, name, SDataResult::Ok);
        return false;
    }
    return true;
}

bool CKillStatusFile::ParseRecords(const uint8_t* data, size_t size)
{
    SDataReader in(data, size);
    uint32_t count;
    if (!in.Count(count, KillRecordStoredSize))
        return false;

    // Built aside and published whole, so a refused file leaves the table as it was.
    auto counts = std::make_unique<int32_t[]>(2);
    // make_unique value-initializes the arrays, so row 0 and every bonus no record sets start at
    // 0.
    auto rows = std::make_unique<int32_t[]>(2 * KillRankRows * KillRankColumns);
    auto cell = [&rows](int faction, int row, int column) -> int32_t&
    { return rows[(static_cast<size_t>(faction) * KillRankRows + row) * KillRankColumns + column]; };
    // Row 0 is reserved for no rank, so each faction's first record goes to row 1.
    counts[0] = counts[1] = 1;

    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t faction;
        uint32_t threshold;
        uint16_t rankValue;
        if (!in.U8(faction) || !in.U32(threshold) || !in.U16(rankValue))
            return false;
        // One bad faction byte, or a 256th record for a faction, refuses the whole file.
        if (faction > 1 || counts[faction] >= KillRankRows)
            return false;
        // Rows follow file order within a faction; thresholds are not sorted or checked.
        const int row = counts[faction];
        cell(faction, row, 0) = row;
        cell(faction, row, 1) = static_cast<int32_t>(threshold);
        cell(faction, row, 2) = rankValue;
        // Six code/value pairs of 3 bytes follow the 7-byte head: 7 + 18 = 25, the stored record
        // size.
        for (int p = 0; p < 6; ++p)
        {
            uint8_t code;
            uint16_t value;
            if (!in.U8(code) || !in.U16(value))
                return false;
            // Bonus code c goes to column 3 + c, so code 5 lands in column 8; code 0 and codes
            // from 28 up are skipped, and a repeated code keeps its last value.
            if (code >= 1 && code < KillBonusCodes)
                cell(faction, row, 3 + code) = value;
        }
        ++counts[faction];
    }

    // Bonuses are cumulative: no rank gives less than the rank below it.
    for (int f = 0; f < 2; ++f)
        for (int code = 0; code < KillBonusCodes; ++code)
            for (int row = 1; row < counts[f]; ++row)
                if (cell(f, row, 3 + code) < cell(f, row - 1, 3 + code))
                    cell(f, row, 3 + code) = cell(f, row - 1, 3 + code);

    std::memcpy(m_counts, counts.get(), sizeof(m_counts));
    std::memcpy(m_rows, rows.get(), sizeof(m_rows));
    return true;
}

const int32_t* CKillStatusFile::FindRank(int faction, uint32_t kills) const
{
    if (faction != 0 && faction != 1)
        return nullptr;
    int found = 0;
    // Every row is scanned without stopping, so the last row with a threshold at or below kills
    // wins; with thresholds 100 and 500 and 300 kills, row 1 is returned.
    for (int row = 1; row < m_counts[faction]; ++row)
        if (static_cast<uint32_t>(m_rows[faction][row][1]) <= kills)
            found = row;
    return m_rows[faction][found];
}

int32_t CKillStatusFile::GetTopRankKills(int faction) const
{
    // The zero test only applies before a load, since a parsed faction always has at least row 0.
    if ((faction != 0 && faction != 1) || m_counts[faction] == 0)
        return 0;
    return m_rows[faction][m_counts[faction] - 1][1];
}

int CKillStatusFile::GetRowCount(int faction) const
{
    return faction == 0 || faction == 1 ? m_counts[faction] : 0;
}
