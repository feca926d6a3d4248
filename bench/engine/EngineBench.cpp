// The collision queries on a mesh of 10,000 triangles and the quadratic weld of 16,000 vertices.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/SIntersect.h"

namespace
{

// A wavy ground of 50 x 100 quads (10,000 triangles facing up), 51 x 101 shared vertices.
ArrayPair Ground()
{
    const int nx = 50, nz = 100;
    ArrayPair m;
    // 51 x 101 = 5,151 vertices and 50 x 100 x 2 = 10,000 triangles; the highest index, 5,150,
    // fits the 16-bit indices.
    m.Alloc((nx + 1) * (nz + 1), nx * nz * 2);
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            m.vertices[m.vertexCount++] =
                Vec3(float(x), 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.3f), float(z));
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
        {
            // a is the quad's corner in row z and b the same corner in the next row, 51 vertices
            // later; the quad is split into (a, b, b+1) and (a, b+1, a+1).
            uint16_t a = uint16_t(z * (nx + 1) + x), b = uint16_t(a + nx + 1);
            for (uint16_t i : {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)})
                m.indices[m.indexCount++] = i;
        }
    m.triangleCount = m.indexCount / 3;
    return m;
}

void BM_RayMeshDistance(benchmark::State& state)
{
    ArrayPair mesh = Ground();
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> x(0, 50), z(0, 100);
    // Summing the hit distances gives the results a use, so the queries cannot be dropped.
    float sink = 0;
    for (auto _ : state)
    {
        float t = 0;
        if (RayMeshDistance(Ray{{x(rng), 20, z(rng)}, {0.1f, -1, 0.05f}}, mesh, t))
            sink += t;
        benchmark::DoNotOptimize(sink);
    }
    // Counts every triangle of the mesh per query, so the rate reads as triangles per second.
    state.counters["triangles/s"] =
        benchmark::Counter(double(state.iterations()) * mesh.triangleCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RayMeshDistance);

void BM_EllipsoidSweepMesh(benchmark::State& state)
{
    ArrayPair mesh = Ground();
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> x(0, 50), z(0, 100);
    GfxMatrix m(1.0f);
    // The translation row lowers the mesh by 0.5 on y.
    m[3] = GfxVector4(0, -0.5f, 0, 1);
    for (auto _ : state)
    {
        // A fresh packet each time, so no nearest hit carries over from the previous sweep.
        CollisionPacket p;
        p.eRadius = Vec3(0.3f, 0.9f, 0.3f);
        // The 0.3 divisor matches eRadius.x and eRadius.z.
        p.basePoint = Vec3(x(rng) / 0.3f, 1.5f, z(rng) / 0.3f);
        p.velocity = Vec3(1, -1, 0.5f);
        p.normalizedVelocity = Normalized(p.velocity);
        EllipsoidSweepMesh(p, m, mesh);
        benchmark::DoNotOptimize(p.nearestDistance);
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(state.iterations()) * mesh.triangleCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EllipsoidSweepMesh);

void BM_WeldVertices(benchmark::State& state)
{
    // 16,000 vertices, every position twice (the second 0.004 off), as separate triangles.
    const int n = 16000;
    std::vector<Vec3> source;
    for (int i = 0; i < n / 2; ++i)
        source.push_back(Vec3(float(i % 100), float(i / 100), 0));
    for (int i = 0; i < n / 2; ++i)
        source.push_back(source[i] + Vec3(0.004f, 0, 0));
    for (auto _ : state)
    {
        // The weld rewrites the mesh in place, so a fresh copy is built every iteration with the
        // timer paused.
        state.PauseTiming();
        ArrayPair m;
        m.Alloc(n, n / 4);
        for (int i = 0; i < n; ++i)
            m.vertices[i] = source[i];
        for (int i = 0; i < n / 4 * 3; ++i)
            m.indices[i] = uint16_t(i * 7 % n);
        m.vertexCount = n;
        m.triangleCount = n / 4;
        m.indexCount = n / 4 * 3;
        state.ResumeTiming();
        m.WeldVertices();
        benchmark::DoNotOptimize(m.vertexCount);
    }
}
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
