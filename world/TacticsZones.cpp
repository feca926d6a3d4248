/*
 * Loads tactics zones from a versioned file and answers whether a position on the player's current
 * map lies in one. LoadTacticsZones reads a count, then each record through ReadZone, fills in
 * default heights, and appends through AddTacticsZone, which numbers each zone by its place in the
 * list. FindTacticsZone walks that list in load order, so the first matching zone wins.
 * TacticsZoneContains tests a point against the four vertical planes that EdgeSide builds from
 * consecutive corners.
 */
#include <cstdio>
#include <cstring>

#include "engine/SFile.h"
#include "gamedata/CPlayerData.h"
#include "world/CWorldMgr.h"
#include "world/EntityGroup.h"

namespace
{

// The smallest record of any version: two type bytes, two corners, the map id and the name length.
constexpr uint64_t kSmallestZoneRecord = 2 + 24 + 2 + 4;

// The sign of p against the vertical plane through the edge a -> b; 0 on the plane and for a
// degenerate plane (points not distinct).
float EdgeSide(const TACTICSZONE_INFO& zone, const float* a, const float* b, const float* p)
{
    // Two points on the vertical line through a, plus b at the bottom height, span the plane. Its
    // normal is horizontal, so only the x and z of p matter. When yMin equals yMax the normal is
    // zero and every side is 0.
    const Vec3 p1(a[0], zone.yMin, a[2]);
    const Vec3 p2(a[0], zone.yMax, a[2]);
    const Vec3 p3(b[0], zone.yMin, b[2]);
    const Vec3 normal = Cross(p2 - p1, p3 - p1);
    return Dot(normal, Vec3(p[0], p[1], p[2]) - p1);
}

bool ReadZone(SFile& file, int32_t version, TACTICSZONE_INFO& zone)
{
    if (!file.Read(&zone.heightFlag, 1) || !file.Read(&zone.type, 1))
        return false;
    if (version > 2 && !file.Read(&zone.flag, 1))
        return false;
    // Records of version 2 or less hold only two corners and no flag or heights; corners 2 and 3
    // stay zero.
    if (!file.Read(zone.corners[0], 12) || !file.Read(zone.corners[1], 12))
        return false;
    if (version > 2 && (!file.Read(zone.corners[2], 12) || !file.Read(zone.corners[3], 12) ||
                        !file.Read(&zone.yMin, 4) || !file.Read(&zone.yMax, 4)))
        return false;
    int32_t nameLength = 0;
    if (!file.Read(&zone.mapId, 2) || !file.Read(&nameLength, 4))
        return false;
    // The name is not used: skipped, but only within the file.
    if (nameLength < 0 || static_cast<uint64_t>(nameLength) > entitygroup::BytesLeft(file))
        return false;
    // A negative name length, or one longer than the rest of the file, fails the record before the
    // skip.
    file.Seek(nameLength);
    return true;
}

} // namespace

bool TacticsZoneContains(const TACTICSZONE_INFO& zone, const float* p)
{
    // A point is inside when all four edges put it on the same side, which accepts either winding.
    // A point on an edge gives a 0 there and counts as outside.
    int32_t below = 0, above = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float side = EdgeSide(zone, zone.corners[i], zone.corners[(i + 1) % 4], p);
        below += side < 0.0f;
        above += side > 0.0f;
    }
    return below == 4 || above == 4;
}

void CWorldMgr::LoadTacticsZones(const char* path)
{
    SFile file;
    if (!file.Open(path, 0))
        return;
    // Old zones are cleared only once the file has opened, so a failed open keeps them.
    TacticsZones.clear();
    int32_t version = 9999, count = 0;
    // A version that cannot be read is taken as 9999, so the records are read in the layout with
    // four corners.
    if (!file.Read(&version, 4))
        version = 9999;
    if (!file.Read(&count, 4) || count < 1)
        return;
    // Rejects a count that the remaining bytes could not hold even with the smallest records. For
    // example, 100 bytes left allow at most 3 records of 32 bytes.
    if (static_cast<uint64_t>(count) > entitygroup::BytesLeft(file) / kSmallestZoneRecord)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        TACTICSZONE_INFO zone;
        // A broken record stops loading, and the zones read before it are kept.
        if (!ReadZone(file, version, zone))
            break;
        // A zone without its own heights gets -100 to 500. The swap then keeps yMin at or below
        // yMax.
        if (zone.heightFlag == 0)
        {
            zone.yMin = -100.0f;
            zone.yMax = 500.0f;
        }
        if (zone.yMax < zone.yMin)
            std::swap(zone.yMin, zone.yMax);
        AddTacticsZone(zone);
    }
}

void CWorldMgr::AddTacticsZone(const TACTICSZONE_INFO& zone)
{
    TacticsZones.push_back(zone);
    TacticsZones.back().index = static_cast<int32_t>(TacticsZones.size()) - 1;
}

bool CWorldMgr::FindTacticsZone(const float* position, const float* secondPosition, uint8_t& type,
                                uint8_t& flag) const
{
    // Only zones of the player's current map count, and a null position is skipped. With no match,
    // both outputs are set to 0.
    const uint16_t mapId = ThePlayerData->MapId;
    for (const TACTICSZONE_INFO& zone : TacticsZones)
    {
        if (zone.mapId != mapId)
            continue;
        if ((position && TacticsZoneContains(zone, position)) ||
            (secondPosition && TacticsZoneContains(zone, secondPosition)))
        {
            type = zone.type;
            flag = zone.flag;
            return true;
        }
    }
    type = 0;
    flag = 0;
    return false;
}
