#pragma once

// The terrain's own view volume: built wider and deeper than the camera's so that the terrain is
// re-tessellated only when the camera's view pokes out of it.

#include "engine/SGeometry.h"

class SCamera;

class STerrainFrustum
{
public:
    // apex = eye - direction x pullBack; the volume of the camera's field of view widened by
    // widenDegrees and reaching depth + 2 pullBack from the apex.
    void Build(const SCamera* camera, float depth, float pullBack, float widenDegrees);
    bool ContainsPoint(const Vec3& p) const;

    Vec3 apex{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Plane planes[6]; // near, far, left, right, top, bottom; normals outward
};
