// The effect lists of combat and of equipped items: the hit sparks (row 2, one sequence per hit
// result: a hit, a critical), the level-up column (row 3, one sequence per faction) and the four
// item glow lists, whose definition n is the glow of item model type n + 1; the mounts' dust and
// trails (row 10) and the shimmer of getting on and off (row 124).

#include <array>
#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"

namespace mkdata
{
namespace
{

EftDefinition SparkBurst(const char* name, float rate, float speed, std::array<float, 3> colour, float size)
{
    EftDefinition d;
    d.name = name;
    d.emitRateMin = d.emitRateMax = rate;
    d.emitTime = 0.1f;
    d.lifeMin = 0.2f;
    d.lifeMax = 0.4f;
    d.velocityMin = {-speed, -speed, -speed};
    d.velocityMax = {speed, speed, speed};
    d.colourKeys = {{colour[0], colour[1], colour[2], 1, 0}, {colour[0], colour[1] * 0.5f, 0, 0, 0.4f}};
    d.sizeKeys = {{size, size * 1.5f, 0}};
    d.frames = {0};
    return d;
}

EftList HitList()
{
    EftList list;
    list.textures = {"spark.dds"};
    list.definitions = {SparkBurst("hit", 300, 3, {1, 0.9f, 0.5f}, 0.15f),
                        SparkBurst("critical", 900, 6, {1, 0.4f, 0.2f}, 0.3f)};
    list.sequences = {{"hit", {{0, 0.0f}}}, {"critical", {{1, 0.0f}}}};
    return list;
}

EftList LevelUpList()
{
    EftList list;
    list.textures = {"spark.dds"};
    const std::array<float, 3> colours[3] = {{1, 0.85f, 0.3f}, {0.4f, 0.6f, 1}, {0.8f, 0.4f, 1}};
    for (int32_t faction = 0; faction < 3; ++faction)
    {
        EftDefinition d;
        d.name = "level up " + std::to_string(faction);
        d.emitRateMin = d.emitRateMax = 120;
        d.emitTime = 1.5f;
        d.lifeMin = d.lifeMax = 1.2f;
        d.spawnBox = {0.5f, 0, 0.5f};
        d.velocityMin = {0, 1.5f, 0};
        d.velocityMax = {0, 2.5f, 0};
        const std::array<float, 3>& c = colours[faction];
        d.colourKeys = {{c[0], c[1], c[2], 1, 0}, {c[0], c[1], c[2], 0, 1.2f}};
        d.sizeKeys = {{0.2f, 0.3f, 0}};
        d.frames = {0};
        list.definitions.push_back(d);
        list.sequences.push_back({d.name, {{faction, 0.0f}}});
    }
    return list;
}

// A looping glow that streams along the blade: lightning, fire, earth or water.
EftList GlowList(std::array<float, 3> colour, float rise)
{
    EftList list;
    list.textures = {"spark.dds"};
    for (int32_t type = 1; type <= 40; ++type)
    {
        EftDefinition d;
        d.name = "glow " + std::to_string(type);
        d.loop = 1;
        d.emitRateMin = d.emitRateMax = 25;
        d.lifeMin = 0.3f;
        d.lifeMax = 0.5f;
        d.spawnBox = {0.03f, 0.4f, 0.03f};
        d.origin = {0, 0.5f, 0};
        d.velocityMin = {-0.05f, rise, -0.05f};
        d.velocityMax = {0.05f, rise + 0.2f, 0.05f};
        d.colourKeys = {{colour[0], colour[1], colour[2], 0.9f, 0},
                        {colour[0], colour[1], colour[2], 0, 0.5f}};
        d.sizeKeys = {{0.08f, 0.12f, 0}};
        d.frames = {0};
        list.definitions.push_back(d);
    }
    return list;
}

// The running mounts (Crun.EFT): sequences 0 and 1 the dust kicked up by each side's mount,
// 2 and 3 the longer trail a mount leaves each second.
EftList MountRunList()
{
    EftList list;
    list.textures = {"spark.dds"};
    const std::array<float, 3> colours[2] = {{0.8f, 0.7f, 0.5f}, {0.6f, 0.6f, 0.9f}};
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        const std::array<float, 3>& c = colours[kind % 2];
        EftDefinition d = SparkBurst(kind < 2 ? "dust" : "trail", kind < 2 ? 60 : 20, 0.4f, c, 0.15f);
        d.name += " " + std::to_string(kind);
        d.emitTime = kind < 2 ? 0.1f : 0.5f;
        d.lifeMin = d.lifeMax = kind < 2 ? 0.4f : 1.0f;
        list.definitions.push_back(d);
        list.sequences.push_back({d.name, {{kind, 0.0f}}});
    }
    return list;
}

// The shimmer of getting on or off a mount and of changing shape: a column of rising sparks.
EftList ShimmerList()
{
    EftList list;
    list.textures = {"spark.dds"};
    EftDefinition d = SparkBurst("shimmer", 200, 0.3f, {0.7f, 0.9f, 1}, 0.2f);
    d.emitTime = 0.4f;
    d.lifeMin = d.lifeMax = 0.8f;
    d.spawnBox = {0.4f, 0, 0.4f};
    d.velocityMin = {0, 1.5f, 0};
    d.velocityMax = {0, 2.5f, 0};
    list.definitions.push_back(d);
    list.sequences.push_back({d.name, {{0, 0.0f}}});
    return list;
}

} // namespace

void WriteCombatEffects(DataFolder& folder)
{
    const std::string hits = EncodeEffectList(HitList());
    folder.AddMember("data/Effect/Attack.EFT", hits);
    folder.AddMember("data/Effect/Attack01.EFT", hits);
    folder.AddMember("data/Effect/LevelUp.EFT", EncodeEffectList(LevelUpList()));
    folder.AddMember("data/Effect/Crun.EFT", EncodeEffectList(MountRunList()));
    folder.AddMember("data/Effect/DA_target_transformation.EFT", EncodeEffectList(ShimmerList()));
    folder.AddMember("data/Effect/item_L.EFT", EncodeEffectList(GlowList({0.6f, 0.8f, 1}, 0.3f)));
    folder.AddMember("data/Effect/item_F.EFT", EncodeEffectList(GlowList({1, 0.5f, 0.1f}, 0.6f)));
    folder.AddMember("data/Effect/item_E.EFT", EncodeEffectList(GlowList({0.4f, 0.9f, 0.3f}, 0.1f)));
    folder.AddMember("data/Effect/item_W.EFT", EncodeEffectList(GlowList({0.2f, 0.7f, 1}, -0.2f)));
}

} // namespace mkdata
