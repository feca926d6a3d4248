/*
 * Serializes the scenery sections of a world file and writes the sample outdoor scenery's extra
 * assets. Every encoder writes an int32 count before its records. Each record ends with a 36-byte
 * placement of nine floats. SampleOutdoorScenery and WriteScenery must stay in step: the names the
 * scenery gives (Rock.SMOD, Grass.SMOD, Outdoor.EFT) are the members WriteScenery adds to the
 * folder.
 */
#include "tools/mkdata/SceneryWriter.h"

#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ModelWriter.h"

namespace mkdata
{

namespace
{

void PutPlacement(std::string& s, const Placement& p)
{
    // The placement is written as position, facing, then up, three floats each. A map effect
    // record is therefore 36 + 4 = 40 bytes.
    for (const float* v : {p.position, p.facing, p.up})
        for (int i = 0; i < 3; ++i)
            PutF32(s, v[i]);
}

Placement At(float x, float y, float z)
{
    // Only the position is set. Facing and up keep Placement's defaults.
    Placement p;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    return p;
}

} // namespace

std::string EncodeName(const std::string& name)
{
    // Cutting to 255 bytes before padding to 256 leaves at least one zero byte at the end of every
    // field.
    std::string field = name.substr(0, 255);
    field.resize(256, '\0');
    return field;
}

std::string EncodeGroupSection(const GroupSection& group)
{
    std::string s;
    PutI32(s, int32_t(group.models.size()));
    for (const std::string& name : group.models)
        s += EncodeName(name);
    PutI32(s, int32_t(group.instances.size()));
    for (const GroupInstance& instance : group.instances)
    {
        // Each group instance takes 40 bytes (index plus placement). A props instance takes 44
        // bytes, because it also carries the definition index.
        PutI32(s, instance.model);
        PutPlacement(s, instance.at);
    }
    return s;
}

std::string EncodePropsSection(const PropsSection& props)
{
    std::string s;
    PutI32(s, int32_t(props.definitions.size()));
    for (const std::string& name : props.definitions)
        s += EncodeName(name);
    PutI32(s, int32_t(props.instances.size()));
    for (const PropInstance& instance : props.instances)
    {
        PutI32(s, instance.model);
        PutI32(s, instance.definition);
        PutPlacement(s, instance.at);
    }
    return s;
}

std::string EncodeMapEffects(const std::vector<MapEffect>& effects)
{
    std::string s;
    PutI32(s, int32_t(effects.size()));
    for (const MapEffect& effect : effects)
    {
        PutPlacement(s, effect.at);
        PutI32(s, effect.entry);
    }
    return s;
}

OutdoorScenery SampleOutdoorScenery()
{
    OutdoorScenery s;
    s.building.models = {"House.SMOD"};
    // The third instance uses model index -1, so the sample also covers an instance the reader
    // skips.
    s.building.instances = {{0, At(100, 2, 100)}, {0, At(130, 2, 100)}, {-1, At(0, 0, 0)}};
    s.shape.models = {"Rock.SMOD"};
    s.shape.instances = {{0, At(110, 2, 130)}, {0, At(90, 2, 140)}};
    s.tree.models = {"Tree.SMOD"};
    s.tree.instances = {{0, At(80, 2, 80)}, {0, At(85, 2, 120)}, {0, At(150, 2, 90)}};
    s.grass.models = {"Grass.SMOD"};
    s.grass.instances = {{0, At(95, 2, 95)}, {0, At(105, 2, 97)}, {0, At(115, 2, 93)}, {0, At(125, 2, 99)}};
    s.animated1.models = {"Flag.SANI"};
    s.animated1.instances = {{0, At(104, 9, 104)}};
    s.animated2.models = {"Flag.SANI"};
    s.animated2.instances = {{0, At(134, 9, 104)}};
    // Beside the spawn point on the meadow (4.0 high): a walled house whose west wall is the plane
    // x = 536, a tree, grass and a second-layer flag to walk through.
    s.building.instances.push_back({0, At(536, 4, 506)});
    s.tree.instances.push_back({0, At(532, 4, 500)});
    s.grass.instances.push_back({0, At(531, 4, 510)});
    s.grass.instances.push_back({0, At(533, 4, 515)});
    s.animated2.instances.push_back({0, At(547, 4, 504)});
    s.props.definitions = {"Windmill.SMAN"};
    // Model 0 points into the building group's models, here House.SMOD. Definition 0 is
    // Windmill.SMAN.
    s.props.instances = {{0, 0, At(160, 2, 120)}};
    // This name must match the member written as data/Effect/Outdoor.EFT in WriteScenery.
    s.effectLibrary = "Outdoor.EFT";
    MapEffect fire;
    fire.at = At(112, 2, 112);
    fire.entry = 0;
    MapEffect smoke;
    smoke.at = At(140, 2, 130);
    smoke.entry = 1;
    s.effects = {fire, smoke};
    return s;
}

void WriteScenery(DataFolder& folder)
{
    ModelSource rock;
    rock.box = MakeBox(-1, 0, -1, 1, 1.5f, 1);
    rock.meshes.push_back(BoxMesh(rock.box, "bark.dds", 0xFF909090));
    // Only the rock gets a collision box. The grass tuft is left without one.
    rock.collisionBox = rock.box;
    folder.AddMember("data/entity/shape/Rock.SMOD", EncodeModel(rock));

    ModelSource grass;
    grass.box = MakeBox(-0.5f, 0, -0.5f, 0.5f, 0.6f, 0.5f);
    grass.meshes.push_back(BoxMesh(grass.box, "leaves.dds"));
    folder.AddMember("data/entity/grass/Grass.SMOD", EncodeModel(grass));

    // The map's effect library: a looping fire and a slow smoke column.
    EftList library;
    library.textures = {"spark.dds"};
    EftDefinition fire;
    fire.name = "fire";
    fire.loop = 1;
    fire.lifeMin = 0.5f;
    fire.lifeMax = 1.0f;
    fire.velocityMin = {-0.2f, 1, -0.2f};
    fire.velocityMax = {0.2f, 2, 0.2f};
    fire.colourKeys = {{1, 0.6f, 0.1f, 1, 0}, {1, 0.1f, 0, 0, 1}};
    fire.frames = {0};
    // Smoke starts as a full copy of fire and inherits its loop, velocities and frames. A change
    // made to fire before this line also reaches smoke.
    EftDefinition smoke = fire;
    smoke.name = "smoke";
    smoke.lifeMin = 2;
    smoke.lifeMax = 3;
    smoke.colourKeys = {{0.5f, 0.5f, 0.5f, 0.6f, 0}, {0.3f, 0.3f, 0.3f, 0, 1}};
    library.definitions = {fire, smoke};
    library.sequences = {{"fire", {{0, 0.0f}}}, {"smoke", {{1, 0.0f}, {0, 0.5f}}}};
    folder.AddMember("data/Effect/Outdoor.EFT", EncodeEffectList(library));
}

} // namespace mkdata
