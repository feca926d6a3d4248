/*
 * Camera math for the engine. SetPerspective only stores the lens values and derives view-space
 * side normals; ApplyProjection and UpdateView turn the stored fields into device transforms.
 * BuildFrustum depends on the forward vector written by UpdateView, so UpdateView must run first.
 */
#include "engine/SCamera.h"

#include <cmath>

#include "engine/SGraphic.h"
#include "platform/gfx/GfxDevice.h"

namespace
{

Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The normal follows the winding a, b, c through (b - a) x (c - a), so the corner order chosen
    // by the caller decides which side it faces.
    return Normalized(Cross(b - a, c - a));
}

} // namespace

SCamera::SCamera()
{
    SetPerspective(3.14159265f / 4.0f, 1.0f, 1.0f, 1000.0f);
}

void SCamera::SetPerspective(float fieldOfView, float aspectRatio, float nearDistance, float farDistance)
{
    fov = fieldOfView;
    aspect = aspectRatio;
    nearPlane = nearDistance;
    farPlane = farDistance;
    // Far-rectangle corners in view space. For fov pi/4 and far 1000, t is about 0.414, so the
    // half-height h is about 414 and the half-width w is h times aspect.
    float t = std::tan(fov / 2.0f);
    float h = farPlane * t;
    float w = h * aspect;
    const Vec3 o(0, 0, 0), tl(-w, h, farPlane), bl(-w, -h, farPlane), tr(w, h, farPlane), br(w, -h, farPlane);
    sideNormals[0] = TriangleNormal(o, bl, tl);
    sideNormals[1] = TriangleNormal(o, tr, br);
    sideNormals[2] = TriangleNormal(o, tl, tr);
    sideNormals[3] = TriangleNormal(o, br, bl);
}

void SCamera::ApplyProjection()
{
    // s is cot(fov / 2). For pi/4 it is about 2.414, and the x scale divides it by aspect.
    float s = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    // q maps view depth near to 0 and far to 1 after the divide by w = z. With near 1 and far
    // 1000, z = 1 gives q - q = 0 and z = 1000 gives (1000q - q) / 1000 = 1.
    float q = farPlane / (farPlane - nearPlane);
    projection = GfxMatrix(0.0f);
    projection[0][0] = s / aspect;
    projection[1][1] = s;
    projection[2][2] = q;
    projection[2][3] = 1.0f;
    projection[3][2] = -nearPlane * q;
    if (GfxDevice* device = SGraphic::GetInstance().device)
        device->SetTransform(GFX_TS_PROJECTION, projection);
}

void SCamera::BuildLookAtMatrix(GfxMatrix& out, const Vec3& eye, const Vec3& target, const Vec3& up)
{
    Vec3 z = target - eye;
    // In this degenerate case out is left untouched; UpdateView fills it with identity beforehand,
    // so the result there is identity.
    if (Length(z) < 1e-6f)
        return;
    Vec3Normalize(z);
    // Removes from up its part along the view direction, so y ends up perpendicular to z.
    Vec3 y = up - z * Dot(up, z);
    if (Length(y) < 1e-6f)
    {
        y = Vec3(0, 1, 0) - z * z.y;
        if (Length(y) < 1e-6f)
        {
            y = Vec3(0, 0, 1) - z * z.z;
            if (Length(y) < 1e-6f)
                return;
        }
    }
    Vec3Normalize(y);
    // y x z completes the basis. The axes go into the columns so the matrix rotates world into
    // view, and the last row moves the eye to the origin.
    Vec3 x = Cross(y, z);
    out[0] = GfxVector4(x.x, y.x, z.x, 0.0f);
    out[1] = GfxVector4(x.y, y.y, z.y, 0.0f);
    out[2] = GfxVector4(x.z, y.z, z.z, 0.0f);
    out[3] = GfxVector4(-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f);
}

void SCamera::UpdateView()
{
    direction = target - eye;
    float len = Length(direction);
    forward = Vec3(direction.x / len, direction.y / len, direction.z / len);
    left = Normalized(Cross(direction, up));
    // Reset before the build, because BuildLookAtMatrix returns without writing when it finds no
    // basis.
    view = GfxMatrix(1.0f);
    BuildLookAtMatrix(view, eye, target, up);
    if (GfxDevice* device = SGraphic::GetInstance().device)
        device->SetTransform(GFX_TS_VIEW, view);
}

void SCamera::BuildFrustum(float distance)
{
    // Looking straight up or down leaves the world up without a side axis; (0, 0, 1) stands in
    // for it there, as in BuildLookAtMatrix.
    Vec3 worldUp(0, 1, 0);
    if (Length(Cross(worldUp, forward)) < 1e-6f)
        worldUp = Vec3(0, 0, 1);
    GfxMatrix r;
    MakeLookAtBasis(r, Vec3(0, 0, 0), forward, worldUp);
    // The translation row is cleared so that TransformCoord only rotates the view-space corners;
    // the eye is added afterwards.
    r[3] = GfxVector4(0, 0, 0, 1);

    float t = std::tan(fov / 2.0f);
    float hD = distance * t;
    float wD = hD * aspect;
    auto place = [&](float x, float y, float z) { return TransformCoord(Vec3(x, y, z), r) + eye; };
    Vec3 tl = place(-wD, hD, distance), bl = place(-wD, -hD, distance);
    Vec3 tr = place(wD, hD, distance), br = place(wD, -hD, distance);
    // Only three near corners are needed, since three points fix the near plane.
    Vec3 nbl = place(-wD, -hD, nearPlane), ntl = place(-wD, hD, nearPlane), ntr = place(wD, hD, nearPlane);
    farCorners[0] = tl;
    farCorners[1] = bl;
    farCorners[2] = tr;
    farCorners[3] = br;

    PlaneFromPoints(frustum.planes[0], nbl, ntl, ntr);
    PlaneFromPoints(frustum.planes[1], tr, tl, bl);
    // Every side plane passes through the eye, the apex of the view pyramid, and two far corners.
    PlaneFromPoints(frustum.planes[2], eye, bl, tl);
    PlaneFromPoints(frustum.planes[3], eye, tr, br);
    PlaneFromPoints(frustum.planes[4], eye, tl, tr);
    PlaneFromPoints(frustum.planes[5], eye, br, bl);
    frustumDistance = distance;
}
