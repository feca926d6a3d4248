#pragma once

// The engine camera: eye, target and up as its owner sets them, the view and projection built
// from them and set on the device, and the view frustum the indoor scene, the entity quadtree and
// the terrain cull against. Owners write eye, target and up directly, then call UpdateView; after
// changing the field of view, aspect or clip distances they call SetPerspective, then
// ApplyProjection. The game camera also serves as the sound listener.

#include "engine/SGeometry.h"

class SCamera
{
public:
    // Eye at the origin looking at (0, 0, 1) with up (0, 1, 0); perspective pi/4, aspect 1,
    // near 1, far 1000. Touches no device.
    SCamera();

    // Stores the four values and computes the side normals. No device call.
    void SetPerspective(float fieldOfView, float aspectRatio, float nearDistance, float farDistance);
    // Builds the left-handed perspective projection and sets it on the device of SGraphic.
    void ApplyProjection();
    // Derives direction, forward and left, builds the view matrix and sets it on the device.
    void UpdateView();
    // The far corners at distance and the six frustum planes, from the eye and forward vector of
    // the last UpdateView.
    void BuildFrustum(float distance);

    // The view matrix looking from eye at target: identity when the two coincide (closer than
    // 1e-6) or when no up vector can be found; an up parallel to the view falls back to (0, 1, 0),
    // then to (0, 0, 1).
    static void BuildLookAtMatrix(GfxMatrix& out, const Vec3& eye, const Vec3& target, const Vec3& up);

    Vec3 eye{0, 0, 0};
    Vec3 target{0, 0, 1};
    Vec3 up{0, 1, 0};
    Vec3 direction{0, 0, 1}; // target - eye, not normalised
    Vec3 left{-1, 0, 0};     // normalise(direction x up)
    Vec3 forward{0, 0, 1};   // normalise(direction)
    GfxMatrix view{1.0f};
    float fov = 0;    // vertical, radians
    float aspect = 0; // width / height
    float nearPlane = 0, farPlane = 0;
    float frustumDistance = 0; // the distance of the last BuildFrustum
    GfxMatrix projection{1.0f};
    Frustum frustum;     // near, far, left, right, top, bottom; normals outward
    Vec3 sideNormals[4]; // view space: left, right, top, bottom
    Vec3 farCorners[4];  // world space: top-left, bottom-left, top-right, bottom-right
};
