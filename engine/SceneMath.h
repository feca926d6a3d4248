#pragma once

// Small tests and matrix helpers shared by the scenery code (entities, their quadtree, the indoor
// scene) and the world code above it.

#include "engine/SGeometry.h"

// False as soon as one of the six planes (outward normals) has the sphere's centre farther in
// front of it than the radius; a sphere straddling a plane counts as inside.
bool IsSphereInFrustum(const Plane planes[6], const Sphere& sphere);
// The index (0..5) of the first plane that has the whole sphere on its outer side, or -1 when
// none does: 0 is the near plane, 1 the far plane, 2..5 the sides.
int32_t FirstOutsidePlane(const Plane planes[6], const Sphere& sphere);
// Both bounds inclusive on all three axes.
bool IsPointInBox(const Box& box, const Vec3& point);
// The box around eight points.
Box BoxFromCorners(const Vec3 corners[8]);

// Replaces m by its inverse when it is affine (fourth column within 0.001 of (0, 0, 0, 1)):
// the 3 x 3 part inverted by cofactors, the translation row becoming -t times that inverse. Any
// other matrix, and a singular 3 x 3 part, is left unchanged.
void MatrixInverseAffine(GfxMatrix& m);
GfxMatrix InverseAffine(const GfxMatrix& m);

// The placement of every entity: MakeLookAtBasis at position, looking along direction.
GfxMatrix PlacementMatrix(const Vec3& position, const Vec3& direction, const Vec3& up);

// A rotation about axis by angle (radians) through Quaternion, as the motions build it.
GfxMatrix AxisRotation(const Vec3& axis, float angle);
