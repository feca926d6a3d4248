// The zone's side files from arbitrary bytes: the first byte chooses the tactics-zone file, the
// server map or the area name table (read over four areas of a small objects section), the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SFile.h"
#include "gamedata/CPlayerData.h"
#include "tests/fuzz/FuzzKit.h"
#include "world/CServerMap.h"
#include "world/CWorldMgr.h"

namespace
{

// An objects section with four clickable areas and nothing else.
std::string FourAreas()
{
    std::string s(12, '\0');
    const int32_t count = 4;
    s.append(reinterpret_cast<const char*>(&count), 4);
    for (int i = 0; i < 4; ++i)
        s += std::string(548, '\0');
    s += std::string(4, '\0');
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = []
    {
        std::filesystem::current_path(fuzzkit::Scratch().Path());
        // The player data first, as the program makes them.
        CreatePlayerData();
        CreateWorldMgr();
        const std::string areas = FourAreas();
        fuzzkit::WriteFile(fuzzkit::Scratch().File("areas.bin"),
                           reinterpret_cast<const uint8_t*>(areas.data()), areas.size());
        return true;
    }();
    (void)prepared;
    if (size == 0)
        return 0;
    fuzzkit::WriteFile(fuzzkit::Scratch().File("input.bin"), data + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        TheWorldMgr->LoadTacticsZones("input.bin");
        for (const TACTICSZONE_INFO& zone : TheWorldMgr->TacticsZones)
            if (zone.yMax < zone.yMin)
                fuzzkit::Fail("a zone kept its heights upside down");
        break;
    case 1:
    {
        CServerMap map;
        if (map.LoadFile("input.bin") == 0 && map.RegionCount() != 0)
            fuzzkit::Fail("a server map that failed kept regions");
        break;
    }
    default:
    {
        CWorldObjects objects;
        SFile file;
        if (!file.Open("areas.bin", 0) || !objects.Load(file))
            fuzzkit::Fail("the four areas did not load");
        objects.LoadAreaNames("input.bin");
        for (const auto& area : objects.Areas())
            if (area->name[sizeof(area->name) - 1] != '\0')
                fuzzkit::Fail("an area name lost its terminator");
        break;
    }
    }
    return 0;
}
