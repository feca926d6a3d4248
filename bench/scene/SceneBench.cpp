// Scenery queries: the quadtree cull of 20,000 entities on a 2048 map against a plain loop that
// tests every sphere and sorts the visible ones by the same key; the indoor scene's floor height
// on 50,000 triangles in 64 leaf nodes against a walk over every node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/EntityQuadTree.h"
#include "engine/SCamera.h"
#include "engine/SDungeonScene.h"
#include "engine/SEntity.h"
#include "engine/SIntersect.h"
#include "engine/SceneMath.h"
#include "tools/mkdata/DungeonWriter.h"

namespace
{

// The entity's position and bounding centre are the same point, and its only other data is a
// radius.
struct Ball : SEntity
{
    Ball(const Vec3& c, float r)
    {
        position = boundingCentre = c;
        boundingRadius = r;
    }
};

struct Scene
{
    std::vector<std::unique_ptr<Ball>> balls;
    EntityQuadTree tree;
    SCamera camera;

    // The fixed seed gives the same 20,000 entities every run. Centres lie in 4..2044 on x and z,
    // so spheres of radius 1 to 4 stay inside the 2048 map.
    Scene()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xz(4, 2044), y(0, 10), r(1, 4);
        tree.SetBounds(0, 0, 2048, 4);
        for (int i = 0; i < 20000; ++i)
        {
            balls.push_back(std::make_unique<Ball>(Vec3(xz(rng), y(rng), xz(rng)), r(rng)));
            // Entities are added to the tree one at a time as they are created.
            tree.Build(balls.back().get());
        }
        // Walking height in the middle of the map, looking along the ground.
        camera.SetPerspective(0.785f, 1.333f, 1, 300);
        camera.eye = Vec3(1024, 3, 1024);
        camera.target = Vec3(1100, 2, 1090);
        camera.UpdateView();
        // The frustum's depth of 300 matches the far plane given to SetPerspective.
        camera.BuildFrustum(300);
    }
};

// The scene is built once, on first use, and is shared by both cull benchmarks so they query the
// same entities and camera.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CullQuadtree(benchmark::State& state)
{
    Scene& scene = TheScene();
    // With fading off, the tree cull is compared against the plain loop, which writes fadeAlpha =
    // 1 for each visible ball.
    SetEntityFade(false);
    EntityRenderList list;
    for (auto _ : state)
    {
        // The list is cleared each iteration. Its size after the last iteration is the reported
        // "drawn" count.
        list.Clear();
        scene.tree.Cull(list, scene.camera.frustum);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["drawn"] = double(list.Size());
}
BENCHMARK(BM_CullQuadtree);

void BM_CullLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    struct Item
    {
        float key;
        SEntity* entity;
    };
    std::vector<Item> items;
    for (auto _ : state)
    {
        items.clear();
        const Frustum& f = scene.camera.frustum;
        for (auto& b : scene.balls)
            if (IsSphereInFrustum(f.planes, b->BoundingSphere()))
            {
                b->fadeAlpha = 1.0f;
                // Sorting by signed distance to plane 0 gives the same ordering key as the tree's
                // list.
                items.push_back(Item{f.planes[0].SignedDistance(b->boundingCentre), b.get()});
            }
        // A stable sort keeps balls with equal keys in their vector order.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["drawn"] = double(items.size());
}
BENCHMARK(BM_CullLoop);

// A 512 x 512 floor of wavy quads: root, 8 x 8 leaves of 28 x 14 quads (784 triangles) each.
SDungeonScene& Dungeon()
{
    // The scene is built once, by the lambda, on first call. The pointer is never deleted, so the
    // scene lives until the process ends.
    static SDungeonScene* scene = []
    {
        mkdata::DungeonSource source;
        auto box = [](float x0, float z0, float x1, float z1)
        {
            mkdata::ModelBox b;
            // Every box spans y from -2 to 2. The floor's height, a product of sin and cos, stays
            // within -1..1.
            b.min[0] = x0, b.min[1] = -2, b.min[2] = z0;
            b.max[0] = x1, b.max[1] = 2, b.max[2] = z1;
            return b;
        };
        source.box = box(0, 0, 512, 512);
        source.root = std::make_shared<mkdata::DungeonNodeSource>();
        source.root->subtree = source.box;
        // Eight middle nodes each cover a 512 x 64 strip along z, and each strip holds eight 64 x
        // 64 leaves.
        for (int c = 0; c < 8; ++c)
        {
            auto mid = std::make_shared<mkdata::DungeonNodeSource>();
            const float cz = 64.0f * c;
            mid->subtree = box(0, cz, 512, cz + 64);
            source.root->children[c] = mid;
            for (int l = 0; l < 8; ++l)
            {
                auto leaf = std::make_shared<mkdata::DungeonNodeSource>();
                const float lx = 64.0f * l;
                leaf->subtree = leaf->own = box(lx, cz, lx + 64, cz + 64);
                mkdata::DungeonMeshSource mesh;
                // A 28 x 14 grid gives 29 x 15 = 435 vertices and 392 quads, or 784 triangles.
                // Over 64 leaves that is 50,176 triangles.
                const int nx = 28, nz = 14;
                for (int z = 0; z <= nz; ++z)
                    for (int x = 0; x <= nx; ++x)
                    {
                        mkdata::DungeonVertex v;
                        v.x = lx + 64.0f * x / nx;
                        v.z = cz + 64.0f * z / nz;
                        v.y = std::sin(v.x * 0.1f) * std::cos(v.z * 0.07f);
                        mesh.vertices.push_back(v);
                    }
                for (int z = 0; z < nz; ++z)
                    for (int x = 0; x < nx; ++x)
                    {
                        // b is the vertex one row above a, nx + 1 indices later. The largest
                        // index, 434, fits in uint16_t.
                        const uint16_t a = uint16_t(z * (nx + 1) + x), b = uint16_t(a + nx + 1);
                        for (uint16_t i : {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)})
                            mesh.indices.push_back(i);
                    }
                leaf->groups.push_back({0, {mesh}});
                mid->children[l] = leaf;
            }
        }
        // The scene is encoded to bytes and loaded through LoadFromMemory.
        const std::string bytes = mkdata::EncodeDungeon(source);
        auto* s = new SDungeonScene;
        s->LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "bench", "bench.dgn");
        return s;
    }();
    return *scene;
}

// The walk over every node with no box test.
void EveryNode(const SDungeonNode& node, const Ray& ray, float& distance)
{
    float t = 0;
    // Only nodes with groups and collision data are tested. t < distance keeps the nearest hit.
    if (node.groupCount > 0 && node.HasCollision() && RayMeshDistance(ray, node.collision, t) && t < distance)
        distance = t;
    for (const auto& child : node.children)
        if (child)
            EveryNode(*child, ray, distance);
}

void BM_DungeonHeight(benchmark::State& state)
{
    SDungeonScene& scene = Dungeon();
    std::mt19937 rng(5);
    // Samples lie in 1..511, inside the 512 x 512 floor.
    std::uniform_real_distribution<float> u(1, 511);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.GetHeight(u(rng), u(rng)));
    // Reports the scene's totalTriangles.
    state.counters["triangles"] = scene.totalTriangles;
}
BENCHMARK(BM_DungeonHeight);

void BM_DungeonHeightEveryNode(benchmark::State& state)
{
    SDungeonScene& scene = Dungeon();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(1, 511);
    for (auto _ : state)
    {
        // The ray starts at height 200, pointing straight down, well above the floor's boxes.
        float distance = kNoHitDistance;
        EveryNode(*scene.root, Ray{Vec3(u(rng), 200, u(rng)), Vec3(0, -1, 0)}, distance);
        benchmark::DoNotOptimize(distance);
    }
}
BENCHMARK(BM_DungeonHeightEveryNode);

} // namespace

BENCHMARK_MAIN();
