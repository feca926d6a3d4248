/*
 * Builds the sample zones' world files, along with their tactics zone, server map and area name
 * side files. Small Put helpers append fields to a byte string. Each section encoder writes a
 * count followed by its records. EncodeWorldRest joins every section after the terrain or dungeon
 * scene name, and EncodeFieldZone and EncodeDungeonZone put the matching head in front. WriteZones
 * reads the field part of map 1 that the terrain family already added to the folder and appends
 * the rest to it, so that family has to run first; WriteZoneFamilies keeps that order.
 */
#include "tools/mkdata/ZoneWriter.h"

#include <cmath>

#include "platform/text/TextCodec.h"
#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"

namespace mkdata
{

namespace
{

// Three floats in x, y, z order.
void PutVec(std::string& s, const Vec3f& v)
{
    PutF32(s, v.x);
    PutF32(s, v.y);
    PutF32(s, v.z);
}

// Writes min, then max, then the angle. Ambience boxes and server regions pass false, so their
// records are one float shorter, and a reader must know which kind it is reading.
void PutBox(std::string& s, const BoxRecord& b, bool withAngle = true)
{
    PutVec(s, b.min);
    PutVec(s, b.max);
    if (withAngle)
        PutF32(s, b.angle);
}

// Nine floats: position, facing and up, three components each, in that order.
void PutPlace(std::string& s, const Placement& p)
{
    for (const float* v : {p.position, p.facing, p.up})
        for (int i = 0; i < 3; ++i)
            PutF32(s, v[i]);
}

// A count, then every name through EncodeName; an empty list writes only the zero count.
void PutNames(std::string& s, const std::vector<std::string>& names)
{
    PutI32(s, int32_t(names.size()));
    for (const std::string& name : names)
        s += EncodeName(name);
}

// The field order is fixed by the format. The zero between slideSpeed and closeDelay has no
// DoorRecord field and is always written.
void PutDoor(std::string& s, const DoorRecord& d)
{
    PutI32(s, d.model);
    PutPlace(s, d.at);
    PutI32(s, d.type);
    PutF32(s, d.slideDistance);
    PutF32(s, d.swingLimit);
    PutF32(s, d.swingSpeed);
    PutF32(s, d.slideSpeed);
    PutI32(s, 0);
    PutI32(s, d.closeDelay);
    PutI32(s, d.extra1);
    PutI32(s, d.extra2);
}

// Facing is (fx, 0, fz) and defaults to +z. The other components, and up, keep Placement's
// defaults.
Placement Place(float x, float y, float z, float fx = 0, float fz = 1)
{
    Placement p;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    p.facing[0] = fx;
    p.facing[2] = fz;
    return p;
}

BoxRecord Box3(float x0, float y0, float z0, float x1, float y1, float z1, float angle = 0)
{
    return BoxRecord{{x0, y0, z0}, {x1, y1, z1}, angle};
}

// Model 0 is the first name in doors.models. The door stands at height 2, and every other field
// keeps DoorRecord's default.
DoorRecord Door(float x, float z, int32_t type)
{
    DoorRecord d;
    d.at = Place(x, 2, z);
    d.type = type;
    return d;
}

// Corners run (x, z), (x+side, z), (x+side, z+side), (x, z+side) at y 0. For example, Square(95,
// 95, 20, …) covers 95 to 115 on both axes. Every square gets the name "zone".
TacticsZone Square(float x, float z, float side, uint8_t type, uint16_t mapId)
{
    TacticsZone t;
    t.type = type;
    t.mapId = mapId;
    t.corners = {Vec3f{x, 0, z}, Vec3f{x + side, 0, z}, Vec3f{x + side, 0, z + side}, Vec3f{x, 0, z + side}};
    t.name = "zone";
    return t;
}

} // namespace

std::string EncodeDoorSection(const DoorSection& doors)
{
    std::string s;
    PutNames(s, doors.models);
    // The pairs count counts pairs, not doors; each pair is written as two consecutive door
    // records.
    PutI32(s, int32_t(doors.singles.size()));
    for (const DoorRecord& d : doors.singles)
        PutDoor(s, d);
    PutI32(s, int32_t(doors.pairs.size()));
    for (const auto& pair : doors.pairs)
    {
        PutDoor(s, pair[0]);
        PutDoor(s, pair[1]);
    }
    return s;
}

std::string EncodeSoundSection(const SoundSection& sounds)
{
    std::string s;
    PutNames(s, sounds.musicNames);
    PutI32(s, int32_t(sounds.musicZones.size()));
    for (const auto& z : sounds.musicZones)
    {
        PutBox(s, z.box);
        PutI32(s, z.music);
        PutI32(s, z.flag);
    }
    PutNames(s, sounds.soundNames);
    PutI32(s, int32_t(sounds.ambience.size()));
    for (const auto& a : sounds.ambience)
    {
        // Ambience boxes are stored without their angle.
        PutBox(s, a.box, false);
        PutI32(s, int32_t(a.sounds.size()));
        for (int32_t index : a.sounds)
            PutI32(s, index);
    }
    PutI32(s, int32_t(sounds.emitters.size()));
    for (const auto& e : sounds.emitters)
    {
        PutI32(s, e.sound);
        PutVec(s, e.position);
        PutF32(s, e.range);
    }
    return s;
}

std::string EncodeObjectsSection(const ObjectsSection& o)
{
    std::string s;
    PutI32(s, int32_t(o.obstacles.size()));
    for (const BoxRecord& b : o.obstacles)
        PutBox(s, b);
    PutI32(s, int32_t(o.portals.size()));
    for (const auto& p : o.portals)
    {
        PutBox(s, p.box);
        // Each portal is its name, 248 zero bytes, then six ints with the destination map third
        // and zeros elsewhere.
        s += EncodeName(p.name);
        s += std::string(248, '\0');
        for (int32_t v : {0, 0, p.destinationMap, 0, 0, 0})
            PutI32(s, v);
    }
    // The first count is the number of polygons across all groups, not the number of groups. The
    // sample's single group of one polygon writes 1, then that group's own size, 1.
    int32_t total = 0;
    for (const auto& g : o.polygonGroups)
        total += int32_t(g.size());
    PutI32(s, total);
    for (const auto& g : o.polygonGroups)
    {
        PutI32(s, int32_t(g.size()));
        for (const auto& e : g)
        {
            PutBox(s, e.box);
            PutI32(s, e.a);
            PutI32(s, e.b);
        }
    }
    PutI32(s, int32_t(o.areas.size()));
    for (const auto& a : o.areas)
    {
        PutBox(s, a.box);
        s += EncodeName(a.name);
        s += EncodeName(a.text);
        PutI32(s, a.kind);
        PutI32(s, 0);
    }
    // The count adds the markers to all their path points. In the sample, the shop has no points
    // and the guard has three, so 2 + 3 = 5 is written.
    int32_t count = int32_t(o.markers.size());
    for (const auto& m : o.markers)
        count += int32_t(m.points.size());
    PutI32(s, count);
    for (const auto& m : o.markers)
    {
        PutI32(s, m.npcType);
        PutI32(s, m.npcId);
        PutVec(s, m.position);
        PutF32(s, m.angle);
        PutI32(s, int32_t(m.points.size()));
        for (const Vec3f& p : m.points)
            PutVec(s, p);
    }
    return s;
}

// Section order: the seven scenery groups, props, effect library name, map effects, doors,
// ladders, sounds, objects, the three sky names (field only), three colours, and two trailing zero
// ints.
std::string EncodeWorldRest(const WorldRest& r, bool field)
{
    const OutdoorScenery& sc = r.scenery;
    std::string s;
    for (const GroupSection* g :
         {&sc.building, &sc.shape, &sc.tree, &sc.grass, &sc.animated1, &sc.animated2, &sc.dungeonObjects})
        s += EncodeGroupSection(*g);
    s += EncodePropsSection(sc.props);
    s += EncodeName(sc.effectLibrary);
    s += EncodeMapEffects(sc.effects);
    s += EncodeDoorSection(r.doors);
    s += EncodeGroupSection(r.ladders);
    s += EncodeSoundSection(r.sounds);
    s += EncodeObjectsSection(r.objects);
    if (field)
        for (const std::string& name : r.sky)
            s += EncodeName(name);
    for (const Vec3f& c : r.colours)
        PutVec(s, c);
    PutI32(s, 0);
    PutI32(s, 0);
    return s;
}

std::string EncodeFieldZone(const TerrainField& field, const WorldRest& rest)
{
    return EncodeFieldWorld(field) + EncodeWorldRest(rest, true);
}

std::string EncodeDungeonZone(const std::string& scene, const WorldRest& rest)
{
    // The length of 4 keeps the terminating NUL, so the head is "DUN" plus one zero byte before
    // the scene name.
    return std::string("DUN", 4) + EncodeName(scene) + EncodeWorldRest(rest, false);
}

// Version 2 records carry no flag byte, only the first two corners and no y range; versions above
// 2 write all of them. The name is length-prefixed raw bytes, not EncodeName.
std::string EncodeTacticsZones(int32_t version, const std::vector<TacticsZone>& zones)
{
    std::string s;
    PutI32(s, version);
    PutI32(s, int32_t(zones.size()));
    for (const TacticsZone& z : zones)
    {
        s.push_back(char(z.heightFlag));
        s.push_back(char(z.type));
        if (version > 2)
            s.push_back(char(z.flag));
        PutVec(s, z.corners[0]);
        PutVec(s, z.corners[1]);
        if (version > 2)
        {
            PutVec(s, z.corners[2]);
            PutVec(s, z.corners[3]);
            PutF32(s, z.yMin);
            PutF32(s, z.yMax);
        }
        PutU16(s, z.mapId);
        PutI32(s, int32_t(z.name.size()));
        s += z.name;
    }
    return s;
}

std::string EncodeServerMap(int32_t gridSize, const std::vector<ServerRegion>& regions)
{
    std::string s;
    PutI32(s, gridSize);
    // One bit per grid cell, rounded up to whole bytes: a grid of 16 gives 256 cells, so 32 zero
    // bytes. The 64-bit product keeps a large gridSize from overflowing.
    const int64_t cells = int64_t(gridSize) * gridSize;
    s += std::string(size_t(cells / 8 + (cells % 8 ? 1 : 0)), '\0');
    PutI32(s, 0); // the two lists nothing on the client reads
    PutI32(s, 0);
    PutI32(s, int32_t(regions.size()));
    for (const ServerRegion& r : regions)
    {
        PutBox(s, r.box, false);
        PutI32(s, int32_t(r.ids.size()));
        for (int32_t id : r.ids)
        {
            PutI32(s, id);
            // Each region id is followed by a zero int.
            PutI32(s, 0);
        }
    }
    return s;
}

// Each line becomes "index<TAB>name<CR LF>" and is converted from UTF-8 as a whole. The UTF-16
// units go after the FF FE mark; for example, {0, "Old house"} gives "0\tOld house\r\n".
std::string EncodeAreaNames(const std::vector<std::pair<int32_t, std::string>>& lines)
{
    std::u16string text;
    for (const auto& [index, name] : lines)
        text += platform::text::ToUtf16(std::to_string(index) + "\t" + name + "\r\n",
                                        platform::text::kCodePageUtf8);
    std::string s("\xFF\xFE", 2);
    for (char16_t c : text)
        PutU16(s, uint16_t(c));
    return s;
}

WorldRest SampleOutdoorRest()
{
    WorldRest r;
    r.scenery = SampleOutdoorScenery();
    r.doors.models = {"Door.SMOD"};
    r.doors.singles = {Door(170, 100, 4)};
    // Two swing doors 2 units apart at z 120 form the double door. Per DoorRecord, types 4 to 7
    // swing.
    DoorRecord left = Door(180, 120, 5), right = Door(182, 120, 6);
    r.doors.pairs = {{left, right}};
    r.ladders.models = {"Ladder.SMOD"};
    // Six steps ahead of the spawn (the player starts facing +z), its foot on the meadow straight in
    // the player's way; the climber faces on, away from the spawn.
    r.ladders.instances = {{0, Place(SpawnX + 0.5f, SpawnGroundHeight, SpawnZ + 6.0f, 0, -1)}};
    r.sounds.soundNames = {"amb_bird.wav"};
    r.sounds.ambience = {{Box3(60, -10, 60, 200, 50, 200), {0}}};
    r.objects.obstacles = {Box3(90, 0, 90, 92, 4, 92, 0.3f), Box3(530, 4, 520, 532, 6, 522)};
    // The second portal stands on the meadow ahead on the left of the spawn, away from the NPCs
    // around the player: the test server leads it to the guild house (map 51, a copy of this map).
    r.objects.portals = {{Box3(40, 0, 40, 46, 6, 46), "to_dungeon", 3},
                         {Box3(GuildPortalX0, SpawnGroundHeight - 2, GuildPortalZ0, GuildPortalX0 + 4,
                               SpawnGroundHeight + 4, GuildPortalZ0 + 4),
                          "to_guild_house", 51}};
    r.objects.polygonGroups = {{{Box3(10, 0, 10, 12, 2, 12), 1, 2}}};
    r.objects.areas = {{Box3(98, 0, 98, 112, 10, 112), "House", "", 0},
                       {Box3(60, -5, 140, 90, 30, 170), "Meadow", "", 2}};
    // The shop stands still with no path. The guard walks three points, starting at its own
    // position.
    ObjectsSection::Marker shop{1, 1, {120, 2, 120}, 0.5f, {}};
    ObjectsSection::Marker guard{3, 2, {60, 2, 60}, 0, {{60, 2, 60}, {80, 2, 60}, {80, 2, 80}}};
    r.objects.markers = {shop, guard};
    r.colours = {Vec3f{80, 90, 100}, Vec3f{120, 130, 140}, Vec3f{150, 180, 230}};
    return r;
}

WorldRest SampleDungeonRest()
{
    WorldRest r;
    r.scenery.dungeonObjects.models = {"Hut.dgn"};
    r.scenery.dungeonObjects.instances = {{0, Place(20, 0, 20)}};
    r.scenery.effectLibrary = "Outdoor.EFT";
    r.doors.models = {"Door.SMOD"};
    r.doors.singles = {Door(12, 8, 0)};
    r.objects.portals = {{Box3(2, 0, 2, 5, 4, 5), "to_field", 1}};
    r.objects.areas = {{Box3(8, 0, 8, 30, 10, 30), "Hall", "", 2}};
    r.colours = {Vec3f{0, 0, 0}, Vec3f{0, 0, 0}, Vec3f{40, 40, 60}};
    return r;
}

void WriteZones(DataFolder& folder)
{
    // The terrain family wrote the field part of map 1; the zone family completes it.
    const std::string fieldPart = folder.Get("data/world/1.wld");
    // Without the terrain family's field part, map 1 and its copies are skipped, but the dungeon,
    // tactics, server map, area names and sky are still written.
    if (!fieldPart.empty())
    {
        folder.AddMember("data/world/1.wld", fieldPart + EncodeWorldRest(SampleOutdoorRest(), true));
        // The same field under other maps' ids: a contested map for the invasion alerts of maps 68
        // to 70, map 50 (map kind 2) for the guild point alarm, map 51 (map kind 1) for the guild
        // house and map 42, the market, where players may open personal shops. Each gets the world
        // file and the blocks, named after the map.
        const std::string blocks = "data/world/Field/1/1_";
        for (const std::string id : {"68", "50", "51", "42"})
        {
            // This reads the already completed map 1, so every copy includes the rest sections.
            folder.AddMember("data/world/" + id + ".wld", folder.Get("data/world/1.wld"));
            // Block members under "data/world/Field/1/1_" are renamed, so "…/Field/1/1_x" becomes
            // "…/Field/68/68_x". All copies are gathered before any is added, so the scan of
            // Members() runs over the folder as it stood.
            std::vector<ArchiveMember> copies;
            for (const ArchiveMember& m : folder.Members())
                if (m.path.compare(0, blocks.size(), blocks) == 0)
                    copies.push_back(
                        {"data/world/Field/" + id + "/" + id + "_" + m.path.substr(blocks.size()), m.bytes});
            for (const ArchiveMember& m : copies)
                folder.AddMember(m.path, m.bytes);
        }
    }
    folder.AddMember("data/world/3.wld", EncodeDungeonZone("Dungeon01.dgn", SampleDungeonRest()));
    folder.AddMember("data/world/1.txt", EncodeAreaNames({{0, "Old house"}}));

    // Map 1 gets three zones, and the fourth is for map 3. Only the second, of type 3, is given a
    // height flag and a y range of -20 to 60 below.
    std::vector<TacticsZone> zones = {Square(95, 95, 20, 1, 1), Square(55, 135, 40, 3, 1),
                                      Square(0, 0, 30, 4, 1), Square(0, 0, 40, 5, 3)};
    zones[1].heightFlag = 1;
    zones[1].yMin = -20;
    zones[1].yMax = 60;
    folder.AddMember("data/world/TacticsZone.zon", EncodeTacticsZones(3, zones));
    // A one-zone file in the shorter version 2 layout.
    folder.AddMember("data/world/TacticsZone2.zon", EncodeTacticsZones(2, {Square(0, 0, 30, 1, 1)}));
    // The meadow of the field rats (0, quest 1's), the wolves and the bats.
    ServerRegion meadow{Box3(60, 0, 140, 90, 10, 170), {0, 1, 2}};
    // A 16-cell grid with the single meadow region; its box matches the "Meadow" walk-in area.
    folder.AddMember("data/world/1.svmap", EncodeServerMap(16, {meadow}));

    WriteSky(folder);
}

// The order matters: WriteZones reads the field part that WriteTerrain adds, so terrain has to run
// before zones.
void WriteZoneFamilies(DataFolder& folder)
{
    WriteEffects(folder);
    WriteEntities(folder);
    WriteScenery(folder);
    WriteTerrain(folder);
    WriteDungeons(folder);
    WriteZones(folder);
}

} // namespace mkdata
