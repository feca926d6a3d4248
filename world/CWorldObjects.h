#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SFile.h"
#include "engine/SGeometry.h"
#include "world/WorldObjectRecords.h"

// The map's invisible objects: obstacle boxes, portals, polygon groups, named areas and NPC
// markers, read from the objects section of the world file, and the quest marks built from the
// markers.
class CWorldObjects
{
public:
    // Counts beyond these are refused as broken data, before any allocation.
    static constexpr int32_t MaxRecords = 1 << 20;

    CWorldObjects() = default;
    CWorldObjects(const CWorldObjects&) = delete;
    CWorldObjects& operator=(const CWorldObjects&) = delete;

    // Reads the objects section at the file's position. Every count is checked against the bytes
    // left. With memory class 0 each portal places the portal effect.
    bool Load(SFile& file);
    void Clear();
    // The first portal whose unturned box holds the point (bounds inclusive); null when none.
    const PortalArea* FindZone(const Vec3& point) const;
    // True at the first obstacle whose sweep records a contact in the record.
    bool SweepObstacles(CollisionPacket& packet) const;
    // The clickable area under the ray nearer than maxDistance and not hidden by scenery; also
    // runs the walk-in test for the own character's position.
    const NamedArea* PickArea(const Ray& ray, float maxDistance);
    // Renames clickable areas from the area name table at path; false when it cannot be opened.
    bool LoadAreaNames(const char* path);
    void BuildQuestMarks();

    const std::vector<std::unique_ptr<ObstacleBox>>& Obstacles() const { return m_obstacles; }
    const std::vector<std::unique_ptr<PortalArea>>& Portals() const { return m_portals; }
    const std::vector<std::unique_ptr<PolygonGroup>>& PolygonGroups() const { return m_polygonGroups; }
    const std::vector<std::unique_ptr<NamedArea>>& Areas() const { return m_areas; }
    const std::vector<WorldMarker>& Markers() const { return m_markers; }
    const std::vector<QuestMark>& QuestMarks() const { return m_questMarks; }
    int32_t MarkerCount() const { return static_cast<int32_t>(m_markers.size()); }

    // Index of the walk-in area the own character stands in; -1 when none.
    int32_t CurrentArea = -1;
    // The area banner: seconds left and the image it shows (set by a walk-in area).
    float BannerTime = 0.0f;
    char BannerImage[256] = {};
    // Shows `image` as the area banner for `seconds` unless one is running.
    void ShowBanner(const char* image, float seconds);

private:
    bool LoadObstacles(SFile& file);
    bool LoadPortals(SFile& file);
    bool LoadPolygonGroups(SFile& file);
    bool LoadAreas(SFile& file);
    bool LoadMarkers(SFile& file);
    bool AreaHidden(const Vec3& start, const Vec3& hit) const;

    std::vector<WorldMarker> m_markers;
    std::vector<std::unique_ptr<ObstacleBox>> m_obstacles;
    std::vector<std::unique_ptr<PortalArea>> m_portals;
    std::vector<std::unique_ptr<PolygonGroup>> m_polygonGroups;
    std::vector<std::unique_ptr<NamedArea>> m_areas;
    std::vector<QuestMark> m_questMarks;
};
