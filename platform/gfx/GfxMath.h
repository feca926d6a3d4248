#pragma once

// Vector and matrix helpers in the renderer's conventions: row vectors (v' = v x M), left-handed,
// element (row r, column c) at m[r][c]. A product "a x b" applies a first, then b.

#include "platform/gfx/GfxTypes.h"

GfxMatrix MatrixIdentity();
// out = a x b. `out` may alias either input.
GfxMatrix* MatrixMultiply(GfxMatrix* out, const GfxMatrix* a, const GfxMatrix* b);
GfxMatrix MatrixMultiply(const GfxMatrix& a, const GfxMatrix& b);
GfxMatrix MatrixTranslation(float x, float y, float z);
GfxMatrix MatrixScaling(float x, float y, float z);
GfxMatrix MatrixRotationX(float angle);
GfxMatrix MatrixRotationY(float angle);
GfxMatrix MatrixRotationZ(float angle);
GfxMatrix MatrixRotationAxis(const GfxVector3& axis, float angle);
GfxMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
GfxMatrix MatrixTranspose(const GfxMatrix& m);
// Inverse; identity when the matrix cannot be inverted (determinant written to `det` when given).
GfxMatrix MatrixInverse(const GfxMatrix& m, float* det = nullptr);
GfxMatrix MatrixLookAtLH(const GfxVector3& eye, const GfxVector3& at, const GfxVector3& up);
GfxMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
GfxMatrix MatrixOrthoLH(float w, float h, float zn, float zf);
GfxMatrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);

// (v, 1) x m divided by w.
GfxVector3 Vec3TransformCoord(const GfxVector3& v, const GfxMatrix& m);
// (v, 0) x m.
GfxVector3 Vec3TransformNormal(const GfxVector3& v, const GfxMatrix& m);
// (v, 1) x m without division.
GfxVector4 Vec3Transform(const GfxVector3& v, const GfxMatrix& m);
GfxVector3 Vec3Normalize(const GfxVector3& v);
// World point to the viewport: screen x, y in pixels and depth in minZ..maxZ.
GfxVector3 Vec3Project(const GfxVector3& v, const GfxViewport& vp, const GfxMatrix& proj,
                       const GfxMatrix& view, const GfxMatrix& world);
