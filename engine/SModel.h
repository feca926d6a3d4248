#pragma once

// A static model of the zone's scenery (buildings, trees, rocks, doors, ladders): textured
// meshes, bounds and a collision mesh, read from a model file of the data archive.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ArrayPair.h"
#include "engine/SByteReader.h"
#include "engine/SGeometry.h"
#include "engine/SModelMesh.h"

namespace smodelfile
{
struct ModelFileSource;
}

class SModel
{
public:
    // Reads folder "/" name. The bounding sphere becomes the sphere around the box (radius at
    // least 2.0). A malformed file (a count the bytes left cannot hold, a name over 256 bytes, an
    // index past its mesh's vertices, a short read) is refused and the model left empty.
    bool Load(const char* folder, const char* name);
    // The same from the bytes of a model file in memory; name is stored as the model's name.
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* name);
    // Load, then BuildCollisionMesh.
    bool LoadAndPrepare(const char* folder, const char* name);
    // A collision mesh from the meshes' geometry with close vertices welded, unless the model has
    // one or its meshes total 65,536 vertices or more (16-bit indices cannot address them; true
    // and nothing built). False for a model without meshes.
    bool BuildCollisionMesh();
    // Box collision meshes from the box (BuildCollisionBox) or the collision box
    // (BuildCollisionBox2), for a model with meshes and no collision mesh yet.
    void BuildCollisionBox();
    void BuildCollisionBox2();
    // Every mesh; the caller has set the world transform.
    void Render() const;
    // Destroys the meshes and the collision mesh; the object can be loaded again.
    void Release();

    int32_t meshCount = 0;
    std::unique_ptr<SModelMesh[]> meshes;
    char name[256] = {};
    Sphere sphere;
    Box box;
    Box collisionBox;
    ArrayPair collision;
    int32_t totalTriangles = 0;
    int32_t totalVertices = 0;

private:
    // Release, then the shared loader front with this model's parser.
    bool Read(const smodelfile::ModelFileSource& from);
    // The bytes after the front's checks; fileName is stored as the model's name.
    bool Parse(SByteReader& in, const char* fileName, const std::string& path);
    bool ParseMeshes(SByteReader& in);
    void BuildBoxFrom(const Box& from);
};
