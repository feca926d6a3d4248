#pragma once

// Fills a world's objects with portal areas (and nothing else) the way the zone loader reads
// them: an objects section of the world file written to a temporary folder and loaded from there.
// Header only: the caller links the world and the kit.

#include <string>
#include <utility>
#include <vector>

#include "engine/SFile.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/TempDir.h"
#include "world/CWorldObjects.h"

namespace testkit
{

// Each portal: its box and its destination map. False when the section did not load.
inline bool LoadPortals(CWorldObjects& objects, const std::vector<std::pair<Box, int32_t>>& portals)
{
    std::string bytes;
    const auto i32 = [&bytes](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    const auto f32 = [&bytes](float v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    i32(0); // obstacles
    i32(static_cast<int32_t>(portals.size()));
    for (const auto& [box, destination] : portals)
    {
        for (const float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z, 0.0f})
            f32(v);
        bytes.append(256 + 248, '\0'); // name and text
        for (const int32_t v : {0, 0, destination, 0, 0, 0})
            i32(v);
    }
    for (int section = 0; section < 3; ++section)
        i32(0); // polygon groups, areas, markers
    TempDir dir;
    dir.Write("objects.bin", bytes);
    const int32_t savedClass = MemoryClass;
    MemoryClass = 1; // no portal effects to place
    bool loaded = false;
    {
        ScopedWorkingDir cwd(dir.Path());
        SFile file;
        loaded = file.Open("objects.bin", 0) && objects.Load(file);
    }
    MemoryClass = savedClass;
    return loaded;
}

} // namespace testkit
