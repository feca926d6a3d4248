#pragma once

// One placed object of a zone's scenery. The world manager creates entities while a zone loads,
// binds them to their model with Init, keeps them in per-group quadtrees and lets the trees
// cull, update, draw, collide and pick them through the virtual queries below.

#include <cstdint>

#include "engine/ArrayPair.h"
#include "engine/SGeometry.h"

class SEntity
{
public:
    SEntity() = default;
    virtual ~SEntity() = default;
    SEntity(const SEntity&) = delete;
    SEntity& operator=(const SEntity&) = delete;

    virtual void Update(int32_t elapsedMs);
    virtual void Render();
    // Records a contact in the packet; false in every case, so a caller walking several
    // entities visits all of them.
    virtual bool CollideSphere(CollisionPacket& packet);
    virtual bool RayIntersect(const Ray& ray, float& distance, Vec3& push);
    // Lowers distance to a nearer hit of the segment and reports its point. The radius is
    // handed on by the callers and not read.
    virtual bool SweepSphere(const Segment& segment, float& distance, Vec3& hit, float radius);
    // The ray against the twelve triangles of the world box.
    virtual bool RayPick(const Ray& ray);

    // MakeLookAtBasis of position, position + direction and up.
    GfxMatrix WorldMatrix() const;
    Sphere BoundingSphere() const { return Sphere{boundingCentre, boundingRadius}; }

    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 up{0, 1, 0};
    Vec3 boundingCentre{0, 0, 0};
    float boundingRadius = 0;
    Vec3 corners[8];     // world box, corner order of MakeBoxCorners
    uint8_t visible = 1; // set by the quadtree's frustum test
    float fadeAlpha = 0; // 0..1 distance fade

protected:
    // The bounds from a model-space sphere and box placed by m.
    void SetBounds(const Sphere& sphere, const Box& box, const GfxMatrix& m);
    // True when both points lie farther from the bounding centre than the radius.
    bool BothOutsideSphere(const Vec3& a, const Vec3& b) const;
    // True when the segment itself stays farther from the bounding centre than the radius.
    bool SegmentMissesSphere(const Segment& segment) const;
    // The model-space queries shared by the mesh-backed entities, under the matrix m.
    bool MeshRayPick(const Ray& ray, const ArrayPair& mesh, const GfxMatrix& m);
    bool MeshSweep(const Segment& segment, const ArrayPair& mesh, const GfxMatrix& m, float& distance,
                   Vec3& hit);
    void MeshCollide(CollisionPacket& packet, const ArrayPair& mesh, const GfxMatrix& m) const;
    // Sets the world transform of the device held by SGraphic; false without a device.
    static bool SetWorldTransform(const GfxMatrix& m);
};
