#pragma once

// The world files of the sample zones beyond their terrain: doors, ladders, sound zones, world
// objects, sky names and colours after the scenery sections; whole field and dungeon world files;
// the tactics zones ("TacticsZone.zon", versions 2 and 3), the server maps ("%d.svmap") and the
// UTF-16 area name tables. WriteZones puts the sample outdoor zone (map 1 on the 1024 field) and
// the sample dungeon (map 3) into data/world.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"

namespace mkdata
{

class DataFolder;

struct Vec3f
{
    float x = 0, y = 0, z = 0;
};

struct BoxRecord
{
    Vec3f min, max;
    float angle = 0;
};

struct DoorRecord
{
    int32_t model = 0;
    Placement at;
    int32_t type = 4; // 0..3 slide, 4..7 swing
    float slideDistance = 2.0f;
    float swingLimit = 90.0f;  // degrees
    float swingSpeed = 10.0f;  // degrees per 100 ms
    float slideSpeed = 2.0f;   // units per second
    int32_t closeDelay = 5000; // ms
    int32_t extra1 = 0, extra2 = 0;
};

struct DoorSection
{
    std::vector<std::string> models;
    std::vector<DoorRecord> singles;
    std::vector<std::array<DoorRecord, 2>> pairs;
};

struct SoundSection
{
    struct MusicZone
    {
        BoxRecord box;
        int32_t music = 0;
        int32_t flag = 0;
    };
    struct Ambience
    {
        BoxRecord box; // angle not stored
        std::vector<int32_t> sounds;
    };
    struct Emitter
    {
        int32_t sound = 0;
        Vec3f position;
        float range = 10;
    };
    std::vector<std::string> musicNames;
    std::vector<MusicZone> musicZones;
    std::vector<std::string> soundNames;
    std::vector<Ambience> ambience;
    std::vector<Emitter> emitters;
};

struct ObjectsSection
{
    struct Portal
    {
        BoxRecord box;
        std::string name;
        int32_t destinationMap = 0;
    };
    struct Polygon
    {
        BoxRecord box;
        int32_t a = 0, b = 0;
    };
    struct Area
    {
        BoxRecord box;
        std::string name;
        std::string text;
        int32_t kind = 0; // 0 clickable, 2 walk-in
    };
    struct Marker
    {
        int32_t npcType = 0;
        int32_t npcId = 0;
        Vec3f position;
        float angle = 0;
        std::vector<Vec3f> points;
    };
    std::vector<BoxRecord> obstacles;
    std::vector<Portal> portals;
    std::vector<std::vector<Polygon>> polygonGroups;
    std::vector<Area> areas;
    std::vector<Marker> markers;
};

// Everything after the terrain and water (field) or the dungeon scene name (dungeon).
struct WorldRest
{
    OutdoorScenery scenery;
    DoorSection doors;
    GroupSection ladders;
    SoundSection sounds;
    ObjectsSection objects;
    std::array<std::string, 3> sky = {"sky.bmp", "clouds01.tga", "clouds02.tga"}; // field only
    std::array<Vec3f, 3> colours;
};

std::string EncodeDoorSection(const DoorSection& doors);
std::string EncodeSoundSection(const SoundSection& sounds);
std::string EncodeObjectsSection(const ObjectsSection& objects);
std::string EncodeWorldRest(const WorldRest& rest, bool field);
std::string EncodeFieldZone(const TerrainField& field, const WorldRest& rest);
std::string EncodeDungeonZone(const std::string& scene, const WorldRest& rest);

struct TacticsZone
{
    uint8_t heightFlag = 0;
    uint8_t type = 1;
    uint8_t flag = 0;
    std::array<Vec3f, 4> corners;
    float yMin = 0, yMax = 0;
    uint16_t mapId = 1;
    std::string name;
};
std::string EncodeTacticsZones(int32_t version, const std::vector<TacticsZone>& zones);

struct ServerRegion
{
    BoxRecord box; // angle not stored
    std::vector<int32_t> ids;
};
std::string EncodeServerMap(int32_t gridSize, const std::vector<ServerRegion>& regions);

// "index<TAB>name" lines (names in UTF-8) as UTF-16 little-endian with a byte-order mark.
std::string EncodeAreaNames(const std::vector<std::pair<int32_t, std::string>>& lines);

// The sample zones and their side files.
WorldRest SampleOutdoorRest();
WorldRest SampleDungeonRest();
void WriteZones(DataFolder& folder);
// Everything entering the sample zones reads: the effects, entities, scenery, terrain, dungeons
// and the zones themselves, in the order their families complete one another.
void WriteZoneFamilies(DataFolder& folder);
// The sky of the fields (data/sky): the dome mesh, its clear and overcast textures, two cloud
// layers, and the sun's seven flare images (data/Lensflare).
void WriteSky(DataFolder& folder);

} // namespace mkdata
