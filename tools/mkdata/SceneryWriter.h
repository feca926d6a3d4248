#pragma once

// The scenery sections of a world file (group sections, the props section and the map effect
// records) and the sample scenery of the outdoor zone: its extra models in data/entity and its
// map effect library in data/Effect. The world-file writer puts the sections in their places.

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

class DataFolder;

struct Placement
{
    float position[3] = {0, 0, 0};
    float facing[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
};

struct GroupInstance
{
    int32_t model = 0; // -1 or an index naming no model: skipped by the reader
    Placement at;
};

struct GroupSection
{
    std::vector<std::string> models; // file names in the group's folder
    std::vector<GroupInstance> instances;
};

struct PropInstance
{
    int32_t model = 0;      // into the building group's models
    int32_t definition = 0; // into the section's definitions
    Placement at;
};

struct PropsSection
{
    std::vector<std::string> definitions;
    std::vector<PropInstance> instances;
};

struct MapEffect
{
    Placement at;
    int32_t entry = 0; // entry of the map's effect library
};

// A 256-byte name field (longer names are cut to 255 bytes).
std::string EncodeName(const std::string& name);
std::string EncodeGroupSection(const GroupSection& group);
std::string EncodePropsSection(const PropsSection& props);
// The count and the 40-byte records.
std::string EncodeMapEffects(const std::vector<MapEffect>& effects);

// The outdoor zone's scenery, in the order of the world file.
struct OutdoorScenery
{
    GroupSection building, shape, tree, grass, animated1, animated2, dungeonObjects;
    PropsSection props;
    std::string effectLibrary; // in data/Effect
    std::vector<MapEffect> effects;
};
OutdoorScenery SampleOutdoorScenery();

// The models the sample scenery names beyond those of WriteEntities (a rock shape and a grass
// tuft) and the map effect library.
void WriteScenery(DataFolder& folder);

} // namespace mkdata
