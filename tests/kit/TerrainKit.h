#pragma once

// Terrain fixtures for the suites that link the engine: uncompressed DDS images, a field world
// file ("FLD", size, terrain section, water name) with its block maps, detail textures and water
// frames written below a folder, and the least zone loader that reads it back (the one-time
// terrain set-up, then Create, LoadField and the water). Header only: the kit library itself does
// not link the engine.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/SFile.h"
#include "engine/SRoamSceneChunk.h"
#include "engine/SSeaScene.h"
#include "engine/STerrainRenderer.h"

namespace terrainkit
{

inline std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

inline std::string F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Le32(bits);
}

inline std::string Name(const std::string& text)
{
    std::string n = text;
    n.resize(256, '\0');
    return n;
}

// A w x h A8R8G8B8 DDS without mip levels; pixel(x, y) gives 0xAARRGGBB.
inline std::string Dds(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& pixel)
{
    std::string s = "DDS ";
    s += Le32(124) + Le32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000) + Le32(h) + Le32(w) + Le32(w * 4) + Le32(0) +
         Le32(1);
    s += std::string(11 * 4, '\0');
    s += Le32(32) + Le32(0x41) + Le32(0) + Le32(32) + Le32(0x00FF0000) + Le32(0x0000FF00) + Le32(0x000000FF) +
         Le32(0xFF000000);
    s += Le32(0x1000) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            s += Le32(pixel(x, y));
    return s;
}

inline std::string Solid(uint32_t w, uint32_t h, uint32_t argb)
{
    return Dds(w, h, [argb](uint32_t, uint32_t) { return argb; });
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

struct Layer
{
    std::string detail;  // name in the layer table ("" = no texture)
    uint32_t colour = 0; // the detail texture's colour (written as "<stem>.dds")
    float tileSize = 64;
    std::string footstep;
};

struct Field
{
    int32_t mapSize = 1024;
    std::string stem = "7";
    std::function<uint16_t(int32_t, int32_t)> height = [](int32_t, int32_t) { return uint16_t(10100); };
    std::function<uint8_t(int32_t, int32_t)> layer = [](int32_t, int32_t) { return uint8_t(0); };
    std::vector<Layer> layers{{"grass.tga", 0xFF608040, 64, "ch_walkg001.wav"}};
    // The alpha map of layer i at block texel (x, y): weight in alpha, grey colour.
    std::function<uint8_t(int, uint32_t, uint32_t)> alpha = [](int, uint32_t, uint32_t)
    { return uint8_t(255); };
    uint32_t lightColour = 0xFFFFFFFF;
    uint32_t mapTexels = 64; // side of the light and alpha maps
    std::string water = "sea.wtr";
    std::vector<uint32_t> waterFrames{0xFF2040C0, 0xFF4080FF};

    int32_t Samples() const { return mapSize / 2 + 1; }
};

// The terrain section alone: heights, layer bytes, layer table.
inline std::string TerrainSection(const Field& f)
{
    const int32_t n = f.Samples();
    std::string s;
    s.reserve(size_t(n) * size_t(n) * 3 + 1024);
    for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x)
        {
            const uint16_t h = f.height(x, z);
            s.push_back(char(h & 0xFF));
            s.push_back(char(h >> 8));
        }
    for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x)
            s.push_back(char(f.layer(x, z)));
    s += Le32(uint32_t(f.layers.size()));
    for (const Layer& l : f.layers)
        s += Name(l.detail) + F32(l.tileSize) + Name(l.footstep);
    return s;
}

inline std::string DdsName(const std::string& name)
{
    return name.size() >= 4 ? name.substr(0, name.size() - 3) + "dds" : name;
}

// Writes data/world/<stem>.wld and every file it names below root; `section` is the field's
// TerrainSection when the caller has it already.
inline void WriteField(const std::filesystem::path& root, const Field& f,
                       const std::string* section = nullptr)
{
    WriteFile(root / "data/world" / (f.stem + ".wld"), std::string("FLD", 4) + Le32(uint32_t(f.mapSize)) +
                                                           (section ? *section : TerrainSection(f)) +
                                                           Name(f.water));
    for (const Layer& l : f.layers)
        if (!l.detail.empty())
            WriteFile(root / "data/Terrain/detail" / DdsName(l.detail), Solid(16, 16, l.colour));
    const int blocks = f.mapSize / 1024;
    for (int row = 0; row < blocks; ++row)
        for (int col = 0; col < blocks; ++col)
        {
            const std::string block = f.stem + "_" + std::to_string(row) + std::to_string(col);
            const auto folder = root / "data/world/Field" / f.stem;
            WriteFile(folder / (block + "_L.dds"), Solid(f.mapTexels, f.mapTexels, f.lightColour));
            for (size_t i = 0; i < f.layers.size() && i < 8; ++i)
                WriteFile(folder / (block + "_A" + std::to_string(i) + ".dds"),
                          Dds(f.mapTexels, f.mapTexels,
                              [&](uint32_t x, uint32_t y)
                              { return uint32_t(f.alpha(int(i), x, y)) << 24 | 0x808080u; }));
        }
    std::string water = F32(256) + Le32(0x50FFFFFF) + Le32(100) + Le32(uint32_t(f.waterFrames.size()));
    for (size_t i = 0; i < f.waterFrames.size(); ++i)
    {
        const std::string frame = "sea" + std::to_string(i) + ".tga";
        water += Name(frame);
        WriteFile(root / "data/entity/water" / DdsName(frame), Solid(16, 16, f.waterFrames[i]));
    }
    WriteFile(root / "data/entity/water" / f.water, water);
}

// The world manager's one-time terrain set-up.
inline bool SetUpTerrain(SCamera* camera)
{
    const bool ok = SRoamScene::InitGlobals(8, 18000, 18000, 50000);
    SRoamScene::SetScale(2, 0.02f, -200, 1024, 80, 8);
    SRoamScene::SetCamera(camera);
    STerrainRenderer::Get().SetExtensionReplacement(true, "dds");
    return ok;
}

// Reads data/world/<stem>.wld (relative to the working folder): tag, size, terrain, water.
inline bool LoadField(const std::string& stem, SRoamSceneChunk& terrain, SSeaScene* sea)
{
    SFile file;
    if (!file.Open(("data/world/" + stem + ".wld").c_str(), 0))
        return false;
    char tag[4];
    int32_t size = 0;
    if (!file.Read(tag, 4) || std::memcmp(tag, "FLD", 4) != 0 || !file.Read(&size, 4))
        return false;
    if (!terrain.Create(size) || !terrain.LoadField("data/world", stem.c_str(), "data/Terrain/detail", &file))
        return false;
    char water[256];
    if (!file.Read(water, sizeof water))
        return false;
    water[255] = '\0';
    if (sea)
    {
        sea->FreeFrames();
        sea->SetSize(3.0f * static_cast<float>(size));
        sea->Load("data/entity/water", water);
    }
    return true;
}

} // namespace terrainkit
