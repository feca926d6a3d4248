#pragma once

// The process-wide scene of the terrain suites: a device, the game camera, the terrain and the
// sea, set up once in a scratch working folder that holds the written sample data. Constructed
// before the terrain's own singletons so that it outlives them.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "engine/SRoamSceneChunk.h"
#include "engine/SSeaScene.h"
#include "engine/STriNode.h"
#include "tests/kit/TerrainKit.h"

namespace terraintest
{

struct Tri
{
    int x[3], z[3]; // global grid samples: left, right, apex
    float distance;
};

inline void Leaves(const STriNode* n, int ox, int oz, int lx, int lz, int rx, int rz, int ax, int az,
                   std::vector<Tri>& out)
{
    if (n->leftChild)
    {
        const int hx = (lx + rx) >> 1, hz = (lz + rz) >> 1;
        Leaves(n->leftChild, ox, oz, ax, az, lx, lz, hx, hz, out);
        Leaves(n->rightChild, ox, oz, rx, rz, ax, az, hx, hz, out);
        return;
    }
    out.push_back({{lx + ox, rx + ox, ax + ox}, {lz + oz, rz + oz, az + oz}, n->distance});
}

// Leaves of one patch (both roots), in global grid samples.
inline std::vector<Tri> PatchLeaves(const STerrainPatch& p, int blockRow, int blockCol)
{
    std::vector<Tri> out;
    const int ox = blockCol * 512 + p.c0, oz = blockRow * 512 + p.r0;
    Leaves(&p.rootA, ox, oz, 0, 16, 16, 0, 0, 0, out);
    Leaves(&p.rootB, ox, oz, 16, 0, 0, 16, 16, 16, out);
    return out;
}

inline std::vector<Tri> AllLeaves(SRoamSceneChunk& t, bool visibleOnly)
{
    std::vector<Tri> out;
    for (int br = 0; br < t.BlocksPerSide(); ++br)
        for (int bc = 0; bc < t.BlocksPerSide(); ++bc)
            for (int i = 0; i < 32; ++i)
                for (int j = 0; j < 32; ++j)
                {
                    const STerrainPatch& p = t.Block(br, bc).Patch(i, j);
                    if (visibleOnly && !p.visible)
                        continue;
                    auto leaves = PatchLeaves(p, br, bc);
                    out.insert(out.end(), leaves.begin(), leaves.end());
                }
    return out;
}

inline uint16_t Hills(int32_t x, int32_t z)
{
    const double h =
        10600 + 2500 * std::sin(x * 0.021) * std::cos(z * 0.017) + 900 * std::sin((x + 2 * z) * 0.09);
    // A steep bank along x = 300 and a lake below 0 around (700, 700).
    double bank = x > 300 && x < 310 ? (x - 300) * 400.0 : (x >= 310 ? 4000.0 : 0.0);
    const double lake = std::max(0.0, 1.0 - std::hypot(x - 700.0, z - 700.0) / 120.0) * 2500;
    return uint16_t(std::clamp(h + bank - lake, 0.0, 65535.0));
}

class World
{
public:
    static World& Get()
    {
        static World world;
        return world;
    }

    void Look(const Vec3& eye, const Vec3& target)
    {
        camera.eye = eye;
        camera.target = target;
        camera.UpdateView();
        camera.BuildFrustum(1000.0f);
    }

    // Writes the field once per stem and loads it.
    bool Load(const terrainkit::Field& f)
    {
        terrainkit::WriteField(root, f);
        return terrainkit::LoadField(f.stem, terrain, &sea);
    }

    std::filesystem::path root;
    std::unique_ptr<GfxDevice> device;
    SCamera camera;
    SRoamSceneChunk terrain;
    SSeaScene sea;

private:
    World()
    {
        root = std::filesystem::temp_directory_path() /
               ("terrain-test-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
        // Textures are read through the archive layer, which falls back to loose files only
        // beside a data file; an empty one with no index serves.
        terrainkit::WriteFile(root / "data.saf", "");
        device = MakeDevice();
        SGraphic::GetInstance().SetDevice(device.get());
        camera.SetPerspective(0.7853982f, 1.25f, 1.0f, 1000.0f);
        SGraphic::GetInstance().camera = &camera;
        terrainkit::SetUpTerrain(&camera);
        sea.Create(1024, 256, 0x50FFFFFF, 100);
    }
    ~World()
    {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(root, ignored);
    }
    static std::unique_ptr<GfxDevice> MakeDevice();
};

} // namespace terraintest
