/*
 * Loads a flip-book animated model and derives collision geometry from its first frame. Read
 * releases the old contents, and the shared loader front supplies the bytes and checks the name.
 * Parse then reads the stored sphere and box, the parts with their per-frame vertex buffers, the
 * second box and an optional stored collision mesh; any failure after the first box releases
 * everything. StepFrame keeps no clock of its own: the caller holds the current frame and the
 * accumulated time and passes them in on every update.
 */
#include "engine/SModelAnimation.h"

#include <cstring>
#include <vector>

#include "engine/GeometryBuilder.h"
#include "engine/SAReport.h"
#include "engine/SModelFile.h"

namespace
{

const char* const kAnimationFunction = "SModelAnimation::Load";
const char* const kAnimationSource = "SModelAnimation";

} // namespace

bool SModelAnimation::Load(const char* folder, const char* fileName)
{
    return Read({folder, fileName});
}

bool SModelAnimation::LoadFromMemory(const uint8_t* data, size_t size, const char* fileName)
{
    return Read({nullptr, fileName, true, data, size});
}

bool SModelAnimation::LoadAndPrepare(const char* folder, const char* fileName)
{
    return Load(folder, fileName) && BuildCollisionMesh();
}

bool SModelAnimation::Read(const smodelfile::ModelFileSource& from)
{
    Release();
    return smodelfile::LoadModelFile(from, sizeof(name), kAnimationFunction, kAnimationSource,
                                     [&](SByteReader& in, const std::string& path)
                                     { return Parse(in, from.name, path); });
}

bool SModelAnimation::Parse(SByteReader& in, const char* fileName, const std::string& path)
{
    float s[4];
    uint32_t hasCollision = 0;
    bool ok = in.Floats(s, 4) && smodelfile::ReadBox(in, box);
    if (ok)
    {
        // Unlike the static model, the sphere is taken as stored, with no minimum radius.
        sphere.centre = Vec3(s[0], s[1], s[2]);
        sphere.radius = s[3];
    }
    ok = ok && ParseMeshes(in) && smodelfile::ReadBox(in, box2) && in.U32(hasCollision) &&
         (!hasCollision || smodelfile::ReadCollisionMesh(in, collision));
    if (!ok)
    {
        smodelfile::ReportMalformed(kAnimationFunction, kAnimationSource, path,
                                    "malformed animated model file");
        Release();
        return false;
    }
    std::memcpy(name, fileName, std::strlen(fileName) + 1);
    for (int32_t i = 0; i < meshCount; ++i)
    {
        totalVertices += meshes[i].vertexCount;
        totalTriangles += meshes[i].triangleCount;
    }
    return true;
}

bool SModelAnimation::ParseMeshes(SByteReader& in)
{
    int32_t count = 0, frames = 0, time = 0;
    // A part takes at least its three counts.
    if (!in.Count(count, 12) || !in.I32(frames) || !in.I32(time) || frames < 0)
        return in.Fail();
    // The frame count and frame time are shared by all parts; each part stores one vertex buffer
    // per frame.
    frameCount = frames;
    frameTime = time;
    if (count == 0)
        return true;
    meshes = std::make_unique<SAnimationMesh[]>(static_cast<size_t>(count));
    meshCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        SAnimationMesh& mesh = meshes[i];
        std::string textureName;
        int32_t t = 0, v = 0;
        if (!smodelfile::ReadTextureName(in, textureName))
            return false;
        mesh.texture = smodelfile::TakeTexture(textureName, kAnimationFunction, kAnimationSource);
        // The index buffer comes before the vertex count: it is checked once the count is known.
        if (!in.Count(t, 6))
            return false;
        // The index bytes are set aside in a sub-reader so they can be checked once the vertex
        // count that follows them is known.
        SByteReader indices(in.Take(static_cast<size_t>(t) * 6), static_cast<size_t>(t) * 6);
        // The size per counted vertex is 36 bytes times the frame count, widened to 64 bits so the
        // product cannot overflow. For example, 10 vertices over 3 frames take 1,080 bytes.
        if (!in.Count(v, uint64_t(kModelVertexSize) * uint64_t(frames)))
            return false;
        // Without frames no vertex is stored, so no vertex count can be believed.
        if (frames == 0 && v > 0)
            return in.Fail();
        if (t > 0 && !smodelfile::ReadIndexBuffer(indices, t, v, mesh.indexBuffer))
            return in.Fail();
        mesh.vertexCount = v;
        mesh.triangleCount = t;
        // A part keeps frameCount 0 when it has no vertices or the model has no frames, and
        // BuildCollisionMesh skips such parts.
        if (frames > 0 && v > 0)
        {
            mesh.frameBuffers = std::make_unique<GfxRef<GfxVertexBuffer>[]>(static_cast<size_t>(frames));
            for (int32_t f = 0; f < frames; ++f)
                if (!smodelfile::ReadVertexBuffer(in, v, mesh.frameBuffers[f]))
                    return false;
            // The part's frameCount is set only after every frame buffer is read.
            mesh.frameCount = frames;
        }
    }
    return true;
}

bool SModelAnimation::BuildCollisionMesh()
{
    if (meshCount <= 0)
        return false;
    if (collision.vertexCount != 0)
        return true;
    // Indices are rebased into 16 bits: past 65,535 vertices they would wrap onto wrong ones.
    if (totalVertices >= 65536)
    {
        SAReportText("SModelAnimation::BuildCollisionMesh", kAnimationSource, __LINE__,
                     std::string("No collision mesh: too many vertices in ") + name);
        return true;
    }
    if (!collision.Alloc(totalVertices, totalTriangles))
        return false;
    collision.ResetCounts();
    for (int32_t i = 0; i < meshCount; ++i)
    {
        const SAnimationMesh& mesh = meshes[i];
        // Parts without frame buffers add nothing; the positions of frame 0 stand for the whole
        // animation.
        if (mesh.frameCount <= 0)
            continue;
        // As in the static model, indices are offset by the vertices already appended. The 65,536
        // check above keeps base plus index within 16 bits.
        const uint16_t base = static_cast<uint16_t>(collision.vertexCount);
        smodelfile::AppendPositions(mesh.frameBuffers[0].Get(), mesh.vertexCount, collision);
        smodelfile::AppendIndices(mesh.indexBuffer.Get(), mesh.triangleCount * 3, base, collision);
    }
    // The triangle count is taken from the indices actually appended.
    collision.triangleCount = collision.indexCount / 3;
    collision.WeldVertices();
    return true;
}

void SModelAnimation::BuildBoxFrom(const Box& from)
{
    if (meshCount < 1 || collision.vertexCount != 0)
        return;
    Vec3 corners[8];
    MakeBoxCorners(corners, from.min, from.max);
    GetGeometryBuilder().BuildBoxMesh(corners, collision);
}

void SModelAnimation::BuildCollisionBox()
{
    BuildBoxFrom(box);
}

void SModelAnimation::BuildCollisionBox2()
{
    BuildBoxFrom(box2);
}

void SModelAnimation::Render(int32_t frame) const
{
    for (int32_t i = 0; i < meshCount; ++i)
        meshes[i].Render(frame);
}

void SModelAnimation::Release()
{
    meshes.reset();
    meshCount = 0;
    frameCount = 0;
    frameTime = 0;
    totalTriangles = 0;
    totalVertices = 0;
    collision.FreeArrays();
    collision.ResetCounts();
    name[0] = 0;
}

void SModelAnimation::StepFrame(int32_t& frame, int32_t& accumulatedMs, int32_t elapsedMs) const
{
    // A model without frames never advances, and frame stays as the caller holds it.
    if (frameCount <= 0)
        return;
    accumulatedMs += elapsedMs;
    if (accumulatedMs < frameTime)
        return;
    // The surplus over frameTime is dropped, not carried. With frameTime 100, 90 ms held and 30
    // elapsed, the sum of 120 advances one frame and the accumulator restarts at 0, not 20. A long
    // step therefore advances at most one frame.
    accumulatedMs = 0;
    // With 4 frames, frame 3 steps to 4 and wraps to 0.
    if (++frame >= frameCount)
        frame = 0;
}
