/*
 * Shared reading steps for the model files. ReadWhole loads a file into memory. LoadModelFile
 * picks file or memory bytes, checks the name against the caller's name field and runs the
 * caller's parser over an SByteReader. The Read helpers take records from that reader and build
 * managed device buffers, checking indices against vertex counts before any index buffer exists.
 * The Append helpers later read those buffers back through read-only locks to assemble a CPU
 * collision mesh, adding a per-mesh base to each index.
 */
#include "engine/SModelFile.h"

#include <cstring>

#include "engine/PlainName.h"
#include "engine/SAReport.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/STextureList.h"

STextureList& EngineTextureList()
{
    // The list is created on first use and is shared by every caller for the rest of the program.
    static STextureList list;
    return list;
}

namespace smodelfile
{

bool ReadWhole(const char* folder, const char* name, const char* function, const char* source,
               std::vector<uint8_t>& bytes, std::string& path)
{
    // A null folder or name becomes empty, but the separator stays: a null folder with the name
    // "tree" gives "/tree".
    path = std::string(folder ? folder : "") + "/" + (name ? name : "");
    SFile file;
    if (!file.Open(path.c_str(), 0))
    {
        SAReport(function, source, __LINE__, "Load False %s", path.c_str());
        return false;
    }
    // The whole file is read in one call into a buffer of its size.
    bytes.resize(file.Size());
    if (!file.Read(bytes.data(), bytes.size()))
    {
        SAReport(function, source, __LINE__, "Load False %s", path.c_str());
        return false;
    }
    return true;
}

bool LoadModelFile(const ModelFileSource& from, size_t nameBytes, const char* function, const char* source,
                   const std::function<bool(SByteReader& in, const std::string& path)>& parse)
{
    std::vector<uint8_t> bytes;
    std::string path;
    const uint8_t* data = from.data;
    size_t size = from.size;
    if (from.inMemory)
        path = from.name ? from.name : "";
    else
    {
        if (!ReadWhole(from.folder, from.name, function, source, bytes, path))
            return false;
        // data points into bytes, which lives until parse returns, so the reader stays valid for
        // the whole parse.
        data = bytes.data();
        size = bytes.size();
    }
    // The name is checked after the bytes are obtained, so an unreadable file is reported as such
    // first. The terminator needs a byte, so a 256-byte field takes names of up to 255 characters.
    if (!from.name || std::strlen(from.name) >= nameBytes)
    {
        ReportMalformed(function, source, path, "name too long");
        return false;
    }
    SByteReader in(data, size);
    return parse(in, path);
}

void ReportMalformed(const char* function, const char* source, const std::string& path, const char* why)
{
    SAReportText(function, source, __LINE__, "Load False " + path + ": " + why);
}

bool ReadBox(SByteReader& in, Box& box)
{
    float f[6];
    if (!in.Floats(f, 6))
        return false;
    box.min = Vec3(f[0], f[1], f[2]);
    box.max = Vec3(f[3], f[4], f[5]);
    return true;
}

bool ReadTextureName(SByteReader& in, std::string& name)
{
    name.clear();
    int32_t length = 0;
    if (!in.I32(length))
        return false;
    // A length of exactly 256 is accepted. A negative length would become a huge size_t, so it is
    // refused here.
    if (length < 0 || length > kModelNameBytes)
        return in.Fail();
    const uint8_t* bytes = in.Take(static_cast<size_t>(length));
    if (!bytes)
        return false;
    // strnlen stops at the first zero byte or at length. A padded field gives the name without its
    // padding, and a field with no zero still ends within its own bytes.
    name.assign(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), length));
    return true;
}

STexture* TakeTexture(const std::string& name, const char* function, const char* source)
{
    if (name.empty())
        return nullptr;
    // A name that fails IsPlainName is reported and never passed to the list's Load.
    if (!IsPlainName(name))
    {
        SAReportText(function, source, __LINE__, "Texture name is not a plain file name: " + name);
        return nullptr;
    }
    return EngineTextureList().Load(GetTextureFolder(), name.c_str());
}

namespace
{

template <typename B> bool FillBuffer(B* buffer, const uint8_t* bytes, size_t size)
{
    void* data = nullptr;
    // A failed lock returns false and leaves the buffer unfilled.
    if (GfxFailed(buffer->Lock(0, 0, &data, 0)))
        return false;
    std::memcpy(data, bytes, size);
    buffer->Unlock();
    return true;
}

} // namespace

bool ReadVertexBuffer(SByteReader& in, int32_t count, GfxRef<GfxVertexBuffer>& buffer)
{
    const size_t size = static_cast<size_t>(count) * kModelVertexSize;
    // The bytes are taken before the device is checked, so the reader moves past the record even
    // when no buffer can be made.
    const uint8_t* bytes = in.Take(size);
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!bytes || !device)
        return false;
    if (GfxFailed(device->CreateVertexBuffer(static_cast<uint32_t>(size), GFX_USAGE_WRITEONLY,
                                             kModelVertexFvf, GFX_POOL_MANAGED, buffer.Out())))
        return false;
    return FillBuffer(buffer.Get(), bytes, size);
}

bool ReadIndexBuffer(SByteReader& in, int32_t triangles, int32_t vertexCount, GfxRef<GfxIndexBuffer>& buffer)
{
    const size_t count = static_cast<size_t>(triangles) * 3;
    const uint8_t* bytes = in.Take(count * 2);
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!bytes || !device)
        return false;
    // Indices are little-endian 16-bit values, checked before the buffer is created, so a refused
    // file creates no index buffer. For example, bytes 0x05 and 0x01 give 261, which is refused
    // for a mesh of 261 vertices or fewer.
    for (size_t i = 0; i < count; ++i)
        if (int32_t(bytes[2 * i] | bytes[2 * i + 1] << 8) >= vertexCount)
            return in.Fail();
    if (GfxFailed(device->CreateIndexBuffer(static_cast<uint32_t>(count * 2), GFX_USAGE_WRITEONLY,
                                            GFX_FMT_INDEX16, GFX_POOL_MANAGED, buffer.Out())))
        return false;
    return FillBuffer(buffer.Get(), bytes, count * 2);
}

bool ReadCollisionMesh(SByteReader& in, ArrayPair& mesh)
{
    int32_t v = 0, t = 0;
    if (!in.Count(v, 12) || !mesh.AllocVertices(v))
        return false;
    for (int32_t i = 0; i < v; ++i)
    {
        float p[3];
        if (!in.Floats(p, 3))
            return false;
        mesh.vertices[i] = Vec3(p[0], p[1], p[2]);
    }
    // vertexCount is set only once every position is read; the indices below are checked against
    // this record's V.
    mesh.vertexCount = v;
    if (!in.Count(t, 6) || !mesh.AllocIndices(t))
        return false;
    for (int32_t i = 0; i < t * 3; ++i)
    {
        uint16_t index = 0;
        if (!in.U16(index))
            return false;
        // An index equal to V is already out of range; valid indices run from 0 to V - 1.
        if (index >= v)
            return in.Fail();
        mesh.indices[i] = index;
    }
    mesh.triangleCount = t;
    mesh.indexCount = t * 3;
    return true;
}

void AppendPositions(GfxVertexBuffer* vertices, int32_t count, ArrayPair& mesh)
{
    if (!vertices || count <= 0)
        return;
    void* data = nullptr;
    if (GfxFailed(vertices->Lock(0, 0, &data, GFX_LOCK_READONLY)))
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The loop stops at the buffer's own vertex count as well as at count, so a short buffer
    // appends fewer positions.
    const int32_t inBuffer = static_cast<int32_t>(vertices->Size() / kModelVertexSize);
    for (int32_t i = 0; i < count && i < inBuffer; ++i)
    {
        float p[3];
        // Only the first 12 bytes of each 36-byte vertex, the position, are copied; the normal,
        // colour and texture coordinates are skipped.
        std::memcpy(p, bytes + static_cast<size_t>(i) * kModelVertexSize, sizeof(p));
        mesh.vertices[mesh.vertexCount++] = Vec3(p[0], p[1], p[2]);
    }
    vertices->Unlock();
}

void AppendIndices(GfxIndexBuffer* indices, int32_t count, uint16_t base, ArrayPair& mesh)
{
    if (!indices || count <= 0)
        return;
    void* data = nullptr;
    if (GfxFailed(indices->Lock(0, 0, &data, GFX_LOCK_READONLY)))
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const int32_t inBuffer = static_cast<int32_t>(indices->Size() / 2);
    for (int32_t i = 0; i < count && i < inBuffer; ++i)
        mesh.indices[mesh.indexCount++] =
            static_cast<uint16_t>((bytes[2 * i] | bytes[2 * i + 1] << 8) + base);
    indices->Unlock();
}

} // namespace smodelfile
