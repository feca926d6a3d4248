#pragma once

// Scenery model files of the sample data: static models, vertex-animated models and the 108-byte
// animated-prop definitions, and the family writer that puts the sample scenery (with its
// textures) into data/entity.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

struct ModelVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    uint32_t diffuse = 0xFFFFFFFF;
    float u = 0, v = 0;
};

struct ModelBox
{
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

struct CollisionSource
{
    std::vector<float> positions; // x, y, z per vertex
    std::vector<uint16_t> indices;
};

struct ModelMeshSource
{
    std::string texture; // empty: no texture (name length 0)
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices; // three per triangle
};

struct ModelSource
{
    float sphere[4] = {0, 0, 0, 0}; // stored, replaced on load by the sphere around the box
    ModelBox box;
    std::vector<ModelMeshSource> meshes;
    ModelBox collisionBox;
    bool hasCollision = false;
    CollisionSource collision;
};

struct AnimatedMeshSource
{
    std::string texture;
    std::vector<uint16_t> indices;
    std::vector<std::vector<ModelVertex>> frames; // one vertex list per frame, all of one length
};

struct AnimatedModelSource
{
    float sphere[4] = {0, 0, 0, 0};
    ModelBox box;
    int32_t frameCount = 0;
    int32_t frameTime = 100; // ms
    std::vector<AnimatedMeshSource> meshes;
    ModelBox box2;
    bool hasCollision = false;
    CollisionSource collision;
};

struct MeshAnimationSource
{
    int32_t updateInterval = 33;
    int32_t swingOn = 1;
    float swingAxis[3] = {1, 0, 0};
    float swingLimit = 0, swingStep = 0, unused = 1.0f;
    int32_t swingPause = 80;
    int32_t orbitOn = 1;
    float orbitAxis[3] = {1, 0, 0};
    float orbitStep = 0, orbitRadius = 0;
    int32_t spinOn = 1;
    float spinAxis[3] = {0, 0, 1};
    float spinStep = -0.0174533f;
    uint16_t slideOn = 1, slidePause = 500;
    float slideDirection[3] = {1, 0, 0};
    float slideStartSpeed = 0, slideSpeedFactor = 1.01f, slideDistance = 10.0f;
};

// A box of the given corners.
ModelBox MakeBox(float x0, float y0, float z0, float x1, float y1, float z1);
// The six floats of a box as the model files store it, minimum corner first.
void PutBox(std::string& out, const ModelBox& box);

std::string EncodeModel(const ModelSource& model);
std::string EncodeAnimatedModel(const AnimatedModelSource& model);
std::string EncodeMeshAnimation(const MeshAnimationSource& definition);

// A box of the given corners as 24 vertices (four per face, normals outward) and 12 triangles
// facing outward, with one colour and the whole texture on every face.
ModelMeshSource BoxMesh(const ModelBox& box, const std::string& texture, uint32_t diffuse = 0xFFFFFFFF);
// The eight corners and twelve triangles of a box as a stored collision mesh.
CollisionSource BoxCollision(const ModelBox& box);

// data/entity: textures in texture/, "House.SMOD" (stored collision mesh) in building/,
// "Tree.SMOD" (welded on load) in tree/, "Door.SMOD" and "Ladder.SMOD" in object/, the flip-book
// flag "Flag.SANI" in vani/ and the windmill definition "Windmill.SMAN" in mani/.
void WriteEntities(DataFolder& folder);

} // namespace mkdata
