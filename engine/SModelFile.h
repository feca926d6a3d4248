#pragma once

// Pieces shared by the readers of the model and animated-model files: the whole file read through
// SFile, texture names, device buffers filled from file bytes, and the stored collision mesh.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ArrayPair.h"
#include "engine/SByteReader.h"
#include "engine/SGeometry.h"
#include "platform/gfx/GfxDevice.h"

class STexture;
class STextureList;

// Position, normal, diffuse (ARGB), u, v: 36 bytes, XYZ | NORMAL | DIFFUSE | TEX1.
constexpr uint32_t kModelVertexSize = 36;
constexpr uint32_t kModelVertexFvf = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
// Longest texture name field of a mesh record.
constexpr int32_t kModelNameBytes = 256;

// The texture list the models and indoor scenes take their textures from (folder
// GetTextureFolder()).
STextureList& EngineTextureList();

namespace smodelfile
{

// Reads folder "/" name whole. False (reported as "Load False <path>" for function and source)
// when it cannot be opened or read.
bool ReadWhole(const char* folder, const char* name, const char* function, const char* source,
               std::vector<uint8_t>& bytes, std::string& path);

// Where a model's bytes come from: folder "/" name read whole, or (inMemory) size bytes at data that
// stand for a file called name.
struct ModelFileSource
{
    const char* folder = nullptr;
    const char* name = nullptr;
    bool inMemory = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The loader front of the model and animated-model readers: the bytes of the file, its name checked
// to fit a model's name field of nameBytes (terminator included), then parse over the bytes with the
// path to report (folder "/" name, or the name for bytes in memory). False when the file cannot be
// read ("Load False <path>"), the name is missing or too long ("name too long", both reported for
// function and source) or parse refuses the bytes.
bool LoadModelFile(const ModelFileSource& from, size_t nameBytes, const char* function, const char* source,
                   const std::function<bool(SByteReader& in, const std::string& path)>& parse);

// A box stored as six floats, minimum corner first. False on a short read.
bool ReadBox(SByteReader& in, Box& box);

// Reports a file the reader refused.
void ReportMalformed(const char* function, const char* source, const std::string& path, const char* why);

// A texture name record: length L (0..256) and L bytes, cut at the first zero. False for a
// length outside that range or a short read.
bool ReadTextureName(SByteReader& in, std::string& name);

// The list texture of a mesh: null for an empty name, and (reported) for a name that is not a
// plain file name or a texture that cannot be loaded.
STexture* TakeTexture(const std::string& name, const char* function, const char* source);

// count vertices (36 bytes each) or indices (2 bytes each) from the reader into a new write-only
// managed buffer of the device.
bool ReadVertexBuffer(SByteReader& in, int32_t count, GfxRef<GfxVertexBuffer>& buffer);
// Refused when an index is not below vertexCount.
bool ReadIndexBuffer(SByteReader& in, int32_t triangles, int32_t vertexCount, GfxRef<GfxIndexBuffer>& buffer);

// The stored collision mesh after the presence flag: V, V positions, T, T triangles; every index
// below V.
bool ReadCollisionMesh(SByteReader& in, ArrayPair& mesh);

// Appends the positions of count vertices of a model vertex buffer and the indices (plus base) of
// an index buffer to mesh, reading the buffers' CPU copies.
void AppendPositions(GfxVertexBuffer* vertices, int32_t count, ArrayPair& mesh);
void AppendIndices(GfxIndexBuffer* indices, int32_t count, uint16_t base, ArrayPair& mesh);

} // namespace smodelfile
