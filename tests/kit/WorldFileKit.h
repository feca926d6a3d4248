#pragma once

// World files for the suites that load zones: the sections after the terrain (or after the
// dungeon scene name) as bytes, with every list empty unless a test fills it, and a writer of a
// whole field zone over the terrain kit's field. Header only, like the terrain kit.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/kit/TerrainKit.h"

namespace worldkit
{

using terrainkit::F32;
using terrainkit::Le32;
using terrainkit::Name;

// The sections from the building group to the two trailing values. A field file carries the
// three sky names, a dungeon file does not.
struct Rest
{
    std::string groups = std::string(7 * 8, '\0'); // seven empty group sections
    std::string props = std::string(8, '\0');
    std::string effectLibrary = Name("");
    std::string effects = Le32(0);
    std::string doors = std::string(12, '\0');
    std::string ladders = std::string(8, '\0');
    std::string sounds = std::string(20, '\0');
    std::string objects = std::string(20, '\0');
    std::string sky = Name("sky.bmp") + Name("clouds01.tga") + Name("clouds02.tga");
    std::string colours = std::string(36, '\0');
    std::string trailer = std::string(8, '\0');

    std::string Bytes(bool field) const
    {
        return groups + props + effectLibrary + effects + doors + ladders + sounds + objects +
               (field ? sky : "") + colours + trailer;
    }
};

// data/world/<stem>.wld: the terrain kit's field followed by rest, with the field's side files.
inline void WriteFieldZone(const std::filesystem::path& root, const terrainkit::Field& field,
                           const Rest& rest = Rest(), const std::string* section = nullptr)
{
    terrainkit::WriteField(root, field, section);
    std::ofstream(root / "data/world" / (field.stem + ".wld"), std::ios::binary | std::ios::app)
        << rest.Bytes(true);
}

// Small field zones for the suites that enter the world without caring about its contents.
// Textures are read through the archive layer, which reads loose files only beside a data file:
// an empty one is written when there is none.
inline void WriteEmptyZones(const std::filesystem::path& root, std::initializer_list<const char*> stems)
{
    if (!std::filesystem::exists(root / "data.saf"))
        terrainkit::WriteFile(root / "data.saf", "");
    // The fields differ only in their names: their terrain is made once per process (suites
    // write several zones before every test).
    auto emptyField = [](const char* stem)
    {
        terrainkit::Field field;
        field.stem = stem;
        field.mapTexels = 4;
        field.layers = {};
        field.waterFrames = {};
        return field;
    };
    static const std::string section = terrainkit::TerrainSection(emptyField(""));
    for (const char* stem : stems)
        WriteFieldZone(root, emptyField(stem), Rest(), &section);
}

} // namespace worldkit
