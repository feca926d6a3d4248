// BM_ClothStep: 100 capes of 11 x 7 particles (10 rows, 6 columns, type 1, collisions on)
// stepped over one 16.7 ms frame, against BM_ClothStepPlain: the same arithmetic (forces, the
// up-link pull, integration, ground and four spheres, the copy to the last completed step) as
// plain loops over arrays of GLM vectors. Allocations while stepping are counted and reported
// (the counter "allocations" must stay 0). The time per iteration is the time of one frame.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "actors/CCloth.h"
#include "actors/models/CAnimation.h"
#include "platform/gfx/GfxMath.h"
#include <cmath>

namespace
{

// Counted by the replaced operator new at the end of this file. BM_ClothStep reports how much the
// count grows across its timed loop, so every allocation in the process counts, including any the
// benchmark library makes in that span.
std::atomic<long> Allocations{0};

constexpr int kCapes = 100;
constexpr int kRows = 10, kCols = 6;
// One frame in seconds. The plain reference splits it into ceil(0.0167 / 0.005) = ceil(3.34) = 4
// slices.
constexpr float kFrame = 0.0167f;

// Builds one cape as an 11 x 7 grid of mesh vertices in row-major order. Columns are 0.06 apart
// from x, and rows step down 0.1 from y 1.5 and back 0.01 in z. The fields are filled before
// ClothBuild, and the grid, springs and links are built from them.
void MakeCape(CCloth& c, float x)
{
    ClothInit(c);
    c.rows = kRows;
    c.cols = kCols;
    c.clothType = 1;
    // 11 * 7 = 77, which must match the number of vertices pushed below.
    c.vertexCount = (kRows + 1) * (kCols + 1);
    for (int r = 0; r <= kRows; ++r)
        for (int col = 0; col <= kCols; ++col)
        {
            CLOTH_MESH_VERTEX v{};
            v.x = x + 0.06f * float(col);
            v.y = 1.5f - 0.1f * float(r);
            v.z = -0.2f - 0.01f * float(r);
            c.meshVertices.push_back(v);
        }
    // A single triangle is enough to give the mesh faces; faceCount and indexCount must agree with
    // it.
    c.meshIndices = {0, 1, 2};
    c.faceCount = 1;
    c.indexCount = 3;
    c.dataLoaded = 1;
    ClothBuild(c);
}

// Six bones translated straight up to the given heights, with no rotation.
CAnimation Skeleton()
{
    CAnimation a;
    a.boneCount = 6;
    a.bones.resize(6);
    const float heights[6] = {0.0f, 1.0f, 1.2f, 1.4f, 1.6f, 1.7f};
    for (int i = 0; i < 6; ++i)
        a.bones[size_t(i)].pose = MatrixTranslation(0.0f, heights[i], 0.0f);
    return a;
}

void BM_ClothStep(benchmark::State& state)
{
    std::vector<CCloth> capes(kCapes);
    for (int i = 0; i < kCapes; ++i)
        MakeCape(capes[size_t(i)], -0.2f);
    const CAnimation skeleton = Skeleton();
    ClothEnvironment env;
    env.groundHeight = 0.0f;
    env.push[2] = -1.0f;
    env.windDirection[2] = -1.0f;
    env.windStrength = 0.05f;
    // Read after the capes, skeleton and environment exist, so their allocations are left out of
    // the reported count.
    long before = Allocations.load();
    for (auto _ : state)
    {
        for (CCloth& c : capes)
        {
            // Pins each top-row particle to the position MakeCape gave column col of row 0, so the
            // top edge stays fixed every frame.
            for (int col = 0; col <= kCols; ++col)
                ClothPinParticle(c, MatrixTranslation(-0.2f + 0.06f * float(col), 1.5f, -0.2f), col);
            ClothSetSkeleton(c, &skeleton);
            ClothStep(c, env, kFrame, 0);
        }
        benchmark::ClobberMemory();
    }
    // Total over all iterations, not per iteration.
    state.counters["allocations"] = double(Allocations.load() - before);
}
BENCHMARK(BM_ClothStep)->Unit(benchmark::kMillisecond);

// The same cape as plain arrays.
struct PlainCape
{
    std::vector<glm::vec3> position, velocity, force, base, up;
    std::vector<float> mass, inverseMass, maxLength;
    std::vector<int> pinned;
    std::vector<glm::ivec2> springs;
    std::vector<float> rest;
};

// Copies the built cape's particles, masses, up-link limits and springs. Spring ends become flat
// indices through c.Index.
PlainCape MakePlain(const CCloth& c)
{
    PlainCape p;
    for (size_t i = 0; i < c.grid.size(); ++i)
    {
        const CLOTH_PARTICLE& q = c.grid[i];
        p.position.emplace_back(q.x, q.y, q.z);
        p.velocity.emplace_back(0.0f);
        p.force.emplace_back(0.0f);
        p.base.emplace_back(q.x, q.y, q.z);
        p.mass.push_back(c.baseGrid[i].mass);
        p.inverseMass.push_back(c.baseGrid[i].inverseMass);
        p.maxLength.push_back(float(c.upLinks[i].maxLength));
        // The first kCols + 1 = 7 particles, the top row, are pinned and never move.
        p.pinned.push_back(int(i) <= kCols);
    }
    for (const CLOTH_SPRING& s : c.springs)
    {
        p.springs.emplace_back(c.Index(s.row1, s.col1), c.Index(s.row2, s.col2));
        p.rest.push_back(s.restLength);
    }
    return p;
}

void PlainSubStep(PlainCape& p, const glm::vec3 (&spheres)[4], const float (&radii)[4], glm::vec3 wind,
                  float h)
{
    const size_t n = p.position.size();
    for (size_t i = 0; i < n; ++i)
    {
        p.force[i] = glm::vec3(0.0f);
        if (p.pinned[i])
            continue;
        const glm::vec3 v = p.velocity[i];
        const float speed2 = glm::dot(v, v);
        const float len = std::sqrt(speed2);
        // Below a speed of 0.0001 the velocity is not normalised, which avoids dividing by a
        // near-zero length.
        const glm::vec3 drag = len > 0.0001f ? -v / len : -v;
        // Gravity of mass * -100, quadratic drag of 0.01 * speed squared, and a constant wind.
        p.force[i] += glm::vec3(0.0f, p.mass[i] * -100.0f, 0.0f) + drag * speed2 * 0.01f + wind;
    }
    for (size_t s = 0; s < p.springs.size(); ++s)
    {
        const int a = p.springs[s].x, b = p.springs[s].y;
        const glm::vec3 d = p.position[size_t(a)] - p.position[size_t(b)];
        const float L = glm::length(d);
        // Skips zero-length springs, and NaN lengths as well since the test is negated, before
        // dividing by L.
        if (!(L > 0.0f))
            continue;
        const float dot = glm::dot(d, p.velocity[size_t(a)] - p.velocity[size_t(b)]);
        // Stiffness 500 times the stretch plus a damping term, along the unit direction. The
        // spring's two ends get equal and opposite forces.
        const glm::vec3 f = -(500.0f * (L - p.rest[s]) + dot / L) * d / L;
        if (!p.pinned[size_t(a)])
            p.force[size_t(a)] += f;
        if (!p.pinned[size_t(b)])
            p.force[size_t(b)] -= f;
    }
    // Each particle is tied to the one directly above it, at i - 7. If it is more than 5 times
    // maxLength away, it jumps halfway there and comes to rest. Otherwise it is pulled with 0.2
    // times the offset.
    for (size_t i = size_t(kCols + 1); i < n; ++i)
        if (!p.pinned[i])
        {
            const glm::vec3 d = p.position[i - size_t(kCols + 1)] - p.position[i];
            if (glm::length(d) > 5.0f * p.maxLength[i])
                p.position[i] += d * 0.5f, p.velocity[i] = glm::vec3(0.0f), p.force[i] = glm::vec3(0.0f);
            else
                p.force[i] += d * 0.2f;
        }
    for (size_t i = 0; i < n; ++i)
        if (!p.pinned[i])
        {
            // Velocity is updated first, and the position then moves with the new velocity.
            p.velocity[i] += h * p.force[i] * p.inverseMass[i];
            p.position[i] += h * p.velocity[i];
        }
    for (size_t i = 0; i < n; ++i)
    {
        if (p.pinned[i])
            continue;
        if (p.position[i].y < 0.0f)
            p.position[i].y = 0.005f;
        // Spheres are tested from last to first. Only particles deeper than 0.0001 inside a sphere
        // are pushed, along -z, by 1.5 times the depth.
        for (int s = 3; s >= 0; --s)
        {
            const float dist = glm::length(p.position[i] - spheres[s]) - radii[s];
            if (dist < -0.0001f)
                p.position[i] += glm::vec3(0, 0, -1) * std::fabs(dist) * 1.5f;
        }
    }
    // Keeps this substep's result as the last completed step.
    for (size_t i = 0; i < n; ++i)
        p.base[i] = p.position[i];
}

void BM_ClothStepPlain(benchmark::State& state)
{
    CCloth model;
    MakeCape(model, -0.2f);
    // All 100 capes are copies of one built model.
    std::vector<PlainCape> capes(kCapes, MakePlain(model));
    const glm::vec3 spheres[4] = {{0, 1.0f, 0}, {0, 1.4f, 0}, {0, 1.6f, 0}, {0, 1.7f, 0}};
    const float radii[4] = {0.25f, 0.0f, 0.15f, 0.0f};
    // Each cape gets 4 slices of 3 substeps, so 12 calls per frame.
    const int slices = int(std::ceil(kFrame / 0.005f));
    for (auto _ : state)
    {
        for (PlainCape& p : capes)
            for (int s = 0; s < slices; ++s)
                for (int k = 0; k < 3; ++k)
                    PlainSubStep(p, spheres, radii, glm::vec3(0, 0, -0.05f), 0.0005f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClothStepPlain)->Unit(benchmark::kMillisecond);

} // namespace

// Every allocation of the process is counted; the heap calls stay out of line so the compiler
// does not pair them with the replaced operators.
namespace
{

// A zero-byte request becomes one byte, so a successful call never returns null for size 0.
[[gnu::noinline]] void* CountedAlloc(size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

[[gnu::noinline]] void CountedFree(void* p)
{
    std::free(p);
}

} // namespace

// The default array forms of new forward here, so they are counted too. A null result from malloc
// throws as the standard requires.
void* operator new(size_t size)
{
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    CountedFree(p);
}

// The sized delete is also replaced, so sized deallocations free through the same path.
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}

BENCHMARK_MAIN();
