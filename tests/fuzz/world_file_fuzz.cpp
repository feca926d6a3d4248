// A world file from arbitrary bytes, loaded by the world manager as a zone: the tag, the dungeon
// scene name, the scenery groups, map effects, doors, ladders, sound zones, world objects, sky and
// colours. The scratch folder holds an empty indoor scene and a door model so that names can also
// succeed; a field map stops at its terrain, which has no device to make textures on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/fuzz/FuzzKit.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "world/CWorldMgr.h"

namespace
{

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(fuzzkit::Scratch().File(path)).parent_path());
    fuzzkit::WriteFile(fuzzkit::Scratch().File(path), reinterpret_cast<const uint8_t*>(bytes.data()),
                       bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = []
    {
        std::filesystem::current_path(fuzzkit::Scratch().Path());
        WriteBytes("data/world/dungeon/Dungeon01.dgn", mkdata::EncodeDungeon(mkdata::DungeonSource{}));
        mkdata::ModelSource model;
        model.box.max[0] = model.box.max[1] = model.box.max[2] = 1;
        model.meshes.push_back(mkdata::BoxMesh(model.box, ""));
        WriteBytes("data/entity/object/Door.SMOD", mkdata::EncodeModel(model));
        // The player data first, as the program makes them.
        CreatePlayerData();
        CreateWorldMgr()->InitEntityGroups();
        return true;
    }();
    (void)prepared;
    fuzzkit::WriteFile(fuzzkit::Scratch().File("data/world/fuzz.wld"), data, size);
    TheWorldMgr->ClearWorld(true);
    TheWorldMgr->LoadWorld("data/world", "fuzz.wld", nullptr);
    const CWorldObjects& objects = TheWorldMgr->WorldObjects;
    for (const WorldMarker& marker : objects.Markers())
        if (marker.points.size() > size)
            fuzzkit::Fail("a marker holds more points than the file has bytes");
    return 0;
}
