#pragma once

#include <cstdint>

#include "engine/SGeometry.h"

// Objects are picked through an upright rectangle that stands on the object's position and faces
// the camera horizontally: half-width to each side, from height bottom to top (absolute).
struct PickRectangle
{
    float X = 0.0f, Z = 0.0f;
    float HalfWidth = 0.0f;
    float Bottom = 0.0f, Top = 0.0f;
};

// The rotation about the vertical axis that turns a rectangle's width across the camera's
// horizontal view from eye to target.
GfxMatrix PickYaw(const Vec3& eye, const Vec3& target);

// The ray's parameter where it meets the rectangle (either of its two triangles, the first
// before the second), below best; false when it misses or the hit is not nearer than best.
bool PickRectangleHit(const Ray& ray, const GfxMatrix& yaw, const PickRectangle& rect, float best, float& t);
