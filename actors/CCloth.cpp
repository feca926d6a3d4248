/*
 * Simulates and draws a cape as a grid of particles joined by springs. ClothDecodeData loads the
 * cape mesh; after the caller sets rows, columns, cloth type, look code and emblem place,
 * ClothBuild turns the mesh's row-major vertices into particles, up links and springs. ClothStep
 * does nothing until then; it advances grid, which holds live positions, velocities, forces and
 * pins, in fixed sub-steps and commits positions to baseGrid, which also holds masses and rest
 * positions. ClothDraw draws baseGrid, while ClothDrawRigid follows only the top row of grid.
 */
#include "actors/CCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/CCloakEmblem.h"
#include "actors/models/CAnimation.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "render/CRenderer.h"

namespace
{

constexpr int32_t kMaxNameLength = 260;
// Gravity adds mass x -100 to fy, an acceleration of -100 whatever the particle's mass.
constexpr float kGravity = -100.0f;
constexpr float kDrag = 0.01f;
// Distance between particles (0, 0) and (1, 0) past which BreakCheck reports the cape broken.
constexpr float kBreakDistance = 20.0f;
constexpr uint32_t kColouredFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1; // 0x142
constexpr uint32_t kColouredStride = 24;

struct ColouredVertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(ColouredVertex) == kColouredStride);

struct Sphere
{
    int32_t bone;
    float radius;
};

// Spheres A, B, C, D of each look code: bone and radius.
// clang-format off
constexpr Sphere kSpheres[16][4] = {
    {{1, 0.25f}, {3, 0.0f}, {4, 0.15f}, {5, 0.0f}},   {{1, 0.25f}, {3, 0.0f}, {4, 0.15f}, {5, 0.0f}},
    {{1, 0.25f}, {3, 0.0f}, {4, 0.15f}, {5, 0.0f}},   {{1, 0.25f}, {3, 0.0f}, {4, 0.15f}, {5, 0.0f}},
    {{1, 0.25f}, {2, 0.0f}, {4, 0.15f}, {5, 0.0f}},   {{1, 0.25f}, {2, 0.0f}, {4, 0.15f}, {5, 0.0f}},
    {{1, 0.22f}, {2, 0.0f}, {4, 0.14f}, {5, 0.0f}},   {{1, 0.22f}, {2, 0.0f}, {4, 0.14f}, {5, 0.0f}},
    {{1, 0.28f}, {2, 0.0f}, {4, 0.28f}, {5, 0.0f}},   {{1, 0.23f}, {2, 0.18f}, {4, 0.18f}, {5, 0.15f}},
    {{1, 0.23f}, {3, 0.0f}, {4, 0.23f}, {5, 0.0f}},   {{2, 0.23f}, {3, 0.18f}, {4, 0.18f}, {5, 0.15f}},
    {{1, 0.2f}, {3, 0.15f}, {4, 0.15f}, {5, 0.15f}},  {{1, 0.2f}, {3, 0.15f}, {4, 0.15f}, {5, 0.15f}},
    {{1, 0.2f}, {3, 0.15f}, {4, 0.15f}, {5, 0.15f}},  {{1, 0.2f}, {3, 0.15f}, {4, 0.15f}, {5, 0.15f}},
};
// clang-format on

float Length3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Weight of a particle's mass by its place: corners, edges of the first and last rows, inside.
int32_t MassWeight(int32_t r, int32_t c, int32_t rows, int32_t cols)
{
    // Example on a grid of 2 rows and 2 columns: (0, 0) and (2, 2) weigh 1, (2, 0) and (0, 2)
    // weigh 2, (0, 1) and (2, 1) weigh 3, and the whole middle row, ends included, weighs 6.
    if ((r == 0 && c == 0) || (r == rows && c == cols))
        return 1;
    if ((r == rows && c == 0) || (r == 0 && c == cols))
        return 2;
    if (r == 0 || r == rows)
        return 3;
    return 6;
}

// The springs of a particle, in the order they are made; the lower bounds are 2, so pairs on
// the first row and column are made once and the pair (0, 1)-(1, 0) never.
template <typename Add> void ForEachSpring(int32_t rows, int32_t cols, Add&& add)
{
    // With one row and one column the four particles get five springs: the top and left edges and
    // the diagonal (0, 0)-(1, 1) from (0, 0), the right edge from (0, 1) and the bottom edge from
    // (1, 0).
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c)
        {
            if (c < cols)
                add(r, c, r, c + 1);
            if (c >= 2)
                add(r, c, r, c - 1);
            if (r < rows)
                add(r, c, r + 1, c);
            if (r >= 2)
                add(r, c, r - 1, c);
            if (r >= 2 && c >= 2)
                add(r, c, r - 1, c - 1);
            if (r < rows && c >= 2)
                add(r, c, r + 1, c - 1);
            if (r >= 2 && c < cols)
                add(r, c, r - 1, c + 1);
            if (r < rows && c < cols)
                add(r, c, r + 1, c + 1);
        }
}

bool FitsGrid(const CCloth& c)
{
    // Rows and columns count gaps, so the grid has (rows + 1) x (cols + 1) particles, and this
    // must equal the mesh's vertex count so that each mesh vertex becomes the particle at the same
    // row-major place. The column limit also bounds the per-column array of ClothDrawRigid.
    if (c.rows < 1 || c.cols < 0 || c.cols + 1 > CCloth::MaxColumns)
        return false;
    const int64_t count = int64_t(c.rows + 1) * int64_t(c.cols + 1);
    if (count > CCloth::MaxVertices || count != c.vertexCount)
        return false;
    if (c.clothType != 0 && c.clothType != 1)
        return false;
    if (c.lookCode < 0 || c.lookCode > 15)
        return false;
    const int32_t R = c.emblemRow, C = c.emblemCol, h = c.emblemHalfRows, w = c.emblemHalfCols;
    // The emblem rectangle, centred on (emblemRow, emblemCol) with half sizes in rows and columns,
    // must lie inside the grid: row 3 with half height 2 spans rows 1 to 5, so it needs at least 5
    // rows.
    return h >= 0 && w >= 0 && R - h >= 0 && R + h <= c.rows && C - w >= 0 && C + w <= c.cols;
}

void ClearContacts(CCloth& c)
{
    // Only records written since the last clear are zeroed; contactsUsed is clamped to the array's
    // size.
    const int32_t used = std::min(c.contactsUsed, int32_t(c.contacts.size()));
    std::fill(c.contacts.begin(), c.contacts.begin() + used, CLOTH_CONTACT{});
    c.contactsUsed = 0;
}

// Centres of the four spheres from the skeleton's pose and the attach matrix; a sphere whose
// bone the pose lacks is not tested.
void PlaceSpheres(CCloth& c, const GfxMatrix& attach)
{
    for (int32_t s = 0; s < 4; ++s)
    {
        // kSpheres is indexed by the look code that FitsGrid checked; a radius of 0 cannot be
        // penetrated and only catches particles within 0.01 of its centre, as touches.
        const Sphere& sphere = kSpheres[c.lookCode][s];
        c.sphereRadii[s] = sphere.radius;
        c.sphereValid[s] = c.skeleton && sphere.bone < c.skeleton->boneCount &&
                           size_t(sphere.bone) < c.skeleton->bones.size();
        if (!c.sphereValid[s])
            continue;
        // The centre is the translation row of the bone's pose carried through the attach matrix.
        const GfxMatrix m = MatrixMultiply(c.skeleton->bones[size_t(sphere.bone)].pose, attach);
        c.sphereCentres[s][0] = m[3][0];
        c.sphereCentres[s][1] = m[3][1];
        c.sphereCentres[s][2] = m[3][2];
    }
}

void Record(CCloth& c, int32_t index, int32_t row, int32_t col, float x, float y, float z, float radius)
{
    // The array holds a fixed number of records; the pass goes on without recording more.
    if (index >= CCloth::ContactCapacity || index >= int32_t(c.contacts.size()))
        return;
    c.contacts[size_t(index)] = {row, col, x, y, z, radius};
    // Penetration and touch records are each written from index 0 by their own counters, and
    // contactsUsed keeps the highest index used plus one.
    c.contactsUsed = std::max(c.contactsUsed, index + 1);
}

void Bounce(CCloth& c)
{
    for (int32_t i = 0; i < c.contactsUsed; ++i)
    {
        const CLOTH_CONTACT& k = c.contacts[size_t(i)];
        if (k.row == -1)
            continue;
        CLOTH_PARTICLE& p = c.grid[size_t(c.Index(k.row, k.col))];
        // Worked case: velocity (0, -2, 0) against normal (0, 1, 0) gives dot -2; the normal part
        // is reversed and scaled by 0.35 and the tangential part halved, so vy becomes 0.7.
        const float dot = p.vx * k.x + p.vy * k.y + p.vz * k.z;
        const float nx = k.x * dot, ny = k.y * dot, nz = k.z * dot;
        p.vx = -0.35f * nx + 0.5f * (p.vx - nx);
        p.vy = -0.35f * ny + 0.5f * (p.vy - ny);
        p.vz = -0.35f * nz + 0.5f * (p.vz - nz);
    }
}

void PushOut(CCloth& c, const float (&push)[3], float k)
{
    for (int32_t i = 0; i < c.contactsUsed; ++i)
    {
        const CLOTH_CONTACT& t = c.contacts[size_t(i)];
        // A touch record, whose radius is -1, ends the pass.
        if (t.radius == -1.0f)
            break;
        CLOTH_PARTICLE& p = c.grid[size_t(c.Index(t.row, t.col))];
        const float u = Length3(p.x - t.x, p.y - t.y, p.z - t.z);
        // The particle moves along the environment's fixed push direction, not away from the
        // sphere: radius 0.25 at distance 0.2 with k 1 moves it 0.05.
        const float amount = std::fabs(t.radius - u) * k;
        p.x += push[0] * amount;
        p.y += push[1] * amount;
        p.z += push[2] * amount;
    }
}

void CopyPositionsToBase(CCloth& c)
{
    for (size_t i = 0; i < c.grid.size(); ++i)
    {
        // baseGrid holds the committed positions that BreakCheck and ClothDraw read; grid keeps
        // velocities and forces.
        c.baseGrid[i].x = c.grid[i].x;
        c.baseGrid[i].y = c.grid[i].y;
        c.baseGrid[i].z = c.grid[i].z;
    }
}

// -1 when the first two particles of column 0 have parted more than 20 (the cloth broke).
int32_t BreakCheck(const CCloth& c)
{
    const CLOTH_PARTICLE& a = c.baseGrid[0];
    // Index cols + 1 is row 1, column 0 in the row-major grid.
    const CLOTH_PARTICLE& b = c.baseGrid[size_t(c.cols + 1)];
    return Length3(a.x - b.x, a.y - b.y, a.z - b.z) > kBreakDistance ? -1 : 1;
}

// Every unpinned particle below the first row, in row-major order, with the vector to the
// particle above it (as it is now), its length and the link's longest stretch.
template <typename Visit> void ForEachHanging(CCloth& c, Visit&& visit)
{
    for (int32_t r = 1; r <= c.rows; ++r)
        for (int32_t col = 0; col <= c.cols; ++col)
        {
            CLOTH_PARTICLE& p = c.grid[size_t(c.Index(r, col))];
            if (p.pinned)
                continue;
            const CLOTH_PARTICLE& above = c.grid[size_t(c.Index(r - 1, col))];
            const float dx = above.x - p.x, dy = above.y - p.y, dz = above.z - p.z;
            // maxLength is the rest length to the particle above times the cloth type's stretch,
            // set by ClothBuild.
            visit(p, dx, dy, dz, Length3(dx, dy, dz), c.upLinks[size_t(c.Index(r, col))].maxLength);
        }
}

int32_t SubStepCore(CCloth& c, const ClothEnvironment& env, float h)
{
    // A step of 0 or less runs no physics but still commits the grid's positions.
    if (h > 0.0f)
    {
        ClothComputeForces(c, env);
        ClothIntegrate(c, h);
        const int32_t hit = ClothCollide(c, env);
        // ClothCollide returns -1 whenever any penetration was found, so a pass with penetrations
        // pushes and never bounces.
        if (hit == -1)
            PushOut(c, env.push, 1.0f);
        else if (hit == 1)
            Bounce(c);
    }
    CopyPositionsToBase(c);
    return 1;
}

void SetCapeStates(GfxDevice& d)
{
    // Culling is off so both sides of the cape show; colour and alpha come straight from the
    // texture, blended by its alpha and alpha-tested.
    d.SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d.SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
}

bool MakeIndexBuffer(GfxDevice& d, CCloth& c)
{
    // Each cloth makes its index buffer once from its mesh indices; ClothDecodeData resets it so a
    // newly loaded mesh gets a new buffer.
    if (c.indexBuffer)
        return true;
    if (c.meshIndices.empty())
        return false;
    const uint32_t bytes = uint32_t(c.meshIndices.size() * sizeof(uint16_t));
    GfxRef<GfxIndexBuffer> ib;
    void* p = nullptr;
    if (GfxFailed(
            d.CreateIndexBuffer(bytes, GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16, GFX_POOL_MANAGED, ib.Out())) ||
        GfxFailed(ib->Lock(0, bytes, &p, 0)))
        return false;
    std::memcpy(p, c.meshIndices.data(), bytes);
    ib->Unlock();
    c.indexBuffer = std::move(ib);
    return true;
}

// Locks the coloured dynamic buffer for the cape and sets the cape's states; null when there is
// nothing to draw into.
ColouredVertex* BeginCape(GfxDevice*& device, CCloth& c)
{
    device = TheRenderer.Device();
    GfxVertexBuffer* buffer = TheRenderer.dynamicBufferColoured;
    if (!device || !buffer || c.grid.empty() || !MakeIndexBuffer(*device, c))
        return nullptr;
    void* p = nullptr;
    // One vertex per particle, vertexCount x 24 bytes.
    const GfxResult locked = buffer->Lock(0, uint32_t(c.vertexCount) * kColouredStride, &p, GFX_LOCK_DISCARD);
    SetCapeStates(*device);
    return GfxFailed(locked) ? nullptr : static_cast<ColouredVertex*>(p);
}

void EndCape(GfxDevice& d, CCloth& c)
{
    GfxVertexBuffer* buffer = TheRenderer.dynamicBufferColoured;
    buffer->Unlock();
    d.SetIndices(c.indexBuffer.Get());
    d.SetStreamSource(0, buffer, 0, kColouredStride);
    const uint32_t kept = d.GetFVF();
    d.SetFVF(kColouredFvf);
    // faceCount triangles over vertexCount vertices from the cloth's own index buffer; the FVF is
    // put back afterwards.
    d.DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 0, uint32_t(c.vertexCount), 0, uint32_t(c.faceCount));
    d.SetFVF(kept);
}

// Grid places of the nine emblem points, in the emblem's point order.
void EmblemPlaces(const CCloth& c, int32_t (&places)[9])
{
    const int32_t R = c.emblemRow, C = c.emblemCol, h = c.emblemHalfRows, w = c.emblemHalfCols;
    // Example: centre row 3, column 2 with half sizes 1 and 1 puts point 0, top-left, at (2, 1)
    // and point 8, the centre, at (3, 2).
    const int32_t rc[9][2] = {{R - h, C - w}, {R - h, C + w}, {R + h, C - w}, {R + h, C + w}, {R, C - w},
                              {R, C + w},     {R - h, C},     {R + h, C},     {R, C}};
    for (int32_t i = 0; i < 9; ++i)
        places[i] = c.Index(rc[i][0], rc[i][1]);
}

} // namespace

void ClothInit(CCloth& cloth)
{
    cloth.clothType = cloth.lookCode = cloth.rows = cloth.cols = 0;
    cloth.emblemCol = cloth.emblemRow = cloth.emblemHalfCols = cloth.emblemHalfRows = 0;
    cloth.contactCapacity = cloth.springCount = cloth.dataLoaded = 0;
    cloth.stiffness = cloth.damping = cloth.mode = 0;
    cloth.skeleton = nullptr;
    cloth.indexBuffer.Reset();
    cloth.vertexCount = cloth.faceCount = cloth.indexCount = cloth.textureIndex = 0;
    cloth.baseGrid.clear();
    cloth.grid.clear();
    cloth.upLinks.clear();
    cloth.meshVertices.clear();
    cloth.meshIndices.clear();
    cloth.springs.clear();
    cloth.contacts.clear();
    cloth.contactsUsed = 0;
    std::fill(std::begin(cloth.offset), std::end(cloth.offset), 0.0f);
}

int32_t ClothLoadData(CCloth& cloth, const char* path)
{
    std::vector<uint8_t> bytes;
    // A null path or a failed read returns 0 and leaves the cloth unchanged.
    if (!path || SAFReadWholeFile(path, bytes, nullptr) != 0)
        return 0;
    return ClothDecodeData(cloth, bytes.data(), bytes.size());
}

int32_t ClothDecodeData(CCloth& cloth, const uint8_t* data, size_t size)
{
    SByteReader in(data, size);
    int32_t nameLength = 0, vertexCount = 0, faceCount = 0;
    // The file starts with a name of up to 260 bytes, which is skipped, then the vertex count,
    // read with the byte size of one vertex.
    if (!in.I32(nameLength) || nameLength < 0 || nameLength > kMaxNameLength ||
        !in.Take(size_t(nameLength)) || !in.Count(vertexCount, sizeof(CLOTH_MESH_VERTEX)))
        return 0;
    std::vector<CLOTH_MESH_VERTEX> vertices(static_cast<size_t>(vertexCount));
    // Each vertex is three position floats, eight bytes stored in unused, three normal floats,
    // then u and v.
    for (CLOTH_MESH_VERTEX& v : vertices)
        if (!in.Floats(&v.x, 3) || !in.Bytes(v.unused, 8) || !in.Floats(&v.nx, 3) || !in.F32(v.u) ||
            !in.F32(v.v))
            return 0;
    // Each face is three 16-bit indices, 6 bytes; any index not below the vertex count rejects the
    // whole file.
    if (!in.Count(faceCount, 6))
        return 0;
    std::vector<uint16_t> indices(size_t(faceCount) * 3);
    for (uint16_t& index : indices)
        if (!in.U16(index) || index >= vertexCount)
            return 0;
    // Nothing in the cloth changes until the whole file has been read, so a bad file leaves the
    // old mesh in place; the index buffer is dropped so the next draw builds it from the new
    // indices.
    cloth.indexBuffer.Reset();
    cloth.meshVertices = std::move(vertices);
    cloth.meshIndices = std::move(indices);
    cloth.vertexCount = vertexCount;
    cloth.faceCount = faceCount;
    cloth.indexCount = faceCount * 3;
    cloth.dataLoaded = 1;
    return 1;
}

int32_t ClothBuild(CCloth& c)
{
    // Needs a decoded mesh and a grid that FitsGrid accepts, so rows, columns, cloth type, look
    // code and emblem place must be set before this call.
    if (!c.dataLoaded || c.rows == 0 || !FitsGrid(c))
        return 0;
    c.contactCapacity = CCloth::ContactCapacity;
    int32_t springs = 0;
    ForEachSpring(c.rows, c.cols, [&](int32_t, int32_t, int32_t, int32_t) { ++springs; });
    c.springCount = springs;
    const size_t count = size_t(c.vertexCount);
    c.baseGrid.assign(count, CLOTH_PARTICLE{});
    c.upLinks.assign(count, CLOTH_UP_LINK{});
    c.contacts.assign(size_t(c.contactCapacity), CLOTH_CONTACT{});
    c.contactsUsed = 0;
    c.springs.clear();
    c.springs.reserve(size_t(springs));

    const bool type0 = c.clothType == 0;
    c.stiffness = type0 ? 600 : 500;
    c.damping = type0 ? 2 : 1;
    const double stretch = type0 ? 1.5 : 10.0;
    // Type 0 gets stiffness 600, damping 2, stretch 1.5 and unit mass 0.5 / 40 = 0.0125; type 1
    // gets 500, 1, 10 and 0.5 / (2 x rows x columns), which is also 0.0125 for 4 rows and 5
    // columns.
    const float unitMass = type0 ? 0.5f / 40.0f : 0.5f / float(2 * c.rows * std::max(c.cols, 1));
    for (int32_t r = 0; r <= c.rows; ++r)
        for (int32_t col = 0; col <= c.cols; ++col)
        {
            const CLOTH_MESH_VERTEX& v = c.meshVertices[size_t(c.Index(r, col))];
            CLOTH_PARTICLE& p = c.baseGrid[size_t(c.Index(r, col))];
            p.x = p.x0 = v.x;
            p.y = p.y0 = v.y;
            p.z = p.z0 = v.z;
            p.u = v.u;
            p.v = v.v;
            // Mass is unit mass x weight / 3: with unit mass 0.0125 an inside particle weighs
            // 0.025 and a weight-1 corner about 0.0042.
            p.mass = unitMass * float(MassWeight(r, col, c.rows, c.cols)) / 3.0f;
            p.inverseMass = 1.0f / p.mass;
        }
    // Row 0 has nothing above it, so its up links stay zero and ForEachHanging never reads them.
    for (int32_t r = 1; r <= c.rows; ++r)
        for (int32_t col = 0; col <= c.cols; ++col)
        {
            const CLOTH_PARTICLE& above = c.baseGrid[size_t(c.Index(r - 1, col))];
            const CLOTH_PARTICLE& p = c.baseGrid[size_t(c.Index(r, col))];
            CLOTH_UP_LINK& link = c.upLinks[size_t(c.Index(r, col))];
            link.dx = above.x - p.x;
            link.dy = above.y - p.y;
            link.dz = above.z - p.z;
            link.maxLength = Length3(link.dx, link.dy, link.dz) * stretch;
        }
    ForEachSpring(c.rows, c.cols,
                  [&](int32_t r1, int32_t c1, int32_t r2, int32_t c2)
                  {
                      const CLOTH_PARTICLE& a = c.baseGrid[size_t(c.Index(r1, c1))];
                      const CLOTH_PARTICLE& b = c.baseGrid[size_t(c.Index(r2, c2))];
                      // Rest lengths come from the rest positions, so the built cape starts with
                      // every spring relaxed.
                      c.springs.push_back({r1, c1, r2, c2, float(c.stiffness), float(c.damping),
                                           Length3(a.x - b.x, a.y - b.y, a.z - b.z)});
                  });
    // The live grid starts as a copy of the rest state, unpinned and with no velocity.
    c.grid = c.baseGrid;
    return 1;
}

void ClothDestroy(CCloth& cloth)
{
    ClothInit(cloth);
    // ClothInit clears the vectors; shrinking also gives back the two particle grids' memory.
    cloth.baseGrid.shrink_to_fit();
    cloth.grid.shrink_to_fit();
}

void ClothPinParticle(CCloth& c, const GfxMatrix& at, int32_t index)
{
    // index is row-major into grid; an out-of-range index is ignored.
    if (index < 0 || size_t(index) >= c.grid.size())
        return;
    CLOTH_PARTICLE& p = c.grid[size_t(index)];
    // The particle is put at the matrix's translation row; pinned particles get no forces, no
    // integration and no collision.
    p.x = at[3][0];
    p.y = at[3][1];
    p.z = at[3][2];
    p.pinned = 1;
}

void ClothSetSkeleton(CCloth& cloth, const CAnimation* animation)
{
    // A null animation keeps the skeleton already set.
    if (animation)
        cloth.skeleton = animation;
}

void ClothSetOffset(CCloth& cloth, float x, float y, float z)
{
    cloth.offset[0] = x;
    cloth.offset[1] = y;
    cloth.offset[2] = z;
}

void ClothNormalizeSafe(float* v)
{
    float length = Length3(v[0], v[1], v[2]);
    // A vector no longer than 0.0001 is divided by 1 and so kept as it is; components below 0.0001
    // in size are then snapped to 0.
    if (length <= 0.0001f)
        length = 1.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        v[i] /= length;
        if (std::fabs(v[i]) < 0.0001f)
            v[i] = 0.0f;
    }
}

int32_t ClothComputeForces(CCloth& c, const ClothEnvironment& env)
{
    const float windX = env.windDirection[0] * env.windStrength;
    const float windY = env.windDirection[1] * env.windStrength;
    const float windZ = env.windDirection[2] * env.windStrength;
    // Forces are rebuilt from zero each call; pinned particles keep none.
    for (size_t i = 0; i < c.grid.size(); ++i)
    {
        CLOTH_PARTICLE& p = c.grid[i];
        p.fx = p.fy = p.fz = 0.0f;
        if (p.pinned)
            continue;
        // Wind is added as a force and not scaled by mass, so lighter particles are blown harder.
        p.fy += c.baseGrid[i].mass * kGravity;
        float drag[3] = {-p.vx, -p.vy, -p.vz};
        const float speed2 = p.vx * p.vx + p.vy * p.vy + p.vz * p.vz;
        ClothNormalizeSafe(drag);
        // Drag points against the velocity with size speed squared x 0.01: at speed 10 that is 1.
        p.fx += drag[0] * speed2 * kDrag + windX;
        p.fy += drag[1] * speed2 * kDrag + windY;
        p.fz += drag[2] * speed2 * kDrag + windZ;
    }
    for (const CLOTH_SPRING& s : c.springs)
    {
        CLOTH_PARTICLE& a = c.grid[size_t(c.Index(s.row1, s.col1))];
        CLOTH_PARTICLE& b = c.grid[size_t(c.Index(s.row2, s.col2))];
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const float L = Length3(dx, dy, dz);
        // Two particles in one place give the spring no direction: no force this step.
        if (!(L > 0.0f))
            continue;
        const float dot = dx * (a.vx - b.vx) + dy * (a.vy - b.vy) + dz * (a.vz - b.vz);
        // Hooke's law plus damping along the spring: L 1.2, rest 1, stiffness 600 and no relative
        // velocity give scale -100, a force of 120 pulling a toward b and b toward a.
        const float scale = -(s.stiffness * (L - s.restLength) + s.damping * dot / L) / L;
        const float fx = dx * scale, fy = dy * scale, fz = dz * scale;
        if (!a.pinned)
        {
            a.fx += fx;
            a.fy += fy;
            a.fz += fz;
        }
        if (!b.pinned)
        {
            b.fx -= fx;
            b.fy -= fy;
            b.fz -= fz;
        }
    }
    return 1;
}

void ClothIntegrate(CCloth& c, float h)
{
    for (size_t i = 0; i < c.grid.size(); ++i)
    {
        CLOTH_PARTICLE& p = c.grid[i];
        if (p.pinned)
            continue;
        // Masses are read from baseGrid, the copy ClothBuild filled.
        const float inverse = c.baseGrid[i].inverseMass;
        p.ax = p.fx * inverse;
        p.ay = p.fy * inverse;
        p.az = p.fz * inverse;
        // Velocity is updated first and the new velocity moves the particle (semi-implicit Euler).
        p.vx += h * p.ax;
        p.vy += h * p.ay;
        p.vz += h * p.az;
        p.x += h * p.vx;
        p.y += h * p.vy;
        p.z += h * p.vz;
    }
}

int32_t ClothCollide(CCloth& c, const ClothEnvironment& env)
{
    ClearContacts(c);
    // Modes 1 and 2 skip collision after clearing the records and report no contact.
    if (c.mode == 1 || c.mode == 2)
        return 0;
    PlaceSpheres(c, env.attach);
    int32_t result = 0, penetrations = 0, touches = 0;
    for (int32_t r = 0; r <= c.rows; ++r)
        for (int32_t col = 0; col <= c.cols; ++col)
        {
            CLOTH_PARTICLE& p = c.grid[size_t(c.Index(r, col))];
            if (p.pinned)
                continue;
            // The ground clamp is not recorded as a contact, so it never bounces or pushes the
            // particle.
            if (p.y < env.groundHeight)
                p.y = env.groundHeight + 0.005f;
            // Spheres run from D to A; a penetration of D ends the particle's tests, while a
            // penetration of any other sphere still lets the later ones be tested.
            for (int32_t s = 3; s >= 0; --s)
            {
                if (!c.sphereValid[s])
                    continue;
                const float* centre = c.sphereCentres[s];
                const float dx = p.x - centre[0], dy = p.y - centre[1], dz = p.z - centre[2];
                const float length = Length3(dx, dy, dz);
                const bool zero = dx == 0.0f && dy == 0.0f && dz == 0.0f;
                // A particle exactly at a centre has no direction and is treated as clear of that
                // sphere.
                const float dist = zero ? 0.1f : length - c.sphereRadii[s];
                if (dist < -0.0001f)
                {
                    Record(c, penetrations++, r, col, centre[0], centre[1], centre[2], c.sphereRadii[s]);
                    result = -1;
                    if (s == 3)
                        break;
                }
                else if (dist < 0.01f && result != -1)
                {
                    // Touches are only recorded while no penetration has been found in the whole
                    // pass, with the unit vector from the centre to the particle.
                    Record(c, touches++, r, col, dx / length, dy / length, dz / length, -1.0f);
                    result = 1;
                }
            }
        }
    // -1 when anything penetrated, 1 when there were touches only, 0 otherwise.
    return result;
}

int32_t ClothSubStepType0(CCloth& c, const ClothEnvironment& env, float h)
{
    SubStepCore(c, env, h);
    ForEachHanging(c,
                   [](CLOTH_PARTICLE& p, float dx, float dy, float dz, float L, double maxLength)
                   {
                       if (L <= maxLength)
                           return;
                       // Worked case: L 2 against a longest stretch of 1.5 gives k 0.25, moving
                       // the particle 0.5 toward the one above so the link is 1.5 again.
                       const float k = float((L - maxLength) / L);
                       p.x += dx * k;
                       p.y += dy * k;
                       p.z += dz * k;
                   });
    return BreakCheck(c);
}

int32_t ClothSubStepType1(CCloth& c, const ClothEnvironment& env, float h)
{
    ClothComputeForces(c, env);
    ForEachHanging(c,
                   [](CLOTH_PARTICLE& p, float dx, float dy, float dz, float L, double maxLength)
                   {
                       // A link over five times its longest stretch is halved at once and the
                       // particle stopped; otherwise the link pulls with 0.2 x its vector, a force
                       // added before integration.
                       if (L > 5.0 * maxLength)
                       {
                           p.fx = p.fy = p.fz = 0.0f;
                           p.x += dx * 0.5f;
                           p.y += dy * 0.5f;
                           p.z += dz * 0.5f;
                           p.vx = p.vy = p.vz = 0.0f;
                       }
                       else
                       {
                           p.fx += dx * 0.2f;
                           p.fy += dy * 0.2f;
                           p.fz += dz * 0.2f;
                       }
                   });
    ClothIntegrate(c, h);
    const int32_t hit = ClothCollide(c, env);
    // Penetrations are pushed out by 1.5 times their depth; for touches, ten bounces scale the
    // tangential speed by 0.5 to the tenth, about 0.001, and the normal speed by 0.35 to the
    // tenth, so a touching particle all but stops.
    if (hit == -1)
        PushOut(c, env.push, 1.5f);
    else if (hit == 1)
        // A bounce changes velocities only, so a fresh collision pass after it would find the same
        // touches again: the ten bounces all run on the touches found once.
        for (int32_t pass = 0; pass < 10; ++pass)
            Bounce(c);
    CopyPositionsToBase(c);
    return BreakCheck(c);
}

void ClothStep(CCloth& c, const ClothEnvironment& env, float dt, int32_t mode)
{
    // The mode is kept on the cloth for ClothCollide, which skips collision in modes 1 and 2.
    c.mode = mode;
    if (c.grid.empty())
        return;
    if (mode == 2)
    {
        // Mode 2 places the cape at its rest shape on each call and runs no physics; modes other
        // than 0, 1 and 2 leave the cape untouched.
        ClothResetToRest(c, env.attach, c.offset[0], c.offset[1], c.offset[2]);
        return;
    }
    if (mode != 0 && mode != 1)
        return;
    // A long stall would run thousands of slices per cape; the frame time past MaxSlices slices
    // is dropped. A time that is not a positive number runs one slice.
    int32_t slices = 1;
    // Example: dt equal to 2.5 x SliceSeconds runs 3 slices. Each slice runs fixed steps of
    // 0.0005, one for type 0 and three for type 1, so the simulated time per slice does not depend
    // on SliceSeconds.
    if (std::isfinite(dt) && dt > 0.0f)
        slices =
            int32_t(std::clamp(std::ceil(double(dt) / CCloth::SliceSeconds), 1.0, double(CCloth::MaxSlices)));
    for (int32_t i = 0; i < slices; ++i)
    {
        const int32_t subSteps = c.clothType == 0 ? 1 : 3;
        for (int32_t s = 0; s < subSteps; ++s)
        {
            const int32_t ok =
                c.clothType == 0 ? ClothSubStepType0(c, env, 0.0005f) : ClothSubStepType1(c, env, 0.0005f);
            // A broken cape is put back to its rest shape, and the remaining sub-steps go on from
            // there.
            if (ok != 1)
                ClothResetToRest(c, env.attach, c.offset[0], c.offset[1], c.offset[2]);
        }
    }
}

void ClothResetToRest(CCloth& c, const GfxMatrix& m, float x, float y, float z)
{
    // The rest shape is turned as the character is (the attach matrix is its world matrix while
    // stepping): laid in the model's axes, the cape of a character facing any other way lay across
    // its pins, and without the ground to catch it broke again every frame.
    for (size_t i = 0; i < c.grid.size(); ++i)
    {
        CLOTH_PARTICLE& p = c.grid[i];
        const float rx = c.baseGrid[i].x0, ry = c.baseGrid[i].y0, rz = c.baseGrid[i].z0;
        // Rest offsets are turned by the upper 3 x 3 of m, as a row vector times m, and moved to
        // (x, y, z) rather than to m's translation: with m the identity and (x, y, z) = (0, 1, 0),
        // rest (0.2, -0.5, 0) lands at (0.2, 0.5, 0).
        p.x = x + rx * m[0][0] + ry * m[1][0] + rz * m[2][0];
        p.y = y + rx * m[0][1] + ry * m[1][1] + rz * m[2][1];
        p.z = z + rx * m[0][2] + ry * m[1][2] + rz * m[2][2];
        // Velocities and forces are zeroed and the positions committed to baseGrid; pins are left
        // as they are.
        p.vx = p.vy = p.vz = 0.0f;
        p.fx = p.fy = p.fz = 0.0f;
        c.baseGrid[i].x = p.x;
        c.baseGrid[i].y = p.y;
        c.baseGrid[i].z = p.z;
    }
}

void ClothDraw(CCloth& c)
{
    GfxDevice* d = nullptr;
    ColouredVertex* out = BeginCape(d, c);
    if (!out)
        return;
    // Draws the committed positions in baseGrid, in the row-major order the mesh indices use.
    for (const CLOTH_PARTICLE& p : c.baseGrid)
        *out++ = {p.x, p.y, p.z, 0xFFFFFFFFu, p.u, p.v};
    EndCape(*d, c);
}

void ClothDrawRigid(CCloth& c, CCloakEmblem* emblem)
{
    GfxDevice* d = nullptr;
    ColouredVertex* out = BeginCape(d, c);
    if (!out)
        return;
    // Sized by MaxColumns, which FitsGrid keeps cols + 1 within.
    float columnOffset[CCloth::MaxColumns][3];
    for (int32_t col = 0; col <= c.cols; ++col)
    {
        const CLOTH_MESH_VERTEX& top = c.meshVertices[size_t(col)];
        const CLOTH_PARTICLE& p = c.grid[size_t(col)];
        // Each column moves as one with its top particle: that particle's offset from its mesh
        // position is added to every vertex below it, so the mesh keeps its shape.
        columnOffset[col][0] = p.x - top.x;
        columnOffset[col][1] = p.y - top.y;
        columnOffset[col][2] = p.z - top.z;
    }
    ColouredVertex* first = out;
    for (int32_t r = 0; r <= c.rows; ++r)
        for (int32_t col = 0; col <= c.cols; ++col)
        {
            const CLOTH_MESH_VERTEX& v = c.meshVertices[size_t(c.Index(r, col))];
            *out++ = {v.x + columnOffset[col][0],
                      v.y + columnOffset[col][1],
                      v.z + columnOffset[col][2],
                      0xFFFFFFFFu,
                      v.u,
                      v.v};
        }
    if (emblem)
    {
        int32_t places[9];
        EmblemPlaces(c, places);
        for (int32_t i = 0; i < 9; ++i)
        {
            // Emblem points are read back from the vertices just written, so the emblem follows
            // the rigid cape.
            const ColouredVertex& v = first[places[i]];
            emblem->points[i][0] = v.x;
            emblem->points[i][1] = v.y;
            emblem->points[i][2] = v.z;
        }
    }
    EndCape(*d, c);
}

void ClothEmblemPoints(const CCloth& c, float (&points)[9][3])
{
    // On an unbuilt cloth the points are left as they were.
    if (c.baseGrid.empty())
        return;
    int32_t places[9];
    EmblemPlaces(c, places);
    for (int32_t i = 0; i < 9; ++i)
    {
        // Points come from the committed positions, the same ones ClothDraw draws, so the emblem
        // bends with the simulated cape.
        const CLOTH_PARTICLE& p = c.baseGrid[size_t(places[i])];
        points[i][0] = p.x;
        points[i][1] = p.y;
        points[i][2] = p.z;
    }
}
