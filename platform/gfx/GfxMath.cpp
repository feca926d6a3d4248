/*
 * Builds and combines 4×4 matrices and transforms vectors for a left-handed, row-vector pipeline
 * stored in glm types. Every builder writes m[row][column] in the renderer's terms, so translation
 * lands in m[3]. The products follow the note below. The composite helpers, yaw-pitch-roll and
 * Vec3Project, are chains of MatrixMultiply over the simpler builders.
 */
#include "platform/gfx/GfxMath.h"

#include <cmath>

// glm stores columns; the renderer's matrices are rows of the same floats, so a row-vector
// product a x b is the column product b * a, and v x M is M * v.

GfxMatrix MatrixIdentity()
{
    return GfxMatrix(1.0f);
}

GfxMatrix MatrixMultiply(const GfxMatrix& a, const GfxMatrix& b)
{
    // Applies a first, then b: MatrixMultiply(scaling, translation) scales a point and then moves
    // it.
    return b * a;
}

GfxMatrix* MatrixMultiply(GfxMatrix* out, const GfxMatrix* a, const GfxMatrix* b)
{
    *out = (*b) * (*a);
    return out;
}

GfxMatrix MatrixTranslation(float x, float y, float z)
{
    GfxMatrix m(1.0f);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

GfxMatrix MatrixScaling(float x, float y, float z)
{
    GfxMatrix m(1.0f);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// A positive angle turns y toward z: at π/2 the row vector (0,1,0) becomes (0,0,1).
GfxMatrix MatrixRotationX(float a)
{
    GfxMatrix m(1.0f);
    float c = std::cos(a), s = std::sin(a);
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
    return m;
}

// At π/2 the x axis goes to (0,0,-1) and z to (1,0,0).
GfxMatrix MatrixRotationY(float a)
{
    GfxMatrix m(1.0f);
    float c = std::cos(a), s = std::sin(a);
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
    return m;
}

// At π/2 the x axis goes to y.
GfxMatrix MatrixRotationZ(float a)
{
    GfxMatrix m(1.0f);
    float c = std::cos(a), s = std::sin(a);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
    return m;
}

GfxMatrix MatrixRotationAxis(const GfxVector3& axis, float a)
{
    GfxVector3 v = Vec3Normalize(axis);
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    GfxMatrix m(1.0f);
    m[0][0] = t * v.x * v.x + c;
    m[0][1] = t * v.x * v.y + s * v.z;
    m[0][2] = t * v.x * v.z - s * v.y;
    m[1][0] = t * v.x * v.y - s * v.z;
    m[1][1] = t * v.y * v.y + c;
    m[1][2] = t * v.y * v.z + s * v.x;
    m[2][0] = t * v.x * v.z + s * v.y;
    m[2][1] = t * v.y * v.z - s * v.x;
    m[2][2] = t * v.z * v.z + c;
    return m;
}

GfxMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    // Roll about z, then pitch about x, then yaw about y.
    return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                          MatrixRotationY(yaw));
}

GfxMatrix MatrixTranspose(const GfxMatrix& m)
{
    return glm::transpose(m);
}

// A zero or non-finite determinant yields the identity. The determinant is still written out, so a
// caller can tell that apart from a real inverse.
GfxMatrix MatrixInverse(const GfxMatrix& m, float* det)
{
    float d = glm::determinant(m);
    if (det)
        *det = d;
    if (d == 0.0f || !std::isfinite(d))
        return GfxMatrix(1.0f);
    return glm::inverse(m);
}

// z points from eye to at, x = up × z, y = z × x. The basis sits in the columns and the
// translation row holds minus its dot products with eye, so eye maps to the origin. An up parallel
// to the view direction normalises to a zero x axis.
GfxMatrix MatrixLookAtLH(const GfxVector3& eye, const GfxVector3& at, const GfxVector3& up)
{
    GfxVector3 z = Vec3Normalize(at - eye);
    GfxVector3 x = Vec3Normalize(glm::cross(up, z));
    GfxVector3 y = glm::cross(z, x);
    GfxMatrix m(1.0f);
    m[0][0] = x.x;
    m[1][0] = x.y;
    m[2][0] = x.z;
    m[0][1] = y.x;
    m[1][1] = y.y;
    m[2][1] = y.z;
    m[0][2] = z.x;
    m[1][2] = z.y;
    m[2][2] = z.z;
    m[3][0] = -glm::dot(x, eye);
    m[3][1] = -glm::dot(y, eye);
    m[3][2] = -glm::dot(z, eye);
    return m;
}

// View depth zn maps to 0 and zf to 1 after the divide by w, which m[2][3] takes from view z. With
// zn 1 and zf 100, z = 100 gives (10000 − 100) / 99 / 100 = 1.
GfxMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf)
{
    float ys = 1.0f / std::tan(fovY * 0.5f);
    float xs = ys / aspect;
    GfxMatrix m(0.0f);
    m[0][0] = xs;
    m[1][1] = ys;
    m[2][2] = zf / (zf - zn);
    m[2][3] = 1.0f;
    m[3][2] = -zn * zf / (zf - zn);
    return m;
}

// Centred box: depth becomes (z − zn) / (zf − zn), so zn → 0 and zf → 1.
GfxMatrix MatrixOrthoLH(float w, float h, float zn, float zf)
{
    GfxMatrix m(1.0f);
    m[0][0] = 2.0f / w;
    m[1][1] = 2.0f / h;
    m[2][2] = 1.0f / (zf - zn);
    m[3][2] = zn / (zn - zf);
    return m;
}

GfxMatrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf)
{
    GfxMatrix m(1.0f);
    m[0][0] = 2.0f / (r - l);
    m[1][1] = 2.0f / (t - b);
    m[2][2] = 1.0f / (zf - zn);
    // These offsets put l at −1 and r at 1: 2l/(r−l) + (l+r)/(l−r) = −1; likewise b and t on y.
    m[3][0] = (l + r) / (l - r);
    m[3][1] = (t + b) / (b - t);
    m[3][2] = zn / (zn - zf);
    return m;
}

// Keeps the full four-component result; there is no divide by w.
GfxVector4 Vec3Transform(const GfxVector3& v, const GfxMatrix& m)
{
    return m * GfxVector4(v, 1.0f);
}

GfxVector3 Vec3TransformCoord(const GfxVector3& v, const GfxMatrix& m)
{
    GfxVector4 r = m * GfxVector4(v, 1.0f);
    // A w of zero skips the divide and returns the raw x, y, z.
    if (r.w != 0.0f)
        return GfxVector3(r) / r.w;
    return GfxVector3(r);
}

// w = 0 leaves translation out; the result is not renormalised.
GfxVector3 Vec3TransformNormal(const GfxVector3& v, const GfxMatrix& m)
{
    return GfxVector3(m * GfxVector4(v, 0.0f));
}

GfxVector3 Vec3Normalize(const GfxVector3& v)
{
    float l = glm::length(v);
    // A zero-length vector returns zero instead of dividing by zero.
    return l > 0.0f ? v / l : GfxVector3(0.0f);
}

GfxVector3 Vec3Project(const GfxVector3& v, const GfxViewport& vp, const GfxMatrix& proj,
                       const GfxMatrix& view, const GfxMatrix& world)
{
    GfxMatrix wvp = MatrixMultiply(MatrixMultiply(world, view), proj);
    GfxVector3 c = Vec3TransformCoord(v, wvp);
    // Maps the range −1 to 1 onto the viewport, flipping y because screen rows grow downward. For
    // an 800-wide viewport at x 0, c.x = 0 lands at 400; depth is spread from minZ to maxZ.
    return GfxVector3(vp.x + (1.0f + c.x) * vp.width * 0.5f, vp.y + (1.0f - c.y) * vp.height * 0.5f,
                      vp.minZ + c.z * (vp.maxZ - vp.minZ));
}
