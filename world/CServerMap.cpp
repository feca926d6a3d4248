/*
 * Reads a server map file into a list of regions, checking every count against the bytes left
 * before it skips or allocates. The file holds a grid size and one bit per cell, then two lists of
 * 20- and 12-byte records, then the regions; only the regions are kept. Any failure returns 0 with
 * the list empty.
 */
#include "world/CServerMap.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/SFile.h"
#include "world/EntityGroup.h"

namespace
{

constexpr uint64_t kListARecord = 20;
constexpr uint64_t kListBRecord = 12;
// Six floats of box plus the id count, so a region takes at least 28 bytes.
constexpr uint64_t kSmallestRegion = 28;
constexpr uint64_t kIdRecord = 8;

// Toward zero, held to the int32 range (NaN gives 0).
int32_t Trunc(float v)
{
    // Only NaN compares unequal to itself; 2147483520 is the largest float below 2^31, so the cast
    // only sees values in range.
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Skips count x recordSize bytes after reading count; false when they are not in the file.
bool SkipList(SFile& file, uint64_t recordSize)
{
    int32_t count = 0;
    if (!file.Read(&count, 4))
        return false;
    if (count < 1)
        return true;
    const uint64_t bytes = static_cast<uint64_t>(count) * recordSize;
    if (bytes > entitygroup::BytesLeft(file))
        return false;
    file.Seek(static_cast<int32_t>(bytes));
    return true;
}

bool ReadRegion(SFile& file, CServerMap::Region& region)
{
    float box[6];
    int32_t idCount = 0;
    if (!file.Read(box, sizeof(box)) || !file.Read(&idCount, 4))
        return false;
    // Both halves are truncated twice: an x box from 10.0 to 111.5 gives width 101, half 50 and
    // centre 60.
    region.halfX = Trunc(box[3] - box[0]);
    region.halfZ = Trunc(box[5] - box[2]);
    region.halfX = Trunc(static_cast<float>(region.halfX) * 0.5f);
    region.halfZ = Trunc(static_cast<float>(region.halfZ) * 0.5f);
    region.centreX = Trunc(static_cast<float>(region.halfX) + box[0]);
    region.centreZ = Trunc(static_cast<float>(region.halfZ) + box[2]);
    if (idCount < 1)
        return true;
    // Each id record is 8 bytes, the id and a value read and dropped, so the vector is never sized
    // past what the file can still hold.
    if (static_cast<uint64_t>(idCount) > entitygroup::BytesLeft(file) / kIdRecord)
        return false;
    region.ids.resize(static_cast<size_t>(idCount));
    for (int32_t& id : region.ids)
    {
        int32_t skipped = 0;
        if (!file.Read(&id, 4) || !file.Read(&skipped, 4))
            return false;
    }
    return true;
}

} // namespace

int32_t CServerMap::Load(int32_t mapId)
{
    char path[64];
    std::snprintf(path, sizeof(path), "Data/World/%d.svmap", mapId);
    return LoadFile(path);
}

int32_t CServerMap::LoadFile(const char* path)
{
    Clear();
    SFile file;
    if (!file.Open(path, 0))
        return 0;
    int32_t gridSize = 0;
    if (!file.Read(&gridSize, 4) || gridSize < 0 || gridSize > MaxGridSize)
        return 0;
    const uint64_t cells = static_cast<uint64_t>(gridSize) * static_cast<uint64_t>(gridSize);
    // Rounded up to whole bytes: a grid of 3 has 9 cells and takes 2 bytes; the largest grid needs
    // 2^29 bytes, within the int32 that Seek takes.
    const uint64_t cellBytes = cells / 8 + (cells % 8 ? 1 : 0);
    if (cellBytes > entitygroup::BytesLeft(file))
        return 0;
    file.Seek(static_cast<int32_t>(cellBytes));
    if (!SkipList(file, kListARecord) || !SkipList(file, kListBRecord))
        return 0;
    int32_t regionCount = 0;
    if (!file.Read(&regionCount, 4))
        return 0;
    // A file with no regions loads as a good, empty map.
    if (regionCount < 1)
        return 1;
    if (static_cast<uint64_t>(regionCount) > entitygroup::BytesLeft(file) / kSmallestRegion)
        return 0;
    m_regions.resize(static_cast<size_t>(regionCount));
    for (Region& region : m_regions)
        if (!ReadRegion(file, region))
        {
            Clear();
            return 0;
        }
    return 1;
}
