/*
 * Loads the objects section of a world file into owned records and answers queries against them.
 * The file is read in sequence, so Load reads five sections in a fixed order: obstacles, portals,
 * polygon groups, areas and markers. Each section starts with a count that is checked against the
 * bytes left before anything is allocated. Quest marks are then built from the markers and player
 * data. PickArea and ShowBanner share CurrentArea, BannerTime and BannerImage, and a BannerTime of
 * 0 means no banner is running. LoadAreaNames renames clickable areas after loading.
 */
#include "world/CWorldObjects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/GeometryBuilder.h"
#include "engine/SAFile.h"
#include "engine/SIntersect.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"
#include "world/CWorldMgr.h"
#include "world/EntityGroup.h"

namespace
{

// On-disk record sizes in bytes, used only to check counts against the bytes left; an obstacle's
// 28 is two 12-byte vectors plus a 4-byte angle.
constexpr size_t kObstacleSize = 28;
constexpr size_t kPortalSize = 556;
constexpr size_t kPolygonEntrySize = 36;
constexpr size_t kAreaSize = 548;
constexpr size_t kPointSize = 12;
// The longest line LoadAreaNames reads; the buffers get one more slot for the terminator.
constexpr int kAreaLineChars = 2048;
// Serves both as the largest distance from the ray origin to an area centre and as the starting
// bound on the hit parameter t.
constexpr float kAreaReach = 200.0f;

// On a short read v is left unchanged and false is returned.
bool ReadVec(SFile& file, Vec3& v)
{
    float f[3];
    if (!file.Read(f, sizeof(f)))
        return false;
    v = Vec3(f[0], f[1], f[2]);
    return true;
}

bool ReadBox(SFile& file, Box& box, float& angle)
{
    // Reads min, then max, then angle (28 bytes), and stops at the first short read.
    return ReadVec(file, box.min) && ReadVec(file, box.max) && file.Read(&angle, sizeof(angle));
}

// A fixed text field of the file, forced to end in NUL.
template <size_t N> bool ReadText(SFile& file, char (&text)[N])
{
    if (!file.Read(text, N))
        return false;
    text[N - 1] = '\0';
    return true;
}

// Axis-aligned and inclusive; the box's angle is ignored.
bool InBox(const Box& box, const Vec3& p)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

// Two-sided ray-triangle test; t is in multiples of the ray's direction.
bool RayTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c, float& t)
{
    const Vec3 e1 = b - a;
    const Vec3 e2 = c - a;
    const Vec3 p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    // A near-zero determinant means the ray is parallel to the triangle's plane; fabs makes both
    // faces count.
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const Vec3 s = ray.origin - a;
    const float u = Dot(s, p) * inv;
    // u and v are barycentric weights; the point lies inside only while u, v >= 0 and u + v <= 1.
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vec3 q = Cross(s, e1);
    const float v = Dot(ray.direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    // t may be negative for a triangle behind the origin; callers filter on t > 0.
    t = Dot(e2, q) * inv;
    return true;
}

// Two triangles for each of the six faces of the box, indexing the corner order built by
// MakeTurnedCorners.
constexpr uint8_t kAreaTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {5, 1, 0}, {5, 0, 6},
                                           {3, 2, 4}, {3, 4, 7}, {1, 5, 4}, {1, 4, 2}, {0, 3, 7}, {0, 7, 6}};

bool CountFits(SFile& file, int32_t count, size_t recordSize)
{
    // Dividing the bytes left avoids overflowing count * recordSize: with 300 bytes left and
    // 28-byte records, at most 10 fit.
    return count <= CWorldObjects::MaxRecords &&
           static_cast<uint64_t>(count) <= entitygroup::BytesLeft(file) / recordSize;
}

// A count of records: false on a short read or when the bytes left cannot hold them; below 1 is 0.
bool ReadRecordCount(SFile& file, size_t recordSize, int32_t& count)
{
    if (!file.Read(&count, sizeof(count)))
        return false;
    // Zero or negative counts read as an empty section and are not an error.
    if (count < 1)
    {
        count = 0;
        return true;
    }
    return CountFits(file, count, recordSize);
}

} // namespace

// Corners are placed relative to box.min, and the box is turned about the vertical axis through
// min, not through its centre. Corners 0 to 3 lie at local z = 0 and 4 to 7 at z = e.z. At angle
// 0, corner 4 equals box.max.
void MakeTurnedCorners(Vec3 corners[8], const Box& box, float angle)
{
    const Vec3 e = box.max - box.min;
    const Vec3 local[8] = {{0, 0, 0},       {0, e.y, 0},   {e.x, e.y, 0}, {e.x, 0, 0},
                           {e.x, e.y, e.z}, {0, e.y, e.z}, {0, 0, e.z},   {e.x, 0, e.z}};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 8; ++i)
    {
        const Vec3& l = local[i];
        // Turns (x, z) by the angle. At angle pi/2 (c = 0, s = 1), local (e.x, 0, 0) becomes (0,
        // 0, -e.x) before min is added.
        corners[i] = Vec3(l.x * c + l.z * s, l.y, -l.x * s + l.z * c) + box.min;
    }
}

void CWorldObjects::Clear()
{
    m_obstacles.clear();
    m_portals.clear();
    m_polygonGroups.clear();
    m_areas.clear();
    m_markers.clear();
    m_questMarks.clear();
}

bool CWorldObjects::Load(SFile& file)
{
    // Clears first; on failure the sections read so far stay filled and quest marks are not
    // rebuilt.
    Clear();
    const bool loaded = LoadObstacles(file) && LoadPortals(file) && LoadPolygonGroups(file) &&
                        LoadAreas(file) && LoadMarkers(file);
    if (!loaded)
        return false;
    BuildQuestMarks();
    return true;
}

bool CWorldObjects::LoadObstacles(SFile& file)
{
    int32_t count = 0;
    if (!ReadRecordCount(file, kObstacleSize, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto obstacle = std::make_unique<ObstacleBox>();
        if (!ReadBox(file, obstacle->box, obstacle->angle))
            return false;
        Vec3 corners[8];
        MakeTurnedCorners(corners, obstacle->box, obstacle->angle);
        // The mesh is built from the turned corners in world coordinates, while the sphere comes
        // from the unturned box.
        if (!GetGeometryBuilder().BuildBoxMesh(corners, obstacle->mesh))
            return false;
        obstacle->sphere = BoxBoundingSphere(obstacle->box);
        m_obstacles.push_back(std::move(obstacle));
    }
    return true;
}

bool CWorldObjects::LoadPortals(SFile& file)
{
    int32_t count = 0;
    if (!ReadRecordCount(file, kPortalSize, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto portal = std::make_unique<PortalArea>();
        // The index is the portal's position in file order.
        portal->index = i;
        if (!ReadBox(file, portal->box, portal->angle) || !ReadText(file, portal->name) ||
            !ReadText(file, portal->text) || !file.Read(portal->values, sizeof(portal->values)))
            return false;
        MakeTurnedCorners(portal->corners, portal->box, portal->angle);
        if (MemoryClass == 0 && TheWorldMgr)
        {
            // Map effects are off in this class: the portal effect alone marks the portal.
            const Vec3 centre = portal->box.min + (portal->box.max - portal->box.min) * 0.5f;
            // At angle 0 the direction is +z, the same formula the markers use.
            const Vec3 direction = Normalized(Vec3(-std::sin(portal->angle), 0.0f, std::cos(portal->angle)));
            const float p[3] = {centre.x, centre.y, centre.z};
            const float d[3] = {direction.x, direction.y, direction.z};
            const float up[3] = {0.0f, 1.0f, 0.0f};
            TheWorldMgr->SpawnMapEffect(0, p, d, up);
        }
        m_portals.push_back(std::move(portal));
    }
    return true;
}

bool CWorldObjects::LoadPolygonGroups(SFile& file)
{
    int32_t total = 0;
    // total counts entries across all groups; each group is then led by its own entry count.
    if (!ReadRecordCount(file, kPolygonEntrySize, total))
        return false;
    int32_t read = 0;
    while (read < total)
    {
        int32_t n = 0;
        if (!ReadRecordCount(file, kPolygonEntrySize, n))
            return false;
        // A group count below 1 is skipped without advancing read, and the next count is read.
        if (n == 0)
            continue;
        auto group = std::make_unique<PolygonGroup>();
        group->entries.resize(static_cast<size_t>(n));
        for (PolygonEntry& entry : group->entries)
            if (!ReadBox(file, entry.box, entry.angle) || !file.Read(entry.values, sizeof(entry.values)))
                return false;
        // The group's corners come only from its first entry. With total 5 and groups of 2 and 3,
        // two groups are built.
        MakeTurnedCorners(group->corners, group->entries[0].box, group->entries[0].angle);
        m_polygonGroups.push_back(std::move(group));
        read += n;
    }
    return true;
}

bool CWorldObjects::LoadAreas(SFile& file)
{
    int32_t count = 0;
    if (!ReadRecordCount(file, kAreaSize, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto area = std::make_unique<NamedArea>();
        int32_t ignored = 0;
        if (!ReadBox(file, area->box, area->angle) || !ReadText(file, area->name) ||
            !ReadText(file, area->text) || !file.Read(&area->kind, 4) || !file.Read(&ignored, 4))
            return false;
        area->index = i;
        MakeTurnedCorners(area->corners, area->box, area->angle);
        Vec3 sum(0, 0, 0);
        for (const Vec3& corner : area->corners)
            sum += corner;
        // The mean of the eight turned corners, which is the centre of the turned box.
        area->centre = sum / 8.0f;
        m_areas.push_back(std::move(area));
    }
    return true;
}

bool CWorldObjects::LoadMarkers(SFile& file)
{
    // The count field holds the markers plus all their points.
    int32_t count = 0;
    if (!file.Read(&count, sizeof(count)))
        return false;
    if (count < 1)
        return true;
    // Only count * 12 bytes are required here; each marker's header is read on top of that.
    if (!CountFits(file, count, kPointSize))
        return false;
    int32_t left = count;
    // left drops by each marker's point count, so reading stops once markers read reach what
    // remains. With count 5 and point counts of 2 and then 1, left goes 5, 3, 2 and two markers
    // are read.
    for (int32_t i = 0; i < left && i < count; ++i)
    {
        WorldMarker marker;
        float angle = 0.0f;
        int32_t pointCount = 0;
        if (!file.Read(&marker.npcType, 4) || !file.Read(&marker.npcId, 4) ||
            !ReadVec(file, marker.position) || !file.Read(&angle, 4) || !file.Read(&pointCount, 4))
            return false;
        marker.direction = Vec3(-std::sin(angle), 0.0f, std::cos(angle));
        // Each marker's points are checked again against the bytes left.
        if (pointCount < 0 || !CountFits(file, pointCount, kPointSize))
            return false;
        marker.points.resize(static_cast<size_t>(pointCount));
        for (Vec3& point : marker.points)
            if (!ReadVec(file, point))
                return false;
        m_markers.push_back(std::move(marker));
        left -= pointCount;
    }
    return true;
}

const PortalArea* CWorldObjects::FindZone(const Vec3& point) const
{
    // The first match in file order wins; box angles are ignored.
    for (const auto& portal : m_portals)
        if (InBox(portal->box, point))
            return portal.get();
    return nullptr;
}

bool CWorldObjects::SweepObstacles(CollisionPacket& packet) const
{
    // An identity transform, because the obstacle meshes are already in world coordinates.
    static const GfxMatrix identity = glm::mat4(1.0f);
    for (const auto& obstacle : m_obstacles)
    {
        // The sphere is in world units: the near test uses the step's world-unit start.
        if (Distance(packet.position, obstacle->sphere.centre) > obstacle->sphere.radius + 1.0f)
            continue;
        EllipsoidSweepMesh(packet, identity, obstacle->mesh);
        // Stops at the first obstacle in file order that reports contact, not at the nearest one.
        if (packet.foundCollision)
            return true;
    }
    return false;
}

bool CWorldObjects::AreaHidden(const Vec3& start, const Vec3& hit) const
{
    // With no world manager nothing counts as hidden.
    if (!TheWorldMgr)
        return false;
    const Segment segment{start, hit};
    float distance = kNoHitDistance;
    Vec3 point(0, 0, 0);
    // Any hit on the dungeon scene or on the three entity trees along the segment hides the area.
    if (TheWorldMgr->DungeonScene.RayPick(segment, distance, point, 0.0f))
        return true;
    for (auto index : {CWorldMgr::BuildingTree, CWorldMgr::ShapeTree, CWorldMgr::DungeonTree})
    {
        distance = kNoHitDistance;
        if (TheWorldMgr->EntityTrees[index].RayPick(segment, distance, point, 0.0f))
            return true;
    }
    return false;
}

const NamedArea* CWorldObjects::PickArea(const Ray& ray, float maxDistance)
{
    // Hits farther than kAreaReach are never taken, and an equal t replaces the earlier pick.
    float best = kAreaReach;
    const NamedArea* picked = nullptr;
    Vec3 hitPoint(0, 0, 0);
    bool found = false;
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    for (const auto& area : m_areas)
    {
        if (area->kind == NamedArea::Clickable)
        {
            if (Distance(ray.origin, area->centre) >= kAreaReach)
                continue;
            for (const auto& tri : kAreaTriangles)
            {
                float t = 0.0f;
                if (RayTriangle(ray, area->corners[tri[0]], area->corners[tri[1]], area->corners[tri[2]],
                                t) &&
                    t > 0.0f && t <= best)
                {
                    best = t;
                    picked = area.get();
                    hitPoint = ray.origin + ray.direction * t;
                }
            }
        }
        else if (area->kind == NamedArea::WalkIn && own)
        {
            const Vec3 position(own->Position[0], own->Position[1], own->Position[2]);
            if (!InBox(area->box, position))
                continue;
            if (CurrentArea != area->index)
            {
                // The name replaces the banner image only when no banner is running, though
                // CurrentArea changes either way.
                if (BannerTime == 0.0f)
                {
                    BannerTime = 5.0f;
                    std::memcpy(BannerImage, area->name, sizeof(BannerImage));
                }
                CurrentArea = area->index;
            }
            found = true;
        }
    }
    // Leaving every walk-in area resets CurrentArea to -1.
    if (!found)
        CurrentArea = -1;
    // With maxDistance 50 and best 80 the result is null, even though the ray hit.
    if (!picked || best >= maxDistance)
        return nullptr;
    return AreaHidden(ray.origin, hitPoint) ? nullptr : picked;
}

void CWorldObjects::ShowBanner(const char* image, float seconds)
{
    // A null image or a running banner leaves the banner unchanged.
    if (!image || BannerTime != 0.0f)
        return;
    BannerTime = seconds;
    platform::text::CopyToField(BannerImage, image);
}

bool CWorldObjects::LoadAreaNames(const char* path)
{
    // With ServiceRegion 3 the file is read as narrow text; otherwise it is read as UTF-16 lines
    // after a 2-byte mark is skipped.
    const bool wide = ServiceRegion != 3;
    SAFHANDLE handle = safopen(path, wide ? "rb" : "rt");
    if (!handle)
        return false;
    const int codePage = platform::text::RegionCodePage();
    if (wide)
    {
        char16_t mark = 0;
        safread(&mark, sizeof(mark), 1, handle);
    }
    for (;;)
    {
        std::string line;
        if (wide)
        {
            char16_t buffer[kAreaLineChars + 1];
            if (!safgetws(buffer, kAreaLineChars + 1, handle))
                break;
            line = platform::text::FromUtf16(std::u16string_view(buffer), codePage);
        }
        else
        {
            char buffer[kAreaLineChars + 1];
            if (!safgets(buffer, kAreaLineChars + 1, handle))
                break;
            line = buffer;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Each line reads as a decimal id, a tab and a name: "3\tGate" renames area 3 to Gate.
        // With no leading number strtol gives 0, and with no tab the name is empty.
        const long id = std::strtol(line.c_str(), nullptr, 10);
        const size_t tab = line.find('\t');
        const std::string_view name =
            tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
        // Ids outside the loaded areas are skipped, and only clickable areas take the name.
        if (id < 0 || id >= static_cast<long>(m_areas.size()))
            continue;
        NamedArea& area = *m_areas[static_cast<size_t>(id)];
        if (area.kind == NamedArea::Clickable)
            platform::text::CopyToField(area.name, name, codePage);
    }
    safclose(handle);
    return true;
}

void CWorldObjects::BuildQuestMarks()
{
    // Clears first, so it can be run again as quest state changes.
    m_questMarks.clear();
    const CNPCFile& npcs = ThePlayerData->NpcFile;
    for (const WorldMarker& marker : m_markers)
    {
        // Only the low byte of the type and the low 16 bits of the id are used; types 1 to 13
        // except 5 are looked up.
        const int32_t type = marker.npcType & 0xFF;
        const uint16_t id = static_cast<uint16_t>(marker.npcId & 0xFFFF);
        if (type < 1 || type > 13 || type == 5)
            continue;
        // Type 1 looks in the shop table, type 2 in GetNpcKind2, and others in GetNpc by type.
        const NPC_INFO* npc = type == 1   ? npcs.GetShopNpc(id)
                              : type == 2 ? npcs.GetNpcKind2(id)
                                          : npcs.GetNpc(type, id);
        if (!npc)
            continue;
        const int32_t state = ThePlayerData->UpdateQuestMarks(*npc, type, id);
        // States 1 and 2 make a mark at the marker's x and z; the flag is set for state 2.
        if (state == 1 || state == 2)
            m_questMarks.push_back(QuestMark{marker.position.x, marker.position.z, uint8_t(state == 2)});
    }
}
