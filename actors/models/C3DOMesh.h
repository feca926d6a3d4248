#pragma once

// The unskinned triangle mesh of items, drops, gold and arrows (.3DO), optionally animated as a
// whole by key frames that store every vertex position and normal (interpolated linearly).
//
// The vertices stay in memory beside the device buffer: Animate rewrites them and copies them
// into the buffer, and a mesh read without a device (a tool, a test) still animates.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct STATIC_VERTEX
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(STATIC_VERTEX) == 32);

struct KEY_FRAME
{
    std::vector<float> positions; // vertexCount x 3
    std::vector<float> normals;   // vertexCount x 3
    int32_t frame = 0;
};

// Position, normal, one texture pair.
constexpr uint32_t kStaticMeshFvf = 0x112;

class C3DOMesh
{
public:
    C3DOMesh() = default;
    ~C3DOMesh();
    C3DOMesh(const C3DOMesh&) = delete;
    C3DOMesh& operator=(const C3DOMesh&) = delete;

    // path = folder + "/" + name. Returns 1.
    int32_t SetPath(const char* folder, const char* name);
    // Reads the file through the archive and makes the device buffers when a device exists.
    // 0 (mesh left empty) for a missing or malformed file or a buffer that cannot be made.
    int32_t Load(const char* file);
    // The same over bytes in memory, without buffers. Refused (0, mesh left empty): a short
    // file, a name length outside 0..260, a count the bytes left cannot hold, an index at or
    // above vertexCount.
    int32_t Decode(const uint8_t* data, size_t size);
    // Main thread: the vertex and index buffers from the decoded data. True when they exist.
    bool CreateBuffers();

    // The first reference reads the file at path (a failed read still counts).
    C3DOMesh* AddRef();
    // 0 stays 0; the last reference frees the mesh's data. Returns the references left.
    uint32_t Release();
    void Free();

    // Draws the buffers as an indexed triangle list; the caller sets format, texture, transform.
    void Draw();
    // Sets the vertices for key-frame time t: 0 without key frames; past endFrame the time
    // becomes 0 and the result is 1 (the caller restarts its clock), else 0.
    int32_t Animate(float t);
    // Writes the positions and normals of the current time into the vertices and the buffer.
    void InterpolateFrame();
    // Raises maxX and maxY to the largest |x/w| and |y/w| of the vertices placed by world and
    // projected by viewProjection. The maxima are never lowered.
    void GetScreenExtent(float& maxX, float& maxY, const GfxMatrix& viewProjection,
                         const GfxMatrix& world) const;

    bool IsEmpty() const { return vertices.empty(); }

    GfxRef<GfxVertexBuffer> vertexBuffer;
    GfxRef<GfxIndexBuffer> indexBuffer;
    std::vector<STATIC_VERTEX> vertices;
    std::vector<uint16_t> indices;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t indexCount = 0;
    std::vector<KEY_FRAME> frames;
    float time = 0.0f;
    int32_t endFrame = 0;
    int32_t frameCount = 0;
    char path[260] = {};
    uint16_t refs = 0;

private:
    // The key frame the current time falls in (frames must not be empty).
    int32_t FindFrame() const;
    void UploadVertices();
};
