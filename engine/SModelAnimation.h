#pragma once

// A vertex-animated model played back as a flip-book: every part stores one complete vertex
// buffer per frame. Pooled in resource lists, so Release leaves it ready for the next Load.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ArrayPair.h"
#include "engine/SAnimationMesh.h"
#include "engine/SByteReader.h"
#include "engine/SGeometry.h"

namespace smodelfile
{
struct ModelFileSource;
}

class SModelAnimation
{
public:
    SModelAnimation() = default;
    virtual ~SModelAnimation() = default;
    SModelAnimation(const SModelAnimation&) = delete;
    SModelAnimation& operator=(const SModelAnimation&) = delete;

    // Reads folder "/" name; malformed files are refused as by SModel::Load.
    bool Load(const char* folder, const char* name);
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* name);
    // Load, then BuildCollisionMesh.
    bool LoadAndPrepare(const char* folder, const char* name);
    // A collision mesh from frame 0 of every part, welded; none (true, reported) when the parts
    // total 65,536 vertices or more. False for a model without parts.
    bool BuildCollisionMesh();
    // Box collision meshes from the first (BuildCollisionBox) or second box (BuildCollisionBox2).
    void BuildCollisionBox();
    void BuildCollisionBox2();
    void Render(int32_t frame) const;
    // Destroys the parts, the collision mesh and the name; zeroes counts, frame time and totals.
    void Release();

    // The flip-book clock: the frame advances by one when the time accumulated since the last
    // advance reaches the frame time; the accumulator then restarts at 0 and the frame wraps to
    // 0 after the last. Frames are not interpolated.
    void StepFrame(int32_t& frame, int32_t& accumulatedMs, int32_t elapsedMs) const;

    char name[256] = {};
    Sphere sphere;
    Box box;
    Box box2;
    int32_t meshCount = 0;
    int32_t frameCount = 0;
    int32_t frameTime = 0; // ms
    int32_t totalTriangles = 0;
    int32_t totalVertices = 0;
    std::unique_ptr<SAnimationMesh[]> meshes;
    ArrayPair collision;

private:
    // Release, then the shared loader front with this model's parser.
    bool Read(const smodelfile::ModelFileSource& from);
    // The bytes after the front's checks; fileName is stored as the model's name.
    bool Parse(SByteReader& in, const char* fileName, const std::string& path);
    bool ParseMeshes(SByteReader& in);
    void BuildBoxFrom(const Box& from);
};
