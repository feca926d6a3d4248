/*
 * Builds a six-plane view volume from the camera, with the apex pulled back along the view
 * direction and the angle widened, and tests points against it. A point is inside when no plane
 * puts it on its positive side.
 */
#include "engine/STerrainFrustum.h"

#include <cmath>

#include "engine/SCamera.h"

void STerrainFrustum::Build(const SCamera* camera, float depth, float pullBack, float widenDegrees)
{
    direction = camera->forward;
    apex = camera->eye - direction * pullBack;
    GfxMatrix basis;
    MakeLookAtBasis(basis, Vec3(0, 0, 0), direction, Vec3(0, 1, 0));
    // 0.017453292 converts degrees to radians; half is the tangent of half the widened angle, and
    // the width is scaled by the aspect ratio.
    const float half = std::tan((widenDegrees * 0.017453292f + camera->fov) / 2.0f);
    const float d = depth + 2.0f * pullBack;
    const float w = camera->aspect * half * d;
    const float h = half * d;
    auto at = [&](float x, float y, float z) { return apex + TransformCoord(Vec3(x, y, z), basis); };
    const Vec3 tl = at(-w, h, d), bl = at(-w, -h, d), tr = at(w, h, d), br = at(w, -h, d);
    // The four side planes pass through the apex; the winding of each point triple decides which
    // side is positive.
    PlaneFromPoints(planes[2], apex, bl, tl);
    PlaneFromPoints(planes[3], apex, tr, br);
    PlaneFromPoints(planes[4], apex, tl, tr);
    PlaneFromPoints(planes[5], apex, br, bl);
    PlaneFromPoints(planes[1], tr, tl, bl);
    // The near plane lies at depth 0, through the apex itself.
    PlaneFromPoints(planes[0], at(-w, -h, 0), at(-w, h, 0), at(w, h, 0));
}

bool STerrainFrustum::ContainsPoint(const Vec3& p) const
{
    for (const Plane& plane : planes)
        if (plane.SignedDistance(p) > 0.0f)
            return false;
    return true;
}
