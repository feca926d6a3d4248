#pragma once

// The skinned triangle mesh of every animated body (.3DC): each vertex follows at most two bones
// of the skeleton a CAnimation poses. The software variant keeps its vertices and skins them on
// the processor into the renderer's shared lit vertex buffer at every draw; the hardware variant
// keeps them in a buffer of its own with the bone numbers rewritten into a compact palette.
//
// Reading only decodes into memory (loader threads do it); the device buffers are made on the
// main thread by the first draw, or by CreateBuffers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

class CAnimation;

struct SKIN_VERTEX
{
    float x, y, z;
    float weight; // of the first bone; the second takes the rest
    uint8_t firstBone;
    uint8_t secondBone;
    uint8_t unused[2];
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SKIN_VERTEX) == 40);

// Position, normal, one texture pair: the renderer's lit dynamic vertex.
constexpr uint32_t kSkinnedVertexSize = 32;
// Vertices the shared buffer holds (320,000 bytes): the most a software mesh may have.
constexpr int32_t kMaxSoftwareVertices = 10000;
// First vertex-shader register of the bone palette; three per slot.
constexpr uint32_t kPaletteFirstRegister = 10;

class C3DCMesh
{
public:
    C3DCMesh() = default;
    ~C3DCMesh();
    C3DCMesh(const C3DCMesh&) = delete;
    C3DCMesh& operator=(const C3DCMesh&) = delete;

    int32_t SetPath(const char* folder, const char* name);
    // Reads the file through the archive: software (Load) or hardware (LoadHW) variant.
    int32_t Load(const char* file);
    int32_t LoadHW(const char* file);
    // The same over bytes in memory. Refused (0, mesh left empty): a short file, a count the bytes
    // cannot hold, an index at or above vertexCount, a bone at or above boneCount, or a software
    // mesh of more than kMaxSoftwareVertices vertices. A name longer than 260 bytes is skipped.
    int32_t Decode(const uint8_t* data, size_t size, bool hardware);
    // Main thread: the index buffer (and the hardware variant's vertex buffer) from the decoded
    // data. True when they exist afterwards.
    bool CreateBuffers();

    // The first reference reads the file at path, hardware variant when the renderer reports
    // vertex shaders; AddRefEx chooses (non-zero: software). A failed read still counts.
    C3DCMesh* AddRef();
    C3DCMesh* AddRefEx(int32_t software);
    // 0 stays 0; the last reference frees the data. Returns the references left.
    uint32_t Release();
    // Frees arrays and buffers; counts and path stay.
    void Free();

    // Software skinning by the animation's current pose into the shared lit buffer. Skipped (and
    // the next Draw draws nothing) for an empty mesh, an animation without bones, or a mesh that
    // needs more bones than the animation has (logged once per mesh).
    void Skin(const CAnimation& animation);
    // The same in world space (M x world); raises maxX and maxY to the largest |x/w| and |y/w|
    // of the positions after viewProjection. The maxima are never lowered.
    void SkinToWorld(const CAnimation& animation, float& maxX, float& maxY, const GfxMatrix& viewProjection,
                     const GfxMatrix& world);
    void MeasureSkinnedExtent(const CAnimation& animation, float& maxX, float& maxY,
                              const GfxMatrix& viewProjection, const GfxMatrix& world);
    // Draws the last skinned vertices (stride 32) / the hardware buffer (stride 40).
    void Draw();
    void DrawHW();
    // Hardware variant: the transposed matrix offset x pose of each palette slot k, three rows
    // into registers 10 + 3k.
    void SetPaletteConstants(const CAnimation& animation, GfxDevice* device) const;

    bool IsEmpty() const { return vertices.empty() && !vertexBuffer; }

    GfxRef<GfxVertexBuffer> vertexBuffer;
    GfxRef<GfxIndexBuffer> indexBuffer;
    std::vector<SKIN_VERTEX> vertices;
    std::vector<uint16_t> indices; // until the index buffer is made
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t indexCount = 0;
    int32_t boneCount = 0;
    std::vector<GfxMatrix> boneOffsets;
    int32_t paletteCount = 0;
    std::vector<uint8_t> palette;
    char path[260] = {};
    uint16_t refs = 0;
    bool hardware = false;

private:
    // The skinning matrix of every bone, and the bones a vertex of this mesh names (+1).
    bool PrepareBones(const CAnimation& animation);
    template <typename Out> void SkinVertices(const GfxMatrix* world, Out&& out);
    int32_t ReadFile(const char* file, bool hw);

    std::vector<GfxMatrix> m_skin;
    int32_t m_bonesNeeded = 0;
    bool m_skinned = false;
    bool m_reportedBones = false;
};
