#pragma once

#include <cstdint>
#include <vector>

// The regions of a map that the server lists, each with the ids found in it, read from
// "Data/World/%d.svmap". The quest sheet marks the regions of a quest's targets.
class CServerMap
{
public:
    // Counts beyond these are refused as broken data.
    static constexpr int32_t MaxGridSize = 1 << 16;

    struct Region
    {
        int32_t centreX = 0;
        int32_t centreZ = 0;
        int32_t halfX = 0;
        int32_t halfZ = 0;
        std::vector<int32_t> ids;
    };

    // 1 when the map's file was read, 0 when it is missing or broken (nothing kept then).
    int32_t Load(int32_t mapId);
    // Reads a server map file from path.
    int32_t LoadFile(const char* path);
    void Clear() { m_regions.clear(); }

    int32_t RegionCount() const { return static_cast<int32_t>(m_regions.size()); }
    const std::vector<Region>& Regions() const { return m_regions; }

private:
    std::vector<Region> m_regions;
};
