#pragma once

// A light-mapped indoor scene: an octree of nodes holding meshes grouped by base texture and a
// collision mesh each, drawn with the base texture on stage 0 and a light map on stage 1. The
// world manager loads the zone's dungeon into one; placed scenes (SEntDungeon) use others.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/SByteReader.h"
#include "engine/SDungeonNode.h"
#include "engine/SGeometry.h"

class STexture;

// Nodes nest at most this deep; deeper files are refused (the reader recurses).
constexpr int32_t kDungeonMaxDepth = 16;

class SDungeonScene
{
public:
    SDungeonScene();
    ~SDungeonScene();
    SDungeonScene(const SDungeonScene&) = delete;
    SDungeonScene& operator=(const SDungeonScene&) = delete;

    // Reads folder "/" name and its light maps folder "\" base "\" base "_L" i ".dds". A missing
    // file is reported ("Load False <path>"); a malformed one (counts or sizes past the bytes left,
    // an index past its mesh, nesting deeper than 16, a name that is not plain or shorter than
    // three characters) is refused and the scene released.
    bool Load(const char* folder, const char* name);
    bool Open(const char* folder, const char* name) { return Load(folder, name); }
    // The same from the bytes of a scene file; light maps are looked up in folder.
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* folder, const char* name);
    // Frees everything but the (emptied) root.
    void Release();
    void Unload() { Release(); }

    void BeginRender() const;
    void EndRender() const;
    void Render(const Frustum& frustum);
    // The caller has set m as the world transform.
    void RenderTransformed(const Frustum& frustum, const GfxMatrix& m);

    // The y of the first floor below (x, 200, z), or 0. Floors above the probe point are not
    // seen.
    float GetHeight(float x, float z);
    float GetHeightAt(const Vec3& point);
    // The nearest collision hit of the ray's line, at its distance from the origin on either side.
    bool RayHit(const Ray& ray, Vec3& hit, float& distance);
    bool RayTest(const Ray& ray);
    bool RayPick(const Segment& segment, float& distance, Vec3& hit, float radius);
    void CollideSphere(CollisionPacket& packet);
    void CollideSphereTransformed(CollisionPacket& packet, const GfxMatrix& m);

    char name[256] = {};
    char baseName[256] = {};
    int32_t textureCount = 0;
    std::unique_ptr<STexture*[]> textures; // of the texture list; entries may be null
    int32_t lightMapCount = 0;
    std::unique_ptr<STexture[]> lightMaps;
    std::unique_ptr<SDungeonNode> root;
    int32_t currentTexture = -1;
    int32_t currentLightMap = -1;
    int32_t totalTriangles = 0, totalVertices = 0;
    int32_t renderedTriangles = 0, renderedVertices = 0;
    Box box;
    Vec3 boxCorners[8];
    Vec3 boundingCentre{0, 0, 0};
    float boundingRadius = 0;

private:
    bool Parse(SByteReader& in, const char* folder, const char* fileName, const std::string& path);
    bool ReadNode(SByteReader& in, SDungeonNode& node, int32_t depth);
    bool ReadGroups(SByteReader& in, SDungeonNode& node, ArrayPair& built, bool& tooLarge);
    void BuildCollision(SDungeonNode& node, ArrayPair& built, bool tooLarge);
    void LoadLightMaps(const char* folder);
    void RenderNode(SDungeonNode& node, const Frustum& frustum, const GfxMatrix* m, bool accept);
    void DrawGroups(const SDungeonNode& node);
    // aheadOnly: hits behind the origin do not count (the height probe).
    void RayNearest(const SDungeonNode& node, const Ray& ray, float& distance, bool aheadOnly) const;
    bool RayTestNode(const SDungeonNode& node, const Ray& ray) const;
    void PickNode(const SDungeonNode& node, const Box& query, const Segment& segment, float& distance,
                  Vec3& hit) const;
    void CollideNode(const SDungeonNode& node, const Vec3& local, CollisionPacket& packet,
                     const GfxMatrix& m) const;
};
