/*
 * Loads a static model from a file or from memory and derives its collision geometry. Read
 * releases any previous contents, then the shared loader front fetches the bytes and checks the
 * name. Parse then reads the bounds, the meshes, the collision box and an optional stored
 * collision mesh, in that order; any failure after the bounds releases the model again.
 * BuildCollisionMesh and the box builders fill collision only while it is still empty, so a stored
 * mesh or an earlier build is kept.
 */
#include "engine/SModel.h"

#include <cstring>
#include <vector>

#include "engine/GeometryBuilder.h"
#include "engine/SModelFile.h"

namespace
{

const char* const kModelFunction = "SModel::Load";
const char* const kModelSource = "SModel";

} // namespace

bool SModel::Load(const char* folder, const char* fileName)
{
    return Read({folder, fileName});
}

bool SModel::LoadFromMemory(const uint8_t* data, size_t size, const char* fileName)
{
    return Read({nullptr, fileName, true, data, size});
}

bool SModel::LoadAndPrepare(const char* folder, const char* fileName)
{
    return Load(folder, fileName) && BuildCollisionMesh();
}

bool SModel::Read(const smodelfile::ModelFileSource& from)
{
    Release();
    return smodelfile::LoadModelFile(from, sizeof(name), kModelFunction, kModelSource,
                                     [&](SByteReader& in, const std::string& path)
                                     { return Parse(in, from.name, path); });
}

bool SModel::Parse(SByteReader& in, const char* fileName, const std::string& path)
{
    float s[4];
    // A file too short for its bounds is refused without a report.
    if (!in.Floats(s, 4) || !smodelfile::ReadBox(in, box))
        return false;
    // The sphere comes from the box alone, with a floor on its radius: a box whose sphere radius
    // is 1.5 gets 2.0.
    sphere = BoxBoundingSphere(box);
    if (sphere.radius < 2.0f)
        sphere.radius = 2.0f;

    uint32_t hasCollision = 0;
    if (!ParseMeshes(in) || !smodelfile::ReadBox(in, collisionBox) || !in.U32(hasCollision) ||
        (hasCollision && !smodelfile::ReadCollisionMesh(in, collision)))
    {
        smodelfile::ReportMalformed(kModelFunction, kModelSource, path, "malformed model file");
        Release();
        return false;
    }
    std::memcpy(name, fileName, std::strlen(fileName) + 1);
    // Totals are summed only after a successful parse, so a refused file leaves them at the zeros
    // set by Release. BuildCollisionMesh sizes its arrays from them.
    for (int32_t i = 0; i < meshCount; ++i)
    {
        totalVertices += meshes[i].vertexCount;
        totalTriangles += meshes[i].triangleCount;
    }
    return true;
}

bool SModel::ParseMeshes(SByteReader& in)
{
    int32_t count = 0;
    // A mesh record takes at least its three counts.
    if (!in.Count(count, 12))
        return false;
    if (count == 0)
        return true;
    meshes = std::make_unique<SModelMesh[]>(static_cast<size_t>(count));
    // meshCount is set together with the array, so that Release can reset both when a later mesh
    // fails.
    meshCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        SModelMesh& mesh = meshes[i];
        std::string textureName;
        int32_t v = 0, t = 0;
        if (!smodelfile::ReadTextureName(in, textureName))
            return false;
        mesh.texture = smodelfile::TakeTexture(textureName, kModelFunction, kModelSource);
        if (!in.Count(v, kModelVertexSize) ||
            (v > 0 && !smodelfile::ReadVertexBuffer(in, v, mesh.vertexBuffer)))
            return false;
        // A mesh with no vertices reads no vertex buffer. Its indices are then checked against
        // zero vertices, so any index refuses the file.
        mesh.vertexCount = mesh.bufferVertexCount = v;
        if (!in.Count(t, 6) || (t > 0 && !smodelfile::ReadIndexBuffer(in, t, v, mesh.indexBuffer)))
            return false;
        mesh.triangleCount = t;
        mesh.indexCount = 3 * t;
    }
    return true;
}

bool SModel::BuildCollisionMesh()
{
    // This test runs before the others, so such a model returns true without any further check.
    if (totalVertices >= 65536)
        return true;
    if (meshCount <= 0)
        return false;
    if (collision.vertexCount != 0)
        return true;
    if (!collision.Alloc(totalVertices, totalTriangles))
        return false;
    collision.ResetCounts();
    for (int32_t i = 0; i < meshCount; ++i)
    {
        const SModelMesh& mesh = meshes[i];
        if (mesh.vertexCount <= 0 || mesh.triangleCount <= 0)
            continue;
        // Each mesh's indices are offset by the vertices already appended. With meshes of 100 and
        // 50 vertices, the second mesh's index 7 becomes 107. Every index is below its own mesh's
        // count and the total is below 65,536, so the sum fits in 16 bits.
        const uint16_t base = static_cast<uint16_t>(collision.vertexCount);
        smodelfile::AppendPositions(mesh.vertexBuffer.Get(), mesh.vertexCount, collision);
        smodelfile::AppendIndices(mesh.indexBuffer.Get(), mesh.indexCount, base, collision);
    }
    // The triangle count is taken from the indices actually appended, which stop at each index
    // buffer's own size.
    collision.triangleCount = collision.indexCount / 3;
    collision.WeldVertices();
    return true;
}

void SModel::BuildBoxFrom(const Box& from)
{
    if (meshCount < 1 || collision.vertexCount != 0)
        return;
    Vec3 corners[8];
    MakeBoxCorners(corners, from.min, from.max);
    GetGeometryBuilder().BuildBoxMesh(corners, collision);
}

void SModel::BuildCollisionBox()
{
    BuildBoxFrom(box);
}

void SModel::BuildCollisionBox2()
{
    BuildBoxFrom(collisionBox);
}

void SModel::Render() const
{
    for (int32_t i = 0; i < meshCount; ++i)
        meshes[i].Render();
}

void SModel::Release()
{
    meshes.reset();
    meshCount = 0;
    collision.FreeArrays();
    collision.ResetCounts();
    totalTriangles = 0;
    totalVertices = 0;
    name[0] = 0;
}
