/*
 * Loads a map's .wld file into the world manager. LoadZone sets per-map rules, loads character
 * sets and calls LoadWorld. LoadWorld reads one SFile in a fixed order: a four-byte tag, then the
 * field part (terrain, footstep sounds, water) or the dungeon part (scene), then scenery, map
 * effects, doors, ladders, sound zones, world objects, and sky and fog. Each section reads on from
 * where the previous one stopped, so a loader that skips or over-reads bytes shifts every later
 * section. Progress goes from 0.1 to 1.0, and any failed checked section returns false.
 */
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/PlainName.h"
#include "engine/SFile.h"
#include "engine/STerrainRenderer.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "render/CEffectData.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "world/CWorldMgr.h"
#include "world/MapBounds.h"

namespace
{

// Sound groups for footsteps: 20 is the default ground, 19 water, and each terrain layer n uses 21
// + n.
constexpr int32_t kStepGroupObjects = 20;
constexpr int32_t kStepGroupWater = 19;
constexpr int32_t kStepGroupLayer0 = 21;
// Only layers 0 to 19 record a ground kind in Terrain.groundKinds.
constexpr int32_t kGroundKindLayers = 20;
constexpr int32_t kLoadedEffectRow = 1;
// Size of one effect record: nine floats plus one int32, 40 bytes.
constexpr size_t kMapEffectRecord = 40;

struct StepSet
{
    const char* names[3];
    int32_t groundKind;
};
constexpr StepSet kWalks = {{"ch_walks001.wav", "ch_walks002.wav", "ch_walks003.wav"}, 6};
constexpr StepSet kWalkg = {{"ch_walkg001.wav", "ch_walkg002.wav", "ch_walkg003.wav"}, 3};
constexpr StepSet kWalke = {{"ch_walke001.wav", "ch_walke002.wav", "ch_walke003.wav"}, 0};
constexpr StepSet kWalkw = {{"ch_walkw001.wav", "ch_walkw002.wav", "ch_walkw003.wav"}, 0};
constexpr StepSet kWalkd = {{"ch_walkd001.wav", "ch_walkd002.wav", "ch_walkd003.wav"}, 0};

uint16_t CurrentMapId()
{
    return ThePlayerData->MapId;
}

void Report(ILoadProgress* progress, float fraction)
{
    if (progress)
        progress->SetProgress(fraction);
}

void PreloadSteps(int32_t group, const StepSet& set)
{
    if (!TheSoundManager)
        return;
    for (int32_t variant = 0; variant < 3; ++variant)
        TheSoundManager->UnloadKeyedSound(group, variant);
    for (int32_t variant = 0; variant < 3; ++variant)
        TheSoundManager->PreloadKeyedSound(group, variant, set.names[variant], 5, false);
}

// A 256-byte name of the file, forced to end in NUL.
bool ReadRawName(SFile& file, char (&name)[256])
{
    // The full 256 bytes are consumed whatever the name's length; the last one is forced to NUL so
    // even a field with no terminator ends.
    if (!file.Read(name, sizeof(name)))
        return false;
    name[sizeof(name) - 1] = '\0';
    return true;
}

bool IsPlain(const char* name)
{
    return IsPlainName(std::string_view(name, std::strlen(name)));
}

// A colour value of the file as a byte: truncated toward zero, low 8 bits.
uint8_t ColourByte(float v)
{
    // NaN and values outside int32 range give 0; otherwise truncate, then keep the low byte: 300.7
    // gives 300, then 44, and -1.0 gives 255.
    if (!(v == v) || v >= 2147483520.0f || v <= -2147483648.0f)
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

} // namespace

// mapId only builds the file and minimap names and the per-map rules; LoadWorld reads the map id
// from ThePlayerData. A failed server-map allocation aborts, but a failed server-map load only
// drops it.
bool CWorldMgr::LoadZone(uint16_t mapId, ILoadProgress* progress)
{
    if (FeatureDefined(Feature::TacticsZones))
        LoadTacticsZones("data/world/TacticsZone.zon");
    char file[32];
    std::snprintf(file, sizeof(file), "%d.wld", mapId);
    std::snprintf(MinimapName, sizeof(MinimapName), "%d.bmp", mapId);
    if (FeatureDefined(Feature::ServerMap))
    {
        ServerMap.reset(new (std::nothrow) CServerMap());
        if (!ServerMap)
            return false;
        if (!ServerMap->Load(mapId))
            ServerMap.reset();
    }
    // Maps 1, 5 and 6 give set 0, maps 2, 7 and 8 give set 1, and all others give set 2.
    FactionSet = (mapId == 1 || mapId == 5 || mapId == 6)   ? 0
                 : (mapId == 2 || mapId == 7 || mapId == 8) ? 1
                                                            : 2;
    DungeonSky = (mapId == 39 || mapId == 40 || mapId == 60) ? 1 : 0;
    if (FeatureDefined(Feature::LensFlareRule))
        LensFlareAllowed = (mapId == 35 || mapId == 36) ? 0 : 1;
    if (!LoadZoneCharacterSets())
        return false;
    return LoadWorld("data/world", file, progress);
}

bool CWorldMgr::LoadZoneCharacterSets()
{
    // Without the per-faction feature, loads the FactionSet just chosen in LoadZone; with it, set
    // 2 parts 0 and 1 are loaded once and skipped later while CharacterSetsLoaded is set.
    if (!FeatureDefined(Feature::CharacterSetsPerFaction))
        return LoadCharacterData(FactionSet, 0) != 0;
    if (CharacterSetsLoaded)
        return true;
    return LoadCharacterData(2, 0) != 0 && LoadCharacterData(2, 1) != 0 && InitLoadCharacterData() != 0;
}

bool CWorldMgr::PrepareWorld(int32_t mapSize)
{
    // The terrain is created first; if that fails, nothing else is cleared.
    if (!Terrain.Create(mapSize))
        return false;
    Sea.FreeFrames();
    // The sea spans three map sizes: 1024 gives 3072.
    Sea.SetSize(3.0f * static_cast<float>(mapSize));
    AnimatedProps.Clear();
    Buildings.Clear();
    Shapes.Clear();
    Trees.Clear();
    Grass.Clear();
    AnimatedModels1.Clear();
    AnimatedModels2.Clear();
    DungeonObjects.Clear();
    for (EntityQuadTree& tree : EntityTrees)
    {
        tree.Free();
        tree.SetBounds(0.0f, 0.0f, static_cast<float>(mapSize), 4);
    }
    WorldObjects.Clear();
    return true;
}

bool CWorldMgr::LoadWorld(const char* folder, const char* file, ILoadProgress* progress)
{
    const uint16_t mapId = CurrentMapId();
    DefaultLogger.Print(TQLOG_TRACE, "****************%s %d****************", "CWorldMgr::LoadWorld", mapId);
    GroundMarkerVisible = 0;
    const size_t length = std::strlen(file);
    // Drops the last four characters: "12.wld" gives "12"; names shorter than four give an empty
    // stem.
    const std::string stem(file, length >= 4 ? length - 4 : 0);

    SFile in;
    char path[300];
    std::snprintf(path, sizeof(path), "%s/%s", folder, file);
    if (!in.Open(path, 0))
        return false;
    char tag[4] = {};
    if (!in.Read(tag, sizeof(tag)))
        return false;
    // Compared as four bytes, the terminator included.
    const bool field = std::memcmp(tag, "FLD", 4) == 0;
    const bool dungeon = std::memcmp(tag, "DUN", 4) == 0;
    if (!field && !dungeon)
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "CWorldMgr::LoadWorld", __FILE__, __LINE__,
                                  "%s is neither a field nor a dungeon map", path);
        return false;
    }
    if (field ? !LoadFieldPart(folder, stem.c_str(), in, mapId, progress) : !LoadDungeonPart(in))
        return false;
    // Set only after the part loader, which reads Dungeon as the previous map's kind to release
    // its scene.
    Dungeon = dungeon ? 1 : 0;

    if (!LoadScenery(in, progress) || !LoadMapEffects(in))
        return false;
    Report(progress, 0.8f);
    if (!Doors.Load("data/entity/object", in) || !Ladders.Load("data/entity/object", in))
        return false;
    // Without a sound system, the section is still read into a local object so the file position
    // moves on.
    CSoundZones spareZones; // reads the section when there is no sound
    if (!(TheSoundZones ? TheSoundZones : &spareZones)->Load(in))
        return false;
    if (!WorldObjects.Load(in))
        return false;
    LoadSkyPart(in, field, mapId);
    Report(progress, 1.0f);
    in.Close();

    if (ServiceRegion != 1)
    {
        char names[64];
        std::snprintf(names, sizeof(names), "DATA\\world\\%d.txt", mapId);
        WorldObjects.LoadAreaNames(names);
    }
    DefaultLogger.Print(TQLOG_TRACE, "****************%s %d End****************", "CWorldMgr::LoadWorld",
                        mapId);
    return true;
}

bool CWorldMgr::LoadFieldPart(const char* folder, const char* stem, SFile& in, uint16_t mapId,
                              ILoadProgress* progress)
{
    if (Dungeon)
        DungeonScene.Release();
    int32_t size = 0;
    if (!in.Read(&size, sizeof(size)))
        return false;
    // Accepted sizes run from 1 to kLargestMapSize - 1.
    if (size <= 0 || size >= kLargestMapSize)
    {
        DefaultLogger.PrintReport(TQLOG_ERROR, "CWorldMgr::LoadWorld", __FILE__, __LINE__,
                                  "map size %d refused", size);
        return false;
    }
    // Map 70's MapSize is 1600, while the terrain and trees are built with the file's size.
    MapSize = mapId == 70 ? 1600u : static_cast<uint32_t>(size);
    if (!PrepareWorld(size))
        return false;
    Report(progress, 0.1f);
    if (!Terrain.LoadField(folder, stem, "data/Terrain/detail", &in))
        return false;

    PreloadSteps(kStepGroupObjects, kWalks);
    PreloadSteps(kStepGroupWater, kWalkw);
    const STerrainRenderer& terrain = STerrainRenderer::Get();
    for (int32_t n = 0; n < terrain.LayerCount(); ++n)
    {
        const STerrainLayer* layer = terrain.Layer(n);
        if (!layer || !layer->footstep[0])
            continue;
        // Each layer's sound name picks a set: walks and walkg match by name, any other name uses
        // the walke set; an empty name is skipped.
        const StepSet& set = std::strcmp(layer->footstep, "ch_walks001.wav") == 0   ? kWalks
                             : std::strcmp(layer->footstep, "ch_walkg001.wav") == 0 ? kWalkg
                                                                                    : kWalke;
        PreloadSteps(kStepGroupLayer0 + n, set);
        if (n < kGroundKindLayers)
            Terrain.groundKinds[n] = set.groundKind;
    }

    Report(progress, 0.3f);
    char water[256];
    // Always read to keep the file in step; a name that is not plain is skipped without failing
    // the load.
    if (!ReadRawName(in, water))
        return false;
    if (IsPlain(water))
        Sea.Load("data/entity/water", water);
    Report(progress, 0.4f);
    return true;
}

bool CWorldMgr::LoadDungeonPart(SFile& in)
{
    Terrain.SetTerrainFlag(1);
    char scene[256];
    if (!ReadRawName(in, scene) || !IsPlain(scene))
        return false;
    // Coming from a dungeon only releases its scene; coming from a field builds a 1024 world
    // first.
    if (Dungeon)
        DungeonScene.Release();
    else if (!PrepareWorld(1024))
        return false;
    if (!DungeonScene.Load("data/world/dungeon", scene))
        return false;
    PreloadSteps(kStepGroupObjects, kWalkd);
    return true;
}

bool CWorldMgr::LoadScenery(SFile& in, ILoadProgress* progress)
{
    if (!Buildings.Load("data/entity/building", in))
        return false;
    Report(progress, 0.5f);
    if (!Shapes.Load("data/entity/shape", in))
        return false;
    Report(progress, 0.6f);
    if (!Trees.Load("data/entity/tree", in))
        return false;
    Report(progress, 0.7f);
    // Both animated model groups read from the same folder; the first failing group ends the
    // chain.
    return Grass.Load("data/entity/grass", in) && AnimatedModels1.Load("data/entity/vani", in) &&
           AnimatedModels2.Load("data/entity/vani", in) && DungeonObjects.Load("data/world/dungeon", in) &&
           AnimatedProps.Load("data/entity/mani", in);
}

bool CWorldMgr::LoadMapEffects(SFile& in)
{
    char library[256];
    if (!ReadRawName(in, library))
        return false;
    LiveEffects.RemoveAll();
    CEffectData& row = EffectTable[kLoadedEffectRow];
    row.Free();
    // With memory class 0, the library name is read but replaced; the live effects and the row are
    // cleared first, so a failed load leaves the row empty.
    const char* name = MemoryClass == 0 ? "L_portal.EFT" : library;
    if (!IsPlain(name) || !row.LoadFile("data/Effect", name))
        return false;
    int32_t count = 0;
    if (!entitygroup::ReadCount(in, kMapEffectRecord, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        float values[9];
        int32_t entry = 0;
        if (!in.Read(values, sizeof(values)) || !in.Read(&entry, sizeof(entry)))
            return false;
        // Records are read even when nothing spawns, keeping the position; each record's nine
        // floats go in as three triplets.
        if (MemoryClass != 0)
            SpawnMapEffect(entry, values, values + 3, values + 6);
    }
    return true;
}

void CWorldMgr::LoadSkyPart(SFile& in, bool field, uint16_t mapId)
{
    // What follows the objects is read without checks: a short file keeps the defaults.
    if (field)
    {
        char names[3][256] = {};
        for (auto& name : names)
            ReadRawName(in, name);
        Sky.LoadTexture(names[0], names[1], names[2]);
    }
    else if (DungeonSky)
    {
        if (mapId == 39 || mapId == 60)
            Sky.LoadTexture("Sky_A1.bmp", "clouds01_A1.tga", "clouds01_A1.tga");
        else if (mapId == 40)
            Sky.LoadTexture("sky_B1.bmp", "clouds01_A1.tga", "clouds01_A1.tga");
    }
    // A short read leaves zeros, and ColourByte turns them into 0.
    float colours[3][3] = {};
    in.Read(colours, sizeof(colours));
    // Reset to opaque black on every load; only the Weather feature sets a fog target, from the
    // third triplet.
    TheRenderer.worldFogColour = 0xFF000000;
    if (FeatureDefined(Feature::Weather))
        Sky.SetFogTarget(ColourByte(colours[2][0]), ColourByte(colours[2][1]), ColourByte(colours[2][2]));
    // Two trailing values are read and discarded.
    int32_t ignored[2] = {};
    in.Read(ignored, sizeof(ignored));
}
