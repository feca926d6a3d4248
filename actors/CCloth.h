#pragma once

// A character's cape: a grid of particles joined by springs with damping, the top pinned to the
// character's bones every frame, pulled by gravity, air drag and the wind, kept out of the ground
// and of four spheres on the skeleton. Frame time is cut into fixed slices so the springs stay
// stable. A rigid drawing, each column following its top particle, serves far characters and the
// interface previews.
//
// Everything is allocated when the cloth is built; stepping, collision and drawing allocate
// nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTypes.h"

class CAnimation;
class CCloakEmblem;

struct CLOTH_PARTICLE
{
    float mass = 0.0f, inverseMass = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    int32_t pinned = 0;
    float u = 0.0f, v = 0.0f;
    float x0 = 0.0f, y0 = 0.0f, z0 = 0.0f; // initial position
};

// From a particle to the one above it, as built, and how far the two may part.
struct CLOTH_UP_LINK
{
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    double maxLength = 0.0;
};

struct CLOTH_SPRING
{
    int32_t row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    float stiffness = 0.0f, damping = 0.0f, restLength = 0.0f;
};

// A penetration holds the sphere's centre and radius; a touch the unit vector from the sphere's
// centre to the particle and radius -1.
struct CLOTH_CONTACT
{
    int32_t row = -1, col = -1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float radius = -1.0f;
};

// A vertex of a cloth data file (the skinned-mesh vertex layout); the cloth uses the position
// and the texture coordinates.
struct CLOTH_MESH_VERTEX
{
    float x, y, z;
    uint8_t unused[8];
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(CLOTH_MESH_VERTEX) == 40);

class CCloth
{
public:
    static constexpr int32_t ContactCapacity = 1000;
    // The renderer's coloured dynamic buffer holds this many vertices.
    static constexpr int32_t MaxVertices = 10000;
    // The rigid drawing keeps one offset per column.
    static constexpr int32_t MaxColumns = 100;
    // Frame time per slice, and the most slices one step runs.
    static constexpr double SliceSeconds = 0.005;
    static constexpr int32_t MaxSlices = 20;

    int32_t clothType = 0;
    int32_t lookCode = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t emblemCol = 0, emblemRow = 0;
    int32_t emblemHalfCols = 0, emblemHalfRows = 0;
    int32_t contactCapacity = 0;
    int32_t springCount = 0;
    int32_t dataLoaded = 0;
    int32_t stiffness = 0;
    int32_t damping = 0;
    int32_t mode = 0;
    const CAnimation* skeleton = nullptr;
    GfxRef<GfxIndexBuffer> indexBuffer; // made on the first draw
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t indexCount = 0;
    int32_t textureIndex = 0;
    std::vector<CLOTH_PARTICLE> baseGrid; // row-major, (rows + 1) x (cols + 1)
    std::vector<CLOTH_PARTICLE> grid;
    std::vector<CLOTH_UP_LINK> upLinks;
    std::vector<CLOTH_MESH_VERTEX> meshVertices;
    std::vector<uint16_t> meshIndices;
    std::vector<CLOTH_SPRING> springs;
    std::vector<CLOTH_CONTACT> contacts;
    int32_t contactsUsed = 0; // records written since the last clear
    float offset[3] = {};
    float sphereCentres[4][3] = {};
    float sphereRadii[4] = {};
    int32_t sphereValid[4] = {};

    int32_t Index(int32_t row, int32_t col) const { return row * (cols + 1) + col; }
};

// What the character's frame hands to the pinning and stepping of its cape. The attach matrix is
// the character's world matrix (it places the collision spheres and turns the rest shape); the
// wind is the world's, direction times strength; particles are kept above the ground height and
// pushed along the push direction out of a sphere.
struct ClothEnvironment
{
    GfxMatrix attach{1.0f};
    float groundHeight = 0.0f;
    float push[3] = {};
    float windDirection[3] = {};
    float windStrength = 0.0f;
};

void ClothInit(CCloth& cloth);
// Reads a cloth data file (name, vertices, triangle indices). 0 leaves dataLoaded as it was:
// a missing or short file, a count the bytes left cannot hold, an index not below vertexCount.
int32_t ClothLoadData(CCloth& cloth, const char* path);
int32_t ClothDecodeData(CCloth& cloth, const uint8_t* data, size_t size);
// Particles, up links and springs from the data and the entry's values set on the cloth. 0 (no
// particles) for data that does not fit the grid, the buffers or the tables.
int32_t ClothBuild(CCloth& cloth);
void ClothDestroy(CCloth& cloth);
// Pins particle index (row-major) at the translation of the matrix; an index outside the grid is
// skipped.
void ClothPinParticle(CCloth& cloth, const GfxMatrix& at, int32_t index);
void ClothSetSkeleton(CCloth& cloth, const CAnimation* animation);
void ClothSetOffset(CCloth& cloth, float x, float y, float z);
// Mode 0 simulates, 1 simulates without collisions, 2 snaps to the rest shape at the offset.
void ClothStep(CCloth& cloth, const ClothEnvironment& env, float dt, int32_t mode);
// The rest shape at (x, y, z), turned by the rotation of the attach matrix.
void ClothResetToRest(CCloth& cloth, const GfxMatrix& attach, float x, float y, float z);
// Draws the simulated cape through the renderer's coloured dynamic buffer.
void ClothDraw(CCloth& cloth);
// Draws the cape with every column hanging from its top particle; fills the emblem's points.
void ClothDrawRigid(CCloth& cloth, CCloakEmblem* emblem);
// The nine emblem patch points from the last completed step (top-left, top-right, bottom-left,
// bottom-right, middle-left, middle-right, top-middle, bottom-middle, centre).
void ClothEmblemPoints(const CCloth& cloth, float (&points)[9][3]);
void ClothNormalizeSafe(float* v);

// Steps of a slice, for the tests.
int32_t ClothComputeForces(CCloth& cloth, const ClothEnvironment& env);
void ClothIntegrate(CCloth& cloth, float h);
int32_t ClothCollide(CCloth& cloth, const ClothEnvironment& env);
int32_t ClothSubStepType0(CCloth& cloth, const ClothEnvironment& env, float h);
int32_t ClothSubStepType1(CCloth& cloth, const ClothEnvironment& env, float h);
